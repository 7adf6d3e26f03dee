#pragma once

#include "app/cad/dxf/DxfDrawing.h"
#include "app/cad/records/ContourSegment.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A part's profile from a DXF drawing, read by the one DXF reader: the
// drawing's X axis is the spindle axis (lathe Z), the distance from it is a
// radius, so X = 2|y|.
namespace dorvilex::lathe_wizard {

struct DxfBounds {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

struct DxfImportResult {
    bool success = false;
    // What went wrong, in plain words; empty on success.
    std::string message;
    // Every record read (texts and circles included).
    std::size_t entityCount = 0;
    std::optional<DxfBounds> bounds;
    std::vector<cad::ContourSegment> segments;
    // The drawing as read, for the preview: shared, never copied, so that a
    // drawing of a million entities is held once.
    std::shared_ptr<const cad::DxfDrawing> drawing;
};

// Lines and arcs to segments in file order, neither chained nor reversed.
// A DXF arc runs counter-clockwise from its start to its end; below the axis
// the mirror turns it the other way. An arc that crosses the axis is cut
// there into its two halves.
std::vector<cad::ContourSegment> dxfRecordsToSegments(const cad::DxfDrawing& drawing);
// The box around lines, arcs and circles (the whole circle of an arc);
// nothing without any.
std::optional<DxfBounds> dxfBounds(const cad::DxfDrawing& drawing);
// The file's text to the import result; never throws. `cancelled` is asked
// during the read of a large file (see cad::DxfReadControl), between the
// read and each pass over the records: once it holds, the result is a
// failure with no segments. `progress` hears the read's share done (0 … 1).
DxfImportResult parseDxfProfile(std::string_view text, const std::function<bool()>& cancelled = {},
                                const std::function<void(double)>& progress = {});
// Whether a picked file's name ends in ".dxf", in any case.
bool hasDxfExtension(std::string_view path);

}  // namespace dorvilex::lathe_wizard
