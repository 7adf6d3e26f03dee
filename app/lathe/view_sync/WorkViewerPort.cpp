#include "app/lathe/view_sync/WorkViewerPort.h"

#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/viewer/bridge/PageActions.h"
#include "app/viewer/lifecycle/WorkViewer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace dorvilex::lathe {

bool WorkViewerPort::hasController() const { return m_viewer && m_viewer->hasController(); }

bool WorkViewerPort::pageReady() const { return m_viewer && m_viewer->pageReady(); }

void WorkViewerPort::runJs(std::string_view script)
{
    if (m_viewer)
        m_viewer->runJs(QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())));
}

std::optional<std::string> queryAnswerText(const std::optional<QVariant>& value)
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

void WorkViewerPort::query(std::string_view script, QueryDone done)
{
    if (!m_viewer) {
        done(std::nullopt);
        return;
    }
    m_viewer->runJs(
        QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())), true,
        [done = std::move(done)](const viewer::ScriptValue& value) { done(queryAnswerText(value)); });
}

void WorkViewerPort::setSelectedTool(int number)
{
    if (m_viewer)
        m_viewer->lathePageValues().pageTool = number;
}

void WorkViewerPort::setCoolantShown(bool on)
{
    if (m_viewer)
        m_viewer->lathePageValues().pageCoolant = on;
}

void WorkViewerPort::setLiveToolShown(int rpm)
{
    if (m_viewer)
        m_viewer->lathePageValues().pageLiveToolRpm = rpm;
}

void installPageActions(viewer::LatheActionCallbacks& callbacks, LatheViewSync& sync,
                        std::function<void(double px)> onHudHeight)
{
    callbacks.onGlbReady = [&sync] { sync.onGlbReady(); };
    callbacks.onDoors = [&sync](bool open) { sync.onPageDoors(open); };
    callbacks.onChuckGap = [&sync](double mm) { (void)sync.onPageChuckGap(mm); };
    callbacks.onTool = [&sync](int n) { sync.onPageTool(1, n); };
    callbacks.onTurret2Tool = [&sync](int n) { sync.onPageTool(2, n); };
    callbacks.onHudHeight = [onHudHeight = std::move(onHudHeight)](double px) {
        if (const auto h = LatheViewSync::acceptHudHeight(px); h && onHudHeight)
            onHudHeight(*h);
    };
}

}  // namespace dorvilex::lathe
