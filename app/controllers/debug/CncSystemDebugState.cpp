#include "app/controllers/debug/CncSystemDebugState.h"

#include "app/controllers/catalogue/CNCBrandFactory.h"
#include "app/controllers/debug/ProgramGeneration.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <optional>

namespace dorvilex::controllers {

namespace {

using Json = nlohmann::ordered_json;

QString text(const std::string& s) { return QString::fromStdString(s); }

QString t(const char* key, const core::TrArgs& args = {}) { return core::tr(QLatin1String(key), args); }

// The FANUC 31i-B object the tests run on, when FANUC is implemented.
std::optional<ControlCodes> fanucControl()
{
    if (!CNCBrandFactory::isImplemented("fanuc"))
        return std::nullopt;
    const auto control = CNCBrandFactory::createControl("fanuc", "31i-B");
    if (!control)
        return std::nullopt;
    return ControlCodes(*control.value());
}

// The generator's text, or its error as it reads embedded in a message.
struct Generated {
    QString text;
    std::optional<QString> error;
};

Generated fromResult(const core::Result<std::string>& result)
{
    if (result)
        return {text(result.value()), std::nullopt};
    return {{}, text(errorText(result.error()))};
}

// What the FANUC reference writes for one request of the comparison: its
// tool change, its spindle start, or the feed and coolant words.
QString referenceBlock(const ControlCodes& fanuc, const Json& request)
{
    if (request.contains("tool"))
        return fromResult(fanuc.generateToolChange(request.at("tool").get<long long>())).text;
    if (request.contains("rpm"))
        return fromResult(fanuc.generateSpindleStart(request.at("rpm").get<long long>(),
                                                     request.value("clockwise", true)))
            .text;
    if (request.contains("feed"))
        return QStringLiteral("F") + text(core::formatUpTo3Decimals(request.at("feed").get<double>()));
    if (request.contains("coolant"))
        return request.at("coolant").get<bool>() ? QStringLiteral("M08") : QStringLiteral("M09");
    return {};
}

}  // namespace

int lineCount(const QString& text) { return static_cast<int>(text.count(QLatin1Char('\n'))) + 1; }

void CncSystemDebugState::setToolText(const QString& value)
{
    bool ok = false;
    const int parsed = value.trimmed().toInt(&ok);
    testTool = ok ? parsed : 1;
}

void CncSystemDebugState::setRpmText(const QString& value)
{
    bool ok = false;
    const int parsed = value.trimmed().toInt(&ok);
    testRpm = ok ? parsed : 1000;
}

void CncSystemDebugState::setFeedText(const QString& value)
{
    const auto parsed = core::parseDouble(value.toStdString());
    testFeed = parsed.value_or(100.0);
}

QString CncSystemDebugState::includedStatus(bool remoteFlag, bool overrideOn, bool allowed,
                                            int simulatorControls)
{
    if (remoteFlag && !overrideOn)
        return t("controls.sysdebug_included_remote");
    if (allowed)
        return t("controls.sysdebug_included_local", {{"count", simulatorControls}});
    return t("controls.sysdebug_included_off");
}

void CncSystemDebugState::runToolChangeTest()
{
    const auto fanuc = fanucControl();
    if (fanuc) {
        const Generated change = fromResult(fanuc->generateToolChange(testTool));
        if (change.error) {
            comparisonResult = t("controls.sysdebug_test_error", {{"error", *change.error}});
            return;
        }
        newResult = change.text;
    } else {
        newResult = t("controls.sysdebug_fanuc_missing");
    }
    markLegacyUnavailable(m_provider);
    legacyResult = text(generateCode(m_provider, Json{{"tool", testTool}}));
    m_provider.notifyChanged();
    comparisonResult = legacyResult.trimmed() == newResult.trimmed() ? t("controls.sysdebug_identical")
                                                                     : t("controls.sysdebug_different");
}

void CncSystemDebugState::runSpindleTest()
{
    const auto fanuc = fanucControl();
    if (fanuc) {
        const Generated start = fromResult(fanuc->generateSpindleStart(testRpm, testClockwise));
        if (start.error) {
            comparisonResult = t("controls.sysdebug_plain_error", {{"error", *start.error}});
            return;
        }
        newResult = start.text;
    } else {
        newResult = t("controls.sysdebug_fanuc_missing");
    }
    markLegacyUnavailable(m_provider);
    legacyResult = text(generateCode(m_provider, Json{{"rpm", testRpm}, {"clockwise", testClockwise}}));
    m_provider.notifyChanged();
    comparisonResult = t("controls.sysdebug_lines",
                         {{"legacy", lineCount(legacyResult)}, {"fanuc", lineCount(newResult)}});
}

void CncSystemDebugState::runFullProgramTest()
{
    const Json request = {{"tool", testTool},
                          {"rpm", testRpm},
                          {"clockwise", testClockwise},
                          {"feed", testFeed},
                          {"coolant", testCoolant}};
    m_provider.notifyChanged();
    newResult = text(generateCode(m_provider, request));
    markLegacyUnavailable(m_provider);
    legacyResult = text(generateCode(m_provider, request));
    m_provider.notifyChanged();
    comparisonResult = t("controls.sysdebug_stats",
                         {{"legacy", lineCount(legacyResult)}, {"fanuc", lineCount(newResult)}});
}

void CncSystemDebugState::runFanucFunctionsTest()
{
    const auto fanuc = fanucControl();
    if (!fanuc) {
        comparisonResult = t("controls.sysdebug_fanuc_missing");
        return;
    }
    QString out;
    auto line = [&](const QString& piece) { out += piece + QLatin1Char('\n'); };
    line(t("controls.sysdebug_fanuc_heading") + QLatin1Char('\n'));
    line(t("controls.sysdebug_drilling"));
    line(text(fanuc->generateDrillingCycle(10, 20, -5, 2, 200)));
    line(QLatin1Char('\n') + t("controls.sysdebug_tapping"));
    line(text(fanuc->generateTappingCycle(500, 10, 20, -8, 1.25)));
    line(QLatin1Char('\n') + t("controls.sysdebug_subprogram"));
    line(text(fanuc->generateSubprogramCall("O1001", Json{{"A", 10.0}, {"B", 20.0}})));
    line(QLatin1Char('\n') + t("controls.sysdebug_validation"));
    for (const char* command : {"G01 X10 Y20", "G999 X10"})
        line(QLatin1String(command) + QStringLiteral(": ")
             + (validateCommand(*fanuc, command) ? t("controls.sysdebug_valid")
                                                 : t("controls.sysdebug_invalid")));
    newResult = out;
    legacyResult = t("controls.sysdebug_legacy_none");
    comparisonResult = t("controls.sysdebug_fanuc_more");
}

void CncSystemDebugState::runFullComparison()
{
    struct Scenario {
        Json request;
        QString name;
    };
    const Scenario scenarios[] = {
        {{{"tool", 1}}, t("controls.sysdebug_sc_tool", {{"tool", QStringLiteral("01")}})},
        {{{"tool", 15}}, t("controls.sysdebug_sc_tool", {{"tool", QStringLiteral("15")}})},
        {{{"rpm", 1000}, {"clockwise", true}}, t("controls.sysdebug_sc_cw", {{"rpm", 1000}})},
        {{{"rpm", 2500}, {"clockwise", false}}, t("controls.sysdebug_sc_ccw", {{"rpm", 2500}})},
        {{{"feed", 150.0}}, t("controls.sysdebug_sc_feed", {{"feed", 150}})},
        {{{"coolant", true}}, t("controls.sysdebug_sc_coolant_on")},
        {{{"coolant", false}}, t("controls.sysdebug_sc_coolant_off")},
    };
    constexpr int total = static_cast<int>(std::size(scenarios));
    QString out = t("controls.sysdebug_compare_heading") + QStringLiteral("\n\n");
    int identical = 0;
    const auto fanuc = fanucControl();
    for (const Scenario& scenario : scenarios) {
        // The current control's whole program against the FANUC reference's
        // own block for the same request: the same when the program holds
        // every line of it.
        const QString program = text(generateCode(m_provider, scenario.request));
        const QString reference = fanuc ? referenceBlock(*fanuc, scenario.request) : QString();
        const QStringList lines = program.split(QLatin1Char('\n'));
        bool same = !reference.isEmpty();
        for (const QString& line : reference.split(QLatin1Char('\n')))
            same = same && lines.contains(line);
        identical += same ? 1 : 0;
        out += scenario.name + QStringLiteral(": ")
               + (same ? t("controls.sysdebug_same") : t("controls.sysdebug_differs")) + QLatin1Char('\n');
    }
    const double percent = 100.0 * identical / total;
    out += QLatin1Char('\n')
           + t("controls.sysdebug_compatibility",
               {{"percent", text(core::formatFixed(percent, 1))}, {"count", identical}, {"total", total}})
           + QLatin1Char('\n');
    out += QLatin1Char('\n') + t("controls.sysdebug_note") + QLatin1Char('\n');
    comparisonResult = out;
    legacyResult = t("controls.sysdebug_done", {{"count", total}});
    newResult = t("controls.sysdebug_fanuc_ok");
}

}  // namespace dorvilex::controllers
