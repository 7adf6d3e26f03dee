#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/milling/interpreter/MillingInterpreter.h"
#include "app/milling/interpreter/MillingModalState.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStockPort.h"
#include "app/milling/runner/MillingStateMachine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {

struct MillingCallFrame {
    int repeatsLeft = 1;
    int returnLine = 0;
    // A G65 call's own local variables; an M98 call keeps its caller's.
    std::optional<MacroLocals> locals;
};

// Runs a milling program held as lines against one MillingState, one line
// per 16 ms tick of the injected scheduler: a line runs only when the motion,
// dwell and tool change of the lines before it are over. The motion queue is
// animated at ramped speeds, every finished piece is checked against the vise
// and the stock and cut into the height map.
class MillingProgramRunner : public core::ChangeNotifier, public BlockLookAhead {
public:
    static constexpr int kTickMs = 16;
    static constexpr double kTickS = 0.016;
    static constexpr std::size_t kMaxCallDepth = 8;
    static constexpr int kToolChangeFallbackMs = 8000;
    static constexpr std::size_t kFlushLimit = 100000;
    static constexpr int kSegmentsPerTick = 2000;

    explicit MillingProgramRunner(core::Scheduler& scheduler,
                                  std::unique_ptr<MillingInterpreter> engine = {});
    ~MillingProgramRunner() override;

    void attach(MillingState& machine);
    void setInterpreter(std::unique_ptr<MillingInterpreter> engine);
    // The stock every finished piece is checked against and cut into; by
    // default, from attach on, the machine's own (MillingStockCutter); none
    // goes back to it.
    void setStock(std::unique_ptr<MillingStockPort> stock);
    MillingInterpreter& interpreter() { return *m_engine; }
    // (fromTool, toTool, pocket): starts the tool-change animation on the 3D page.
    void setToolChangeAnimator(std::function<void(int, int, int)> animator)
    {
        m_animator = std::move(animator);
    }

    // The text split at line feeds, blank lines dropped; refused (false) while running.
    bool load(std::string_view text);
    void start();
    void pause();
    void stop();
    void reset();
    void runMdi(std::string_view text);
    void onToolChangeDone();
    // A tool picked on the 3D page: the machine's own change (retract to the
    // tool-change height, then the change), whatever the program's dialect;
    // nothing while running, during another change or for the spindle's tool.
    void requestToolFromPage(int n);
    // The tool held in a carousel pocket (1 … 50; another pocket asks for tool 0).
    void requestPocketFromPage(int pocket);
    void dispose();

    void setSingleBlock(bool on) { m_singleBlock = on; }
    void setDryRun(bool on) { m_modal.dryRun = on; }
    void setOptionalStop(bool on) { m_modal.optionalStop = on; }
    bool singleBlock() const { return m_singleBlock; }
    // The panel changed a switch: views that show it redraw.
    void switchesChanged() { notifyListeners(); }
    // The line cursor by `delta` lines, held to the program; not while running.
    void moveCursor(int delta);
    // A jog key's step as one feed piece from `from` to `to`, cut and checked
    // before the call returns; nothing while running or unattached.
    void jogCutMove(const Point3& from, const Point3& to);

    // One 16 ms step of the run timer.
    void tick();
    // One 16 ms step of all pending motion.
    void advanceMotion();
    // The first queued piece: placed, checked, cut and traced.
    void completeSegment();
    // Every queued piece at once (bounded), the rotary move finished.
    void flushMotion();
    bool referenceReturn();
    void ensureMotionTicker();
    // An alarm of the checks: an error drops the motion and pauses a run.
    void raiseRunAlarm(const MillingAlarm& alarm);
    bool checkMainPower();

    const dialects::MillingGCodeCommand* blockAt(int k) override;
    std::span<const std::string_view> programLines() const override { return m_lines; }
    int textLineNumber(int index) const override { return textLineOf(index); }

    cnc::ExecutionState state() const { return m_state; }
    int cursor() const { return m_cursor; }
    // The block the operator sees as running: while a block's motion, dwell
    // or tool change is still being played, that block; between blocks, the
    // cursor. The cursor itself moves on as soon as a block is read.
    int activeLine() const;
    // The program as loaded; a view, valid until the next load or reset.
    std::span<const std::string_view> lines() const { return m_lines; }
    // A program is in memory and it is not `text` (the editor's, edited since MEM).
    bool memoryDiffersFrom(std::string_view text) const
    {
        return m_state != cnc::ExecutionState::idle && m_text != text;
    }
    // 1-based line of the loaded text that program line `index` came from.
    int textLineOf(int index) const;
    const std::vector<MillingCallFrame>& callStack() const { return m_calls; }
    const MillingModalState& modal() const { return m_modal; }
    // The panel's switches and the jog keys write here too.
    MillingModalState& modal() { return m_modal; }
    std::size_t pendingSegmentCount() const { return m_modal.pendingMotions.size() - m_head; }
    const std::optional<MillingRotaryMove>& pendingRotaryMove() const { return m_rotary; }
    double speed() const { return m_speed; }
    double removedVolume() const { return m_removedVolume; }
    bool awaitingToolChange() const { return m_awaitingToolChange; }
    bool toolChangeStarted() const { return m_toolChangeStarted; }
    // The change under way is the operator's pick on the page, not a program's or an MDI block's M6.
    bool toolChangeFromPage() const { return m_toolChangeFromPage; }
    bool hasRunTimer() const { return m_runTimer != 0; }
    bool hasMotionTicker() const { return m_motionTicker != 0; }
    std::int64_t executedBlocks() const { return m_executedBlocks; }
    // Programs that reached M2 or M30 since the load.
    int programEnds() const { return m_programEnds; }

