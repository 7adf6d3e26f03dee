#pragma once

#include "app/lathe/interpreter/LatheMachine.h"

#include <string>
#include <vector>

namespace dorvilex::lathe {

// Passes every call on to another machine and writes the ones that change
// something as one text line each (X as a diameter, three decimals), so that
// a run can be compared line by line with an expected log.
class RecordingLatheMachine final : public LatheMachine {
public:
    RecordingLatheMachine(LatheMachine& inner, std::vector<std::string>& log) : m_inner(inner), m_log(log) {}

    void perform(MachineAction action, double value) override;

    bool mainSpindleRotating() const override { return m_inner.mainSpindleRotating(); }
    bool spindleRotating(int channel) const override { return m_inner.spindleRotating(channel); }
    double mainSpindleCAngle() const override { return m_inner.mainSpindleCAngle(); }
    double subSpindleCAngle() const override { return m_inner.subSpindleCAngle(); }
    double subSpindleSpeed() const override { return m_inner.subSpindleSpeed(); }
    double spindleSpeedWord(int channel) const override { return m_inner.spindleSpeedWord(channel); }
    double feedRate(int channel) const override { return m_inner.feedRate(channel); }
    EnginePoint toolTip() const override { return m_inner.toolTip(); }
    EnginePoint carrierPosition() const override { return m_inner.carrierPosition(); }
    EngineTool currentTool() const override { return m_inner.currentTool(); }
    EnginePoint activeWorkOffset() const override { return m_inner.activeWorkOffset(); }
    int axisSign(int channel, char axis) const override { return m_inner.axisSign(channel, axis); }
    int arcZSign() const override { return m_inner.arcZSign(); }
    double slide() const override { return m_inner.slide(); }
    EnginePoint toolChangePosition() const override { return m_inner.toolChangePosition(); }
    EnginePoint homePosition(int channel) const override { return m_inner.homePosition(channel); }
    bool isToolOverPart() const override { return m_inner.isToolOverPart(); }
    bool turretHoldsTool(int number) const override { return m_inner.turretHoldsTool(number); }
    double stockRadiusAt(double stockZ, bool inner) const override
    {
        return m_inner.stockRadiusAt(stockZ, inner);
    }
    double stockZ(double tipZ) const override { return m_inner.stockZ(tipZ); }
    double stockCrestRadius(double stockZa, double stockZb, bool inner, double slope = 0.0) const override
    {
        return m_inner.stockCrestRadius(stockZa, stockZb, inner, slope);
    }
    double workpieceLength() const override { return m_inner.workpieceLength(); }
    double workpieceRadius() const override { return m_inner.workpieceRadius(); }
    double liveToolSpeed(int channel) const override { return m_inner.liveToolSpeed(channel); }
    bool liveToolClockwise(int channel) const override { return m_inner.liveToolClockwise(channel); }
    void cutThreadPass(const ThreadPassRequest& pass, bool internal) override;
    void cutTappedThread(const TappedThreadCut& cut) override;
    EnginePoint workOffset(int channel, int number) const override
    {
        return m_inner.workOffset(channel, number);
    }
    std::string translate(std::string_view key,
                          const std::vector<std::pair<std::string, std::string>>& arguments) const override
    {
        return m_inner.translate(key, arguments);
    }

    void registerGroove(double stockZ, double radius) override;
    void markMoveTarget(const EnginePoint& tip) override { m_inner.markMoveTarget(tip); }
    void moveToolTip(const EnginePoint& tip, ToolPathType kind) override;
    void moveActiveTool(const EnginePoint& carrier, ToolPathType kind) override;
    void moveActiveToolRapid(const EnginePoint& carrier) override;
    void retractFullyToToolChange(const EnginePoint& toolChange) override;
    void selectWorkOffsetNumber(int channel, int number) override;
    void setWorkOffset(int channel, int number, const EnginePoint& offset) override;
    void addAlarm(const EngineAlarm& alarm) override;
    void raiseAlarm(const EngineAlarm& alarm) override;
    BarReloadResult reloadBar(double barDiameter, double partLength) override;

private:
    void writeAlarm(const char* verb, const EngineAlarm& alarm);

    LatheMachine& m_inner;
    std::vector<std::string>& m_log;
};

}  // namespace dorvilex::lathe
