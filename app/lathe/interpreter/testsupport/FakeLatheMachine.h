/*
 * Stands in for a real lathe in engine tests. The engine's queries are answered from public fields
 * that a test sets beforehand, and its commands change those fields at once and are logged in
 * vectors the test reads afterwards. The moves all pass through record(), which places the
 * carrier, so the next position query already sees the new place. The logs depend on the
 * `recording` flag, while the state changes do not.
 */
#pragma once

#include "app/lathe/interpreter/LatheMachine.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::lathe::testing {

// A lathe that applies moves at once and records what the engine asked of
// it: actions, moves and alarms. The tool has no geometry unless a test
// gives it some, so tip and carrier coincide.
class FakeLatheMachine : public LatheMachine {
public:
    struct Move {
        EnginePoint target;  // carrier target
        ToolPathType kind;
        bool immediate;  // moveActiveTool / full retract, not captured
    };

    std::vector<std::pair<MachineAction, double>> actions;
    std::vector<Move> moves;
    std::vector<EngineAlarm> alarms;
    std::vector<std::pair<double, double>> grooves;
    // Counts on even with recording off, since it needs no memory.
    int markCount = 0;
    // When false, the vectors stay as they are but moves and state changes still take effect.
    // Tests that count allocations rely on this.
    bool recording = true;

    EnginePoint carrier{};
    EngineTool tool{};
    EnginePoint offset{};
    // Seven entries per channel, indexed by the offset number itself, so a number has to lie in 0
    // to 6.
    std::vector<EnginePoint> offsets = std::vector<EnginePoint>(7);
    std::vector<EnginePoint> offsets2 = std::vector<EnginePoint>(7);
    // Selecting an offset only stores its number here. activeWorkOffset() answers from `offset`,
    // which a test sets on its own.
    int selectedOffset = 1;
    int selectedOffset2 = 1;
    int signX = 1;
    int signZ = 1;
    double slideValue = 0.0;
    bool rotating = false;
    bool subRotating = false;
    double cAngle = 0.0;
    double subCAngle = 0.0;
    double subSpeed = 0.0;
    double speedWord = 0.0;
    double subSpeedWord = 0.0;
    double feed = 0.2;
    double subFeed = 0.2;
    EnginePoint toolChange{100.0, 0.0, 200.0};
    EnginePoint home1{150.0, 0.0, 300.0};
    EnginePoint home2{120.0, 0.0, 250.0};
    bool overPart = false;
    // Every station holds a tool but these.
    std::set<int> emptyStations;
    // stockZ() maps a tip on the work offset's Z to this length. With offset.z 50 and the tip at
    // 48, it gives 48 - 50 + 100 = 98.
    double stockLength = 100.0;
    // The radius reported at every Z, for the surface and the thread crest alike; cuts do not
    // reduce it. workpieceRadius() answers from rawStockRadius instead.
    double stockRadius = 20.0;
    double barRemaining = 3000.0;
    double rawStockRadius = 25.0;
    double liveSpeed = 0.0;
    bool liveClockwise = true;
    std::vector<std::pair<ThreadPassRequest, bool>> threadPasses;
    std::vector<TappedThreadCut> tappedThreads;

    // Logs the action, then updates the field that the matching query reads. Actions without a
    // case are only logged.
    void perform(MachineAction action, double value = 0.0) override
    {
        if (recording)
            actions.emplace_back(action, value);
        switch (action) {
        case MachineAction::setMainSpindleCAngle:
            cAngle = value;
            break;
        case MachineAction::setSubSpindleCAngle:
            subCAngle = value;
            break;
        case MachineAction::setSubSpindleSpeed:
            // The sub spindle's actual speed and its programmed word move together here; the main
            // spindle has only the word.
            subSpeed = subSpeedWord = value;
            break;
        case MachineAction::setSpindleSpeed:
            speedWord = value;
            break;
        case MachineAction::setSpindleFeedRate:
            feed = value;
            break;
        case MachineAction::setSubSpindleFeedRate:
            // Zero or a negative value leaves the sub spindle's feed as it was, while the main
            // feed above takes any value.
            if (value > 0)
                subFeed = value;
            break;
        case MachineAction::stopMainSpindle:
            // No action sets this to true, so a test that needs a turning spindle sets the field
            // itself.
            rotating = false;
            break;
        default:
            break;
        }
    }

    bool mainSpindleRotating() const override { return rotating; }
    bool spindleRotating(int channel) const override { return channel == 2 ? subRotating : rotating; }
    double mainSpindleCAngle() const override { return cAngle; }
    double subSpindleCAngle() const override { return subCAngle; }
    double subSpindleSpeed() const override { return subSpeed; }
    double spindleSpeedWord(int channel) const override { return channel == 2 ? subSpeedWord : speedWord; }
    double feedRate(int channel) const override { return channel == 2 ? subFeed : feed; }

