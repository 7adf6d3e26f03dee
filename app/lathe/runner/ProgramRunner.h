#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/program/ProgramFlow.h"
#include "app/lathe/interpreter/LatheChannelState.h"
#include "app/lathe/interpreter/LatheEngineTypes.h"
#include "app/lathe/interpreter/LatheInterpreter.h"
#include "app/lathe/interpreter/LatheProgram.h"
#include "app/lathe/machine/LatheTypes.h"

namespace dorvilex::lathe {

class LatheMachine;
class LatheState;

using dialects::SubprogramFrame;

// Runs the programs of both channels block by block on the injected
// scheduler: a 1 s step in continuous mode, moves animated in 20 ms ticks.
// Channel 2 waits for channel 1's M97 P1 when both channels have programs;
// M96/M97 synchronise them afterwards. Each channel is one run record: its
// program (parsed once at load), cursor, modal state and move in flight.
class ProgramRunner : public core::ChangeNotifier, public ProfileBlockSource {
public:
    static constexpr int kStepPeriodMs = 1000;
    static constexpr std::size_t kMaxCallDepth = dialects::ProgramFlow::kMaxCallDepth;

    explicit ProgramRunner(core::Scheduler& scheduler, std::unique_ptr<LatheInterpreter> engine = {});
    ~ProgramRunner() override;

    // The machine; the runner keeps the engine's view of it.
    void attach(LatheState& lathe);
    // With an engine view of the caller's (tests record through it).
    void attach(LatheState& lathe, LatheMachine& machine);
    void setEngine(std::unique_ptr<LatheInterpreter> engine);
    const LatheInterpreter& engine() const { return *m_engine; }

    void load(const std::string& channel1Text, const std::string& channel2Text);
    void selectEngine();
    void start();
    void pause();
    void reset();
    bool resetOrPause();
    // Ends the run, running or paused, and keeps the programs: the next
    // start begins at their first line with fresh modal states.
    void rewind();
    void scheduleStep();
    void runStep();
    void setSingleBlock(bool on);
    void setOptionalStop(bool on);
    // The listing's line cursor of a channel stepped by `delta` within its
    // lines (none counts as 0); nothing while running.
    void moveLineCursor(int channel, int delta);
    // Headless runs: each step's moves are applied at once, not animated.
    void setMovesAtOnce(bool on) { m_movesAtOnce = on; }
    // Lines whose execution ended (not counting the repeats of a waiting line).
    std::int64_t executedBlocks() const { return m_executedBlocks; }
    // Rises with every load, so that views of the lines know when to read them again.
    std::uint64_t loadCount() const { return m_loads; }

    ExecutionState state() const { return m_state; }
    bool singleBlock() const { return m_singleBlock; }

    // --- per channel (1 or 2) -------------------------------------------
    const LatheProgram& program(int channel) const { return run(channel).program; }
    std::optional<int> cursor(int channel) const { return run(channel).cursor; }
    // The line to light for the operator: while a block's move plays, that
    // block (the cursor is already on the next one); else the cursor.
    std::optional<int> activeLine(int channel) const;
    bool waiting(int channel) const { return m_flow.isWaiting(channel); }
    LatheChannelState& channelState(int channel) { return run(channel).state; }
    const std::vector<SubprogramFrame>& callStack(int channel) const { return m_flow.callStack(channel); }
    bool animating(int channel) const { return run(channel).move.active; }
    int moveTicks(int channel) const { return run(channel).move.ticks; }

    bool hasStepTimer() const { return m_stepTimer != 0; }
    bool isAnimating() const { return animating(1) || animating(2) || m_w.active; }
    bool subSpindleAnimating() const { return m_w.active; }
    int subSpindleMoveTicks() const { return m_w.ticks; }

    // ProfileBlockSource
    bool hasSequenceLabel(int label, int channel) const override;
    std::vector<dialects::GCodeCommand> profileBlocks(int p, int q, int channel) const override;
    const dialects::ProgramIndex* channelProgram(int channel) const override
    {
        return &program(channel).index();
    }

    // One 20 ms tick of a channel's move or of the sub-spindle; public for the benchmark.
    void animateTick(int channel);
    void animateSubSpindleTick();

private:
    enum class LineResult { continue_, shouldStop, waiting };

