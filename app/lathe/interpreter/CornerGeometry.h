#pragma once

#include "app/cnc/contour/Contour.h"
#include "app/dialects/iso/GCodeCommand.h"

#include <optional>
#include <vector>

namespace dorvilex::lathe {

// Points of the turning plane are the kernel's half-section points: u is Z
// along the spindle, v the radius X. Seen from +Y with Z to the right and X
// up, a turn counter-clockwise in (u, v) is where G03 turns (ISO).
using cnc::CornerFault;
using cnc::PlanePoint;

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
// `centre`, counter-clockwise where G03 turns.
struct CornerCut {
    PlanePoint start;
    PlanePoint end;
    bool rounded = false;
    PlanePoint centre;
    double radius = 0.0;
    bool counterClockwise = false;
};

// The corner at `corner` between the line from `from` and the line to
// `to` (the word's size above zero); the fault when it cannot be cut:
// `noTurn` for lines that run straight on or back, `tooLarge` for a
// chamfer or rounding longer than one of the lines.
struct CornerResult {
    std::optional<CornerCut> cut;
    std::optional<CornerFault> fault;
};
CornerResult cutCorner(PlanePoint from, PlanePoint corner, PlanePoint to, const CornerWord& word);

// The points of a rounding after its start, ending exactly on its end:
// about one per 0.5 mm of arc, 8 to 100 of them, as the arcs of a program.
void roundingPoints(const CornerCut& cut, std::vector<PlanePoint>& out);

}  // namespace dorvilex::lathe
