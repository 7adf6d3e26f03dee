#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/interpreter/cycles/ProfileExtraction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

struct FacingSegment {
    double x0, z0, x1, z1;
};

template <typename Visit>
void forEachFacingSegment(const LatheCycleProfile& points, Visit&& visit)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& a = points[i - 1];
        const auto& b = points[i];
        // A rapid is no part of the shape; arcs count as their chords.
        if (b.motion == 0 || (std::abs(b.x - a.x) < 1e-9 && std::abs(b.z - a.z) < 1e-9))
            continue;
        visit(FacingSegment{a.x, a.z, b.x, b.z});
    }
}

void endCycle(CycleOps& ops, bool returned)
{
    auto& g = ops.cycles().g72;
    const std::optional<int> q = g.q;
    g.reset();
    if (q)
        ops.state.skipAfterLabel = *q;
    if (returned) {
        EngineLog(ops.log) << "✅ G72: Ciclo completato, utensile al punto di partenza";
        return;
    }
    EngineLog log(ops.log);
    log << "✅ G72: Ciclo completato → skip a dopo N";
    q ? log << *q : log << "null";
}

// The facing passes feed in X down to the one diameter the profile has at
// their Z, so the profile must narrow toward the face the whole way: X and
// Z each move one way only, X down while Z goes up or X up while Z goes
// down. Written from its deepest Z as the control reads it (the first block
// sets Z alone, type I), it starts at the cycle's own X, outside the part,
// and goes down in X. An arc counts with its whole sweep. Answers the first
// block that breaks the rule, or null.
const GCodeCommand* firstTurnBack(const std::vector<GCodeCommand>& blocks, const ProfileArcFrame& frame)
{
    constexpr double eps = 1e-6;
    if (blocks.empty())
        return nullptr;
    const bool typeOne = !blocks.front().x.has_value();
    int towardX = typeOne ? -1 : 0;
    int towardZ = 0;
    // True when the move turns against the way the axis went so far.
    const auto turns = [](double delta, int& toward) {
        if (std::abs(delta) <= eps)
            return false;
        const int way = delta > 0.0 ? 1 : -1;
        if (toward == 0)
            toward = way;
        return way != toward;
    };
    return firstProfileBlockWhere(
        blocks, blocks.front().x.value_or(std::numeric_limits<double>::infinity()),
        blocks.front().z.value_or(0.0),
        [&](const GCodeCommand& b, int motion, double x0, double z0, double x1, double z1) {
            if ((motion == 2 || motion == 3) && std::isfinite(x0)) {
                const ArcBulge bulge = profileArcBulge(b, motion == 2, x0, z0, x1, z1, frame);
                if (bulge.x || bulge.z)
                    return true;
            }
            return turns(x1 - x0, towardX) || turns(z1 - z0, towardZ) || (towardX != 0 && towardX == towardZ);
        });
}

void planFacingPasses(CycleOps& ops)
{
    auto& g = ops.cycles().g72;
    g.running = true;
    g.passes.clear();
    g.plan.reset();
    if (g.profileBlocks.empty()) {
        EngineLog(ops.log) << "⚠️ G72: Nessun profilo estratto";
        return;
    }
    if (const GCodeCommand* bad = firstTurnBack(g.profileBlocks, profileArcFrame(ops))) {
        // Facing it would cut into the part or leave stock while the run reports done.
        ops.raiseCycleError("G72", "profilo non monotono al blocco \"" + bad->raw + "\"");
        return;
    }
    const double stock = 2.0 * ops.machine.workpieceRadius();
    const LatheCycleProfile points = profilePointsFromBlocks(g.profileBlocks, stock, 0.0);
    FacingPlan plan = buildFacingPlan(points, 2.0 * std::abs(g.allowanceX.value_or(0.0)),
                                      std::abs(g.allowanceZ.value_or(0.0)), *g.depth, stock);
    if (plan.passes.size() >= static_cast<std::size_t>(kMaxCycleSteps)) {
        ops.raiseCycleError("G72", "troppe passate (oltre " + std::to_string(kMaxCycleSteps) + ")");
        plan.passes.clear();
    }
    g.passes.reserve(plan.passes.size());
    for (const auto& pass : plan.passes)
        g.passes.push_back(pass.z);
    g.passIndex = 0;
    g.step = 0;
    const EnginePoint tip = ops.tip();
    g.startX = tip.x;
    g.startZ = tip.z;
    {
        EngineLog log(ops.log);
        log << "🔧 G72: " << static_cast<int>(plan.passes.size()) << " passate da Z";
        log.fixed(plan.firstZ, 2) << " a Z";
        log.fixed(plan.zLimit, 2) << ", si entra da Ø";
        log.fixed(plan.entryDiameter, 2);
    }
    if (plan.passes.empty())
        EngineLog(ops.log) << "⚠️ G72: profilo senza tratti in lavoro, nessuna passata";
    g.plan = std::move(plan);
}

