#include "app/lathe/stock/StockMaterialRemoval.h"

#include <cmath>

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/DrillCuts.h"
#include "app/lathe/stock/StockFeatures.h"
#include "app/lathe/stock/ThreadPasses.h"

namespace dorvilex::lathe::stock {

namespace {

ThreadPass toPass(const ThreadPassRequest& r)
{
    return {.isFinalPass = r.lastPass,
            .threadAngle = r.angle,
            .passDepth = r.depth,
            .endZ = r.endZ,
            .diameter = r.diameter,
            .pitch = r.lead,
            .startZ = r.startZ,
            .fullDepth = r.height};
}

bool isTurningType(ToolType t)
{
    return t == ToolType::turning || t == ToolType::profiling || t == ToolType::neutral;
}

}  // namespace

StockMaterialRemoval::StockMaterialRemoval(LatheState& state)
{
    LatheState* s = &state;
    m_hooks.onBoringIntoSolid = [s](double z, double) { s->raiseBoringIntoSolid(z); };
    m_hooks.onShankCollision
        = [s](double depth, double capacity) { s->raiseToolShankCollision(depth, capacity); };
}

bool StockMaterialRemoval::canCut(std::string_view behavior, bool cutMode, bool motorized,
                                  bool rotating) const
{
    const ToolBehavior* b = m_behaviors.byName(behavior);
    return b && b->canCut(cutMode, motorized, rotating);
}

void StockMaterialRemoval::cut(const CutRequest& request)
{
    if (!request.workpiece || !request.tool || !request.workOffset)
        return;
    const ToolBehavior* b = m_behaviors.byName(request.behavior);
    if (!b)
        return;
    WorkpieceGeometry& stock = *request.workpiece;
    const LatheTool& tool = *request.tool;
    const CutContext ctx{stock, tool, *request.workOffset, m_hooks, request.bAngle, request.cAngle, 0.0};
    b->cut(request.to, request.from, ctx);

    // The facing trim of the free end: a turning tool moving towards the axis.
    if (!stock.workZeroFrame || tool.holderType == HolderType::frontaleEsterno || !isTurningType(tool.type))
        return;
    const double rTo = request.to.x + tool.tipDx();
    const double rFrom = request.from.x + tool.tipDx();
    if (rTo < rFrom - 1e-6)
        applyFacingCut(stock, -(request.to.z + tool.tipDz()), rTo);
}

void StockMaterialRemoval::applyThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass)
{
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

void installStockModel(LatheState& state)
{
    state.setMaterialRemoval(std::make_shared<StockMaterialRemoval>(state));
}

}  // namespace dorvilex::lathe::stock
