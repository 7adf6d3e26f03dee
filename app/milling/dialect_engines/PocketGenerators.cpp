/*
 * Computes the tool paths of rectangular and circular pockets as ISO lines. Both generators shrink
 * the outline by the tool radius and side allowance, build closed rings from the inside outwards,
 * and pass them to composePocketPasses. That function gets the depths from pocketDepthLevels and
 * repeats the same rings at each one, starting and ending at the centre. No state is kept between
 * calls, and input that cannot be cut is refused through failTranslation.
 */
#include "app/milling/dialect_engines/PocketGenerators.h"

#include "app/dialects/iso/IsoNumber.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {

using dialects::appendIsoNumber;

namespace {

// rectPocketRing compares finished lines from index 4, which relies on word being a G word of
// three characters.
std::string point(const char* word, double x, double y)
{
    std::string line = word;
    line += " X";
    appendIsoNumber(line, x);
    line += " Y";
    appendIsoNumber(line, y);
    return line;
}

std::string zLine(const char* word, double z)
{
    std::string line = word;
    line += " Z";
    appendIsoNumber(line, z);
    return line;
}

}  // namespace

// An angle of practically zero is marked as identity, so unrotated pockets keep their exact
// coordinates and pick up no rounding from sine and cosine.
PocketRotation::PocketRotation(double centreX, double centreY, double degrees)
    : cx(centreX), cy(centreY), identity(std::fabs(degrees) < 1e-9)
{
    const double a = degrees * M_PI / 180.0;
    cosA = std::cos(a);
    sinA = std::sin(a);
}

// Turns the point about the centre, counterclockwise for positive angles: around (0, 0), 90
// degrees take (10, 0) to (0, 10). dx and dy are saved first because x is overwritten before y is
// computed.
void PocketRotation::apply(double& x, double& y) const
{
    if (identity)
        return;
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + dx * cosA - dy * sinA;
    y = cy + dx * sinA + dy * cosA;
}

// Builds one closed ring with half sizes hx and hy and corner radius g. If one half size vanishes
// the ring shrinks to a straight cut, and if both do it is empty, which callers must accept.
// Corners use the R form, so a rotation changes their end points but not the arc word.
std::vector<std::string> rectPocketRing(bool ccw, const PocketRotation& rotation, double cx, double cy,
                                        double hx, double hy, double g)
{
    std::vector<std::string> lines;
    auto to = [&](const char* word, double x, double y, bool arc) {
        rotation.apply(x, y);
        std::string line = point(word, x, y);
        if (arc) {
            line += " R";
            appendIsoNumber(line, g);
        }
        lines.push_back(std::move(line));
    };
    if (hx < 1e-6 && hy < 1e-6)
        return lines;
    if (hy < 1e-6) {
        to("G01", cx - hx, cy, false);
        to("G01", cx + hx, cy, false);
    } else if (hx < 1e-6) {
        to("G01", cx, cy - hy, false);
        to("G01", cx, cy + hy, false);
    } else {
        const double xr = cx + hx, xl = cx - hx, yb = cy - hy, yt = cy + hy;
        // The eight points are the ends of the four sides, counterclockwise from the lower end of
        // the right side. Going that way, the arcs are the steps that arrive at an even index.
        const double px[8] = {xr, xr, xr - g, xl + g, xl, xl, xl + g, xr - g};
        const double py[8] = {yb + g, yt - g, yt, yt, yt - g, yb + g, yb, yb};
        const bool rounded = g > 1e-6;
        to("G01", px[0], py[0], false);
        if (ccw) {
            for (int i = 1; i <= 8; ++i) {
                const int p = i % 8;
                const bool arc = rounded && (p == 2 || p == 4 || p == 6 || p == 0);
                to(arc ? "G03" : "G01", px[p], py[p], arc);
            }
        } else {
            // Clockwise runs the same points backwards, so here the arcs arrive at odd indices.
            // Without rounding, point 7 coincides with point 0 and the first step is left out.
            if (rounded)
                to("G02", px[7], py[7], true);
            for (int p = 6; p >= 1; --p) {
                const bool arc = rounded && (p == 5 || p == 3 || p == 1);
                to(arc ? "G02" : "G01", px[p], py[p], arc);
            }
            to("G01", px[0], py[0], false);
        }
    }
    // Square corners give zero-length moves: a line whose words after the
    // G word repeat the line before goes.
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (std::string& line : lines) {
        if (!kept.empty() && kept.back().size() >= 4 && line.size() >= 4
            && kept.back().compare(4, std::string::npos, line, 4, std::string::npos) == 0)
            continue;
        kept.push_back(std::move(line));
    }
    return kept;
}

