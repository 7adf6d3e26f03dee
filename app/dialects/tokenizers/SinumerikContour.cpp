/*
 * Resolves a programmed lathe contour into lines and arcs and writes such segments as ISO G code.
 * A first pass fills in coordinates that were left out or given by an angle and turns arc centres
 * into radii; a second walks the resulting points and cuts rounds and chamfers, which needs the
 * following point to be known. In between, X is a radius: it is halved on reading and doubled on
 * writing. The first fault ends the work with an error and no segments.
 */
#include "app/dialects/tokenizers/SinumerikContour.h"

#include "app/cnc/contour/Contour.h"
#include "app/cnc/contour/PlaneVector.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::dialects {
namespace {

constexpr double kPi = 3.141592653589793;
// The contour's sides count as running straight on below this turn (radians),
// wider than the kernel's own limit: corners the translation has always
// left sharp stay sharp.
constexpr double kStraightOnTurn = 1e-6;

using Segments = std::vector<SinumerikContourSegment>;
using SegmentsResult = core::Result<Segments, FormatError>;
using Points = std::vector<SinumerikContourPoint>;

struct Vec {
    double z = 0;
    double x = 0;
};

// Gives one point for each element, each building on the point before it. These are the programmed
// corners, still without their rounds and chamfers.
core::Result<Points, FormatError> resolvePoints(const std::vector<SinumerikContourElement>& elements)
{
    auto fail = [](const char* message) {
        return core::Result<Points, FormatError>::failure(FormatError{message});
    };
    Points points;
    points.reserve(elements.size());
    for (const SinumerikContourElement& e : elements) {
        const SinumerikContourPoint* previous = points.empty() ? nullptr : &points.back();
        std::optional<double> z = e.z;
        // X is a diameter in the program: X40 becomes 20 here.
        std::optional<double> x = e.x ? std::optional<double>(*e.x / 2) : std::nullopt;
        if (e.ang) {
            if (!x && !z)
                return fail("ANG= senza X né Z");
            // With both coordinates given, the angle is not used. With one, the other follows
            // along the line from the previous point, the angle counted from +Z toward +X: from Z0
            // at radius 10, ANG=135 with X40 moves 10 in radius and so ends at Z-10.
            if (!x || !z) {
                if (!previous)
                    return fail("ANG= senza un punto di partenza");
                const double a = *e.ang * kPi / 180;
                if (x) {
                    // A line parallel to Z never reaches another X, and the division below would
                    // be by nearly zero. The cosine test guards the other case in the same way.
                    if (std::abs(std::sin(a)) < 1e-9)
                        return fail("ANG= a 0° con la sola X");
                    z = previous->z + (*x - previous->x) / std::sin(a) * std::cos(a);
                } else {
                    if (std::abs(std::cos(a)) < 1e-9)
                        return fail("ANG= a 90° con la sola Z");
                    x = previous->x + (*z - previous->z) / std::cos(a) * std::sin(a);
                }
            }
        }
        // A coordinate still missing keeps its previous value, which is why the first element
        // needs both.
        if (!x || !z) {
            if (!previous)
                return fail("il primo blocco del contorno deve avere X e Z");
            x = x.value_or(previous->x);
            z = z.value_or(previous->z);
        }
        SinumerikContourPoint point;
        point.z = *z;
        point.x = *x;
        point.rnd = e.rnd;
        point.chf = e.chf;
        point.chr = e.chr;
        if (e.motion == 2 || e.motion == 3) {
            if (!previous)
                return fail("il contorno non può iniziare con un arco");
            point.arc = true;
            point.clockwise = e.motion == 2;
            // CR= comes before a centre, and its value is taken as it stands, sign included.
            if (e.cr) {
                point.radius = *e.cr;
            } else {
                if (!e.i && !e.k)
                    return fail("arco senza CR= né I/K");
                const double i = e.i.value_or(0);
                const double k = e.k.value_or(0);
                const double centreX = previous->x + i;
                const double centreZ = previous->z + k;
                // Angles from +Z toward +X: counter-clockwise seen from +Y
                // (ISO), so G03 sweeps positive and G02 negative.
                const double start = std::atan2(previous->x - centreX, previous->z - centreZ);
                const double end = std::atan2(point.x - centreX, point.z - centreZ);
                // The difference of the two angles can have either sign, so it is turned into the
                // travel in the arc's own direction. From Z0 X0 to Z-10 X20 with K-10 the angles
                // are 0° and 90°: G03 sweeps 90° and gives radius 10, G02 sweeps 270° and gives
                // -10, the minus marking an arc longer than a half circle.
                double swept = end - start;
                if (point.clockwise)
                    swept = -swept;
                while (swept < 0)
                    swept += 2 * kPi;
                const double radius = std::sqrt(i * i + k * k);
                point.radius = swept > kPi ? -radius : radius;
            }
        }
        points.push_back(point);
    }
    return points;
}

SinumerikContourSegment line(Vec to)
{
    SinumerikContourSegment segment;
    segment.z = to.z;
    segment.x = to.x;
    return segment;
}

}  // namespace

