#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::controllers {

// What a FANUC model can do, as far as the generators and the line check read it.
struct FanucLimits {
    int maxTools = 0;
    int maxSpindleSpeed = 0;
    double maxFeedRate = 0.0;
    int maxAxes = 0;
    bool advancedFeatures = false;
    bool nanoInterpolation = false;
    bool aiContourControl = false;
    bool smoothTCP = false;
    bool digitalTwin = false;
    const char* memoryCapacity = "";
    int yearIntroduced = 0;
    const char* category = "";
    const char* series = "";
};

struct OkumaLimits {
    int maxTools = 0;
    int maxSpindleSpeed = 0;
    double maxFeedRate = 0.0;
    int maxAxes = 0;
    bool advancedFeatures = false;
    bool machiningNavi = false;
    bool collisionAvoidance = false;
    bool thermalCompensation = false;
    bool intelligentTechnology = false;
    bool multiTasking = false;
    const char* memoryCapacity = "";
    int yearIntroduced = 0;
    const char* category = "";
    const char* series = "";
};

// A model without a row reads the row of "31i-B".
const FanucLimits& fanucModelLimits(std::string_view model);
std::string fanucCategory(std::string_view model);
// A model without a row reads the row of "OSP-P200L".
const OkumaLimits& okumaModelLimits(std::string_view model);
std::string okumaCategory(std::string_view model);

// The G and M numbers a FANUC or OKUMA category accepts; only membership matters.
std::vector<int> allowedGCodesForCategory(std::string_view category);
std::vector<int> allowedMCodesForCategory(std::string_view category);
std::vector<int> okumaAllowedGCodes(std::string_view category);

// The SINUMERIK codes the line check knows by number, with what they do.
const std::map<int, const char*>& siemensGCodeDescriptions();
const std::map<int, const char*>& siemensMCodeDescriptions();

// The HEIDENHAIN limits the tool call reads; a model without a row takes the defaults.
struct TncLimits {
    int toolRangeMax = 999;
    int maxSpindleSpeed = 40000;
};
TncLimits tnc7Limits(std::string_view model);

}  // namespace dorvilex::controllers
