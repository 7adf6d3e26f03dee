#pragma once

#include <array>
#include <string_view>

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/machine/WorkOffsetTable.h"
#include "app/lathe/port_types/MachinePortTypes.h"

namespace dorvilex::lathe {

class WorkpieceGeometry;

// Cutting behaviour per tool type: "turning", "boring", "drilling",
// "grooving", "milling", "tapping". Every ToolType has one.
class ToolBehaviorRegistry {
public:
    ToolBehaviorRegistry();
    // Empty view when the type has no behaviour.
    std::string_view behaviorFor(ToolType type) const;
    bool hasBehavior(ToolType type) const { return !behaviorFor(type).empty(); }

private:
    std::array<std::string_view, kToolTypeCount> m_byType{};
};

// One cut handed to the stock model; positions already in the stock frame.
struct CutRequest {
    std::string_view behavior;
    Point3 from;
    Point3 to;
    WorkpieceGeometry* workpiece = nullptr;
    const LatheTool* tool = nullptr;
    const WorkOffset* workOffset = nullptr;
    double bAngle = 0.0;
    double cAngle = 0.0;
    int spindleDirection = 1;
};

// The narrow interface through which the machine reaches the stock model.
// The machine only asks; raising the stock version is the stock model's job.
class MaterialRemoval {
public:
    virtual ~MaterialRemoval() = default;
    virtual bool canCut(std::string_view behavior, bool cutMode, bool motorized, bool rotating) const = 0;
    virtual void cut(const CutRequest& request) = 0;
    virtual void applyThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass) = 0;
    virtual void applyInternalThreadPass(WorkpieceGeometry& stock, const ThreadPassRequest& pass) = 0;
    virtual bool isInFaceCavity(const WorkpieceGeometry& stock, double x, double y, double z) const = 0;
    virtual bool isInRadialCavity(const WorkpieceGeometry& stock, double angleDeg, double radius,
                                  double z) const = 0;
    // A tapped thread in the bore between the stock z values zA and zB.
    virtual void cutInternalThread(WorkpieceGeometry&, double /*threadDepth*/, double /*zA*/,
                                   double /*diameter*/, double /*pitch*/, double /*zB*/)
    {
    }
    // False for a model that removes nothing: its profiles never show a cut,
    // so checks of the tool against the material it left would accuse every
    // move through a place already machined.
    virtual bool removesMaterial() const { return true; }
};

// Stand-in until the stock model exists: a feed move cuts when the spindle
// turns, the tool is driven or the cut switch is on, and nothing is removed.
class NullMaterialRemoval final : public MaterialRemoval {
public:
    bool canCut(std::string_view, bool cutMode, bool motorized, bool rotating) const override
    {
        return cutMode || motorized || rotating;
    }
    void cut(const CutRequest&) override {}
    void applyThreadPass(WorkpieceGeometry&, const ThreadPassRequest&) override {}
    void applyInternalThreadPass(WorkpieceGeometry&, const ThreadPassRequest&) override {}
    bool isInFaceCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
    bool isInRadialCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
    bool removesMaterial() const override { return false; }
};

}  // namespace dorvilex::lathe
