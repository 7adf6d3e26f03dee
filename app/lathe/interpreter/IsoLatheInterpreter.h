#pragma once

#include "app/lathe/interpreter/CannedCycles.h"
#include "app/lathe/interpreter/CornerGeometry.h"
#include "app/lathe/interpreter/LatheInterpreter.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe {

// An M98 call request: program number and repeat count (1..9999).
struct SubprogramCall {
    int program = 0;
    int repeats = 1;
    friend bool operator==(const SubprogramCall&, const SubprogramCall&) = default;
};

// M98: the call the block asks for, none without a P above 0 (then it logs
// the warning line).
std::optional<SubprogramCall> parseSubprogramCall(const dialects::GCodeCommand& block);

// The alarm builders shared by the block checks (severity warning and error).
EngineAlarm invalidParameterAlarm(std::string param, std::string detail, int line);
EngineAlarm missingParameterAlarm(std::string paramText, std::string cycle, int line);

// The ISO/FANUC-style lathe engine ("Fanuc 31i-B"). Stateless between
// calls: all modal state lives in the channel's LatheChannelState.
class IsoLatheInterpreter : public LatheInterpreter {
public:
    IsoLatheInterpreter();
    ~IsoLatheInterpreter() override;

    EngineDialect dialect() const override { return EngineDialect::fanuc; }
    std::string name() const override { return "Fanuc 31i-B"; }
    dialects::GCodeCommand parse(std::string_view line) const override;
    void parseInto(std::string_view line, dialects::GCodeCommand& out) const override;
    void reset() override {}
    InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine& machine,
                           LatheChannelState& state, int channel, ProfileBlockSource* profiles) override;

    // Replaces the canned cycles (IsoCannedCycles from construction); the
    // engine keeps a shared reference.
    void setCannedCycles(std::shared_ptr<CannedCycles> cycles) { m_cycles = std::move(cycles); }

    // Every M code of the block, in the fixed order; shouldStop for an M
    // code refused on this channel, else nothing (M00 and M01 stop the run
    // after the whole block, in `step`).
    std::optional<InterpreterResult> dispatchMCodes(const dialects::GCodeCommand& block,
                                                    LatheMachine& machine, LatheChannelState& state,
                                                    int channel);
    // Every G code of the block, in the fixed order; true when one of them
    // already did the block's motion.
    bool dispatchGCodes(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& state,
                        int channel, ProfileBlockSource* profiles);

    // The points of an arc from `start` to the machine end point (either
    // coordinate may be absent); none when the arc cannot be made. Writes
    // into `out`, reusing its capacity. I and K are read in the axis signs
    // of `channel`.
    bool arcPoints(const dialects::GCodeCommand& block, const EnginePoint& start, std::optional<double> endX,
                   std::optional<double> endZ, const LatheMachine& machine, bool clockwise,
                   std::vector<EnginePoint>& out, int channel = 1);

    // True while the channel has unfinished multi-block work (points of an
    // arc, single-pass moves, a canned cycle): the line must be called again.
    bool hasPendingWork(const LatheChannelState& state, int channel) const
    {
        return state.hasPendingWork(channel) || (m_cycles && m_cycles->isWaiting(state, channel));
    }

    // The block that runs after the executing one on the channel (comment
    // lines passed over), written into `out`; false when there is none.
    // A corner word looks at it: the corner is cut between the two moves.
    virtual bool followingBlock(const LatheChannelState& state, int channel, ProfileBlockSource* source,
                                dialects::GCodeCommand& out);

    static void reportAlarms(LatheMachine& machine, const std::vector<EngineAlarm>& alarms);
    static std::vector<EngineAlarm> checkG1Feed(const dialects::GCodeCommand& block, int line,
                                                double feedRate, const LatheMachine& machine);

private:
    InterpreterResult runBlock(const dialects::GCodeCommand& block, LatheMachine& machine,
                               LatheChannelState& state, int channel, ProfileBlockSource* profiles);
    // `corner`: where the program stands when the tool does not, after a
    // corner cut by the block before (increments and absent words count from it).
    void moveLinear(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& state,
                    ProfileBlockSource* profiles, const std::optional<EnginePoint>& corner);
    // The chamfer or rounding of the block's corner word as moves after
    // `tip`, ending on the next block's line; false (with the alarm) when
    // the corner cannot be cut.
    bool planCorner(LatheMachine& machine, LatheChannelState& state, ProfileBlockSource* profiles,
                    const EnginePoint& tip, const EnginePoint& target);
    // The machine point a linear block moves to from `base` (X and Z words
    // only: the plane of a corner).
    static EnginePoint linearTarget(const dialects::GCodeCommand& block, const EnginePoint& base,
                                    const EnginePoint& offset, double sX, double sZ, double slide,
                                    bool absolute);
    void moveLinearOnSubSpindle(const dialects::GCodeCommand& block, LatheMachine& machine,
                                LatheChannelState& state);
    void applyConstantSurfaceSpeed(LatheMachine& machine, const LatheChannelState& state, int channel,
                                   double targetX);
    void threadG32(const dialects::GCodeCommand& block, LatheMachine& machine,
                   const LatheChannelState& state);
    static void cutG32Pass(LatheMachine& machine, const EngineTool& tool, const EnginePoint& tip,
                           const EnginePoint& endTip, double lead);
    void startSinglePassCycle(const dialects::GCodeCommand& block, LatheMachine& machine,
                              LatheChannelState& state, int gNumber);
    void startThreadCycleG92(LatheMachine& machine, LatheChannelState& state, double x, double z, double r,
                             double f);
    bool runSingleCycleMoves(LatheMachine& machine, LatheChannelState& state);
    bool driveArcPoints(LatheMachine& machine, LatheChannelState& state);
    // The single-pass cycle the block runs (90, 92, 94), 0 for none.
    int selectSinglePassCycle(const dialects::GCodeCommand& block, LatheMachine& machine,
                              LatheChannelState& state);
    // False when the called station holds no tool: the alarm is raised and
    // the block goes no further.
    bool changeTool(const dialects::GCodeCommand& block, LatheMachine& machine,
                    const LatheChannelState& state, int channel);
    void referenceReturn(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& state,
                         int channel);
    void probe(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& state);
    bool moveInMachineCoordinates(const dialects::GCodeCommand& block, LatheMachine& machine,
                                  LatheChannelState& state);
    void cancelCycles(LatheChannelState& state);
    void barFeed(const dialects::GCodeCommand& block, LatheMachine& machine);
    // True when the offset was set.
    bool setWorkOffsetG10(const dialects::GCodeCommand& block, LatheMachine& machine, int channel);
    void reportUnknownCodes(const dialects::GCodeCommand& block, LatheMachine& machine,
                            const LatheChannelState& state);
    void setCycleFeed(LatheMachine& machine, int channel, double feed);

    std::shared_ptr<CannedCycles> m_cycles;
    // Reused for log lines so that stepping does not allocate once warm.
    std::string m_log;
    // The block after a corner word, and the points of a rounding.
    dialects::GCodeCommand m_following;
    std::vector<PlanePoint> m_cornerPoints;
};

}  // namespace dorvilex::lathe
