#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::tools {

struct StepAnalysisRequest {
    std::string path;
    // The 1-based body of an assembly to analyse; none analyses a single
    // body, or lists the bodies of an assembly.
    std::optional<int> body;
    // More faces than this are not analysed at all (the answer says so).
    int maxFaces = 20'000;
};

// The HTTP status of the answer and its JSON body, in the form the STEP
// client reads ("verdetto", "corpi", "ingombro", "documento", …).
struct StepAnalysisAnswer {
    int status = 200;
    nlohmann::ordered_json body;
};

// Reads a STEP file with OpenCASCADE, heals it, finds its bodies and decides
// whether the chosen one is a turned part: every face a surface of
// revolution about one common axis, or a plane square to it bounded by
// circles about it ("tornito"); most of the area so, the rest kept as
// reserve faces ("tornitoConRiserva"); else "nonTornito". Measures length
// and largest diameter about that axis, volume and faces, and draws the
// half section through the axis as the lathe profile. Runs in the
// analysis worker only: a hostile file can keep it busy for long.
StepAnalysisAnswer analyseStepFile(const StepAnalysisRequest& request);

}  // namespace dorvilex::tools
