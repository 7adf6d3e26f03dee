/*
 * Reads generation settings over their defaults: a default-built record is filled key by key,
 * through two tables that pair each accepted name with a field, one for numbers and one for texts.
 * The first key that is in neither table, or whose value is of the wrong kind, ends the call with
 * a failure, so a half-filled record is never handed back.
 */
#include "app/milling_cam/emit/MillingSettingsJson.h"

namespace dorvilex::milling_cam {

core::Result<MillingGcodeSettings> settingsFromJson(const nlohmann::ordered_json& json)
{
    using R = core::Result<MillingGcodeSettings>;
    if (!json.is_object())
        return R::failure("the settings are not a JSON object");
    MillingGcodeSettings s;
    struct Number {
        const char* key;
        double* field;
    };
    const Number numbers[]
        = {{"toolDiameter", &s.toolDiameter}, {"feedXY", &s.feedXY},     {"feedZ", &s.feedZ},
           {"spindleSpeed", &s.spindleSpeed}, {"stepDown", &s.stepDown}, {"safeZ", &s.safeZ}};
    struct Text {
        const char* key;
        std::string* field;
    };
    const Text texts[]
        = {{"toolName", &s.toolName}, {"workOffset", &s.workOffset}, {"programNumber", &s.programNumber}};
    for (const auto& [key, value] : json.items()) {
        bool known = false;
        for (const Number& n : numbers) {
            if (key != n.key)
                continue;
            // Whole and fractional numbers both pass; the range is not looked at, so a diameter of
            // -4 is read as it stands.
            if (!value.is_number())
                return R::failure("\"" + key + "\" must be a number");
            *n.field = value.get<double>();
            known = true;
        }
        for (const Text& t : texts) {
            if (key != t.key)
                continue;
            if (!value.is_string())
                return R::failure("\"" + key + "\" must be a text");
            *t.field = value.get<std::string>();
            known = true;
        }
        if (!known)
            return R::failure("unknown setting \"" + key + "\"");
    }
    return s;
}

}  // namespace dorvilex::milling_cam
