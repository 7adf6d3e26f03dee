#pragma once

#include <memory>
#include <string>

#include "app/lathe/machine/MaterialRemoval.h"
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/ToolBehaviors.h"

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::stock {

// The stock model behind the machine's MaterialRemoval port. Built for one
// LatheState and owned by it: its hooks address that state only, so two
// lathes never cut each other's stock and none outlives its machine.
class StockMaterialRemoval final : public MaterialRemoval {
public:
    explicit StockMaterialRemoval(LatheState& state);

    bool canCut(std::string_view behavior, bool cutMode, bool motorized, bool rotating) const override;
    void cut(const CutRequest& request) override;
    void applyThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass) override;
    void applyInternalThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass) override;
    bool isInFaceCavity(const WorkpieceGeometry& stock, double x, double y, double z) const override;
    bool isInRadialCavity(const WorkpieceGeometry& stock, double angleDeg, double radius,
                          double z) const override;
    void cutInternalThread(WorkpieceGeometry& stock, double threadDepth, double zA, double diameter,
                           double pitch, double zB) override;

    // This lathe's holder catalogue and measured tool models; the lathe
    // screen fills them, the cuts read them.
    ToolModels& toolModels() { return m_toolModels; }
    const ToolModels& toolModels() const { return m_toolModels; }

    const StockHooks& hooks() const { return m_hooks; }
    StockHooks& hooks() { return m_hooks; }

private:
    void installFeatureHooks();
    // The stock being cut, else the latest moved rig's.
    WorkpieceGeometry& hookStock();

    LatheState& m_state;
    ToolBehaviorSet m_behaviors;
    StockHooks m_hooks;
    ToolModels m_toolModels;
    WorkpieceGeometry* m_cutting = nullptr;
    // Only throttle the hooks' log lines.
    std::string m_lastRadialHoleLogKey;
    int m_lastRadialSlotLogCount = -1;
};

// Installs the stock model on the state (replacing the do-nothing stand-in).
void installStockModel(LatheState& state);

}  // namespace dorvilex::lathe::stock