// Lists the Z levels from top to bottom. From surface 0 with bottom -10, allowance 0.5 and step 4
// they are -4, -8 and -9.5. A unit digit of 0 in machining adds -10 as a last level, a digit of 2
// gives the bottom alone. The list is never empty.
std::vector<double> pocketDepthLevels(int machining, double bottomZ, double floorAllowance,
                                      double plungeDepth, double surfaceZ)
{
    // The second modulo brings negative values into 0 to 9 as well: -3 becomes 7.
    const int units = ((machining % 10) + 10) % 10;
    if (units == 2)
        return {bottomZ};
    const double floor = bottomZ + floorAllowance;
    double step = plungeDepth;
    const double depth = std::fabs(surfaceZ - floor);
    // Zero, negative and NaN steps all fail this test and mean one cut to the full depth.
    if (!(step > 0))
        step = depth;
    // A step so small that the levels run into the thousands is a slip of
    // the program (a plunge depth of 0.001): refused, never a hang.
    if (!std::isfinite(depth) || depth / step > kMaxDepthLevels)
        failTranslation("passata in Z troppo piccola: più di " + std::to_string(kMaxDepthLevels)
                        + " livelli di profondità");
    std::vector<double> levels;
    if (std::isfinite(surfaceZ) && std::isfinite(floor) && step > 0) {
        double z = surfaceZ;
        while (z > floor + 1e-9 && levels.size() <= static_cast<std::size_t>(kMaxDepthLevels)) {
            // max holds the last step at the floor when the depth is no multiple of the step.
            z = std::max(z - step, floor);
            levels.push_back(z);
        }
    }
    // Reached when the surface is not above the floor: one level at the floor is still cut.
    if (levels.empty())
        levels.push_back(floor);
    if (units == 0 && floorAllowance > 0)
        levels.push_back(bottomZ);
    return levels;
}

// Plunges at the centre, cuts the rings in the given order and returns to the centre, so the next
// plunge starts where this level began. The retract height comes once, after the last level.
std::vector<std::string> composePocketPasses(const std::vector<std::vector<std::string>>& rings,
                                             const PocketPasses& p)
{
    std::vector<std::string> lines;
    lines.push_back(point("G00", p.centreX, p.centreY));
    lines.push_back(zLine("G00", p.surfaceZ + p.clearance));
    const std::vector<double> levels
        = pocketDepthLevels(p.machining, p.bottomZ, p.floorAllowance, p.plungeDepth, p.surfaceZ);
    for (const double z : levels) {
        std::string plunge = zLine("G01", z);
        plunge += " F";
        appendIsoNumber(plunge, p.plungeFeed);
        lines.push_back(std::move(plunge));
        bool first = true;
        for (const auto& ring : rings) {
            for (const std::string& line : ring) {
                lines.push_back(line);
                // The feed is modal, so the first ring line of each level must replace the slower
                // or different feed left by the plunge. Lines after it need no F.
                if (first) {
                    lines.back() += " F";
                    appendIsoNumber(lines.back(), p.millingFeed);
                    first = false;
                }
            }
        }
        lines.push_back(point("G01", p.centreX, p.centreY));
    }
    lines.push_back(zLine("G00", p.retractZ));
    return lines;
}