SegmentsResult resolveSinumerikContour(const std::vector<SinumerikContourElement>& elements)
{
    auto resolved = resolvePoints(elements);
    if (!resolved)
        return SegmentsResult::failure(resolved.error());
    const Points& points = *resolved;
    Segments segments;
    if (points.empty())
        return segments;

    // The corner point as later corners see it: after a round or chamfer,
    // the tangent point past the corner.
    Vec previous{points.front().z, points.front().x};
    // The contour is entered in rapid at its first point. The loop starts at the second, so a
    // corner value on the first has no effect.
    SinumerikContourSegment approach = line(previous);
    approach.rapid = true;
    segments.push_back(approach);

    for (std::size_t index = 1; index < points.size(); ++index) {
        const SinumerikContourPoint& point = points[index];
        const Vec corner{point.z, point.x};
        if (point.arc) {
            SinumerikContourSegment arc = line(corner);
            arc.arc = true;
            arc.clockwise = point.clockwise;
            arc.radius = point.radius;
            segments.push_back(arc);
            previous = corner;
            continue;
        }
        const std::optional<double> cornerValue = point.rnd ? point.rnd : point.chf ? point.chf : point.chr;
        // A corner value that is not positive would give a zero-length or
        // reversed corner; Siemens treats RND=0 as no corner at all.
        if (!cornerValue || *cornerValue <= 0 || index + 1 == points.size()) {
            segments.push_back(line(corner));
            previous = corner;
            continue;
        }
        // The last point was dealt with above, so index + 1 is in range. The side into the corner
        // starts at `previous`, so length used by an earlier corner is gone: a side of 10 that
        // lost 4 has 6 left.
        const SinumerikContourPoint& next = points[index + 1];
        if (next.arc)
            return SegmentsResult::failure(FormatError{"RND=/CHF= accanto a un arco: non supportato"});
        // The plane's u is Z and its v is X, so a counter-clockwise arc is G03.
        const cnc::PlanePoint from{previous.z, previous.x};
        const cnc::PlanePoint at{corner.z, corner.x};
        const cnc::PlanePoint to{next.z, next.x};
        const auto tooLong = [&cornerValue] {
            return SegmentsResult::failure(
                FormatError{"raccordo/smusso " + core::formatFixed(*cornerValue, 2) + " più lungo del lato"});
        };
        // A side without length has no room for any corner.
        if (cnc::distance(from, at) <= cnc::kPointTolerance || cnc::distance(at, to) <= cnc::kPointTolerance)
            return tooLong();
        // Three outcomes are told apart below: the fault tooLarge is an error, a cut replaces the
        // corner, and no cut without that fault leaves it sharp.
        cnc::CornerFault fault = cnc::CornerFault::none;
        std::optional<cnc::ContourElement> cut;
        if (point.rnd) {
            if (const auto fillet = cnc::filletCorner(from, at, to, *point.rnd, &fault, kStraightOnTurn))
                cut = fillet->arc;
        } else if (point.chr) {
            // CHR= is the width along the sides and CHF= the length of the chamfer itself: at a
            // right angle, CHR=1 cuts about the same as CHF=1.414.
            cut = cnc::chamferCorner(from, at, to, *point.chr, &fault, kStraightOnTurn);
        } else {
            cut = cnc::chamferCornerOfLength(from, at, to, *point.chf, &fault, kStraightOnTurn);
        }
        if (fault == cnc::CornerFault::tooLarge)
            return tooLong();
        if (!cut) {
            segments.push_back(line(corner));
            previous = corner;
            continue;
        }
        // The corner gives two segments, a line to the start of the cut and then the cut. From Z0
        // to Z-20 at radius 10, then out to radius 20, RND=2 gives a line to Z-18 and a clockwise
        // arc to Z-20 at radius 12, where the next side starts.
        const Vec before{cut->start.u, cut->start.v};
        const Vec after{cut->end.u, cut->end.v};
        segments.push_back(line(before));
        SinumerikContourSegment second = line(after);
        if (point.rnd) {
            second.arc = true;
            second.radius = *point.rnd;
            second.clockwise = !cut->ccw;
        }
        segments.push_back(second);
        previous = after;
    }
    return segments;
}

std::string formatContourSegment(const SinumerikContourSegment& segment)
{
    // X goes back to a diameter, so an end point at radius 12 is written as X24 with four
    // decimals. The R word below keeps the sign of the radius, which tells the long arc from the
    // short one.
    const std::string target
        = " X" + core::formatFixed(segment.x * 2, 4) + " Z" + core::formatFixed(segment.z, 4);
    if (segment.rapid)
        return "G00" + target;
    if (!segment.arc)
        return "G01" + target;
    return std::string(segment.clockwise ? "G02" : "G03") + target + " R"
           + core::formatFixed(segment.radius, 4);
}

}  // namespace dorvilex::dialects
