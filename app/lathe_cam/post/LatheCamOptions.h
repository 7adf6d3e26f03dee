#pragma once

#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace dorvilex::lathe_cam {

// Tools, speeds and feeds of one lathe CAM generation. Speeds in m/min,
// feeds in mm/rev, the depth of cut in mm of radius.
struct LatheCamOptions {
    double depthOfCut = 2;
    double roughFeed = 0.25;
    double finishFeed = 0.10;
    int roughSpeed = 200;
    int finishSpeed = 250;
    int roughTool = 1;
    int finishTool = 2;
    int workOffset = 54;
    int grooveTool = 5;
    int drillTool = 10;
    int boringTool = 11;
    int internalFinishTool = 12;
    double drillFeed = 0.05;
    double boringFeed = 0.08;
    int boringSpeed = 150;
    int threadTool = 3;
    int threadRpm = 600;

    // The keys are the field names; an absent key keeps its default. An
    // unknown key, a value of the wrong kind or out of its range (a depth,
    // feed or speed of 0 or less among them) is an error naming the key.
    static core::Result<LatheCamOptions> fromJson(const nlohmann::json& json);
};

}  // namespace dorvilex::lathe_cam
