#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/cnc/geometry/Polyline.h"

// Areas bounded by closed polylines, for pockets: union, difference and
// offsets of whole regions with their islands, the rings a pocket is
// cleared in and the lines it is hatched with. The polygon engine
// underneath stays behind these functions, so another can take its place.
namespace dorvilex::cnc {

// Closed rings (the last point joins the first, not repeated); a point is
// inside when an odd number of rings surround it, so an island is simply
// a ring inside the outline.
using Region = std::vector<Polyline>;

// The engine works in whole numbers: one unit is 0.1 µm, 10 000 to the
// mm. That keeps a thousandth of a micron of round-off on parts up to
// 10^9 mm, far below any machine's resolution.
inline constexpr double kRegionUnitsPerMm = 10000.0;
// Coordinates beyond this (mm) or not finite make a region unusable.
inline constexpr double kRegionMaxCoordinate = 1e9;

enum class RegionOp : std::uint8_t { unite, intersect, subtract, exclusiveOr };

// The region `op` makes of the two; none when either holds a point that is
// not finite or too far out. Outlines come back counter-clockwise, islands
// clockwise.
std::optional<Region> combineRegions(const Region& subject, const Region& clip, RegionOp op);
// The region grown by `delta` mm (shrunk when negative): outlines move
// out, islands grow into the material left, convex corners are rounded
// with chords within `arcTolerance` mm of the true arc.
std::optional<Region> offsetRegion(const Region& region, double delta, double arcTolerance);
// The area inside the region (islands taken off), mm².
double regionArea(const Region& region);

// The rings a cutter of `toolRadius` follows to clear the region: the first
// one tool radius in from every edge, each next `stepover` further in,
// until nothing is left.
struct PocketRings {
    std::vector<Region> rings;
    bool tooMany = false;  // stopped at the ring limit
    bool unusable = false;  // a bad coordinate, or a radius or stepover not positive
};
PocketRings pocketRings(const Region& region, double toolRadius, double stepover, double arcTolerance,
                        int maxRings = 10000);

// One stroke of hatching.
struct HatchSegment {
    PlanePoint from;
    PlanePoint to;
};
// Most hatch lines one call lays.
inline constexpr int kMaxHatchLines = 1000000;
// Appends to `out` the parts inside the region of the lines at `angle`
// radians from +u that lie a whole multiple of `step` from the origin,
// each line's parts in order and every other line run back, so a cutter
// zigzags across. False (nothing appended) for a step not positive or more
// than `kMaxHatchLines` lines.
bool hatchRegion(const Region& region, double angle, double step, std::vector<HatchSegment>& out);

}  // namespace dorvilex::cnc
