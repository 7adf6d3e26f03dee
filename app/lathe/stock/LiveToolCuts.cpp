/*
 * Turns the moves of live milling cutters and taps into changes of the workpiece. In the work
 * frame a milling position is sorted by holder and place into radial spot, face sweep, radial
 * slot, face slot or rim notch and reported through the stock hooks, each of which may be unset. A
 * tap reports radial and face holes the same way, but threads the central bore directly with
 * cutInternalThread. Without the frame, milling rewrites the inner profile in millLegacy and
 * tapping addresses the bore by depth. ToolEnvelope supplies the width of parabolic cutters at a
 * given depth.
 */
#include "app/lathe/stock/LiveToolCuts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/lathe/stock/FeatureRecords.h"

namespace dorvilex::lathe::stock {

namespace {

constexpr double kRad = 180.0 / std::numbers::pi;

// Only s is raised to capitals, so the prefix has to be written in capitals to match.
bool startsWith(const std::string& s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Samples each move and cuts at every sample. In the work frame cutPoint picks the feature from
// the tip position; without it the sample goes to millLegacy as a depth from the free face.
class MillingBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "milling"; }
    bool canCut(bool cutMode, bool live, bool) const override { return cutMode || live; }

    void cut(const Point3& to, const Point3& from, const CutContext& ctx) const override
    {
        const LatheTool& tool = ctx.tool;
        const double D = tool.millingDiameter;
        if (!(D > 0.0))
            return;
        forEachSample(to, from, [&](const Point3& sample, int) {
            // The samples are programmed positions; the tool's offsets move them to the tip, which
            // is the point both branches work with.
            const Point3 p{sample.x + tool.tipDx(), sample.y + tool.offsetY, sample.z + tool.tipDz()};
            if (ctx.stock.workZeroFrame) {
                cutPoint(p, ctx);
            } else {
                const double cutLength = tool.cuttingLength > 0.0 ? tool.cuttingLength : D;
                millLegacy(ctx.stock, p.x, p.z - ctx.workOffset.offset.z, ctx.bAxisAngle, cutLength, D);
            }
        });
    }

    // The point is taken as the tip, so no tool offset is added, unlike in cut.
    void cutAt(const Point3& tip, const CutContext& ctx) const override
    {
        if (ctx.stock.workZeroFrame && ctx.tool.millingDiameter > 0.0)
            cutPoint(tip, ctx);
    }

private:
    // Capped at the nominal diameter, because ToolEnvelope does not go below a radius of 0.25 and
    // would make a very thin cutter too wide.
    static double widthAt(const LatheTool& t, double h)
    {
        const double D = t.millingDiameter;
        const double Dp = D > 0.0 ? D : 10.0;
        const ToolEnvelope env(Dp, t.noseRadius, t.cuttingLength > 0.0 ? t.cuttingLength : 4.0 * Dp,
                               t.segmentRadius);
        return std::min(D, 2.0 * env.radiusAtHeight(h));
    }

    static double parabolicRadius(const LatheTool& t, double h)
    {
        const double Dp = t.millingDiameter > 0.0 ? t.millingDiameter : 10.0;
        return ToolEnvelope(Dp, t.noseRadius, t.cuttingLength > 0.0 ? t.cuttingLength : 4.0 * Dp,
                            t.segmentRadius)
            .radiusAtHeight(h);
    }

