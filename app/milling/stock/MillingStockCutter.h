#pragma once

#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStockPort.h"

#include <optional>
#include <vector>

namespace dorvilex::milling {

// The mill's stock behind the runner's port: the vise and the material
// checks of a finished piece (vise collision, rapid in material, a standing
// spindle, depth beyond the flutes, the spindle nose, a T-slot cutter's
// neck), then its cut into the height map or the lateral cuts of a tilted
// tool, the cut marks and holes, and the drawn path.
class MillingStockCutter final : public MillingStockPort {
public:
    explicit MillingStockCutter(MillingState& machine) : m_machine(machine) {}

    StockCutResult cutPiece(const StockPiece& piece) override;
    void restartCutMarks() override { m_cutMarkDistance = 0.0; }
    bool cutLevelRun(const StockPiece* pieces, std::size_t count, double& removedVolume) override;
    bool passAirRun(const StockPiece* pieces, std::size_t count) override;

private:
    StockCutResult cutTilted(const StockPiece& piece, const Point3& s, const Point3& e,
                             const MillingTool& tool);
    StockCutResult cutTSlot(const StockPiece& piece, const Point3& s, const Point3& e,
                            const MillingTool& tool);
    std::optional<MillingAlarm> viseCollision(const Point3& e, const MillingTool& tool);
    // The vise's boxes for the current stock and vise, worked out again when either changed.
    const std::vector<Box3>& viseBoxes();
    static bool hitsVise(const std::vector<Box3>& boxes, const Point3& e, const MillingTool& tool);
    // With a pending sweep, the checks against the grid as that sweep will
    // leave it; `unsure` is set when that cannot be told exactly.
    std::optional<MillingAlarm> materialCollision(const HeightMap& map, const StockPiece& piece,
                                                  const Point3& e, const MillingTool& tool,
                                                  const HeightMap::LevelSweep* pending = nullptr,
                                                  bool* unsure = nullptr);
    void trace(const StockPiece& piece);
    // The cut marks, holes and the drawn path a piece leaves.
    void markAndTrace(const StockPiece& piece, const Point3& s, const Point3& e, const MillingTool& tool);
    // The error alarm of a refused piece, naming the tool in the spindle.
    MillingAlarm alarm(const char* code, const char* key, TextArgs extra = {}) const;

    MillingState& m_machine;
    double m_cutMarkDistance = 0.0;
    // The vise's boxes for the stock they were built for: built again only
    // when the stock or the vise changes, never per piece.
    struct ViseKey {
        MillingVise vise;
        double width = 0, depth = 0, height = 0, originX = 0, originY = 0, originZ = 0;
        bool operator==(const ViseKey&) const = default;
    };
    std::optional<ViseKey> m_viseKey;
    std::vector<Box3> m_viseBoxes;
    // A level run's piece ends in work coordinates, kept so that a run allocates nothing.
    std::vector<Point3> m_runEnds;
};

}  // namespace dorvilex::milling