    // Told of the pieces completed, in order, each with its workpiece-frame
    // end, before their checks: one at a time, or the pieces of a run cut or
    // passed at once in one call, so that a long run costs one call, not one
    // per piece. The handler only reads them; it must not drive the runner.
    std::function<void(std::span<const MillingMotionSegment>)> onSegments;
    // Told of every alarm: code, 1-based text line (none outside a program line), text, error.
    std::function<void(const MillingAlarm&, std::optional<int> line)> onAlarm;
    // Debug-console lines of the runner.
    std::function<void(std::string_view)> log;

private:
    void stepLine();
    void applyResult(MillingInterpreterResult result);
    // A stop or the program end after the block: timers, cycle flag, state.
    void stopAfterBlock();
    void callSubprogram(int number, int repeats, std::optional<MacroLocals> locals);
    // The line at `index` with the current G65 level's variables given, in `buffer` when it changed.
    std::string_view lineWithLocals(std::size_t index, std::string& buffer) const;
    void returnFromSubprogram();
    void completeProgram();
    void beginToolChange();
    void finishToolChange();
    void cancelToolChange();
    void takeRotaryMove();
    void finishRotaryMove();
    void advanceRotary();
    void clearMotion();
    void cancelRunTimer();
    void cancelMotionTicker();
    void logLine(std::string_view line);
    void breadcrumb(std::string_view action);
    std::optional<int> currentTextLine() const;
    SpindleLoadInputs loadInputs() const;

    core::Scheduler* m_scheduler;
    std::unique_ptr<MillingInterpreter> m_engine;
    MillingState* m_machine = nullptr;
    std::unique_ptr<MillingStateMachine> m_port;
    std::function<void(int, int, int)> m_animator;

    cnc::ExecutionState m_state = cnc::ExecutionState::idle;
    // The text as loaded, once; the lines are views into it.
    std::string m_text;
    std::vector<std::string_view> m_lines;
    std::vector<int> m_textLines;
    int m_cursor = 0;
    int m_lookAheadBase = -1;
    bool m_singleBlock = false;
    MillingModalState m_modal;
    std::vector<MillingCallFrame> m_calls;
    // Of the engine's own command kind, made again with every new engine.
    std::unique_ptr<dialects::MillingGCodeCommand> m_block;
    std::unique_ptr<dialects::MillingGCodeCommand> m_lookAheadBlock;
    std::string m_localsLine, m_lookAheadLocalsLine;

    core::Scheduler::TimerId m_runTimer = 0;
    core::Scheduler::TimerId m_motionTicker = 0;
    core::Scheduler::TimerId m_toolChangeTimer = 0;
    int m_toolChangePocket = 0;
    bool m_awaitingToolChange = false;
    bool m_toolChangeStarted = false;
    bool m_toolChangeFromPage = false;
    std::optional<std::int64_t> m_dwellUntil;

    // Motion: the queue is the modal state's, consumed from m_head.
    std::size_t m_head = 0;
    double m_speed = 0.0;
    double m_travelBudget = 0.0;
    std::optional<MillingRotaryMove> m_rotary;
    double m_rotaryProgress = 0.0;
    double m_removedVolume = 0.0;
    SpindleLoadMeter m_load;
    std::unique_ptr<MillingStockPort> m_stock;
    bool m_ownStock = false;
    // The queued pieces from the first on that continue one straight feed
    // at one level (at most `limit`), and their completion in one cut.
    std::size_t levelRunLength(std::size_t limit) const;
    bool completeLevelRun(std::size_t count);
    // The queued pieces from the first on that touch no material (at most
    // `limit`), and their completion at once.
    std::size_t airRunLength(std::size_t limit) const;
    bool completeAirRun(std::size_t count);
    // Kept between runs so that gathering them allocates nothing.
    std::vector<StockPiece> m_runPieces;

    std::int64_t m_executedBlocks = 0;
    int m_programEnds = 0;
    // The program ended in a block that moves: the run ends when that move has played.
    bool m_endAfterMotion = false;
};

}  // namespace dorvilex::milling