    // The tip is the carrier plus the tool's geometry and offset. With the carrier at X 50, base
    // geometry 10 and offset 0.5, the tip is at X 60.5. Y has no base geometry.
    EnginePoint toolTip() const override
    {
        return {carrier.x + tool.baseGeometryX + tool.offsetX, carrier.y + tool.offsetY,
                carrier.z + tool.baseGeometryZ + tool.offsetZ};
    }
    EnginePoint carrierPosition() const override { return carrier; }
    EngineTool currentTool() const override { return tool; }
    EnginePoint activeWorkOffset() const override { return offset; }
    // Any axis letter other than 'X' gets the Z sign, and the channel makes no difference.
    int axisSign(int, char axis) const override { return axis == 'X' ? signX : signZ; }
    int arcZSign() const override { return signZ; }
    double slide() const override { return slideValue; }
    EnginePoint toolChangePosition() const override { return toolChange; }
    EnginePoint homePosition(int channel) const override { return channel == 2 ? home2 : home1; }
    bool isToolOverPart() const override { return overPart; }
    bool turretHoldsTool(int number) const override { return !emptyStations.count(number); }
    void registerGroove(double z, double r) override
    {
        if (recording)
            grooves.emplace_back(z, r);
    }
    double stockRadiusAt(double, bool) const override { return stockRadius; }
    // The fake's stock ends on the work offset's Z.
    double stockZ(double tipZ) const override { return tipZ - offset.z + stockLength; }
    double stockCrestRadius(double, double, bool, double = 0.0) const override { return stockRadius; }
    double workpieceLength() const override { return stockLength; }
    double workpieceRadius() const override { return rawStockRadius; }
    double liveToolSpeed(int) const override { return liveSpeed; }
    bool liveToolClockwise(int) const override { return liveClockwise; }
    void cutThreadPass(const ThreadPassRequest& pass, bool internal) override
    {
        if (recording)
            threadPasses.emplace_back(pass, internal);
    }
    void cutTappedThread(const TappedThreadCut& cut) override
    {
        if (recording)
            tappedThreads.push_back(cut);
    }

    void markMoveTarget(const EnginePoint&) override { ++markCount; }
    // Takes away what toolTip() adds, so toolTip() reports the requested point after the move.
    // Both must change together.
    void moveToolTip(const EnginePoint& tip, ToolPathType kind) override
    {
        const EnginePoint target{tip.x - tool.baseGeometryX - tool.offsetX, tip.y - tool.offsetY,
                                 tip.z - tool.baseGeometryZ - tool.offsetZ};
        record({target, kind, false});
    }
    void moveActiveTool(const EnginePoint& target, ToolPathType kind) override
    {
        record({target, kind, true});
    }
    void moveActiveToolRapid(const EnginePoint& target) override
    {
        record({target, ToolPathType::rapid, false});
    }
    // Goes out along Z first and then to the full position, logged as two moves. From X 26 Z 3 to
    // X 100 Z 200 it passes through X 26 Z 200.
    void retractFullyToToolChange(const EnginePoint& tc) override
    {
        record({{carrier.x, carrier.y, tc.z}, ToolPathType::rapid, true});
        record({tc, ToolPathType::rapid, true});
    }

    void selectWorkOffsetNumber(int channel, int number) override
    {
        (channel == 2 ? selectedOffset2 : selectedOffset) = number;
    }
    EnginePoint workOffset(int channel, int number) const override
    {
        return (channel == 2 ? offsets2 : offsets)[static_cast<std::size_t>(number)];
    }
    void setWorkOffset(int channel, int number, const EnginePoint& value) override
    {
        (channel == 2 ? offsets2 : offsets)[static_cast<std::size_t>(number)] = value;
    }

    // An alarm with the same code and arguments as a listed one is dropped, even if its severity,
    // key or line differs. The first one stays.
    void addAlarm(const EngineAlarm& alarm) override
    {
        for (const auto& listed : alarms)
            if (listed.code == alarm.code && listed.arguments == alarm.arguments)
                return;
        if (recording)
            alarms.push_back(alarm);
    }
    void raiseAlarm(const EngineAlarm& alarm) override { addAlarm(alarm); }

    // Gives the key followed by its arguments, so tests can check texts without a language table:
    // key "k" with tool 3 becomes "k tool=3".
    std::string translate(std::string_view key,
                          const std::vector<std::pair<std::string, std::string>>& arguments) const override
    {
        std::string text(key);
        for (const auto& [name, value] : arguments)
            text += " " + name + "=" + value;
        return text;
    }

    // The bar must hold the part length plus 5. With 3000 left and a part of 100, 2900 remain and
    // the reported length is 96. A bar that is too short gives a default result and loses nothing.
    BarReloadResult reloadBar(double, double partLength) override
    {
        if (barRemaining < 5.0 + partLength)
            return {};
        barRemaining -= partLength;
        return {true, barRemaining, partLength - 4.0};
    }

    // Looks only at logged actions, so those performed with recording off are not found.
    bool did(MachineAction action) const
    {
        for (const auto& [a, v] : actions)
            if (a == action)
                return true;
        return false;
    }

private:
    // The carrier moves even with recording off; otherwise the engine would go on seeing the old
    // position.
    void record(const Move& move)
    {
        if (recording)
            moves.push_back(move);
        carrier = move.target;
    }
};

}  // namespace dorvilex::lathe::testing
