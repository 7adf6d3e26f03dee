#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/printer/machine/MarlinInterpreter.h"
#include "app/printer/machine/PrinterMachine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::printer {

enum class PrinterExecState { empty, loaded, running, paused, completed };

struct ExtrusionSegment {
    double x0, y0, z0, x1, y1, z1;
    int tool;
    double width;
    double height;
};

// The loaded program and its runner. The text is kept once and each line is
// parsed when it runs, so a program of a million lines costs its text and
// one span per line, not a block per line.
class PrinterProgram : public core::ChangeNotifier {
public:
    explicit PrinterProgram(core::Scheduler& scheduler);
    ~PrinterProgram() override;

    void load(std::string text);
    std::size_t lineCount() const { return m_lines.size(); }
    std::string_view line(std::size_t index) const;
    MarlinBlock block(std::size_t index) const { return parseMarlinLine(line(index)); }

    void attachMachine(PrinterMachine& machine);
    void detachMachine();
    void tick();
    void step();
    void applyResult(const MarlinStepResult& result, bool manual);
    // One line typed on the MDI line, run on the machine at once; false when
    // it is refused (a cycle or a move in progress, power off, E-stop) or fails.
    bool runMdi(std::string_view text);
    const std::deque<std::string>& mdiHistory() const { return m_mdiHistory; }
    // The language of the interpreter's and the MDI line's notices.
    void setTranslator(MarlinTranslator translator);
    bool cycleStart();
    void pauseOrResume();
    void reset();
    void resetMotion();

    // Moves complete in one tick and their time is added at once (the
    // headless run); off, they are animated at their feed as on screen.
    void setMovesAtOnce(bool atOnce) { m_movesAtOnce = atOnce; }
    void setSpeedFactor(double factor) { m_speedFactor = factor; }
    double speedFactor() const { return m_speedFactor; }

    PrinterExecState state() const { return m_state; }
    std::size_t currentLine() const { return m_currentLine; }
    const std::optional<std::string>& error() const { return m_error; }
    const std::optional<std::string>& notice() const { return m_notice; }
    const std::optional<PrinterMove>& activeMove() const { return m_activeMove; }
    double layerHeight() const { return m_layerHeight; }
    bool waiting() const { return m_waitNozzle || m_waitBed || m_waitHoming || m_dwellMs > 0; }
    const MarlinModalState& modal() const { return m_modal; }
    // Simulated seconds the at-once moves added beyond their ticks.
    double extraSimulatedSeconds() const { return m_extraSeconds; }

    std::vector<ExtrusionSegment>& pendingSegments() { return m_pendingSegments; }
    bool clearSegments() const { return m_clearSegments; }
    // The page sync takes the request to clear the drawn extrusions once.
    bool takeClearSegments() { return std::exchange(m_clearSegments, false); }
    // Called for each block run with its line index and result, before it is applied.
    void
    setBlockObserver(std::function<void(std::size_t, const MarlinBlock&, const MarlinStepResult&)> observer)
    {
        m_observer = std::move(observer);
    }
    // Called with each move's target and start point when it completes.
    using MoveObserver = std::function<void(const PrinterMove&, const PrinterMove& start)>;
    void setMoveObserver(MoveObserver observer) { m_moveObserver = std::move(observer); }

private:
    void onMachineChanged();
    void updateTemperatures(double dt);
    void startMove(const PrinterMove& move, bool manual);
    void advanceMove(double dt);
    void completeMove();
    void recordExtrusion(const PrinterMove& move);
    void finish();
    bool temperatureReached(double temp, double target) const;

    core::Scheduler* m_scheduler;
    PrinterMachine* m_machine = nullptr;
    core::ChangeNotifier::ListenerId m_machineListener = 0;
    MarlinModalState m_modal;
    std::optional<MarlinInterpreter> m_interpreter;
    std::string m_text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_lines;
    std::size_t m_currentLine = 0;
    PrinterExecState m_state = PrinterExecState::empty;
    std::optional<std::string> m_error;
    std::optional<std::string> m_notice;
    double m_speedFactor = 1.0;
    std::optional<PrinterMove> m_activeMove;
    double m_moveStartX = 0, m_moveStartY = 0, m_moveStartZ = 0, m_moveStartE = 0;
    double m_moveLength = 0, m_moveProgress = 0;
    bool m_manualMove = false;
    int m_dwellMs = 0;
    bool m_waitNozzle = false, m_waitBed = false, m_waitHoming = false;
    int m_waitNozzleIndex = 0;
    std::vector<ExtrusionSegment> m_pendingSegments;
    bool m_clearSegments = false;
    double m_lastSegmentX = 0, m_lastSegmentY = 0, m_lastSegmentZ = 0;
    double m_layerHeight = 0.3;
    core::Scheduler::TimerId m_tickTimer = 0;
    bool m_movesAtOnce = false;
    double m_extraSeconds = 0.0;
    std::function<void(std::size_t, const MarlinBlock&, const MarlinStepResult&)> m_observer;
    MarlinTranslator m_translator;
    std::deque<std::string> m_mdiHistory;
    MoveObserver m_moveObserver;
};

}  // namespace dorvilex::printer
