#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/lathe_cad/drawing/SampleDrawing.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

// What the generate dialog hands the lathe post-processor: the drawing's
// contour, its stock, the threads and the form as the user filled it (each
// field read back with its starting value where it does not parse).
struct LatheCamRequest {
    std::vector<cad::ContourSegment> outerProfile;
    // The segments within the bore limit, when internal turning is on.
    std::vector<cad::ContourSegment> internalProfile;
    double rawDiameter = 0.0;
    double rawLength = 0.0;
    std::optional<double> boreDiameter;
    std::string dialect = "fanuc";
    std::string controlName;
    std::vector<ThreadFeature> threads;
    std::string programNumber = "0001";
    int channel = 1;
    double subPickupZ = 5.0;
    int roughTool = 1, finishTool = 2;
    double roughFeed = 0.25, finishFeed = 0.10;
    double roughSpeed = 200, finishSpeed = 250;
    double passDepth = 2.0;
    int drillTool = 10, boringTool = 11;
    double drillFeed = 0.05, boringFeed = 0.08;
    double boringSpeed = 150;
    bool internalTurning = false;
    int boreRoughTool = 11, boreFinishTool = 12;
    double boreRoughFeed = 0.15, boreFinishFeed = 0.08;
    double boreRoughSpeed = 150, boreFinishSpeed = 200;
    double internalPassDepth = 1.5;
    int threadingTool = 3;
    double threadingSpeed = 600;
};

// The lathe post-processor as the drawing editor sees it. The application
// hands one in where the CAM side is built; without one the editor says
// that the generator is missing and makes no program.
class LatheCamPort {
public:
    virtual ~LatheCamPort() = default;
    // The whole program text, or the error that stopped it.
    struct Outcome {
        std::optional<std::string> program;
        std::string error;
        // What the user should know about a program that was still written.
        std::vector<std::string> warnings;
    };
    virtual Outcome generate(const LatheCamRequest& request) = 0;
};

}  // namespace dorvilex::lathe_cad
