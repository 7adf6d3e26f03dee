#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/dialects/writers/PostBlockWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Walks along a lathe profile (X a diameter, Z falling into the part) that
// the post's section writers share: the bounds on what a page export may ask
// for, the profile as points, and where a pass meets the drawn wall.
namespace dorvilex::lathe_cam::profile_walk {

using cad::ContourSegment;
using cad::ContourSegmentType;

// Bounds on what a page export or a dialog may ask for.
constexpr std::size_t kMaxSegments = 5000;
constexpr int kMaxPasses = 200;
constexpr double kMaxSize = 2000;  // mm, diameter or length

// What makes the profile unusable (too many segments, a coordinate that is
// not a number or off the machine, an arc without its centre or off its
// circle), `which` naming the profile; none when it is sound.
std::optional<std::string> checkProfile(const std::vector<ContourSegment>& segments, const char* which);

struct Pt {
    double x, z;
};

// The profile in path order as points, arcs cut into steps of at most 2°.
std::vector<Pt> polyline(const std::vector<ContourSegment>& segments);

// Walking the profile from its start, the first Z where its diameter
// falls below `d` (an inner wall narrowing) or rises above it (an outer
// shoulder); none when it never does.
std::optional<double> crossing(const std::vector<Pt>& pts, double d, bool inner);
// The crossing, or the profile's last Z when it never crosses.
double firstCrossing(const std::vector<Pt>& pts, double d, bool inner);

// The part of a profile (Z falling along it) between zHigh and zLow.
std::vector<Pt> clipZ(const std::vector<Pt>& pts, double zHigh, double zLow);

std::vector<ContourSegment> sortedByStartZ(std::vector<ContourSegment> segments);

// The blocks that follow `profile` at `feed`, one a line: its lines as feed
// moves, its arcs in the writer's form (R negative over 180°), which every
// control here reads.
void appendProfileMoves(std::string& out, const dialects::PostBlockWriter& writer,
                        const std::vector<ContourSegment>& profile, double feed);

}  // namespace dorvilex::lathe_cam::profile_walk
