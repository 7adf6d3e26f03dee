#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <optional>
#include <vector>

namespace dorvilex::lathe {

// A point of the turning plane: X a radius, Z along the spindle.
struct PlanePoint {
    double x = 0.0;
    double z = 0.0;
};

// The corner words of one block: ",C" chamfers and ",R" rounds the corner
// where its straight move meets the next one. A chamfer's size is the
// distance from the sharp corner to either end of the chamfer, as FANUC
// measures it; a rounding is the arc of that radius tangent to both lines.
struct CornerWord {
    double size = 0.0;
    bool rounded = false;
};
// The block's corner word, none without one (",C" first when it has both).
std::optional<CornerWord> cornerWordOf(const dialects::GCodeCommand& block);

// What a corner becomes: the tool leaves the first line at `start` and
// joins the second at `end`, along a straight chamfer or along an arc about
// `centre`. `counterClockwise` is seen from +Y with Z to the right and X up,
// where G03 turns (ISO).
struct CornerCut {
    PlanePoint start;
    PlanePoint end;
    bool rounded = false;
    PlanePoint centre;
    double radius = 0.0;
    bool counterClockwise = false;
};

enum class CornerFault {
    // The lines do not turn (or turn back on themselves): nothing to cut.
    noTurn,
    // The chamfer or the rounding is longer than one of the lines.
    tooLarge,
};

// The corner at `corner` between the line from `from` and the line to
// `to`; the fault when it cannot be cut. A zero size is a sharp corner.
struct CornerResult {
    std::optional<CornerCut> cut;
    std::optional<CornerFault> fault;
};
CornerResult cutCorner(PlanePoint from, PlanePoint corner, PlanePoint to, const CornerWord& word);

// The points of a rounding after its start, ending exactly on its end:
// about one per 0.5 mm of arc, 8 to 100 of them, as the arcs of a program.
void roundingPoints(const CornerCut& cut, std::vector<PlanePoint>& out);

}  // namespace dorvilex::lathe