std::vector<std::string> generateRectPocket(const RectPocket& in)
{
    const double r = in.toolRadius;
    if (std::fabs(in.length) < 2 * r || std::fabs(in.width) < 2 * r)
        failTranslation("POCKET3: tasca più stretta dell'utensile");
    // Half sizes of the path of the tool centre. A 60 by 40 pocket with tool radius 5 and no
    // allowance gives 25 and 15.
    const double n = std::fabs(in.length) / 2 - r - in.sideAllowance;
    const double o = std::fabs(in.width) / 2 - r - in.sideAllowance;
    if (n < 0 || o < 0)
        failTranslation("POCKET3: sovrametallo FAL troppo grande");
    // The path's corner radius is smaller than the pocket's by the same offset. A corner tighter
    // than the tool gives 0, a square turn of the path.
    const double q = std::max(0.0, in.cornerRadius - r - in.sideAllowance);
    const double s = in.stepover > 0 ? in.stepover : 1.6 * r;
    const double big = std::min(n, o);
    int k = 1;
    if (big > 1e-6) {
        // Rounding up keeps the ring distance big / k within the stepover, unless the ring limit
        // cuts k short.
        const double steps = std::ceil(big / s);
        k = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, double(kMaxPocketRings)))
                                 : kMaxPocketRings;
    }
    const bool ccw = in.direction == 0 || in.direction == 3;
    const PocketRotation rotation(in.centreX, in.centreY, in.rotation);
    std::vector<std::vector<std::string>> rings;
    rings.reserve(static_cast<std::size_t>(k) + 1);
    // Counts down from the innermost ring, where the shorter side has shrunk to nothing, to the
    // full outline at i = 0. With 25 and 15 and a stepover of 5 the half sizes are 10 by 0, 15 by
    // 5, 20 by 10 and 25 by 15.
    for (int i = k; i >= 0; --i) {
        const double a = big * i / k;
        rings.push_back(
            rectPocketRing(ccw, rotation, in.centreX, in.centreY, n - a, o - a, std::max(0.0, q - a)));
    }
    return composePocketPasses(rings, in);
}

std::vector<std::string> generateCircularPocket(const CircularPocket& in)
{
    const double m = in.radius - in.toolRadius - in.sideAllowance;
    // The negated form also refuses NaN. A pocket exactly as wide as the tool passes with m = 0.
    if (!(m >= 0))
        failTranslation("POCKET4: tasca più stretta dell'utensile");
    const double s = in.stepover > 0 ? in.stepover : 1.6 * in.toolRadius;
    int k = 1;
    if (m > 1e-6) {
        const double steps = std::ceil(m / s);
        k = std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 1.0, double(kMaxPocketRings))) : 1;
    }
    const char* arc = in.direction == 0 || in.direction == 3 ? "G03" : "G02";
    std::vector<std::vector<std::string>> rings;
    for (int q = k - 1; q >= 0; --q) {
        // The radii grow to m in equal steps: m = 15 and k = 3 give 5, 10 and 15. For m = 0 the
        // ring is skipped, and what remains is the plunge at the centre.
        const double c = m - (m / k) * q;
        if (c < 1e-6)
            continue;
        std::vector<std::string> ring;
        ring.push_back(point("G01", in.centreX + c, in.centreY));
        std::string half = point(arc, in.centreX - c, in.centreY);
        half += " I";
        appendIsoNumber(half, -c);
        half += " J0";
        ring.push_back(std::move(half));
        half = point(arc, in.centreX + c, in.centreY);
        half += " I";
        appendIsoNumber(half, c);
        half += " J0";
        ring.push_back(std::move(half));
        rings.push_back(std::move(ring));
    }
    return composePocketPasses(rings, in);
}

}  // namespace dorvilex::milling
