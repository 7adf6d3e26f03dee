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

TextTable latheViewerTexts(const Translate& tr)
{
    static const char* const rows[][2] = {{"alarm.CHK-001.lbl", "lathe.v3d_lblWarn"},
                                          {"alarm.CHK-001.msg", "lathe.v3d_chk001"},
                                          {"alarm.CHK-002.lbl", "lathe.v3d_lblMachine"},
                                          {"alarm.CHK-002.msg", "lathe.v3d_stopPreventive"},
                                          {"alarm.TRT-001.lbl", "lathe.v3d_lblWarn"},
                                          {"alarm.TRT-001.msg", "lathe.v3d_trt001"},
                                          {"alarm.TRT-002.lbl", "lathe.v3d_lblMachine"},
                                          {"alarm.TRT-002.msg", "lathe.v3d_stopPreventive"},
                                          {"alarm.AXS-001.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-001.msg", "lathe.v3d_axs001"},
                                          {"alarm.AXS-002.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-002.msg", "lathe.v3d_axs002"},
                                          {"alarm.AXS-003.lbl", "lathe.v3d_lblCollision"},
                                          {"alarm.AXS-003.msg", "lathe.v3d_axs003"},
                                          {"alarm.EMG-001.lbl", "lathe.v3d_lblEmergency"},
                                          {"alarm.EMG-001.msg", "lathe.v3d_emg001"},
                                          {"alarm.EMG-002.lbl", "lathe.v3d_lblEmergency"},
                                          {"alarm.EMG-002.msg", "lathe.v3d_emg002"},
                                          {"hud.manual1", "lathe.v3d_hudManual1"},
                                          {"hud.manual2", "lathe.v3d_hudManual2"},
                                          {"hud.keepOpen", "lathe.v3d_hudKeepOpen"},
                                          {"hud.close", "lathe.v3d_hudClose"},
                                          {"chuck.clamp", "lathe.v3d_chuckClamp"},
                                          {"chuck.unclamp", "lathe.v3d_chuckUnclamp"},
                                          {"chuck.external", "lathe.v3d_gripExternal"},
                                          {"chuck.internal", "lathe.v3d_gripInternal"},
                                          {"dro.spindle", "lathe.v3d_droSpindle"},
                                          {"dro.ch1", "lathe.v3d_droCh1"},
                                          {"dro.ch2", "lathe.v3d_droCh2"},
                                          {"sw.mainOn", "lathe.v3d_swMainOn"},
                                          {"sw.mainOff", "lathe.v3d_swMainOff"},
                                          {"sw.coverOpen", "lathe.v3d_swCoverOpen"},
                                          {"sw.coverClosed", "lathe.v3d_swCoverClosed"},
                                          {"sw.guardOn", "lathe.v3d_swGuardOn"},
                                          {"sw.guardOff", "lathe.v3d_swGuardOff"}};
    TextTable table;
    for (const auto& r : rows)
        table.emplace_back(QString::fromLatin1(r[0]), tr(QString::fromLatin1(r[1])));
    return table;
}

TextTable millingViewerTexts(const Translate& tr)
{
    return {{QStringLiteral("tool.changeHint"), tr(QStringLiteral("fresa.v3d_changeHint"))},
            {QStringLiteral("tool.changing"), tr(QStringLiteral("fresa.v3d_toolChanging"))},
            {QStringLiteral("tool.poolPrev"), tr(QStringLiteral("fresa.v3d_poolPrev"))},
            {QStringLiteral("tool.poolNext"), tr(QStringLiteral("fresa.v3d_poolNext"))},
            {QStringLiteral("hud.spindle"), tr(QStringLiteral("fresa.v3d_hudSpindle"))},
            {QStringLiteral("hud.coolant"), tr(QStringLiteral("fresa.v3d_hudCoolant"))},
            {QStringLiteral("hud.door"), tr(QStringLiteral("fresa.v3d_hudDoor"))},
            {QStringLiteral("hud.cycleStart"), tr(QStringLiteral("fresa.v3d_hudCycleStart"))},
            {QStringLiteral("hud.cycleStop"), tr(QStringLiteral("fresa.v3d_hudCycleStop"))},
            {QStringLiteral("hud.reset"), tr(QStringLiteral("fresa.v3d_hudReset"))},
            {QStringLiteral("hud.main"), tr(QStringLiteral("fresa.v3d_hudMain"))},
            {QStringLiteral("hud.estop"), tr(QStringLiteral("fresa.v3d_hudEstop"))},
            {QStringLiteral("hud.load"), tr(QStringLiteral("fresa.v3d_hudLoad"))},
            {QStringLiteral("hud.estopOn"), tr(QStringLiteral("fresa.v3d_hudEstopOn"))}};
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
