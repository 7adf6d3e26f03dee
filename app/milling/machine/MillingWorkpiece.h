#pragma once

#include "app/milling/machine/HeightMap.h"
#include "app/milling/machine/MillingTypes.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace dorvilex::milling {

// One side pass of a cutter, in work coordinates.
struct LateralCut {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // tool axis at start and end
    double z = 0.0;  // Z at the start
    double r = 0.0;  // tool radius
    double t = 0.0;  // cutting length of the side
    double ux = 0.0, uy = 0.0, uz = 1.0;  // unit tool axis
    double z1 = 0.0;  // Z at the end
    bool ball = false;  // ball-nose or barrel cutter

    bool isVertical() const { return std::abs(ux) < 1e-9 && std::abs(uy) < 1e-9; }
    nlohmann::ordered_json toJson() const;
    static LateralCut fromJson(const nlohmann::ordered_json& j, const std::string& where);
    bool operator==(const LateralCut&) const = default;
};

struct DrilledHole {
    double x = 0.0, y = 0.0, z = 0.0;  // z: the bottom
    bool operator==(const DrilledHole&) const = default;
};

// The stock origin (originX, originY, originZ) that puts the work zero at a
// corner; none for custom.
std::optional<Point3> workZeroCornerOffset(MillingWorkZero corner, double width, double depth, double height);

// The rectangular stock in work coordinates relative to G54, with its cuts.
class MillingWorkpiece {
public:
    static constexpr std::size_t kMaxLateralCuts = 3000;

    double width = 100.0;
    double depth = 80.0;
    double height = 30.0;
    double originX = -50.0;
    double originY = -40.0;
    double originZ = -30.0;
    MillingMaterialType material = MillingMaterialType::aluminum;

    // Marks left along feed moves over the stock: they carry nothing but
    // their number, so a long program's cut keeps no list of them.
    std::size_t cutMarkCount() const { return m_cutMarkCount; }
    const std::vector<DrilledHole>& holes() const { return m_holes; }
    const std::vector<LateralCut>& lateralCuts() const { return m_lateralCuts; }
    int revision() const { return m_revision; }

    // The grid for the current block, built (uncut) when none fits it.
    HeightMap& heightMap();
    // The stored grid when it fits the block; never builds one.
    const HeightMap* storedHeightMap() const;

    void clearCuts();
    void copyFrom(const MillingWorkpiece& other);
    void applyWorkZero(MillingWorkZero corner);
    MillingWorkZero zeroCorner() const;

    void addLateralCut(const LateralCut& cut);
    bool hasLateralCutNear(double x, double y, double margin) const;
    void addHole(double x, double y, double z);
    void addCutMark() { ++m_cutMarkCount; }

    nlohmann::ordered_json toJson() const;
    // Throws std::runtime_error on a value of the wrong type, and on a grid
    // present but damaged: a state that carries one is refused as a whole
    // rather than restored with its cuts silently lost.
    static MillingWorkpiece fromJson(const nlohmann::ordered_json& j);

private:
    bool gridFits(const HeightMap& map) const
    {
        return map.fitsBlock(width, depth, height, originX, originY, originZ);
    }

    std::size_t m_cutMarkCount = 0;
    std::vector<DrilledHole> m_holes;
    std::optional<HeightMap> m_heightMap;
    std::vector<LateralCut> m_lateralCuts;
    int m_revision = 0;
};

}  // namespace dorvilex::milling
