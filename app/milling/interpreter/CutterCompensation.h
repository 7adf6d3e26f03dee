#pragma once

#include <optional>

#include "app/cnc/contour/ContourElement.h"

// Cutter radius compensation in the XY plane: the tool-centre path of a
// programmed move, with the corner to the next move resolved. Machine X and
// Y are the points' u and v; the lines and arcs are the 2D kernel's.
namespace dorvilex::milling {

// Where the tool centre ends a compensated move.
struct CompensatedMove {
    cnc::PlanePoint target;
    // The tool first goes to this point, then along the corner to `target`.
    std::optional<cnc::PlanePoint> cornerStart;
    // The corner is an arc about the programmed corner point (else a line).
    bool cornerArc = false;
    bool cornerClockwise = false;
};

// Unit directions of travel of a programmed move; (1, 0) where it has none
// (a line shorter than 1e-12, an arc about its own start).
cnc::PlanePoint startDirection(const cnc::ContourElement& move);
cnc::PlanePoint endDirection(const cnc::ContourElement& move);

// The radius of the offset arc on the compensated side (left for G41); none
// when it vanishes.
std::optional<double> offsetRadius(const cnc::ContourElement& arc, bool left, double radius);

// The offset of p to the compensated side of the direction d (left for G41).
cnc::PlanePoint offsetPoint(cnc::PlanePoint p, cnc::PlanePoint d, bool left, double radius);

// The tool-centre end of `current` followed by `next` (none: no next move
// within the look-ahead). `startup` marks the approach move, which ends on
// the offset start of the next move. `tool` is where the tool stands.
CompensatedMove compensatedTarget(const cnc::ContourElement& current, bool left,
                                  const std::optional<cnc::ContourElement>& next, bool startup, double radius,
                                  cnc::PlanePoint tool);

// The meeting point of the two offset paths at an inside corner.
std::optional<cnc::PlanePoint> cornerIntersection(const cnc::ContourElement& current,
                                                  const cnc::ContourElement& next, bool left,
                                                  cnc::PlanePoint e1, cnc::PlanePoint s2, double radius);

}  // namespace dorvilex::milling