    struct ChannelMove {
        core::Scheduler::TimerId timer = 0;
        Point3 from;
        Point3 to;
        ToolPathType kind = ToolPathType::rapid;
        int tick = 0;
        int ticks = 0;
        bool active = false;
        std::optional<double> cFrom;
        std::optional<double> cTo;
    };
    struct SubSpindleMove {
        core::Scheduler::TimerId timer = 0;
        double from = 0.0;
        double to = 0.0;
        int tick = 0;
        int ticks = 0;
        bool active = false;
    };
    // One channel's run.
    struct ChannelRun {
        explicit ChannelRun(int n) : number(n), state(n) {}
        int number;
        LatheProgram program;
        std::optional<int> cursor;
        LatheChannelState state;
        // The executing line's block; reused so that a step allocates nothing,
        // and kept while its line runs again (an arc, a cycle).
        dialects::GCodeCommand block;
        std::optional<std::size_t> blockLine;
        ChannelMove move;
    };
    // How a move in flight ends: at its target (pause), or where it is (an
    // error alarm, a reset) so that the tool is not carried through the
    // material or past the obstacle that stopped it.
    enum class MoveEnd { atTarget, inPlace };
    using Capture = std::optional<std::pair<Point3, ToolPathType>>;

    ChannelRun& run(int channel) { return m_channels[channel == 2 ? 1 : 0]; }
    const ChannelRun& run(int channel) const { return m_channels[channel == 2 ? 1 : 0]; }
    ChannelRun& other(const ChannelRun& r) { return run(r.number == 2 ? 1 : 2); }

    LineResult executeLine(ChannelRun& r);
    bool runChannel(ChannelRun& r, bool& stop);
    void releaseWaitingChannels();
    // Empties the call stacks, signals and waits of a run.
    void clearRunSync();
    void handleCallRequests(ChannelRun& r);
    void applyCapturedAtOnce(const Capture& c1, const std::optional<double>& w, const Capture& c2);
    void handOver(const Capture& c1, const std::optional<double>& w, const Capture& c2);
    void startMove(ChannelRun& r, const Point3& from, const Capture& target);
    double speedFor(int channel, ToolPathType kind) const;
    bool cycleWorkInProgress(const LatheChannelState& cs) const;
    void cancelStepTimer();
    void finishMoves(MoveEnd end);
    void cancelMove(ChannelRun& r, MoveEnd end);
    void cancelSubSpindleMove(MoveEnd end);
    // One guarded move of a channel's tool; a threading cycle's moves keep the
    // stock to the thread passes, and its cut so far follows the tool when
    // the move is animated.
    void guardedMove(ChannelRun& r, const Point3& p, ToolPathType kind, bool cutThreadSoFar);
    void moveChannel(ChannelRun& r, const Point3& p) { guardedMove(r, p, r.move.kind, true); }
    void moveAtOnce(ChannelRun& r, const Capture& c);
    void applyThreadProgress(const Point3& p, LatheChannelState& cs);
    void applyConstantSurfaceSpeed(const ChannelRun& r, const Point3& p);
    void continueAfterMove();
    void stopOnAlarm();
    // Through the attached machine's services; none before attach.
    void breadcrumb(std::string_view action) const;

    core::Scheduler& m_scheduler;
    std::unique_ptr<LatheInterpreter> m_engine;
    // The dialect the engine was chosen for: a stand-in engine may report
    // another dialect than the one it was made for.
    EngineDialect m_engineDialect = EngineDialect::fanuc;
    LatheState* m_lathe = nullptr;
    LatheMachine* m_machine = nullptr;
    std::unique_ptr<LatheMachine> m_ownedMachine;
    ExecutionState m_state = ExecutionState::idle;
    core::Scheduler::TimerId m_stepTimer = 0;
    bool m_singleBlock = false;
    bool m_movesAtOnce = false;
    std::int64_t m_executedBlocks = 0;
    std::uint64_t m_loads = 0;
    std::array<ChannelRun, 2> m_channels{ChannelRun(1), ChannelRun(2)};
    // Call stacks (one per channel: a channel's M99 returns into its own
    // program), signals and waits.
    dialects::ProgramFlow m_flow{2};
    SubSpindleMove m_w;
};

}  // namespace dorvilex::lathe
