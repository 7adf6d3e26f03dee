/*
 * Adapts a MillingState to the MillingMachinePort interface, through which the interpreter queries
 * and drives the mill. Simple calls forward in one line to the part of the model that holds the
 * data, while calls that need a type translation or a choice are defined out of line. The object
 * stores no machine state of its own, only a pointer to the model and two scratch structs behind
 * the reference and the pointer it returns.
 */
#pragma once

#include "app/milling/interpreter/MillingMachinePort.h"
#include "app/milling/machine/MillingState.h"

#include <functional>
#include <vector>

namespace dorvilex::milling {

// The interpreter's view of the simulated mill: every call goes to the
// model's own operation, so the screens see what a panel key would change.
class MillingStateMachine final : public MillingMachinePort {
public:
    // Keeps the address of the state without owning it, so the state must outlive this object.
    explicit MillingStateMachine(MillingState& state);

    // Told of every alarm the engine raises, with the engine's record (its
    // program line) beside the model's one.
    std::function<void(const MillingEngineAlarm&, const MillingAlarm&)> onAlarm;

    // The reference stays good for the life of this object, but its contents are rewritten by the
    // next call.
    const MillingPortConfig& config() const override;
    MillingAxisPosition axes() const override;
    void setAxes(const MillingAxisPosition& position) override;
    cnc::Point3 homePosition() const override { return m_state->homePosition(); }
    void homeAxes() override { m_state->homeAxes(); }
    double spindleSpeed() const override { return m_state->spindle().speed(); }
    void setSpindleSpeed(double rpm) override { m_state->spindle().setSpeed(rpm); }
    bool spindleClockwise() const override;
    void spindle(MillingSpindleCommand command) override;
    void setFeedRate(double feed) override { m_state->spindle().setFeedRate(feed); }
    double feedRate() const override { return m_state->spindle().feedRate(); }
    void coolant(MillingCoolantCommand command) override;
    // Null when the table has no such number. Copy what is needed before the next look-up: after
    // tool(1) and tool(2), both pointers show tool 2.
    const MillingPortTool* tool(int number) const override;
    int activeToolNumber() const override { return m_state->toolManager().activeToolNumber(); }
    std::optional<int> nextTool() const override { return m_state->toolManager().nextTool(); }
    void prepareTool(int number) override { m_state->toolManager().prepareTool(number); }
    void loadPendingTool() override { m_state->toolManager().loadPendingTool(); }
    cnc::Point3 activeWorkOffset() const override { return m_state->workOffsets().active().vector; }
    void setActiveWorkOffset(const cnc::Point3& offset) override;
    void selectWorkOffsetByCode(int code) override;
    bool selectExtendedWorkOffset(int number) override;
    void setUnitSystem(cnc::UnitSystem unit) override { m_state->setUnitSystem(unit); }
    // This call and spindleSpeedModeChanged() pass no mode along, only the fact that it changed.
    void distanceModeChanged() override { m_state->axes().modeChanged(); }
    void spindleSpeedModeChanged() override { m_state->spindle().modeChanged(); }
    void raiseAlarm(const MillingEngineAlarm& alarm) override;
    bool hasErrorAlarm() const override { return m_state->machineStatus().hasErrorAlarm(); }
    void setCycleActive(bool active) override;
    int incrementPieceCount() override;
    void accumulateWorkingTime() override { m_state->machineStatus().accumulateWorkingTime(); }
    bool isToolInsideStock(double x, double y, double z) const override
    {
        return m_state->isToolInsideStock(x, y, z);
    }
    // Empty when a plain box in offset coordinates cannot describe the stock; isToolInsideStock()
    // still answers for a single point then.
    std::optional<MillingStockTest> stockTest() const override;
    std::string translate(std::string_view key) const override { return m_state->services().text(key); }

private:
    // Taken from a reference, so the methods use it without a null check.
    MillingState* m_state;
    // Mutable because config() is const yet refreshes this copy.
    mutable MillingPortConfig m_config;
    // Rebuilt in place on each look-up: the table may change between blocks.
    mutable MillingPortTool m_tool;
};

}  // namespace dorvilex::milling