    // Sorts one tip position into a feature. L is the position in profile z, o the cutter radius,
    // and R the longest depth the cutter edge can reach. A position that touches no stock calls
    // onFeatureFlush, so a later cut is not taken as part of the same path.
    static void cutPoint(const Point3& p, const CutContext& ctx)
    {
        const WorkpieceGeometry& g = ctx.stock;
        const LatheTool& tool = ctx.tool;
        const StockHooks& hooks = ctx.hooks;
        const double D = tool.millingDiameter;
        const double o = D / 2.0;
        const double R = tool.cuttingLength > 0.0 ? tool.cuttingLength : 3.0 * D;
        const bool parabolic = startsWith(tool.glbToolId, "FRESAPARAB");
        const double x = p.x;
        const double y = p.y;
        const double L = -p.z;
        const double len = g.length;
        auto flush = [&hooks] {
            if (hooks.onFeatureFlush)
                hooks.onFeatureFlush();
        };
        if (tool.holderType == HolderType::mandrinetto) {
            // A slot is accepted up to a cutter radius beyond the face, so L can lie off the
            // stock; the clamp keeps the radius lookup on the part.
            const double S = g.outerRadiusAt(std::clamp(L, 0.0, len));
            // A pointed tool reports a spot and nothing else: the return keeps it from also being
            // recorded as a slot.
            if (tool.tipAngle > 0.0) {
                if (S - std::abs(x) > 0.01 && L > -0.01 && L < g.faceZ + 0.01 && hooks.onRadialSpot)
                    hooks.onRadialSpot(L, S - std::abs(x), tool.tipAngle, D, S);
                return;
            }
            // Depth of the tip under the surface, measured from the axis so that a y offset
            // counts; the slot gets no more of it than the edge length.
            const double P = S - std::hypot(x, y);
            const double Y = std::min(P, R);
            bool swept = false;
            // How far the cutter's disc reaches in behind the free face. Up to one diameter the
            // disc is open to the face or just touches it, and the cut also counts as a sweep
            // across the face.
            const double a = g.faceZ + o - L;
            if (a > 0.01 && a < D + 0.01 && std::abs(x) > 0.01) {
                const double zr = std::clamp(g.faceZ - 0.5, 0.0, len);
                const double Ro = g.outerRadiusAt(zr);
                const double Ri = g.innerRadiusAt(zr);
                const double s = x >= 0.0 ? 1.0 : -1.0;
                const double ax = std::abs(x);
                // Stock left outside the tip along x at this y. With Ro 30, y 18 and the tip at 20
                // it is sqrt(900 - 324) - 20 = 4; -1 means that the line misses the stock.
                const double m = Ro * Ro - y * y > 0.0 ? std::sqrt(Ro * Ro - y * y) - ax : -1.0;
                const double bi = (Ri + 0.05) * (Ri + 0.05) - y * y;
                // The sweep starts at the bore wall when the tip is inside the bore, otherwise at
                // the tip, which is 0. With Ri 10, y 0 and the tip at 4 it is 6.05, so the sweep
                // starts at 10.05.
                const double b = std::max(bi > 0.0 ? std::sqrt(bi) - ax : -1.0, 0.0);
                const double e = std::min(R, m);
                if (m > 0.0 && e - b > 0.1) {
                    // Until the disc is in by its radius, the face shows a chord of it: D 10 and a
                    // 2 give 2 * sqrt(8 * 2) = 8. At a = o the chord equals D, so the width does
                    // not jump.
                    const double w = a >= o ? D : 2.0 * std::sqrt(std::max((D - a) * a, 0.0));
                    if (hooks.onFaceSweep)
                        hooks.onFaceSweep(s * (b + ax), y, s * (ax + e), y, w, a);
                    swept = true;
                }
            }
            if (Y > 0.01 && L > -0.01 && L < g.faceZ + o + 0.01) {
                // Reported on the full depth P, since Y has already been cut down to the edge
                // length; half a millimetre is tolerated.
                if (P > R + 0.5 && hooks.onShankCollision)
                    hooks.onShankCollision(P, R);
                const double psi = std::atan2(y, std::abs(x)) * kRad;
                if (hooks.onRadialSlot) {
                    if (parabolic) {
                        const double W = widthAt(tool, Y);
                        hooks.onRadialSlot(L, W, Y, W / 2.0, S, psi);
                    } else {
                        // A torus cutter with no nose radius given is taken as fully round, so its
                        // slot gets a corner of half the diameter.
                        const double corner = tool.type == ToolType::torusMilling && !(tool.noseRadius > 0.0)
                                                  ? o
                                                  : tool.noseRadius;
                        hooks.onRadialSlot(L, D, Y, corner, S, psi);
                    }
                }
                return;
            }
            // A sweep without a slot is still cutting, so the flush is held back.
            if (!swept)
                flush();
            return;
        }
        double G = g.faceZ - L;
        // The tip is in front of the face or too deep to be a face cut. Tested before G is limited
        // to the edge length, so the limit applies to the true depth.
        if (G <= 0.01 || G >= 100.0) {
            flush();
            return;
        }
        const double rho = std::hypot(x, y);
        const double zr = std::clamp(g.faceZ - 0.5, 0.0, len);
        const double N = g.outerRadiusAt(zr);
        const double Ri = g.innerRadiusAt(zr);
        G = std::min(G, R);
        // A face slot needs the cutter centre a quarter diameter or more inside the rim and its
        // edge outside the bore; a cutter turning free within the bore falls through to the flush.
        if (rho < N - 0.25 * D && rho + o > Ri) {
            if (!hooks.onFaceSlot)
                return;
            if (parabolic) {
                const double rg = parabolicRadius(tool, G);
                // The curved cutter is recorded as a cone with the same width at the face: its
                // angle is the one whose sides reach rg at depth G.
                hooks.onFaceSlot(x, y, std::min(D, 2.0 * rg), G,
                                 G > 0.0 ? 2.0 * std::atan2(rg, G) * kRad : 0.0);
            } else if (tool.tipAngle > 0.0) {
                // Width of the cone at the face: 90 degrees at depth 3 gives 6 mm, up to the
                // cutter's diameter.
                hooks.onFaceSlot(x, y, std::min(D, 2.0 * G * std::tan(tool.tipAngle / 2.0 / kRad)), G,
                                 tool.tipAngle);
            } else {
                hooks.onFaceSlot(x, y, D, G, 0.0);
            }
            return;
        }
        // Takes over where the face slot ends. With N 40 and D 20, centres from 35 up to 49 are
        // notches in the rim.
        if (rho >= N - 0.25 * D && rho < N + 0.45 * D) {
            if (hooks.onRimNotch)
                hooks.onRimNotch(x, y, D, G, N);
            return;
        }
        flush();
    }
};

// Threads by holder and distance from the axis: a radial hole, a face hole off the axis, or the
// central bore. It works from the two ends of the move, without samples in between, and needs both
// a pitch and a drill diameter.
class TappingBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "tapping"; }
    bool canCut(bool cutMode, bool live, bool rotating) const override { return cutMode || live || rotating; }

    void cut(const Point3& to, const Point3& from, const CutContext& ctx) const override
    {
        WorkpieceGeometry& g = ctx.stock;
        const LatheTool& tool = ctx.tool;
        const double d = tool.drillDiameter;
        const double P = tool.threadPitch;
        if (!(P > 0.0) || !(d > 0.0))
            return;
        const double zOff = tool.tipDz();
        if (g.workZeroFrame) {
            const double e = std::abs(to.x + tool.tipDx());
            const double z = -(to.z + zOff);
            const double len = g.length;
            if (tool.holderType == HolderType::mandrinetto) {
                const double S = g.outerRadiusAt(std::clamp(z, 0.0, len));
                if (S - e <= 0.01 || z <= -0.01 || z >= g.faceZ + 0.01)
                    return;
                // The thread is carried by the hole's pitch, so a tapped hole goes through the
                // same hook as a plain one.
                if (ctx.hooks.onRadialHole)
                    ctx.hooks.onRadialHole({.z = z,
                                            .diameter = d,
                                            .depth = S - e,
                                            .tipAngle = 118.0,
                                            .pitch = P,
                                            .surfaceRadius = S});
                return;
            }
            // Farther out than the tap's radius plus 1 mm it is a hole in the face, kept only
            // while its outer edge stays within the stock; nearer in, it is the central bore.
            if (e > 1.0 + d / 2.0) {
                const double depth = g.faceZ - z;
                if (depth <= 0.01 || e + d / 2.0 >= g.outerRadiusAt(std::clamp(z + 0.5, 0.0, len)) + 0.01)
                    return;
                if (ctx.hooks.onFaceHole)
                    ctx.hooks.onFaceHole(
                        {.radius = e, .diameter = d, .depth = depth, .tipAngle = 118.0, .pitch = P});
                return;
            }
            // On the axis in the work frame the positions are already profile
            // z (negated): the thread runs from the free face in to the tip.
            const double z1 = -(from.z + zOff);
            // Clamped to the stock, and the ends are ordered so that going in and backing out give
            // the same run. Runs shorter than one pitch cut nothing; a pitch of 1.5 cuts 0.81
            // deep.
            const double lo = std::max(0.0, std::min(z1, z));
            const double hi = std::min(g.faceZ, std::max(z1, z));
            if (hi - lo >= P)
                cutInternalThread(g, 0.541 * P, hi, d, P, lo);
            return;
        }
        // Without the frame the bore is addressed by depth from the free
        // face, stored from the chuck end as every query reads it.
        const double d1 = from.z + zOff - ctx.workOffset.offset.z;
        const double d2 = to.z + zOff - ctx.workOffset.offset.z;
        // With length 100 and a move from depth 0 to 20, the thread is stored from 100 down to 80.
        const double lo = std::max(0.0, std::min(d1, d2));
        const double hi = std::min(g.length, std::max(d1, d2));
        if (hi - lo >= P)
            cutInternalThread(g, 0.541 * P, g.length - lo, d, P, g.length - hi);
    }

    // A thread needs the run between two positions, so a single point cuts nothing.
    void cutAt(const Point3&, const CutContext&) const override {}
};

}  // namespace