// The segment's diameter at z, kept in `best` when the smallest so far; a
// segment that does not span z leaves it.
void keepSmallestDiameterAt(const FacingSegment& s, double z, std::optional<double>& best)
{
    if (z < std::min(s.z0, s.z1) - 1e-9 || z > std::max(s.z0, s.z1) + 1e-9)
        return;
    const double x = std::abs(s.z1 - s.z0) >= 1e-9 ? s.x0 + (s.x1 - s.x0) * (z - s.z0) / (s.z1 - s.z0)
                                                   : std::min(s.x0, s.x1);
    best = best ? std::min(*best, x) : x;
}

}  // namespace

std::optional<double> facingProfileDiameterAt(const LatheCycleProfile& points, double z)
{
    std::optional<double> best;
    forEachFacingSegment(points, [&](const FacingSegment& s) { keepSmallestDiameterAt(s, z, best); });
    return best;
}

namespace {

// The segments in buckets along Z, so that a pass looks only at those near
// its Z: the plan of a long profile at a small depth stays linear.
class FacingIndex {
public:
    explicit FacingIndex(const LatheCycleProfile& points)
    {
        forEachFacingSegment(points, [this](const FacingSegment& s) { m_segments.push_back(s); });
        if (m_segments.empty())
            return;
        for (const auto& s : m_segments) {
            minZ = std::min({minZ, s.z0, s.z1});
            maxZ = std::max({maxZ, s.z0, s.z1});
            minX = std::min({minX, s.x0, s.x1});
            maxX = std::max({maxX, s.x0, s.x1});
        }
        m_buckets = static_cast<int>(std::clamp<std::size_t>(m_segments.size(), 1, 4096));
        m_width = maxZ > minZ ? (maxZ - minZ) / m_buckets : 1.0;
        m_starts.assign(static_cast<std::size_t>(m_buckets) + 1, 0);
        const auto span = [this](const FacingSegment& s) {
            return std::pair{bucketOf(std::min(s.z0, s.z1) - 1e-9), bucketOf(std::max(s.z0, s.z1) + 1e-9)};
        };
        for (const auto& s : m_segments) {
            const auto [b0, b1] = span(s);
            for (int b = b0; b <= b1; ++b)
                ++m_starts[static_cast<std::size_t>(b) + 1];
        }
        for (std::size_t b = 1; b < m_starts.size(); ++b)
            m_starts[b] += m_starts[b - 1];
        m_members.resize(m_starts.back());
        std::vector<std::size_t> fill(m_starts.begin(), m_starts.end() - 1);
        for (std::size_t i = 0; i < m_segments.size(); ++i) {
            const auto [b0, b1] = span(m_segments[i]);
            for (int b = b0; b <= b1; ++b)
                m_members[fill[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
        }
    }

    bool empty() const { return m_segments.empty(); }

    // As facingProfileDiameterAt, over the segments of the Z's bucket.
    std::optional<double> diameterAt(double z) const
    {
        std::optional<double> best;
        const auto b = static_cast<std::size_t>(bucketOf(z));
        for (std::size_t k = m_starts[b]; k < m_starts[b + 1]; ++k) {
            keepSmallestDiameterAt(m_segments[m_members[k]], z, best);
        }
        return best;
    }

    double minZ = std::numeric_limits<double>::infinity();
    double maxZ = -std::numeric_limits<double>::infinity();
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();

private:
    int bucketOf(double z) const
    {
        const double b = std::floor((z - minZ) / m_width);
        return b <= 0.0 ? 0 : (b >= m_buckets - 1 ? m_buckets - 1 : static_cast<int>(b));
    }

    std::vector<FacingSegment> m_segments;
    std::vector<std::size_t> m_starts;
    std::vector<std::uint32_t> m_members;
    int m_buckets = 1;
    double m_width = 1.0;
};

}  // namespace

FacingPlan buildFacingPlan(const LatheCycleProfile& points, double u, double w, double depth,
                           double stockDiameter)
{
    FacingPlan plan;
    plan.entryDiameter = stockDiameter;
    const FacingIndex index(points);
    if (index.empty() || !(depth > 0.0))
        return plan;
    plan.entryDiameter = std::max(stockDiameter, index.maxX);
    plan.zLimit = index.minZ + w;
    double t = index.maxZ - depth;
    while (plan.passes.size() < static_cast<std::size_t>(kMaxCycleSteps)) {
        t = std::max(t, plan.zLimit);
        const double x = std::min(index.diameterAt(t).value_or(index.minX) + u, plan.entryDiameter);
        plan.passes.push_back({t, x});
        if (!(t > plan.zLimit + 1e-9))
            break;
        t -= depth;
    }
    plan.firstZ = plan.passes.front().z;
    return plan;
}

bool startFacingCycleG72(const GCodeCommand& block, CycleOps& ops, ProfileBlockSource* source)
{
    auto& g = ops.cycles().g72;
    if (!block.p && !block.q && block.w) {
        readRoughingDepthBlock("🔧 G72 Block1: W", *block.w, block, g, ops, "mm/passata ritiro=");
        return false;
    }
    if (!readStockRemovalBlock("G72", block, g, ops))
        return false;
    extractProfile({"G72", g.p, g.q, true, nullptr, "profilo "}, ops, source, g.profileBlocks);
    planFacingPasses(ops);
    return true;
}

bool continueFacingCycleG72(CycleOps& ops)
{
    auto& g = ops.cycles().g72;
    const int n = g.plan ? static_cast<int>(g.plan->passes.size()) : 0;
    if (n == 0 || (g.passIndex >= n && g.step != 9)) {
        endCycle(ops, false);
        return false;
    }
    const FacingPass& pass = g.plan->passes[static_cast<std::size_t>(std::min(g.passIndex, n - 1))];
    const EnginePoint offset = ops.workOffset();
    const double y = ops.machine.carrierPosition().y;
    const double zM = offset.z + ops.configZSign() * pass.z + ops.slide();
    const double entry = g.plan->entryDiameter;
    const EnginePoint entryPoint{entry / 2.0 + offset.x, y, zM};
    switch (g.step) {
    case 0: {
        ops.moveTo(entryPoint, ToolPathType::rapid);
        EngineLog log(ops.log);
        log << "🔧 G72 passata " << g.passIndex + 1 << "/" << n << ": Z";
        log.fixed(pass.z, 2) << " fuori a Ø";
        log.fixed(entry, 2);
        g.step = 1;
        return true;
    }
    case 1:
        ops.setCycleFeed(g.feed ? *g.feed : ops.feedRate());
        ops.moveTo({pass.x / 2.0 + offset.x, y, zM}, ToolPathType::feed);
        (EngineLog(ops.log) << "🔧 G72   taglio fino a Ø").fixed(pass.x, 2);
        g.step = 2;
        return true;
    case 2:
        ops.moveTo(entryPoint, ToolPathType::rapid);
        ++g.passIndex;
        g.step = g.passIndex < n ? 0 : 9;
        return true;
    case 9:
        ops.moveTo({g.startX, y, g.startZ}, ToolPathType::rapid);
        endCycle(ops, true);
        return false;
    default:
        g.step = 0;
        return true;
    }
}

}  // namespace dorvilex::lathe
