#include "app/viewer/bridge/PageScripts.h"

#include "app/cnc/view_sync/ScriptText.h"
#include "app/viewer/bridge/JsBatchQueue.h"

#include <QRegularExpression>

namespace dorvilex::viewer {

namespace {

using cnc::script::Call;
using cnc::script::Form;

QString text(std::string_view script)
{
    return QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()));
}

}  // namespace

QString setViewerPausedScript(bool paused)
{
    std::string out;
    return text(Call(out, Form::shortCircuit, "setViewerPaused").boolean(paused).end());
}

QString setViewerPausedScript(bool paused, bool hidden)
{
    std::string out;
    return text(Call(out, Form::shortCircuit, "setViewerPaused").boolean(paused).boolean(hidden).end());
}

QString slideMachineScript(double from, double to, int milliseconds)
{
    std::string out;
    return text(Call(out, Form::shortCircuit, "slideMachine")
                    .fixed(from, 3)
                    .fixed(to, 3)
                    .integer(milliseconds)
                    .end());
}

QString showcaseQuery(bool paused, bool hardwareWarns)
{
    QStringList items;
    if (paused)
        items << QStringLiteral("paused=1");
    if (hardwareWarns)
        items << QStringLiteral("light=1");
    return items.isEmpty() ? QString() : QStringLiteral("?") + items.join(QLatin1Char('&'));
}

bool isWebViewRuntimeUnusable(const QString& version)
{
    const QString t = version.trimmed();
    if (t.isEmpty())
        return false;
    if (t == QLatin1String("ASSENTE"))
        return true;
    static const QRegularExpression re(QStringLiteral("(?:^| )(\\d+)\\."));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const qlonglong major = m.captured(1).toLongLong(&ok);
    return ok && major <= 79;
}

bool shouldRestartGlbWatch(int restartsSoFar, std::int64_t elapsedMs)
{
    return restartsSoFar < 3 && elapsedMs > 300'000;
}

QString setI18nScript(const TextTable& table)
{
    QString object = QStringLiteral("{");
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i)
            object += QLatin1Char(',');
        object += jsString(table[i].first) + QLatin1Char(':') + jsString(table[i].second);
    }
    object += QLatin1Char('}');
    std::string out;
    return text(Call(out, Form::shortCircuit, "setI18n").raw(object.toStdString()).end());
}

}  // namespace dorvilex::viewer
