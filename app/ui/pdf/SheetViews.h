#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/pdf/DrawingSheet.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

namespace dorvilex::ui::pdf {

// One circle of a lathe part's end view (diameters in mm).
struct EndViewCircle {
    double d = 0;
    bool hidden = false;
    std::optional<double> threadThin;
    bool threadInternal = false;
};

struct RadialHole {
    double angle = 0;  // degrees around the axis, 0 up, clockwise
    double d = 0;
    double surfD = 0;
    double depth = 0;
    bool through = false;
    bool across = false;
};

struct SectionIsland {
    double x0 = 0;
    double x1 = 0;
    bool round = false;
};

struct MachiningSection {
    double x0 = 0;
    double x1 = 0;
    double depth = 0;
    bool through = false;
    bool global = false;
    std::vector<SectionIsland> islands;
};

// A lathe part's end views as the CAD-CAM page exports them.
struct DrawingViewSet {
    std::vector<EndViewCircle> front;  // never empty
    std::vector<EndViewCircle> rear;
    std::vector<RadialHole> radialHoles;
    bool same = false;  // the rear shows what the front does: one view only
    std::array<QString, 2> letters{QStringLiteral("A"), QStringLiteral("B")};

    // None for anything but a map with a non-empty "front" list of circles,
    // or for a wrong kind under a hole's "angle" or "depth"; holes that are
    // no map or lack a numeric "d" or "surfD" are skipped.
    static std::optional<DrawingViewSet> fromJson(const nlohmann::ordered_json& value);
};

// The end view on an 870 × 600 canvas: circles (dashed when hidden), thread
// arcs, radial holes, centre lines and the diameter labels, which stay on
// the canvas however many circles there are. With no circles, the outer and
// bore diameters stand in. pxPerMm is 480 / the largest diameter.
SheetPicture renderEndView(const std::vector<EndViewCircle>& circles, const std::vector<RadialHole>& holes,
                           double outerDiameter, bool mirrored = false,
                           std::optional<double> bore = std::nullopt);

// A milled plate's cross-section: the plate, the machined regions dashed,
// their islands, and the width, thickness, depth and island dimensions. The
// scale never goes below a readable minimum, however many levels and islands
// the margins must hold, and the canvas stays bounded.
SheetPicture renderPlateSection(const std::vector<MachiningSection>& sections, double dimFontMm,
                                double plateX0, double scale, double thickness, double width);

// The pixels per millimetre renderPlateSection uses (exposed for its tests).
double plateSectionPxPerMm(const std::vector<MachiningSection>& sections, double dimFontMm, double plateX0,
                           double scale, double thickness, double width);

}  // namespace dorvilex::ui::pdf
