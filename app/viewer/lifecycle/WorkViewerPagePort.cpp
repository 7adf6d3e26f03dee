#include "app/viewer/lifecycle/WorkViewerPagePort.h"

#include "app/viewer/lifecycle/WorkViewer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace dorvilex::viewer {

namespace {

QString scriptText(std::string_view script)
{
    return QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()));
}

}  // namespace

std::optional<std::string> pageAnswerText(const ScriptValue& value)
{
    if (!value || !value->isValid() || value->isNull())
        return std::nullopt;
    if (value->typeId() == QMetaType::QString)
        return value->toString().toStdString();
    const QJsonValue json = QJsonValue::fromVariant(*value);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact).toStdString();
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (json.isBool())
        return json.toBool() ? "true" : "false";
    if (json.isDouble())
        return QString::number(json.toDouble(), 'g', 17).toStdString();
    return std::nullopt;
}

bool WorkViewerPagePort::hasController() const { return m_viewer && m_viewer->hasController(); }

bool WorkViewerPagePort::pageReady() const { return m_viewer && m_viewer->pageReady(); }

void WorkViewerPagePort::runJs(std::string_view script)
{
    if (m_viewer)
        m_viewer->runJs(scriptText(script));
}

void WorkViewerPagePort::query(std::string_view script, QueryDone done)
{
    if (!m_viewer) {
        done(std::nullopt);
        return;
    }
    m_viewer->runJs(scriptText(script), true,
                    [done = std::move(done)](const ScriptValue& value) { done(pageAnswerText(value)); });
}

}  // namespace dorvilex::viewer