// Fills in what the tool leaves out and keeps the profile possible: a 10 mm cutter with no corner
// or flank radius gets a corner of 1 and a flank arc of 250. The length is at least the radius,
// and the corner at most 0.8 of it or 0.05.
ToolEnvelope::ToolEnvelope(double diameter, double cornerRadius, double length, double segmentRadius)
    : m_radius(std::max(diameter / 2.0, 0.25)),
      m_length(std::max(length, diameter / 2.0)),
      m_corner(std::clamp(cornerRadius > 0.0 ? cornerRadius : 0.1 * diameter, 0.05,
                          std::max(0.8 * diameter / 2.0, 0.05))),
      m_flank(segmentRadius > 0.0 ? segmentRadius : 25.0 * diameter)
{
    // The flank arc, centred level with the top of the profile, must reach
    // down to the corner.
    m_flank = std::max(m_flank, m_length - m_corner + 1e-6);
}

// Height is measured from the tip, where the radius is 0. The flank arc meets the full radius
// exactly at the top, so the profile has no step there.
double ToolEnvelope::radiusAtHeight(double h) const
{
    if (h <= 0.0)
        return 0.0;
    if (h >= m_length)
        return m_radius;
    // A 10 mm cutter of length 40 with flank 250 has at height 10 a radius of 5 - 250 + sqrt(62500
    // - 900) = 3.19.
    const double sq = m_flank * m_flank - (m_length - h) * (m_length - h);
    const double flank = sq > 0.0 ? m_radius - m_flank + std::sqrt(sq) : m_radius;
    // Near the tip the wider of corner arc and flank counts, so the corner rounds the tip without
    // cutting into the flank.
    if (h <= m_corner) {
        const double c = m_corner * m_corner - (m_corner - h) * (m_corner - h);
        return std::clamp(std::max(c > 0.0 ? std::sqrt(c) : 0.0, flank), 0.0, m_radius);
    }
    return std::clamp(flank, 0.0, m_radius);
}

