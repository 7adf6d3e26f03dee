// The tool-change block of each controller model. The "full" models check the
// tool number against their range and read options; the others write one fixed
// form.

#include "app/controllers/generation/CodeWords.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/generation/ModelLimits.h"
#include "app/controllers/generation/Options.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <limits>

namespace dorvilex::controllers {

namespace {

using Json = nlohmann::ordered_json;
using R = core::Result<std::string>;

std::string two(long long tool) { return paddedNumber(tool, 2); }
std::string three(long long tool) { return paddedNumber(tool, 3); }

struct Range {
    long long min;
    long long max;
    std::string message;
};

bool outside(const Range& range, long long value) { return value < range.min || value > range.max; }

Range toolRange(const std::string& name, long long min, long long max)
{
    return {min, max,
            name + " tool numbers must be between " + std::to_string(min) + " and " + std::to_string(max)};
}

struct FanucToolRow {
    const char* model;
    int maxTool;
    bool radius;
};

const FanucToolRow* fanucToolRow(const std::string& model)
{
    static const FanucToolRow rows[] = {
        {"0i-D", 24, false},  {"0i-E", 32, false}, {"0i-F", 32, false},  {"PMC-15i", 32, false},
        {"15i", 99, true},    {"16i", 99, true},   {"20i", 99, true},    {"CNC Guide i", 99, true},
        {"R-30i", 64, true},  {"18i", 200, true},  {"21i-B", 200, true}, {"30i", 200, true},
        {"31i-A", 200, true}, {"32i", 400, true},  {"35i-B", 500, true},
    };
    for (const FanucToolRow& row : rows)
        if (model == row.model)
            return &row;
    return nullptr;
}

// Two digits, three where the model holds more than 99 tools.
std::string fanucToolNumber(const std::string& model, long long tool)
{
    return fanucModelLimits(model).maxTools > 99 ? three(tool) : two(tool);
}

std::string siemensToolNumber(const std::string& model, long long tool)
{
    const std::string key = lower(model);
    if (key == "840d sl" || key == "840d")
        return three(tool);
    if (key == "828d")
        return two(tool);
    return std::to_string(tool);
}

// "left" and "right" add the cutter-radius word with the offset number; any other text nothing.
bool appendRadius(Options& options, std::string& block, const std::string& d)
{
    const auto side = options.text("radiusCompensation");
    if (options.failed())
        return false;
    if (side == "left")
        block += "\nG41 D" + d;
    else if (side == "right")
        block += "\nG42 D" + d;
    return true;
}

// The D number of the SINUMERIK radius words: dValue when given, else 1. A
// SINUMERIK D is a cutting edge of the tool just called (D1 its first), not
// the tool's number: D7 after T7 would pick an edge the tool lacks.
std::string siemensD(Options& options, long long tool, bool typed)
{
    (void)tool;
    if (!options.has("dValue"))
        return "1";
    if (!typed)
        return plainText(options.at("dValue"));
    const auto d = options.integer("dValue");
    return d ? std::to_string(*d) : std::string();
}

std::string heidenhainToolCall(const std::string& model, long long tool,
                               const std::optional<std::string>& axis, const std::optional<long long>& speed)
{
    const TncLimits limits = tnc7Limits(model);
    std::string text = "TOOL CALL " + std::to_string(std::min<long long>(tool, limits.toolRangeMax));
    if (axis)
        text += " " + *axis;
    if (speed)
        text += " S" + std::to_string(std::min<long long>(*speed, limits.maxSpindleSpeed));
    return text;
}

}  // namespace

core::Result<std::string> ControlCodes::generateToolChange(long long tool, const Json& optionMap) const
{
    Options options(optionMap);
    const std::string& model = m_model;
    // The prefix of a wrapped failure; empty where the model raises its errors as they are.
    std::string prefix;
    // The log line written after a success; empty where the model logs nothing.
    std::string logMessage;
    bool logCommand = true;
    bool logFeatures = false;

    auto fail = [&](const std::string& message) {
        return R::failure(prefix.empty() ? message : prefix + errorText(message));
    };
    auto done = [&](const std::string& block) -> R {
        if (!logMessage.empty()) {
            Json details = {{"tool", tool}};
            if (logCommand)
                details["command"] = block;
            if (logFeatures)
                details["features"] = options.keys();
            logError(logMessage, details);
        }
        return block;
    };
    auto checked = [&](const Range& range) { return !outside(range, tool); };
    // lengthCompensation as an integer; a value outside [low, high] is ignored.
    auto lengthCompensation = [&](long long low, long long high) -> std::optional<long long> {
        const auto h = options.integer("lengthCompensation");
        if (h && (*h < low || *h > high))
            return std::nullopt;
        return h;
    };
    constexpr long long kAny = std::numeric_limits<long long>::max();
    constexpr long long kAnyLow = std::numeric_limits<long long>::min();

    std::string block;
    switch (m_forms->tool) {
    case ToolForm::fanucChecked: {
        const FanucToolRow* row = fanucToolRow(model);
        prefix = "Failed to generate " + model + " tool change command: ";
        logMessage = "Generated tool change command";
        const Range range = toolRange(model, 1, row ? row->maxTool : 200);
        if (!checked(range))
            return fail(range.message);
        block = "T" + fanucToolNumber(model, tool) + "M06";
        if (const auto h = lengthCompensation(kAnyLow, kAny))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed())
            return fail(options.error());
        if (row && row->radius && !appendRadius(options, block, std::to_string(tool)))
            return fail(options.error());
        return done(block);
    }
    case ToolForm::fanuc31iB: {
        prefix = "Failed to generate FANUC 31i-B tool change command: ";
        logMessage = "Generated tool change command";
        const Range range = toolRange("FANUC 31i-B", 1, 200);
        if (!checked(range))
            return fail(range.message);
        block = "T" + fanucToolNumber(model, tool) + "M06";
        if (const auto h = lengthCompensation(1, 200))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed() || !appendRadius(options, block, std::to_string(tool)))
            return fail(options.error());
        const auto k = options.integer("toolOrientation");
        if (k && *k >= 1 && *k <= 9)
            block += "\nG68.2 R" + core::formatFixed(45.0 * static_cast<double>(*k), 1);
        const auto g = options.integer("toolLifeGroup");
        if (g && *g >= 1 && *g <= 64)
            block += "\nG10 L3 P" + std::to_string(*g);
        if (options.failed())
            return fail(options.error());
        return done(block);
    }
    case ToolForm::heidenhainToolCall: {
        std::optional<Range> range;
        bool readsAxis = false;
        const bool tnc7 = model == "TNC7";
        if (model == "iTNC 530" || model == "TNC7 basic")
            range = toolRange(model, 0, 999);
        else if (model == "TNC7 go")
            range = toolRange(model, 0, 99);
        else if (tnc7)
            range = toolRange(model, 0, 9999);
        readsAxis = model == "TNC7 basic" || tnc7;
        if (tnc7) {
            prefix = "Failed to generate TNC7 tool change command: ";
            logMessage = "Generated TNC7 tool change command";
        }
        if (range && !checked(*range))
            return fail(range->message);
        std::optional<std::string> axis;
        std::optional<long long> speed;
        if (readsAxis) {
            axis = options.text("axis");
            speed = options.integer("spindleSpeed");
            if (options.failed())
                return fail(options.error());
        }
        block = heidenhainToolCall(model, tool, axis, speed);
        if (tnc7) {
            if (options.has("lengthCompensation"))
                block += "\n; AI-assisted length compensation enabled";
            if (options.has("adaptiveFeed"))
                block += "\n; Adaptive feed control enabled";
        }
        return done(block);
    }
    case ToolForm::okumaE100L: {
        prefix = "Failed to generate OKUMA OSP-E100L tool change command: ";
        const Range range = toolRange("OKUMA OSP-E100L", 1, 12);
        if (!checked(range))
            return fail(range.message);
        block = "T" + two(tool);
        if (const auto h = lengthCompensation(1, 12))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed())
            return fail(options.error());
        return done(block);
    }
    case ToolForm::okumaP200L: {
        prefix = "Failed to generate OKUMA OSP-P200L tool change command: ";
        logMessage = "Generated tool change command";
        const Range range = toolRange("OKUMA OSP-P200L", 1, 99);
        if (!checked(range))
            return fail(range.message);
        block = "T" + two(tool) + "\nM06";
        if (const auto h = lengthCompensation(1, 99))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed() || !appendRadius(options, block, std::to_string(tool)))
            return fail(options.error());
        const auto approach = options.text("approachMode");
        if (options.failed())
            return fail(options.error());
        if (approach && lower(*approach) == "safe")
            block += "\nG107";
        else if (approach && lower(*approach) == "direct")
            block += "\nG108";
        if (options.isTrue("machiningNavi"))
            block += "\nG120";
        return done(block);
    }
    case ToolForm::okumaP300L: {
        prefix = "Failed to generate OKUMA OSP-P300L tool change command: ";
        const Range range = toolRange("OKUMA OSP-P300L", 1, 40);
        if (!checked(range))
            return fail(range.message);
        block = "T" + two(tool);
        if (const auto h = lengthCompensation(1, 40))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed() || !appendRadius(options, block, std::to_string(tool)))
            return fail(options.error());
        const auto live = options.boolean("liveToolOrientation");
        if (options.failed())
            return fail(options.error());
        if (live.value_or(false))
            block += "\nM143";
        return done(block);
    }
    case ToolForm::okumaGenos:
    case ToolForm::okumaMultus:
    case ToolForm::okumaU100L: {
        const long long maxTools = okumaModelLimits(model).maxTools;
        if (tool < 1 || tool > maxTools)
            return R::failure("Invalid tool number for " + model + ": " + std::to_string(tool));
        if (m_forms->tool == ToolForm::okumaMultus) {
            block = "T" + two(tool);
            const auto turret = options.text("turret");
            if (options.failed())
                return R::failure(options.error());
            if (turret && lower(*turret) == "sub")
                block = "T" + std::to_string(tool + 1000);
            if (options.isTrue("liveTool"))
                block += "\nG43.4 H" + std::to_string(tool);
            return block;
        }
        const bool genos = m_forms->tool == ToolForm::okumaGenos;
        block = "M06 T" + two(tool);
        if (const auto h = options.integer("lengthCompensation"))
            block += (genos ? "\nG43.4 H" : "\nG43 H") + std::to_string(*h);
        if (options.failed())
            return R::failure(options.error());
        if (genos && options.isTrue("highSpeed"))
            block = "M06.1 T" + two(tool);
        return block;
    }
    // OSP takes the tool length offset with G56 H, not ISO's G43 H; the
    // 5-axis control's tool-tip mode is not part of a plain tool change.
    case ToolForm::okumaP300M:
    case ToolForm::okumaP500:
        return "M06 T" + two(tool) + "\nG56 H" + two(tool);

    case ToolForm::sinumerik808D: {
        const Range range = toolRange("808D", 1, 50);
        if (!checked(range))
            return R::failure(range.message);
        block = "T" + std::to_string(tool);
        if (const auto h = options.integer("lengthCompensation"))
            block += "\nG43 H" + std::to_string(*h);
        if (options.failed())
            return R::failure(options.error());
        return block + "\nM6";
    }
    case ToolForm::sinumerik808DAdvanced:
    case ToolForm::sinumerik828D:
    case ToolForm::sinumerik840D:
    case ToolForm::sinumerik840DSl: {
        const ToolForm form = m_forms->tool;
        Range range = toolRange("808D ADVANCED", 1, 100);
        if (form == ToolForm::sinumerik828D)
            range = toolRange("828D", 1, 200);
        else if (form == ToolForm::sinumerik840D)
            range = toolRange("840D legacy", 1, 200);
        else if (form == ToolForm::sinumerik840DSl)
            range = toolRange("840D sl", 1, 500);
        if (form != ToolForm::sinumerik840D) {
            const std::string name = form == ToolForm::sinumerik808DAdvanced ? "808D ADVANCED"
                                     : form == ToolForm::sinumerik828D       ? "828D"
                                                                             : "840D sl";
            prefix = "Failed to generate " + name + " tool change command: ";
            logMessage = "Generated " + name + " tool change command";
        }
        if (!checked(range))
            return fail(range.message);
        const std::string t = siemensToolNumber(model, tool);
        block = "T" + t;
        if (const auto h = options.integer("lengthCompensation"))
            block += "\nG54 T" + t + " D" + std::to_string(*h);
        if (options.failed())
            return fail(options.error());
        if (form != ToolForm::sinumerik808DAdvanced) {
            const std::string d = siemensD(options, tool, true);
            if (options.failed() || !appendRadius(options, block, d))
                return fail(options.error());
        }
        if (options.has("toolMonitoring")) {
            if (form == ToolForm::sinumerik808DAdvanced)
                block += "\nTMON ; Tool monitoring";
            else if (form == ToolForm::sinumerik828D)
                block += "\nTMON_828";
            else if (form == ToolForm::sinumerik840DSl)
                block += "\nTMON";
        }
        return done(block + "\nM6");
    }
    case ToolForm::sinumerik810D: {
        prefix = "Failed to generate 810D legacy tool change command: ";
        logMessage = "Generated 810D legacy tool change command";
        const Range range = toolRange("810D legacy", 1, 99);
        if (!checked(range))
            return fail(range.message);
        block = "T" + two(tool);
        if (const auto h = options.integer("lengthCompensation"))
            block += "\nG43 H" + std::to_string(*h);
        const auto side = options.text("radiusCompensation");
        if (options.failed())
            return fail(options.error());
        if (side == "left")
            block += "\nG41";
        else if (side == "right")
            block += "\nG42";
        return done(block + "\nM6");
    }
    case ToolForm::sinumerik828DMill:
    case ToolForm::sinumerik840DSl5Ax: {
        const bool mill = m_forms->tool == ToolForm::sinumerik828DMill;
        prefix = mill ? "Failed to generate 828D Mill tool change: "
                      : "Failed to generate 840D sl 5AX tool change: ";
        logMessage = mill ? "Generated 828D Mill tool change" : "Generated 840D sl 5AX tool change";
        logCommand = false;
        const Range range = mill ? toolRange("828D Mill", 1, 200) : toolRange("840D sl", 1, 500);
        if (!checked(range))
            return fail(range.message);
        const std::string t = siemensToolNumber(model, tool);
        const auto offset = options.integer("dOffset");
        if (options.failed())
            return fail(options.error());
        // SINUMERIK takes the length offset with the D word itself; G43 is
        // no length-compensation code there.
        if (mill) {
            block = "T" + t + "\nM6\nD1 ; Tool length compensation";
            if (offset)
                block = "T" + t + "\nM6\nD" + std::to_string(*offset);
        } else {
            block = "TRAFOOF ; Deactivate 5-axis transformation\nT" + t
                    + "\nM6\nTRAORI(1) ; Activate RTCP (TRAORI)";
            if (offset)
                block += "\nD" + std::to_string(*offset) + " ; Tool length compensation";
        }
        if (options.has("radiusCompensation")) {
            const auto side = options.text("radiusCompensation");
            if (options.failed())
                return fail(options.error());
            const std::string d = siemensD(options, tool, false);
            block += (side == "left" ? "\nG41 D" : "\nG42 D") + d;
        }
        if (!mill && options.isTrue("skipTraori"))
            block = "T" + t + "\nM6";
        return done(block);
    }
    case ToolForm::sinumerikOne: {
        prefix = "Failed to generate SINUMERIK ONE tool change command: ";
        logMessage = "Generated SINUMERIK ONE tool change command";
        logFeatures = true;
        const Range range = toolRange("SINUMERIK ONE", 1, 9999);
        if (!checked(range))
            return fail(range.message);
        const std::string t = siemensToolNumber(model, tool);
        block = "T" + t;
        if (options.has("digitalTwinVerification"))
            block += "\nDTWIN_VERIFY T" + t;
        if (options.has("aiToolSelection")) {
            auto quoted = [&](const char* key) {
                return "\"" + (options.has(key) ? plainText(options.at(key)) : std::string("null")) + "\"";
            };
            block = "AI_TOOL_SELECT(MATERIAL=" + quoted("material") + ", OPERATION=" + quoted("operation")
                    + ")\n" + block;
        }
        if (options.has("predictiveMonitoring"))
            block += "\nPTMON T" + t + " ON";
        if (options.has("aiCompensation"))
            block += "\nAI_COMP T" + t + " AUTO";
        return done(block + "\nM6");
    }

    case ToolForm::twoDigitTwice:
        return "T" + two(tool) + two(tool);
    case ToolForm::twoDigitM06G43:
        return "T" + two(tool) + " M06\nG43 H" + two(tool);
    case ToolForm::toolCallWithRpm:
        return "TOOL CALL " + std::to_string(tool) + " Z S"
               + (options.has("rpm") ? plainText(options.at("rpm")) : "5000");
    case ToolForm::threeDigitM06AiOptimized:
        return "T" + three(tool) + " M06" + (options.isTrue("ai_optimized") ? " AI_OPT" : "");
    case ToolForm::threeDigitM06G43:
        return "T" + three(tool) + " M06\nG43 H" + three(tool);
    case ToolForm::threeDigitM06:
        return "T" + three(tool) + " M06";
    case ToolForm::threeDigitNamedM06:
        return "T=" + three(tool) + " M06";
    case ToolForm::fanucFormattedG43:
        return "T" + fanucToolNumber(model, tool) + "M06\nG43 H" + fanucToolNumber(model, tool);
    case ToolForm::fanucFormattedG434:
        return "T" + fanucToolNumber(model, tool) + "M06\nG43.4 H" + fanucToolNumber(model, tool);
    case ToolForm::twoDigitM06G434:
        return "T" + two(tool) + " M06\nG43.4 H" + two(tool);
    case ToolForm::twoDigitM06Joined:
        return "T" + two(tool) + "M06";
    case ToolForm::threeDigitM06G434:
        return "T" + three(tool) + " M06\nG43.4 H" + three(tool);
    case ToolForm::threeDigit:
        return "T" + three(tool);
    case ToolForm::electrode:
        return "E" + three(tool) + " (Electrode change)";
    case ToolForm::aiElectrode:
        return "E" + three(tool) + " (AI Electrode change)";
    }
    return "T" + two(tool) + two(tool);
}

}  // namespace dorvilex::controllers
