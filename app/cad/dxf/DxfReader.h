#pragma once

#include "app/cad/dxf/DxfDrawing.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::cad {

// Bounds on what a file from outside may ask for. Past one of them the read
// stops with a clear error in bounded time and memory.
struct DxfReadLimits {
    std::size_t maxBytes = 256u * 1024u * 1024u;
    std::size_t maxPairs = 40'000'000;
    // Records after INSERT expansion (arrays and nesting multiply).
    std::size_t maxRecords = 4'000'000;
    // Pairs visited over all block reads: a block read once per INSERT.
    std::size_t maxPairVisits = 200'000'000;
    std::size_t maxSplinePoints = 100'000;
};

// What a read run as a job sees of it: the share done (0 … 1), reported now
// and then, and whether to stop. Both are called on the reading thread.
struct DxfReadControl {
    std::function<void(double)> progress;
    std::function<bool()> cancelled;
};

// The error of a read stopped through DxfReadControl::cancelled.
inline constexpr std::string_view kDxfReadCancelled = "cancelled";

struct DxfReadResult {
    // No drawing when the text is no usable DXF file or a bound was passed.
    std::optional<DxfDrawing> drawing;
    std::string error;
};

// Reads the text of an ASCII DXF file. Texts come out in UTF-8 whatever the
// file's code page.
// A cancelled read gives no drawing and the error kDxfReadCancelled, within
// a few tens of thousands of groups of the request.
DxfReadResult parseDxf(std::string_view text, const DxfReadLimits& limits = {},
                       const DxfReadControl& control = {});

// Whether a layer's name marks it as one of annotations (dimensions, texts,
// hatches) in the naming habits of common CAD programs.
bool isAnnotationLayer(std::string_view name);

// The tolerance of a dimension text "<> H7", "<>%%p0.02", "<> +0.025/-0.010 h6";
// nothing when the text is no such tolerance (it is then a label).
std::optional<DxfTolerance> parseDxfTolerance(std::string_view text);

// {"plus", "minus", "cls"} in the order they were set.
nlohmann::ordered_json toleranceJson(const DxfTolerance& tol);

// The drawing's records in the CAD-CAM entity form: "type", "pts" of {"x",
// "z"} and the keys of the type; texts are left out.
nlohmann::ordered_json toEntityRecords(const DxfDrawing& drawing);

}  // namespace dorvilex::cad
