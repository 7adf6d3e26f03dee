#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/cnc/contour/ContourElement.h"

// Contours of lines and arcs: their orientation, joining loose elements
// into contours, offsets, trim and extend, fillets and chamfers.
namespace dorvilex::cnc {

// Elements end to end, each starting where the one before ends; `closed`
// when the last ends where the first starts.
struct Contour {
    std::vector<ContourElement> elements;
    bool closed = false;
};

// The area a closed contour encloses, positive when it runs
// counter-clockwise; an arc adds the segment between its chord and itself.
double signedArea(const Contour& contour);
inline bool isCounterClockwise(const Contour& contour) { return signedArea(contour) > 0.0; }
// The contour run the other way.
Contour reversed(const Contour& contour);
PlaneBox contourBounds(const Contour& contour);

// Chains loose elements (in any order, either way round) into contours:
// an end meets a start within `tolerance`, and the joined points become
// one. Each contour that comes back to its first point is closed. Elements
// keep their direction where they can; one run backwards is reversed.
std::vector<Contour> joinElements(const std::vector<ContourElement>& elements, double tolerance);

// The contour moved `distance` to the left of its travel (negative: to the
// right), so a counter-clockwise closed contour shrinks for a positive
// distance. Lines stay lines and arcs stay arcs (an arc whose radius would
// reach zero drops out); where neighbours part at a convex corner an arc
// about the corner closes the gap, where they overlap at a concave one
// both are cut back to where they cross. An open contour's ends stay
// square. Loops the offset would make across the whole contour are not
// removed: pockets go through `offsetRegion`.
Contour offsetContour(const Contour& contour, double distance);

// `element` cut where it first meets `boundary`: from its start to the
// crossing nearest its start (`keepStart`), or from the crossing nearest
// its end to its end. None when the two do not meet.
std::optional<ContourElement> trimToElement(const ContourElement& element, const ContourElement& boundary,
                                            bool keepStart);

// `element` drawn on past its end (`atEnd`) or back before its start along
// its line or circle to the nearest point where it meets `boundary`
// (within the boundary's extent). None when it never does.
std::optional<ContourElement> extendToElement(const ContourElement& element, const ContourElement& boundary,
                                              bool atEnd);

// Why a corner cannot be rounded or chamfered.
enum class CornerFault : std::uint8_t {
    none,
    noSize,  // the radius or distance is not positive
    noTurn,  // the sides run straight on or straight back (or one has no length)
    tooLarge,  // the round or chamfer needs more of a side than there is
};

// The least turn at a corner that makes it one: below it the sides run
// straight on. A caller that has always drawn the line elsewhere passes its own.
inline constexpr double kStraightOnTurn = 1e-9;

// The round that replaces the corner `corner` between the lines from
// `before` and to `after`: the two points where the arc meets the lines
// and the arc, which turns the way the corner does.
struct Fillet {
    PlanePoint tangentIn;
    PlanePoint tangentOut;
    ContourElement arc;
};
// None, and the reason in `why` when given, for a corner it cannot round.
std::optional<Fillet> filletCorner(PlanePoint before, PlanePoint corner, PlanePoint after, double radius,
                                   CornerFault* why = nullptr, double straightOn = kStraightOnTurn);
// The line that cuts the corner `distance` back along each side (the
// distance from the sharp corner to either end of the chamfer).
std::optional<ContourElement> chamferCorner(PlanePoint before, PlanePoint corner, PlanePoint after,
                                            double distance, CornerFault* why = nullptr,
                                            double straightOn = kStraightOnTurn);
// The chamfer given by its own length instead: the line of `length` across
// the corner, cut as far back along either side.
std::optional<ContourElement> chamferCornerOfLength(PlanePoint before, PlanePoint corner, PlanePoint after,
                                                    double length, CornerFault* why = nullptr,
                                                    double straightOn = kStraightOnTurn);

}  // namespace dorvilex::cnc