std::unique_ptr<ToolBehavior> makeMillingBehavior() { return std::make_unique<MillingBehavior>(); }
std::unique_ptr<ToolBehavior> makeTappingBehavior() { return std::make_unique<TappingBehavior>(); }

// Treats a cutter near the axis as boring a round hole of its own diameter from the free face to
// depth m. The bore is only ever widened: points already at that radius or more stay.
void millLegacy(WorkpieceGeometry& g, double x, double m, double bAxisAngle, double cutLength,
                double diameter)
{
    if (!(diameter > 0.0) || !(cutLength > 0.0))
        return;
    const double o = diameter / 2.0;
    const double rho = std::abs(x);
    // With the B axis within 10 degrees of zero, a shallow position off the centre is not taken as
    // a bore. Angles just under 360 count as near zero too.
    if ((bAxisAngle < 10.0 || bAxisAngle > 350.0) && m <= 2.0 + o && rho > 0.5)
        return;
    const double L = g.length;
    if (m <= 0.0 || !(g.outerRadiusAt(std::clamp(L - m, 0.0, L)) > 0.0))
        return;
    if (rho > o + 1.0)
        return;
    // Worked by depth from the free face, then stored from the chuck end.
    std::vector<ProfilePoint> byDepth;
    byDepth.reserve(g.innerProfile.size() + static_cast<std::size_t>(m) + 3);
    // The profile is walked backwards because depth runs against z; this also makes the depths
    // rise when z does.
    for (auto it = g.innerProfile.rbegin(); it != g.innerProfile.rend(); ++it)
        byDepth.push_back({L - it->z, it->r});
    if (byDepth.empty())
        byDepth.push_back({0.0, 0.0});
    auto within = [&byDepth](double v) {
        return std::find_if(byDepth.begin(), byDepth.end(),
                            [v](const ProfilePoint& p) { return std::abs(p.z - v) < 0.5; });
    };
    // A point less than 0.5 from the bottom is moved there and widened instead of getting a close
    // neighbour, unless it is already wide enough.
    if (auto it = within(m); it != byDepth.end()) {
        if (it->r < o)
            *it = {m, o};
    } else {
        byDepth.push_back({m, o});
    }
    std::vector<ProfilePoint> collected;
    // Gives the bore a point at each whole millimetre above the bottom. Boring an empty 10 mm bore
    // to 3.2 leaves depths 0, 1, 2 and 3.2, because depth 3 finds the bottom point, already at
    // radius 5.
    for (int v = 1; v < m; ++v) {
        if (auto it = within(v); it != byDepth.end()) {
            if (it->r < o)
                *it = {static_cast<double>(v), o};
        } else {
            collected.push_back({static_cast<double>(v), o});
        }
    }
    byDepth.insert(byDepth.end(), collected.begin(), collected.end());
    // Stable, so two points at one depth keep their order and a step in the bore is not turned
    // round.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const ProfilePoint& a, const ProfilePoint& b) { return a.z < b.z; });
    // The bore must be open at the face. A cut of depth 0.3 may have moved the face point down to
    // 0.3, in which case a new one is put in front.
    if (byDepth.front().z <= 0.1) {
        if (byDepth.front().r < o)
            byDepth.front() = {0.0, o};
    } else {
        byDepth.insert(byDepth.begin(), {0.0, o});
    }
    g.innerProfile.clear();
    // Turned back into profile z in reverse, which restores the stored direction: depth 3.2 in a
    // part 50 long becomes 46.8.
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it)
        g.innerProfile.push_back({L - it->z, it->r});
}

}  // namespace dorvilex::lathe::stock
