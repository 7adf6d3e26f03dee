/*
 * Declares the adapter through which the interpreter drives a LatheState it knows only by the
 * LatheMachine interface.
 */
#pragma once

#include "app/lathe/interpreter/LatheMachine.h"

namespace dorvilex::lathe {

// A forward declaration is enough, since only a reference is held; code that uses the result of
// state() must include the full type itself.
class LatheState;

// The engine's view of the application's LatheState. A thin wrapper: the
// runner keeps one for as long as its state.
class LatheStateMachine final : public LatheMachine {
public:
    // Stores a reference and takes no ownership, so the state must outlive this object.
    explicit LatheStateMachine(LatheState& state) : m_state(state) {}

    LatheState& state() { return m_state; }

    // Default arguments follow the static type: a call through LatheMachine uses the default
    // declared there, so the two should agree. The same holds for slope and arguments below.
    void perform(MachineAction action, double value = 0.0) override;

    bool mainSpindleRotating() const override;
    bool spindleRotating(int channel) const override;
    double mainSpindleCAngle() const override;
    double subSpindleCAngle() const override;
    double subSpindleSpeed() const override;
    double spindleSpeedWord(int channel) const override;
    double feedRate(int channel) const override;

    EnginePoint toolTip() const override;
    EnginePoint carrierPosition() const override;
    EngineTool currentTool() const override;
    EnginePoint activeWorkOffset() const override;
    int axisSign(int channel, char axis) const override;
    int arcZSign() const override;
    double slide() const override;

    EnginePoint toolChangePosition() const override;
    EnginePoint homePosition(int channel) const override;
    // Const here does not mean free of side effects: the check first brings channel 2's rig up to
    // date.
    bool isToolOverPart() const override;
    bool turretHoldsTool(int number) const override;

    void registerGroove(double stockZ, double radius) override;
    double stockRadiusAt(double stockZ, bool inner) const override;
    double stockZ(double tipZ) const override;
    double stockCrestRadius(double stockZa, double stockZb, bool inner, double slope = 0.0) const override;
    double workpieceLength() const override;
    double workpieceRadius() const override;
    double liveToolSpeed(int channel) const override;
    bool liveToolClockwise(int channel) const override;
    void cutThreadPass(const ThreadPassRequest& pass, bool internal) override;
    void cutTappedThread(const TappedThreadCut& cut) override;

    void markMoveTarget(const EnginePoint& tip) override;
    void moveToolTip(const EnginePoint& tip, ToolPathType kind) override;
    void moveActiveTool(const EnginePoint& carrier, ToolPathType kind) override;
    // May only record the move while the channel is capturing, so the position read afterwards can
    // still be the old one.
    void moveActiveToolRapid(const EnginePoint& carrier) override;
    void retractFullyToToolChange(const EnginePoint& toolChange) override;

    void selectWorkOffsetNumber(int channel, int number) override;
    EnginePoint workOffset(int channel, int number) const override;
    void setWorkOffset(int channel, int number, const EnginePoint& offset) override;

    void addAlarm(const EngineAlarm& alarm) override;
    void raiseAlarm(const EngineAlarm& alarm) override;
    std::string translate(std::string_view key,
                          const std::vector<std::pair<std::string, std::string>>& arguments
                          = {}) const override;

    // A result built by default means the bar was too short and an alarm was raised.
    BarReloadResult reloadBar(double barDiameter, double partLength) override;

private:
    // Being a reference, it lets const methods call members that change the state.
    LatheState& m_state;
};

}  // namespace dorvilex::lathe
