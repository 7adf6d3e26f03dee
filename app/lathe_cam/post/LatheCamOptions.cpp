/*
 * Turns a JSON object of cutting options into a LatheCamOptions, starting from the defaults and
 * overwriting one field for each key found. Two tables pair the key names with member pointers and
 * limits, so fromJson() holds no code for a single option and a new one takes a table row. The
 * first bad key ends the call with an error, and no partly filled options are returned.
 */
#include "app/lathe_cam/post/LatheCamOptions.h"

#include <cmath>

namespace dorvilex::lathe_cam {

namespace {

// low is excluded so that 0 can be the limit for a value that must be positive.
struct RealField {
    const char* key;
    double LatheCamOptions::*field;
    double low, high;  // low excluded
};

struct IntField {
    const char* key;
    int LatheCamOptions::*field;
    int low, high;  // both included
};

constexpr RealField kReals[] = {
    {"depthOfCut", &LatheCamOptions::depthOfCut, 0, 20}, {"roughFeed", &LatheCamOptions::roughFeed, 0, 2},
    {"finishFeed", &LatheCamOptions::finishFeed, 0, 2},  {"drillFeed", &LatheCamOptions::drillFeed, 0, 2},
    {"boringFeed", &LatheCamOptions::boringFeed, 0, 2},
};

constexpr IntField kInts[] = {
    {"roughSpeed", &LatheCamOptions::roughSpeed, 1, 2000},
    {"finishSpeed", &LatheCamOptions::finishSpeed, 1, 2000},
    {"boringSpeed", &LatheCamOptions::boringSpeed, 1, 2000},
    {"threadRpm", &LatheCamOptions::threadRpm, 1, 10000},
    {"roughTool", &LatheCamOptions::roughTool, 1, 99},
    {"finishTool", &LatheCamOptions::finishTool, 1, 99},
    {"grooveTool", &LatheCamOptions::grooveTool, 1, 99},
    {"drillTool", &LatheCamOptions::drillTool, 1, 99},
    {"boringTool", &LatheCamOptions::boringTool, 1, 99},
    {"internalFinishTool", &LatheCamOptions::internalFinishTool, 1, 99},
    {"threadTool", &LatheCamOptions::threadTool, 1, 99},
    {"workOffset", &LatheCamOptions::workOffset, 54, 59},
};

}  // namespace

core::Result<LatheCamOptions> LatheCamOptions::fromJson(const nlohmann::json& json)
{
    using R = core::Result<LatheCamOptions>;
    if (!json.is_object())
        return R::failure("the options are not a JSON object");
    LatheCamOptions o;
    for (const auto& [key, value] : json.items()) {
        bool known = false;
        for (const RealField& f : kReals) {
            if (key != f.key)
                continue;
            known = true;
            // Negated comparisons make NaN fail as well. A depthOfCut of 20 passes, 0 and 20.5 do
            // not. The message cuts the limits to int, so the table's limits have to stay whole
            // numbers.
            if (!value.is_number() || !(value.get<double>() > f.low) || !(value.get<double>() <= f.high))
                return R::failure("option \"" + key + "\": a number above " + std::to_string(int(f.low))
                                  + " and up to " + std::to_string(int(f.high)));
            o.*f.field = value.get<double>();
        }
        for (const IntField& f : kInts) {
            if (key != f.key)
                continue;
            known = true;
            // 200 and 200.0 both count as whole, 200.5 does not.
            const bool whole
                = value.is_number_integer()
                  || (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
            if (!whole || value.get<double>() < f.low || value.get<double>() > f.high)
                return R::failure("option \"" + key + "\": a whole number from " + std::to_string(f.low)
                                  + " to " + std::to_string(f.high));
            // The range check above comes first, so this cast cannot overflow.
            o.*f.field = static_cast<int>(value.get<double>());
        }
        // A misspelt key is refused instead of leaving its default in use unnoticed.
        if (!known)
            return R::failure("unknown option \"" + key + "\"");
    }
    return o;
}

}  // namespace dorvilex::lathe_cam
