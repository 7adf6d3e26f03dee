// The spindle-start block of each controller model.

#include "app/controllers/generation/CodeWords.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/generation/ModelLimits.h"
#include "app/controllers/generation/Options.h"

#include "app/core/base/NumberText.h"

#include <cmath>
#include <optional>

namespace dorvilex::controllers {

namespace {

using Json = nlohmann::ordered_json;
using R = core::Result<std::string>;

struct SpeedRange {
    long long min;
    long long max;
    std::string message;
};

std::string grouped(long long value)
{
    std::string text = std::to_string(value);
    for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
        text.insert(static_cast<std::size_t>(i), ",");
    return text;
}

SpeedRange rpmRange(const std::string& name, long long min, long long max, bool groupedMax = false)
{
    return {min, max,
            name + " spindle speed must be between " + std::to_string(min) + " and "
                + (groupedMax ? grouped(max) : std::to_string(max)) + " RPM"};
}

long long fanucMaxSpeed(const std::string& model)
{
    static const std::pair<const char*, long long> rows[] = {
        {"0i-D", 9999}, {"0i-E", 9999},   {"0i-F", 9999},         {"16i", 9999},      {"15i", 99999},
        {"18i", 99999}, {"20i", 99999},   {"21i-B", 99999},       {"30i", 99999},     {"31i-A", 99999},
        {"32i", 99999}, {"35i-B", 99999}, {"CNC Guide i", 99999}, {"PMC-15i", 25000}, {"R-30i", 50000},
    };
    for (const auto& [key, max] : rows)
        if (model == key)
            return max;
    return 99999;
}

// A gear range by its name or its number, in any case, and its M word.
struct GearStep {
    const char* name;
    const char* number;
    const char* word;
};
// "low"/"1" to "max"/"4": the four gear ranges M41 to M44.
constexpr GearStep kFourSteps[]
    = {{"low", "1", "\nM41"}, {"medium", "2", "\nM42"}, {"high", "3", "\nM43"}, {"max", "4", "\nM44"}};
constexpr GearStep kTwoSteps[] = {{"low", "1", "\nM41"}, {"high", "2", "\nM42"}};

template <std::size_t N>
bool appendGear(Options& options, std::string& block, const GearStep (&steps)[N])
{
    const auto gear = options.text("gearRange");
    if (options.failed())
        return false;
    if (!gear)
        return true;
    const std::string g = lower(*gear);
    for (const GearStep& step : steps)
        if (g == step.name || g == step.number) {
            block += step.word;
            break;
        }
    return true;
}

// "orientation": true orients the spindle (M19), a whole number orients it
// to that angle, written after `word` and before `tail`.
void appendOrientation(Options& options, std::string& block, const char* word, const char* tail)
{
    if (!options.has("orientation"))
        return;
    const Json& orientation = options.at("orientation");
    if (orientation.is_boolean() && orientation.get<bool>())
        block += "\nM19";
    else if (orientation.is_number_integer())
        block += std::string("\nM19 ") + word + std::to_string(orientation.get<long long>()) + tail;
}

}  // namespace

core::Result<std::string> ControlCodes::generateSpindleStart(long long speed, bool clockwise,
                                                             const Json& optionMap) const
{
    Options options(optionMap);
    const std::string& model = m_model;
    const std::string iso = clockwise ? "M03" : "M04";
    const std::string siemens = clockwise ? "M3" : "M4";
    const std::string s = "S" + std::to_string(speed);
    std::string prefix;
    auto fail = [&](const std::string& message) {
        return R::failure(prefix.empty() ? message : prefix + errorText(message));
    };
    auto inRange = [&](const SpeedRange& range) { return speed >= range.min && speed <= range.max; };
    // The speed against the model's range: the failure when it is outside.
    auto outOfRange = [&](const SpeedRange& range) -> std::optional<R> {
        if (inRange(range))
            return std::nullopt;
        return fail(range.message);
    };
    // Most forms name their model in front of every error.
    auto named
        = [&](const std::string& name) { prefix = "Failed to generate " + name + " spindle command: "; };
    auto namedRange = [&](const std::string& name, long long min, long long max, bool groupedMax = false) {
        named(name);
        return outOfRange(rpmRange(name, min, max, groupedMax));
    };
    // The SINUMERIK constant surface speed: G96 with the speed cut to a whole
    // number in place of the S word, then the speed limit.
    auto constantSurfaceSpeed = [&](std::string& block, bool typedMaximum) {
        const auto v = options.real("constantSurfaceSpeed");
        if (options.failed() || !v)
            return !options.failed();
        block = "G96 S" + std::to_string(static_cast<long long>(std::trunc(*v))) + " " + siemens;
        if (!options.has("maxSpindleSpeed"))
            return true;
        if (!typedMaximum) {
            block += "\nG92 S" + plainText(options.at("maxSpindleSpeed"));
            return true;
        }
        const auto m = options.integer("maxSpindleSpeed");
        if (m)
            block += "\nG92 S" + std::to_string(*m);
        return !options.failed();
    };
    auto quoted = [&](const char* key) {
        return "\"" + (options.has(key) ? plainText(options.at(key)) : std::string("null")) + "\"";
    };

    std::string block = s + " " + iso;
    switch (m_forms->spindle) {
    case SpindleForm::fanucChecked: {
        if (auto failure = namedRange(model, 1, fanucMaxSpeed(model)))
            return *failure;
        const auto gear = options.text("gearRange");
        if (options.failed())
            return fail(options.error());
        if (gear == "low")
            block += "\nM41";
        else if (gear == "high")
            block += "\nM42";
        return block;
    }
    case SpindleForm::fanuc31iB: {
        if (auto failure = namedRange("FANUC 31i-B", 1, 99999))
            return *failure;
        if (!appendGear(options, block, kFourSteps))
            return fail(options.error());
        appendOrientation(options, block, "R", ".0");
        const auto mode = options.text("controlMode");
        const auto sync = options.integer("syncSpindle");
        if (options.failed())
            return fail(options.error());
        if (mode && lower(*mode) == "css")
            block += "\nG96";
        else if (mode && lower(*mode) == "rpm")
            block += "\nG97";
        if (sync && *sync >= 1 && *sync <= 8)
            block += "\nG114 P" + std::to_string(*sync);
        return block;
    }
    case SpindleForm::heidenhainChecked: {
        const long long max = model == "TNC7" ? 99999 : model == "TNC7 go" ? 20000 : 40000;
        if (model == "TNC7")
            named("TNC7");
        if (speed <= 0 || speed > max)
            return fail(model + " spindle speed must be between 0 and " + std::to_string(max) + " RPM");
        block = heidenhainSpindleCommand(clockwise ? "CW" : "CCW", speed);
        if (model == "TNC7") {
            if (options.has("adaptiveSpeed"))
                block += "\n; Adaptive spindle speed control enabled";
            if (options.has("vibrationDamping"))
                block += "\n; Vibration damping active";
        }
        return block;
    }
    case SpindleForm::heidenhainUnchecked:
        return heidenhainSpindleCommand(clockwise ? "CW" : "CCW", speed);

    case SpindleForm::okumaE100L: {
        if (auto failure = namedRange("OKUMA OSP-E100L", 50, 4000))
            return *failure;
        if (!appendGear(options, block, kTwoSteps))
            return fail(options.error());
        if (options.isTrue("orientation"))
            block += "\nM19";
        return block;
    }
    case SpindleForm::okumaP200L: {
        if (auto failure = namedRange("OKUMA OSP-P200L", 1, 20000))
            return *failure;
        block = s + "\n" + iso;
        if (!appendGear(options, block, kTwoSteps))
            return fail(options.error());
        if (options.isTrue("orientation"))
            block += "\nM19";
        const auto css = options.real("constantSurfaceSpeed");
        if (options.failed())
            return fail(options.error());
        if (css) {
            block += "\nG96 S" + core::formatFixed(*css, 0);
            if (options.isTrue("thermalCompensation"))
                block += "\nM200";
        }
        if (options.isTrue("loadMonitoring"))
            block += "\nM150";
        return block;
    }
    case SpindleForm::okumaP300L: {
        if (auto failure = namedRange("OKUMA OSP-P300L", 10, 6000))
            return *failure;
        if (!appendGear(options, block, kFourSteps))
            return fail(options.error());
        appendOrientation(options, block, "P", "");
        const auto css = options.real("constantSurfaceSpeed");
        if (options.failed())
            return fail(options.error());
        if (css)
            block += "\nG96 S" + core::formatFixed(*css, 0);
        return block;
    }
    case SpindleForm::okumaGenos:
    case SpindleForm::okumaMultus:
    case SpindleForm::okumaU100L: {
        const long long max = okumaModelLimits(model).maxSpindleSpeed;
        if (speed < 1 || speed > max)
            return R::failure("Invalid spindle speed for " + model + ": " + std::to_string(speed));
        if (m_forms->spindle == SpindleForm::okumaGenos) {
            if (options.isTrue("aiOptimization"))
                block = "M200\n" + block;
            if (options.isTrue("thermalCompensation"))
                block += "\nM201";
        } else if (m_forms->spindle == SpindleForm::okumaMultus) {
            if (options.isTrue("subSpindle"))
                block = s + (clockwise ? " M13" : " M14");
            if (options.isTrue("synchronize"))
                block += "\nG114";
        }
        return block;
    }

    case SpindleForm::sinumerik808D: {
        if (auto failure = outOfRange(rpmRange("808D", 1, 10000, true)))
            return *failure;
        return s + " " + siemens;
    }
    case SpindleForm::sinumerik808DAdvanced:
    case SpindleForm::sinumerik840D: {
        const bool legacy = m_forms->spindle == SpindleForm::sinumerik840D;
        if (!legacy)
            named("808D ADVANCED");
        if (auto failure = outOfRange(legacy ? rpmRange("840D legacy", 1, 40000, true)
                                             : rpmRange("808D ADVANCED", 1, 15000, true)))
            return *failure;
        block = s + " " + siemens;
        if (!constantSurfaceSpeed(block, true))
            return fail(options.error());
        return block;
    }
    case SpindleForm::sinumerik810D: {
        if (auto failure = namedRange("810D legacy", 1, 15000, true))
            return *failure;
        block = s + " " + siemens;
        if (options.has("orientation"))
            block += "\nM19 ; Orient spindle";
        return block;
    }
    case SpindleForm::sinumerik828D:
    case SpindleForm::sinumerik828DMill:
    case SpindleForm::sinumerik840DSl5Ax: {
        const SpindleForm form = m_forms->spindle;
        const bool fiveAxis = form == SpindleForm::sinumerik840DSl5Ax;
        const std::string name = fiveAxis                             ? "840D sl"
                                 : form == SpindleForm::sinumerik828D ? "828D"
                                                                      : "828D Mill";
        if (auto failure = namedRange(name, 1, fiveAxis ? 100000 : 30000, true))
            return *failure;
        block = s + " " + siemens;
        if (!constantSurfaceSpeed(block, form == SpindleForm::sinumerik828D))
            return fail(options.error());
        const auto angle = options.real("orientation", true);
        if (options.failed())
            return fail(options.error());
        if (angle)
            block += std::string(form == SpindleForm::sinumerik828D ? "\nM19 ; Spindle orientation to "
                                                                    : "\nM19 ; Spindle orientation ")
                     + core::formatFixed(*angle, 1) + "°";
        return block;
    }
    case SpindleForm::sinumerik840DSl: {
        if (auto failure = namedRange("840D sl", 1, 100000, true))
            return *failure;
        block = s + " " + siemens;
        if (!constantSurfaceSpeed(block, true))
            return fail(options.error());
        if (options.has("synchronization"))
            block += "\nSYNON";
        const auto angle = options.real("orientation", true);
        if (options.failed())
            return fail(options.error());
        if (angle)
            block += "\nORIENT=" + core::formatFixed(*angle, 3);
        return block;
    }
    case SpindleForm::sinumerikOne: {
        if (auto failure = namedRange("SINUMERIK ONE", 1, 150000, true))
            return *failure;
        block = s + " " + siemens;
        if (options.has("aiOptimization"))
            block = "AI_SPINDLE_OPT(MATERIAL=" + quoted("material") + ", OPERATION=" + quoted("operation")
                    + ")\n" + block;
        if (options.has("predictiveMaintenance"))
            block += "\nPMAINT_MON SPINDLE ON";
        if (options.has("vibrationControl"))
            block += "\nVIB_CONTROL AUTO";
        if (options.has("energyEfficiency"))
            block += "\nECO_MODE ON";
        return block;
    }

    case SpindleForm::common:
        return block;
    case SpindleForm::liveTool:
        if (options.isTrue("live_tool"))
            return s + (clockwise ? " M13" : " M14");
        return block;
    case SpindleForm::adaptive:
        return block + (options.isTrue("adaptive_control") ? " ADAPT" : "");
    case SpindleForm::siemensWords:
        return s + " " + siemens;
    case SpindleForm::edm:
        return std::string("(EDM - No spindle command available)");
    }
    return block;
}

}  // namespace dorvilex::controllers
