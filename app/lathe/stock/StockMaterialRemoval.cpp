/*
 * Connects the machine's cutting requests to the code that changes the stock. A cut looks up the
 * tool's behaviour by name and runs it with a context holding the stock, the tool and the hooks;
 * facing moves of turning tools then trim the free end. The hooks, installed once by the
 * constructor, check the spindle and live tool at the moment they fire, then record holes, slots
 * and sweeps or raise an alarm. They find their workpiece through m_cutting, which is set only
 * while a behaviour runs. Thread passes and cavity queries go straight to free functions.
 */
#include "app/lathe/stock/StockMaterialRemoval.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/DrillCuts.h"
#include "app/lathe/stock/FeatureRecords.h"
#include "app/lathe/stock/StockFeatures.h"
#include "app/lathe/stock/ThreadPasses.h"

namespace dorvilex::lathe::stock {

namespace {

// The two sides use different names: depth is the depth of this pass, height the full thread
// depth, and lead becomes pitch.
ThreadPass toPass(const ThreadPassRequest& r)
{
    return {.isFinalPass = r.lastPass,
            .threadAngle = r.angle,
            .passDepth = r.depth,
            .endZ = r.endZ,
            .diameter = r.diameter,
            .pitch = r.lead,
            .startZ = r.startZ,
            .fullDepth = r.height,
            .taper = r.taper};
}

bool isTurningType(ToolType t)
{
    return t == ToolType::turning || t == ToolType::profiling || t == ToolType::neutral;
}

}  // namespace

// The hooks installed here capture this and the state's address, so the object must stay where it
// was built and must not be used after the state is gone.
StockMaterialRemoval::StockMaterialRemoval(LatheState& state) : m_state(state)
{
    LatheState* s = &state;
    m_hooks.onBoringIntoSolid = [s](double z, double) { s->alarms.raiseBoringIntoSolid(z); };
    m_hooks.onShankCollision
        = [s](double depth, double capacity) { s->alarms.raiseToolShankCollision(depth, capacity); };
    installFeatureHooks();
}

// Hooks fired during cut() must change the stock named in the request, which need not be the one
// on the cutting rig.
WorkpieceGeometry& StockMaterialRemoval::hookStock()
{
    return m_cutting ? *m_cutting : m_state.cuttingRig().workpiece();
}

void StockMaterialRemoval::installFeatureHooks()
{
    // A live tool cuts only with the main spindle stopped and its own drive
    // turning.
    auto liveDriven = [this] {
        const ChannelRig& rig = m_state.cuttingRig();
        return !rig.spindleRotating() && rig.liveToolActive() && rig.liveToolSpeed() > 0.0;
    };
    // Needs a driven live tool. The hole's angle is the spindle's C angle when the hook fires, not
    // part of the HoleCut.
    m_hooks.onRadialHole = [this, liveDriven](const HoleCut& h) {
        if (!liveDriven())
            return;
        const ChannelRig& rig = m_state.cuttingRig();
        WorkpieceGeometry& g = hookStock();
        const double C = rig.spindleCAngle();
        if (h.needsPilot) {
            const bool pilot
                = std::any_of(g.radialHoles.begin(), g.radialHoles.end(), [&](const RadialHole& r) {
                      // The z tolerance is a quarter of the larger diameter, but at least 0.5: an
                      // 8 hole opened with a 10 tool may be 2.5 off. The angle is wrapped, so
                      // 359.5 and 0.5 degrees match.
                      return std::abs(r.z - h.z) <= std::max(0.25 * std::max(r.diameter, h.diameter), 0.5)
                             && std::abs(wrappedAngleDifference(r.angle, C)) <= 2.0;
                  });
            if (!pilot) {
                // Without a pilot the cut ends in an alarm and no hole is recorded.
                m_state.alarms.raiseBoringIntoSolid(h.z);
                return;
            }
        }
        addRadialHole(g, C, h.depth, h.diameter, h.surfaceRadius, h.tipAngle, h.z, h.pitch, h.centreDrill,
                      h.needsPilot);
        // One line per position and whole unit of depth: 3.2 and 3.9 share a key, 4.0 starts a new
        // one. The hole itself has already been registered by then.
        const std::string key = core::formatFixed(h.z, 1) + "|" + core::formatFixed(C, 0) + "|"
                                + std::to_string(static_cast<long long>(std::floor(h.depth)));
        if (key != m_lastRadialHoleLogKey) {
            m_lastRadialHoleLogKey = key;
            core::debugLog("🕳️ FORO RADIALE ch" + std::to_string(rig.channel())
                           + ": z=" + core::formatFixed(h.z, 1) + " C=" + core::formatFixed(C, 1) + "° Ø"
                           + core::formatFixed(h.diameter, 1) + " prof=" + core::formatFixed(h.depth, 1)
                           + " superficie r=" + core::formatFixed(h.surfaceRadius, 1)
                           + " (registro: " + std::to_string(g.radialHoles.size()) + ")");
        }
    };
    m_hooks.onFaceHole = [this](const HoleCut& h) {
        const ChannelRig& rig = m_state.cuttingRig();
        // A tool that needs a pilot may work without C axis mode, but both kinds require a stopped
        // spindle.
        if (rig.spindleRotating() || (!h.needsPilot && !rig.spindleCAxisMode()))
            return;
        WorkpieceGeometry& g = hookStock();
        const double C = rig.spindleCAngle();
        if (h.needsPilot) {
            const bool pilot = std::any_of(g.faceHoles.begin(), g.faceHoles.end(), [&](const FaceHole& r) {
                // Records with a positive insertAngle do not count as pilots.
                return r.insertAngle <= 0.0 && std::abs(r.radius - h.radius) <= 0.5
                       && std::abs(wrappedAngleDifference(r.angle, C)) <= 2.0;
            });
            if (!pilot) {
                const LatheTool& tool = rig.currentTool();
                // A boring bar may enter solid material down to its cutting length, or 6 if none
                // is given; deeper, or with another tool, the alarm is raised.
                const double reach = tool.cuttingLength > 0.0 ? tool.cuttingLength : 6.0;
                if (tool.type == ToolType::internalBoring && h.depth <= reach) {
                    // The hole is registered with a 180 degree tip and the insert's included
                    // angle, or 55 if the shape gives none.
                    const double eps = insertIncludedAngle(tool.insertShape);
                    addFaceHole(g, C, h.depth, h.diameter, h.radius, 0.0, 180.0, eps > 0.0 ? eps : 55.0,
                                false, tool.noseRadius);
                } else {
                    // The alarm takes a z, not a depth: with the face at 0 and a depth of 8 it
                    // reports -8.
                    m_state.alarms.raiseBoringIntoSolid(g.faceZ - h.depth);
                }
                return;
            }
        }
        addFaceHole(g, C, h.depth, h.diameter, h.radius, h.pitch, h.tipAngle, 0.0, h.centreDrill, 0.0,
                    h.needsPilot);
    };
    m_hooks.onRadialSpot = [this, liveDriven](double z, double depth, double tipAngle, double toolDiameter,
                                              double surfaceRadius) {
        if (liveDriven())
            chamferRadialHole(hookStock(), m_state.cuttingRig().spindleCAngle(), toolDiameter, surfaceRadius,
                              tipAngle, depth, z);
    };
    m_hooks.onRadialSlot = [this, liveDriven](double z, double width, double depth, double cornerRadius,
                                              double surfaceRadius, double angleOffset) {
        if (!liveDriven())
            return;
        const ChannelRig& rig = m_state.cuttingRig();
        WorkpieceGeometry& g = hookStock();
        // The offset is added to the C angle, so a behaviour can place slot points beside the
        // tool's centre line.
        extendRadialSlot(g, rig.spindleCAngle() + angleOffset, cornerRadius, depth, surfaceRadius, width, z);
        const int count = static_cast<int>(g.radialSlots.size());
        // A call that leaves the number of slots unchanged logs nothing. The initial -1 matches no
        // count, so the first call always logs.
        if (count != m_lastRadialSlotLogCount) {
            m_lastRadialSlotLogCount = count;
            core::debugLog("🕳️ CAVA RADIALE ch" + std::to_string(rig.channel()) + ": z="
                           + core::formatFixed(z, 1) + " largh=" + core::formatFixed(width, 1) + " prof="
                           + core::formatFixed(depth, 1) + " (registro: " + std::to_string(count) + " cave)");
        }
    };
    m_hooks.onFaceSweep = [this, liveDriven](double x0, double y0, double x1, double y1, double width,
                                             double depth) {
        if (!liveDriven())
            return;
        const ChannelRig& rig = m_state.cuttingRig();
        // The direction of the move, turned by the C angle: from (0, 0) to (0, 10) at C 30 gives
        // 120 degrees, with radii 0 and 10.
        const double angle = std::atan2(y1 - y0, x1 - x0) * 180.0 / std::numbers::pi + rig.spindleCAngle();
        const double md = rig.currentTool().millingDiameter;
        // The tool's milling diameter, when positive, takes precedence over the width passed in.
        extendFaceSweep(hookStock(), angle, depth, std::hypot(x0, y0), std::hypot(x1, y1),
                        md > 0.0 ? md : width);
    };
    // Face points turned into the part's own frame by the C angle.
    auto partFrame = [this](double x, double y) {
        const double c = m_state.cuttingRig().spindleCAngle() * std::numbers::pi / 180.0;
        // A rotation by plus C: at C 90 the point (10, 0) becomes (0, 10). Slot and notch points
        // must both pass through it, or cuts made at different C angles would not line up on the
        // part.
        return std::pair{x * std::cos(c) - y * std::sin(c), x * std::sin(c) + y * std::cos(c)};
    };
    m_hooks.onFaceSlot = [this, partFrame](double x, double y, double width, double depth, double tipAngle) {
        // Unlike the sweep, face slots and rim notches need only a stopped spindle, not a running
        // live tool.
        if (m_state.cuttingRig().spindleRotating())
            return;
        const auto [px, py] = partFrame(x, y);
        extendFaceSlot(hookStock(), depth, tipAngle, width, px, py);
    };
    m_hooks.onRimNotch = [this, partFrame](double x, double y, double width, double depth, double rimRadius) {
        if (m_state.cuttingRig().spindleRotating())
            return;
        const auto [px, py] = partFrame(x, y);
        extendRimNotch(hookStock(), depth, rimRadius, width, px, py);
    };
    m_hooks.onFeatureFlush = [this] { flushFeatureVersions(hookStock()); };
}

bool StockMaterialRemoval::canCut(std::string_view behavior, bool cutMode, bool motorized,
                                  bool rotating) const
{
    // An unknown behaviour name counts as unable to cut.
    const ToolBehavior* b = m_behaviors.byName(behavior);
    return b && b->canCut(cutMode, motorized, rotating);
}

void StockMaterialRemoval::cut(const CutRequest& request)
{
    // Incomplete requests and unknown behaviours leave the stock untouched, including the facing
    // trim below.
    if (!request.workpiece || !request.tool || !request.workOffset)
        return;
    const ToolBehavior* b = m_behaviors.byName(request.behavior);
    if (!b)
        return;
    WorkpieceGeometry& stock = *request.workpiece;
    const LatheTool& tool = *request.tool;
    const CutContext ctx{stock,          tool, *request.workOffset, m_hooks, request.bAngle,
                         request.cAngle, 0.0,  &m_toolModels};
    // Set before the behaviour runs, because its hooks fire inside the call, and cleared
    // afterwards so that no pointer to the caller's workpiece is kept.
    m_cutting = &stock;
    b->cut(request.to, request.from, ctx);
    m_cutting = nullptr;

    // The facing trim of the free end: a turning tool moving towards the axis.
    if (!stock.workZeroFrame || tool.holderType == HolderType::frontaleEsterno || !isTurningType(tool.type))
        return;
    // Both ends get the same tip offset, so the comparison follows the cutting tip rather than the
    // programmed point.
    const double rTo = request.to.x + tool.tipDx();
    const double rFrom = request.from.x + tool.tipDx();
    // Only inward moves trim; the margin keeps rounding noise in a pure z move from counting. With
    // no tip offset, a move from x 20 to x 15 at z -2 trims at profile z 2 and radius 15.
    if (rTo < rFrom - 1e-6)
        applyFacingCut(stock, -(request.to.z + tool.tipDz()), rTo);
}

void StockMaterialRemoval::applyThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass)
{
    // The qualifier is needed: unqualified, the name would find this member instead of the free
    // function. The parameter called stock does not interfere, as a name before :: cannot mean a
    // variable.
    stock::applyThreadPass(stock, toPass(pass));
}

void StockMaterialRemoval::applyInternalThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass)
{
    stock::applyInternalThreadPass(stock, toPass(pass));
}

bool StockMaterialRemoval::isInFaceCavity(const WorkpieceGeometry& stock, double x, double y, double z) const
{
    return stock::isInFaceCavity(stock, x, y, z);
}

bool StockMaterialRemoval::isInRadialCavity(const WorkpieceGeometry& stock, double angleDeg, double radius,
                                            double z) const
{
    return stock::isInRadialCavity(stock, angleDeg, radius, z);
}

void StockMaterialRemoval::cutInternalThread(WorkpieceGeometry& stock, double threadDepth, double zA,
                                             double diameter, double pitch, double zB)
{
    // Five doubles in a row, with the two z values apart: the compiler would not notice a swap.
    stock::cutInternalThread(stock, threadDepth, zA, diameter, pitch, zB);
}

void installStockModel(LatheState& state)
{
    // The model is created in place on the heap, so the address its hooks captured stays valid
    // while the shared pointer is held.
    state.setMaterialRemoval(std::make_shared<StockMaterialRemoval>(state));
}

}  // namespace dorvilex::lathe::stock
