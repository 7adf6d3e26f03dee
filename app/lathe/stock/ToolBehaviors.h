#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/WorkOffsetTable.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

namespace dorvilex::lathe::stock {

struct ToolModels;

// A hole that a cut hands to the hole registries.
struct HoleCut {
    double z = 0.0;  // radial hole: profile z of its axis
    double radius = 0.0;  // face hole: distance of its axis from the spindle axis
    double diameter = 0.0;
    double depth = 0.0;
    double tipAngle = 118.0;
    double pitch = 0.0;
    double surfaceRadius = 0.0;
    bool centreDrill = false;
    bool needsPilot = false;
};

// The machine-model callbacks of the cuts. Each lathe model owns its own set
// and hands it to every cut it makes; an empty slot reports nothing.
struct StockHooks {
    std::function<void(double z, double radius)> onBoringIntoSolid;
    std::function<void(double depth, double capacity)> onShankCollision;
    std::function<void(const HoleCut&)> onRadialHole;
    std::function<void(const HoleCut&)> onFaceHole;
    // A pointed live tool on the cylinder: a spot, or a chamfer of a hole.
    std::function<void(double z, double depth, double tipAngle, double toolDiameter, double surfaceRadius)>
        onRadialSpot;
    std::function<void(double z, double width, double depth, double cornerRadius, double surfaceRadius,
                       double angleOffset)>
        onRadialSlot;
    std::function<void(double x0, double y0, double x1, double y1, double width, double depth)> onFaceSweep;
    std::function<void(double x, double y, double width, double depth, double tipAngle)> onFaceSlot;
    std::function<void(double x, double y, double width, double depth, double rimRadius)> onRimNotch;
    // The cutter left the material: the open paths are closed.
    std::function<void()> onFeatureFlush;
};

struct CutContext {
    WorkpieceGeometry& stock;
    const LatheTool& tool;
    const WorkOffset& workOffset;
    const StockHooks& hooks;
    double bAxisAngle = 0.0;
    double spindleAngle = 0.0;
    double feed = 0.0;
    // The lathe's holder catalogue and measured tool models; none: nothing known.
    const ToolModels* models = nullptr;
};

// A stateless cutting strategy for a group of tool types.
class ToolBehavior {
public:
    virtual ~ToolBehavior() = default;
    virtual std::string_view name() const = 0;
    virtual bool canCut(bool cutMode, bool liveToolDriven, bool spindleRotating) const = 0;
    // Default: samples the step every 0.5 mm at most (1 to 200 intervals)
    // and cuts at each tip.
    virtual void cut(const Point3& to, const Point3& from, const CutContext& ctx) const;
    virtual void cutAt(const Point3& tip, const CutContext& ctx) const = 0;
};

// The steps a move of d is sampled in: one per 0.5 mm begun, 1 to 200.
int sampleSteps(const Point3& d);

// Each sample of the move from `from` to `to`, both ends included, with its
// index (0 at `from`).
template <class Visit>
void forEachSample(const Point3& to, const Point3& from, Visit&& visit)
{
    const Point3 d = to - from;
    const int n = sampleSteps(d);
    for (int j = 0; j <= n; ++j) {
        const double f = static_cast<double>(j) / n;
        visit(Point3{from.x + d.x * f, from.y + d.y * f, from.z + d.z * f}, j);
    }
}

// Included angle of an insert shape in degrees, 0 for a round insert.
double insertIncludedAngle(InsertShape shape);

// Checks whether a groove blade is buried deeper than its capacity between
// two walls; reports a shank collision when it is.
void checkGrooveShankTrap(bool cut, const WorkpieceGeometry& g, const Point3& tip, double capacity,
                          double leftWallZ, double rightWallZ, const StockHooks& hooks);

// The six behaviours, one per group of tool types.
class ToolBehaviorSet {
public:
    ToolBehaviorSet();
    ~ToolBehaviorSet();
    // By the name the machine's registry gives; null for an unknown name.
    const ToolBehavior* byName(std::string_view name) const;

private:
    std::array<std::unique_ptr<ToolBehavior>, 6> m_behaviors;
};

}  // namespace dorvilex::lathe::stock
