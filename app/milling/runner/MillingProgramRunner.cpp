#include "app/milling/runner/MillingProgramRunner.h"

#include "app/milling/interpreter/MillingVexmorInterpreter.h"
#include "app/milling/interpreter/ProgramNumber.h"
#include "app/milling/stock/MillingStockCutter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling {

namespace {

double length(const MillingMotionSegment& s)
{
    return std::sqrt((s.x - s.startX) * (s.x - s.startX) + (s.y - s.startY) * (s.y - s.startY)
                     + (s.z - s.startZ) * (s.z - s.startZ));
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

MillingProgramRunner::MillingProgramRunner(core::Scheduler& scheduler,
                                           std::unique_ptr<MillingInterpreter> engine)
    : m_scheduler(&scheduler),
      m_engine(engine ? std::move(engine) : std::make_unique<MillingVexmorInterpreter>()),
      m_block(m_engine->newCommand()),
      m_lookAheadBlock(m_engine->newCommand())
{
}

MillingProgramRunner::~MillingProgramRunner() { dispose(); }

void MillingProgramRunner::dispose()
{
    cancelRunTimer();
    cancelMotionTicker();
    if (m_toolChangeTimer) {
        m_scheduler->cancel(m_toolChangeTimer);
        m_toolChangeTimer = 0;
    }
}

void MillingProgramRunner::attach(MillingState& machine)
{
    m_machine = &machine;
    m_port = std::make_unique<MillingStateMachine>(machine);
    if (!m_ownStock)
        m_stock = std::make_unique<MillingStockCutter>(machine);
    m_port->onAlarm = [this](const MillingEngineAlarm& engine, const MillingAlarm& record) {
        if (onAlarm)
            onAlarm(record, engine.programLine ? std::optional<int>(textLineOf(*engine.programLine - 1))
                                               : std::nullopt);
    };
}

void MillingProgramRunner::setStock(std::unique_ptr<MillingStockPort> stock)
{
    m_ownStock = stock != nullptr;
    if (stock)
        m_stock = std::move(stock);
    else
        m_stock = m_machine ? std::make_unique<MillingStockCutter>(*m_machine) : nullptr;
}

void MillingProgramRunner::setInterpreter(std::unique_ptr<MillingInterpreter> engine)
{
    if (!engine)
        return;
    m_engine = std::move(engine);
    m_block = m_engine->newCommand();
    m_lookAheadBlock = m_engine->newCommand();
}

int MillingProgramRunner::textLineOf(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_textLines.size()))
        return index + 1;
    return m_textLines[static_cast<std::size_t>(index)];
}

int MillingProgramRunner::activeLine() const
{
    const bool playing = pendingSegmentCount() > 0 || m_rotary || m_awaitingToolChange || m_dwellUntil
                         || m_modal.dwellMs > 0 || m_endAfterMotion;
    if (playing && m_modal.lineIndex >= 0 && m_modal.lineIndex < static_cast<int>(m_lines.size())
        && m_state != cnc::ExecutionState::idle)
        return m_modal.lineIndex;
    return m_cursor;
}

std::optional<int> MillingProgramRunner::currentTextLine() const
{
    if (m_modal.lineIndex < 0)
        return std::nullopt;
    return textLineOf(m_modal.lineIndex);
}

void MillingProgramRunner::logLine(std::string_view line)
{
    if (log)
        log(line);
}

void MillingProgramRunner::breadcrumb(std::string_view action)
{
    if (m_machine)
        m_machine->services().breadcrumb(action);
}

SpindleLoadInputs MillingProgramRunner::loadInputs() const
{
    const MillingSpindleState& s = m_machine->spindle();
    const MillingMachineConfig& c = m_machine->machineConfig();
    return {s.running(), s.effectiveSpeed(), c.maxSpindleRpm, c.spindlePowerKw,
            m_machine->workpiece().material};
}

bool MillingProgramRunner::load(std::string_view text)
{
    if (m_state == cnc::ExecutionState::running)
        return false;
    m_text.assign(text);
    m_lines.clear();
    m_textLines.clear();
    // Sized once: growing by doubling would hold two copies of the tables at the peak.
    const auto lineCount = static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
    m_lines.reserve(lineCount);
    m_textLines.reserve(lineCount);
    std::string_view rest = m_text;
    int number = 0;
    while (true) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        ++number;
        if (!trimmed(line).empty()) {
            if (line.back() == '\r')
                line.remove_suffix(1);
            m_lines.push_back(line);
            m_textLines.push_back(number);
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    m_cursor = 0;
    m_modal.reset();
    m_head = 0;
    m_calls.clear();
    m_engine->reset();
    m_programEnds = 0;
    m_endAfterMotion = false;
    m_state = cnc::ExecutionState::loaded;
    notifyListeners();
    return true;
}

void MillingProgramRunner::cancelRunTimer()
{
    if (m_runTimer) {
        m_scheduler->cancel(m_runTimer);
        m_runTimer = 0;
    }
}

void MillingProgramRunner::cancelMotionTicker()
{
    if (m_motionTicker) {
        m_scheduler->cancel(m_motionTicker);
        m_motionTicker = 0;
    }
}

bool MillingProgramRunner::checkMainPower()
{
    if (!m_machine || m_machine->mainPowerOn())
        return true;
    m_machine->machineStatus().raiseAlarm(
        MillingAlarm::error("SV0420", m_machine->services().text("fresa.al_mainPowerOff")));
    return false;
}

void MillingProgramRunner::start()
{
    if (m_state != cnc::ExecutionState::loaded && m_state != cnc::ExecutionState::paused)
        return;
    if (!checkMainPower())
        return;
    breadcrumb("program.start");
    if (m_machine) {
        if (m_state == cnc::ExecutionState::loaded)
            m_machine->machineStatus().startCycleTimer();
        else
            m_machine->machineStatus().resumeCycleTimer();
    }
    m_state = cnc::ExecutionState::running;
    if (m_machine)
        m_machine->machineStatus().setCycleActive();
    cancelMotionTicker();
    notifyListeners();
    cancelRunTimer();
    m_runTimer = m_scheduler->repeating(core::Milliseconds(kTickMs), [this] { tick(); });
    logLine("▶️  Esecuzione avviata (" + std::to_string(m_lines.size()) + " righe)");
}

void MillingProgramRunner::pause()
{
    if (m_state != cnc::ExecutionState::running)
        return;
    breadcrumb("program.pause");
    cancelRunTimer();
    m_state = cnc::ExecutionState::paused;
    if (m_machine) {
        m_machine->machineStatus().stopCycleTimer();
        m_machine->machineStatus().clearCycleActive();
        m_load.reset(loadInputs(), m_machine->machineStatus());
    }
    notifyListeners();
    logLine("⏸ Esecuzione in pausa alla riga " + std::to_string(m_cursor));
}

void MillingProgramRunner::clearMotion()
{
    m_modal.pendingMotions.clear();
    m_head = 0;
    m_speed = 0.0;
    m_travelBudget = 0.0;
}

void MillingProgramRunner::moveCursor(int delta)
{
    if (m_state == cnc::ExecutionState::running || m_lines.empty())
        return;
    m_cursor = std::clamp(m_cursor + delta, 0, static_cast<int>(m_lines.size()) - 1);
    notifyListeners();
}

void MillingProgramRunner::jogCutMove(const Point3& from, const Point3& to)
{
    if (!m_machine || m_state == cnc::ExecutionState::running)
        return;
    MillingMotionSegment seg;
    seg.cutting = m_machine->isToolInsideStock(to.x, to.y, to.z);
    seg.startX = from.x;
    seg.startY = from.y;
    seg.startZ = from.z;
    seg.type = MillingToolPathType::feed;
    seg.x = to.x;
    seg.y = to.y;
    seg.z = to.z;
    m_modal.pendingMotions.push_back(seg);
    for (std::size_t n = 0; n < kFlushLimit && pendingSegmentCount() > 0; ++n)
        completeSegment();
    if (pendingSegmentCount() == 0)
        clearMotion();
    notifyListeners();
}

void MillingProgramRunner::stop()
{
    cancelToolChange();
    cancelRunTimer();
    clearMotion();
    finishRotaryMove();
    m_cursor = 0;
    if (m_stock)
        m_stock->restartCutMarks();
    m_endAfterMotion = false;
    m_state = cnc::ExecutionState::loaded;
    m_dwellUntil.reset();
    cancelMotionTicker();
    m_modal.reset();
    m_calls.clear();
    if (m_machine) {
        m_machine->machineStatus().stopCycleTimer();
        m_machine->machineStatus().clearCycleActive();
        m_machine->spindle().stop();
        m_load.reset(loadInputs(), m_machine->machineStatus());
        m_machine->coolant().allOff();
    }
    notifyListeners();
    logLine("⏹ Esecuzione fermata");
}

void MillingProgramRunner::reset()
{
    breadcrumb("program.reset");
    cancelToolChange();
    cancelRunTimer();
    clearMotion();
    finishRotaryMove();
    if (m_stock)
        m_stock->restartCutMarks();
    m_endAfterMotion = false;
    m_lines.clear();
    m_textLines.clear();
    m_text.clear();
    m_cursor = 0;
    m_modal.reset();
    m_calls.clear();
    m_state = cnc::ExecutionState::idle;
    notifyListeners();
    logLine("🔄 Reset executor");
}

void MillingProgramRunner::tick()
{
    if (m_state != cnc::ExecutionState::running) {
        cancelRunTimer();
        return;
    }
    if (m_machine) {
        m_machine->machineStatus().tickCycleTimer();
        m_load.update(loadInputs(), kTickS, m_machine->machineStatus());
    }
    if (pendingSegmentCount() > 0 || m_rotary) {
        advanceMotion();
        if (pendingSegmentCount() == 0 && !m_rotary) {
            if (m_endAfterMotion) {
                stopAfterBlock();
                notifyListeners();
            } else if (m_singleBlock) {
                pause();
            }
        }
        return;
    }
    if (m_endAfterMotion) {
        stopAfterBlock();
        notifyListeners();
        return;
    }
    if (m_modal.dwellMs > 0) {
        m_dwellUntil = m_scheduler->monotonicMs() + std::llround(m_modal.dwellMs);
        m_modal.dwellMs = 0;
    }
    if (m_dwellUntil) {
        if (m_scheduler->monotonicMs() < *m_dwellUntil)
            return;
        m_dwellUntil.reset();
    }
    if (!m_awaitingToolChange) {
        stepLine();
        takeRotaryMove();
        if (m_state == cnc::ExecutionState::running && m_singleBlock && pendingSegmentCount() == 0
            && !m_rotary)
            pause();
    } else if (!m_toolChangeStarted) {
        beginToolChange();
    }
}

void MillingProgramRunner::stepLine()
{
    if (!m_machine)
        return;
    if (m_cursor >= static_cast<int>(m_lines.size())) {
        completeProgram();
        return;
    }
    if (m_machine->machineStatus().hasErrorAlarm()) {
        cancelRunTimer();
        m_state = cnc::ExecutionState::paused;
        notifyListeners();
        return;
    }
    // The queue is empty here: its storage is reused from the front.
    m_modal.pendingMotions.clear();
    m_head = 0;
    m_modal.lineIndex = m_cursor;
    m_lookAheadBase = m_cursor + 1;
    m_engine->parseInto(lineWithLocals(static_cast<std::size_t>(m_cursor), m_localsLine), *m_block);
    const MillingInterpreterResult result = m_engine->step(*m_block, *m_port, m_modal, this);
    ++m_executedBlocks;
    applyResult(result);
    if (m_modal.subprogramCall) {
        const int number = *m_modal.subprogramCall;
        const int repeats = m_modal.subprogramRepeats.value_or(1);
        std::optional<MacroLocals> locals = std::move(m_modal.macroArguments);
        m_modal.subprogramCall.reset();
        m_modal.subprogramRepeats.reset();
        m_modal.macroArguments.reset();
        callSubprogram(number, repeats, std::move(locals));
        return;
    }
    if (m_modal.subprogramReturn) {
        m_modal.subprogramReturn = false;
        returnFromSubprogram();
        return;
    }
    m_machine->machineStatus().tickCycleTimer();
    if (m_modal.gotoLine) {
        m_cursor = std::clamp(*m_modal.gotoLine, 0, static_cast<int>(m_lines.size()));
        m_modal.gotoLine.reset();
    } else if (!(m_state == cnc::ExecutionState::loaded && m_cursor == 0) && !m_endAfterMotion
               && !m_machine->machineStatus().hasErrorAlarm()) {
        // A block the machine refused stays the current line, where the alarm points.
        ++m_cursor;
    }
    notifyListeners();
}

void MillingProgramRunner::applyResult(MillingInterpreterResult result)
{
    if (result == MillingInterpreterResult::shouldStop) {
        if (m_modal.programEnd && m_state == cnc::ExecutionState::running
            && (pendingSegmentCount() > 0 || m_modal.pendingRotaryMove)) {
            // The end block's own move is played first; the tick ends the run after it.
            m_modal.programEnd = false;
            m_endAfterMotion = true;
            return;
        }
        stopAfterBlock();
    } else if (result == MillingInterpreterResult::waiting) {
        if (m_modal.toolChangeRequest) {
            m_awaitingToolChange = true;
            m_toolChangeStarted = false;
            m_toolChangeFromPage = false;
        }
    }
}

void MillingProgramRunner::stopAfterBlock()
{
    cancelRunTimer();
    if (m_machine) {
        m_machine->machineStatus().stopCycleTimer();
        m_load.reset(loadInputs(), m_machine->machineStatus());
    }
    if (!m_modal.programEnd && !m_endAfterMotion) {
        m_state = cnc::ExecutionState::paused;
    } else {
        breadcrumb("program.end");
        m_modal.programEnd = false;
        m_endAfterMotion = false;
        ++m_programEnds;
        m_cursor = 0;
        m_state = m_lines.empty() ? cnc::ExecutionState::idle : cnc::ExecutionState::loaded;
    }
    if (m_machine)
        m_machine->machineStatus().clearCycleActive();
}

std::string_view MillingProgramRunner::lineWithLocals(std::size_t index, std::string& buffer) const
{
    const std::string_view line = m_lines[index];
    if (m_calls.empty())
        return line;
    for (auto frame = m_calls.rbegin(); frame != m_calls.rend(); ++frame)
        if (frame->locals)
            return substituteMacroLocals(line, *frame->locals, buffer) ? std::string_view(buffer) : line;
    return line;
}

void MillingProgramRunner::callSubprogram(int number, int repeats, std::optional<MacroLocals> locals)
{
    MillingMachineStatus& status = m_machine->machineStatus();
    if (m_calls.size() >= kMaxCallDepth) {
        status.raiseAlarm(MillingAlarm::error(
            "SW0030", m_machine->services().text("fresa.pe_nestingTooDeep",
                                                 {{"_maxCallDepth", std::to_string(kMaxCallDepth)}})));
        if (onAlarm)
            onAlarm(status.alarms().back(), currentTextLine());
        return;
    }
    // Numbers compare as numbers: P100 finds O0100, never O1000.
    std::optional<int> found;
    for (std::size_t i = 0; i < m_lines.size() && !found; ++i)
        if (programNumberOf(m_lines[i]) == number)
            found = static_cast<int>(i);
    if (!found) {
        status.raiseAlarm(MillingAlarm::error(
            "PS0014", m_machine->services().text("fresa.pe_subprogramMissing",
                                                 {{"programNumber", std::to_string(number)}})));
        if (onAlarm)
            onAlarm(status.alarms().back(), currentTextLine());
        return;
    }
    const bool macro = locals.has_value();
    m_calls.push_back({repeats, m_cursor + 1, std::move(locals)});
    m_cursor = *found;
    std::string line = macro ? "📂 G65" : "📂 M98";
    line += " — chiamata O" + std::to_string(number) + " (rep: " + std::to_string(repeats) + ")";
    logLine(line);
}

void MillingProgramRunner::returnFromSubprogram()
{
    if (m_calls.empty()) {
        m_cursor = 0;
        return;
    }
    MillingCallFrame& top = m_calls.back();
    if (top.repeatsLeft < 2) {
        const int back = top.returnLine;
        m_calls.pop_back();
        m_cursor = back;
        logLine("📂 M99 — ritorno al chiamante (riga " + std::to_string(back) + ")");
        return;
    }
    --top.repeatsLeft;
    for (int i = m_cursor; i >= 0; --i) {
        if (programNumberOf(m_lines[static_cast<std::size_t>(i)])) {
            m_cursor = i + 1;
            return;
        }
    }
}

void MillingProgramRunner::completeProgram()
{
    cancelRunTimer();
    m_state = cnc::ExecutionState::completed;
    if (m_machine) {
        m_machine->machineStatus().clearCycleActive();
        m_machine->machineStatus().clearCycleTimer();
    }
    notifyListeners();
    logLine("✅ Programma completato");
}

const dialects::MillingGCodeCommand* MillingProgramRunner::blockAt(int k)
{
    if (k < 1 || m_lookAheadBase < 0)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(m_lookAheadBase) + static_cast<std::size_t>(k - 1);
    if (index >= m_lines.size())
        return nullptr;
    m_engine->parseInto(lineWithLocals(index, m_lookAheadLocalsLine), *m_lookAheadBlock);
    return m_lookAheadBlock.get();
}

void MillingProgramRunner::runMdi(std::string_view text)
{
    if (!m_machine || trimmed(text).empty())
        return;
    breadcrumb("program.mdi");
    // Pieces already run leave the front so that the block appends after the live ones.
    if (m_head > 0) {
        m_modal.pendingMotions.erase(m_modal.pendingMotions.begin(),
                                     m_modal.pendingMotions.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    m_engine->parseInto(text, *m_block);
    m_modal.lineIndex = -1;
    m_lookAheadBase = -1;
    applyResult(m_engine->step(*m_block, *m_port, m_modal, nullptr));
    takeRotaryMove();
    if (m_state != cnc::ExecutionState::running) {
        if (m_awaitingToolChange && !m_animator) {
            flushMotion();
            if (!m_toolChangeStarted)
                beginToolChange();
        } else if (pendingSegmentCount() > 0 || m_rotary) {
            ensureMotionTicker();
        } else if (m_awaitingToolChange && !m_toolChangeStarted) {
            beginToolChange();
        }
    }
    notifyListeners();
    logLine("🖊 MDI: " + std::string(text));
}

// --- tool change ------------------------------------------------------------

void MillingProgramRunner::beginToolChange()
{
    if (!m_modal.toolChangeRequest) {
        m_awaitingToolChange = false;
        m_toolChangeFromPage = false;
        return;
    }
    m_toolChangeStarted = true;
    const MillingToolChangeRequest request = *m_modal.toolChangeRequest;
    if (m_toolChangePocket < 1 && m_machine)
        m_toolChangePocket = m_machine->toolManager().pocketForTool(request.toTool);
    if (!m_animator) {
        finishToolChange();
        return;
    }
    m_animator(request.fromTool, request.toTool, m_toolChangePocket);
    if (m_toolChangeTimer)
        m_scheduler->cancel(m_toolChangeTimer);
    m_toolChangeTimer = m_scheduler->singleShot(core::Milliseconds(kToolChangeFallbackMs), [this] {
        m_toolChangeTimer = 0;
        finishToolChange();
    });
}

void MillingProgramRunner::requestToolFromPage(int n)
{
    if (!m_machine || m_state == cnc::ExecutionState::running || m_awaitingToolChange)
        return;
    MillingToolManager& tools = m_machine->toolManager();
    const int spindleTool = tools.activeToolNumber();
    if (n == spindleTool)
        return;
    tools.prepareTool(n);
    // Pieces already run leave the front so that the retract follows the live ones.
    if (m_head > 0) {
        m_modal.pendingMotions.erase(m_modal.pendingMotions.begin(),
                                     m_modal.pendingMotions.begin() + static_cast<std::ptrdiff_t>(m_head));
        m_head = 0;
    }
    const ToolPose pose = m_machine->toolPosition();
    const double travelZ = m_machine->machineConfig().travelZ;
    const int count = std::max(1, static_cast<int>(std::ceil(std::abs(travelZ - pose.z) / 4.0)));
    for (int k = 1; k <= count; ++k)
        m_modal.pendingMotions.push_back(
            {false, pose.x, pose.y, pose.z + (k - 1) * (travelZ - pose.z) / count, MillingToolPathType::rapid,
             pose.x, pose.y, pose.z + k * (travelZ - pose.z) / count});
    m_machine->axes().moveTo(travelZ);
    m_modal.toolChangeRequest = MillingToolChangeRequest{spindleTool, n};
    m_awaitingToolChange = true;
    m_toolChangeStarted = false;
    m_toolChangeFromPage = true;
    if (!m_animator) {
        flushMotion();
        beginToolChange();
    } else if (pendingSegmentCount() > 0) {
        ensureMotionTicker();
    } else {
        beginToolChange();
    }
    notifyListeners();
}

void MillingProgramRunner::requestPocketFromPage(int pocket)
{
    if (!m_machine || m_state == cnc::ExecutionState::running || m_awaitingToolChange)
        return;
    const auto& pockets = m_machine->toolManager().pockets();
    const int n = pocket >= 1 && pocket <= MillingToolManager::kPocketCount
                      ? pockets[static_cast<std::size_t>(pocket)]
                      : 0;
    // A refused request must not leave its pocket to the program's next M6.
    if (n == m_machine->toolManager().activeToolNumber())
        return;
    m_toolChangePocket = pocket;
    requestToolFromPage(n);
}

void MillingProgramRunner::onToolChangeDone()
{
    if (m_awaitingToolChange)
        finishToolChange();
}

void MillingProgramRunner::finishToolChange()
{
    if (m_toolChangeTimer) {
        m_scheduler->cancel(m_toolChangeTimer);
        m_toolChangeTimer = 0;
    }
    if (m_machine)
        m_machine->toolManager().loadPendingTool(
            m_toolChangePocket >= 1 ? std::optional<int>(m_toolChangePocket) : std::nullopt);
    m_toolChangePocket = 0;
    m_modal.toolChangeRequest.reset();
    m_awaitingToolChange = false;
    m_toolChangeStarted = false;
    m_toolChangeFromPage = false;
    notifyListeners();
}

void MillingProgramRunner::cancelToolChange()
{
    if (m_toolChangeTimer) {
        m_scheduler->cancel(m_toolChangeTimer);
        m_toolChangeTimer = 0;
    }
    m_toolChangePocket = 0;
    m_awaitingToolChange = false;
    m_toolChangeStarted = false;
    m_toolChangeFromPage = false;
    m_modal.toolChangeRequest.reset();
}

// --- motion -----------------------------------------------------------------

void MillingProgramRunner::takeRotaryMove()
{
    if (!m_modal.pendingRotaryMove)
        return;
    m_rotary = m_modal.pendingRotaryMove;
    m_rotaryProgress = 0.0;
    m_modal.pendingRotaryMove.reset();
}

void MillingProgramRunner::finishRotaryMove()
{
    if (!m_rotary)
        return;
    if (m_machine)
        m_machine->setRotaryAngles(m_rotary->endA, m_rotary->endB);
    m_rotary.reset();
}

void MillingProgramRunner::advanceRotary()
{
    if (!m_rotary || !m_machine)
        return;
    const MillingRotaryMove& move = *m_rotary;
    const double span = std::max(std::abs(move.endA - move.startA), std::abs(move.endB - move.startB));
    if (span < 1e-9) {
        finishRotaryMove();
        return;
    }
    const MillingSpindleState& spindle = m_machine->spindle();
    double rate = 0.0;
    if (!move.rapid && !m_modal.dryRun) {
        double feed = spindle.feedRate() * spindle.feedOverride() / 100.0;
        if (feed <= 0)
            feed = 300.0;
        rate = std::max(feed / 60.0, 5.0);
    } else {
        rate = spindle.rapidOverride() / 100.0 * 60.0;
        // At 0 % the move would never end: the feed branch's floor holds.
        rate = std::max(rate, 5.0);
    }
    m_rotaryProgress = std::min(1.0, m_rotaryProgress + rate * kTickS / span);
    m_machine->setRotaryAngles(move.startA + (move.endA - move.startA) * m_rotaryProgress,
                               move.startB + (move.endB - move.startB) * m_rotaryProgress);
    if (m_rotaryProgress >= 1.0)
        m_rotary.reset();
}

void MillingProgramRunner::advanceMotion()
{
    advanceRotary();
    if (pendingSegmentCount() == 0) {
        m_speed = 0.0;
        m_travelBudget = 0.0;
        return;
    }
    const MillingMotionSegment& first = m_modal.pendingMotions[m_head];
    const bool rapid = first.type == MillingToolPathType::rapid || m_modal.dryRun;
    double target = 0.0;
    if (rapid) {
        const double rate = m_machine ? m_machine->machineConfig().rapidRate : 15000.0;
        const double override = m_machine ? m_machine->spindle().rapidOverride() : 100.0;
        target = rate * override / 100.0;
    } else {
        target = m_machine ? m_machine->spindle().feedRate() * m_machine->spindle().feedOverride() / 100.0
                           : 300.0;
        if (target <= 0)
            target = 300.0;
    }
    target = std::max(target / 60.0, 1.0);
    const double acceleration = rapid ? 2500.0 : 1500.0;
    double remaining = 0.0;
    for (std::size_t i = m_head; i < m_modal.pendingMotions.size() && remaining <= 1e6; ++i)
        remaining += length(m_modal.pendingMotions[i]);
    const double braking = std::max(std::sqrt(2.0 * acceleration * remaining), 8.0);
    target = std::min(target, braking);
    if (m_speed < target)
        target = std::min(target, m_speed + acceleration * kTickS);
    m_speed = target;
    m_travelBudget += m_speed * kTickS;

    for (int n = 0; n < kSegmentsPerTick && pendingSegmentCount() > 0; ++n) {
        const double len = length(m_modal.pendingMotions[m_head]);
        if (m_travelBudget < len && len > 1e-6)
            break;
        m_travelBudget -= len;
        completeSegment();
    }
    if (pendingSegmentCount() == 0) {
        m_modal.pendingMotions.clear();
        m_head = 0;
        m_travelBudget = 0.0;
        m_speed = 0.0;
        return;
    }
    const MillingMotionSegment& s = m_modal.pendingMotions[m_head];
    const double len = length(s);
    if (len > 1e-6 && m_travelBudget > 0 && m_machine) {
        const double f = std::clamp(m_travelBudget / len, 0.0, 1.0);
        m_machine->setToolPosition(s.startX + (s.x - s.startX) * f, s.startY + (s.y - s.startY) * f,
                                   s.startZ + (s.z - s.startZ) * f);
    }
}

void MillingProgramRunner::flushMotion()
{
    for (std::size_t n = 0; n < kFlushLimit && pendingSegmentCount() > 0;) {
        // A straight feed's pieces are cut in one sweep when the stock can:
        // the same cells, checks, marks and path, once per move.
        if (const std::size_t run = levelRunLength(kFlushLimit - n); run >= 2 && completeLevelRun(run)) {
            n += run;
            continue;
        }
        // Pieces out of the material pass at once; when one of them is
        // refused they go one by one up to it, never tried again as a run.
        if (const std::size_t run = airRunLength(kFlushLimit - n); run >= 2) {
            if (!completeAirRun(run))
                for (std::size_t k = 0; k < run && pendingSegmentCount() > 0; ++k)
                    completeSegment();
            n += run;
            continue;
        }
        completeSegment();
        ++n;
    }
    clearMotion();
    takeRotaryMove();
    finishRotaryMove();
}

void MillingProgramRunner::ensureMotionTicker()
{
    if (m_motionTicker || m_state == cnc::ExecutionState::running)
        return;
    m_motionTicker = m_scheduler->repeating(core::Milliseconds(kTickMs), [this] {
        if (m_state == cnc::ExecutionState::running || (pendingSegmentCount() == 0 && !m_rotary)) {
            cancelMotionTicker();
            if (m_awaitingToolChange && !m_toolChangeStarted && m_state != cnc::ExecutionState::running)
                beginToolChange();
        } else {
            advanceMotion();
            if (m_machine)
                m_load.update(loadInputs(), kTickS, m_machine->machineStatus());
        }
        notifyListeners();
    });
}

bool MillingProgramRunner::referenceReturn()
{
    if (!m_machine || m_state == cnc::ExecutionState::running)
        return false;
    clearMotion();
    const Point3 home = m_machine->homePosition();
    const ToolPose pose = m_machine->toolPosition();
    auto leg = [this](Point3 from, Point3 to) {
        const double d = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y)
                                   + (to.z - from.z) * (to.z - from.z));
        if (d < 0.001)
            return;
        const int n = std::max(1, static_cast<int>(std::ceil(d / 4.0)));
        for (int i = 0; i < n; ++i) {
            const double t0 = static_cast<double>(i) / n;
            const double t1 = static_cast<double>(i + 1) / n;
            m_modal.pendingMotions.push_back({false, from.x + (to.x - from.x) * t0,
                                              from.y + (to.y - from.y) * t0, from.z + (to.z - from.z) * t0,
                                              MillingToolPathType::rapid, from.x + (to.x - from.x) * t1,
                                              from.y + (to.y - from.y) * t1, from.z + (to.z - from.z) * t1});
        }
    };
    const Point3 start{pose.x, pose.y, pose.z};
    const Point3 up{pose.x, pose.y, home.z};
    leg(start, up);
    leg(up, home);
    if (pose.a != 0.0 || pose.b != 0.0) {
        m_rotary = MillingRotaryMove{pose.a, 0.0, pose.b, 0.0, true};
        m_rotaryProgress = 0.0;
    }
    m_machine->homeAxes();
    ensureMotionTicker();
    notifyListeners();
    return true;
}

void MillingProgramRunner::raiseRunAlarm(const MillingAlarm& alarm)
{
    if (!m_machine)
        return;
    m_machine->machineStatus().raiseAlarm(alarm);
    if (onAlarm)
        onAlarm(alarm, currentTextLine());
    if (!alarm.isError())
        return;
    clearMotion();
    // The refused move did not end the program: its block runs again on resume.
    m_endAfterMotion = false;
    if (m_state == cnc::ExecutionState::running)
        pause();
}

// --- one finished piece -----------------------------------------------------

std::size_t MillingProgramRunner::levelRunLength(std::size_t limit) const
{
    if (!m_machine || !m_stock || m_modal.dryRun || pendingSegmentCount() == 0)
        return 0;
    const std::vector<MillingMotionSegment>& pieces = m_modal.pendingMotions;
    const MillingMotionSegment& first = pieces[m_head];
    if (!first.cutting || first.type == MillingToolPathType::rapid || first.startZ != first.z)
        return 0;
    const double dx = first.x - first.startX, dy = first.y - first.startY;
    const double len2 = dx * dx + dy * dy;
    std::size_t n = 1;
    for (std::size_t i = m_head + 1; i < pieces.size() && n < limit; ++i, ++n) {
        const MillingMotionSegment& p = pieces[i];
        const MillingMotionSegment& before = pieces[i - 1];
        if (!p.cutting || p.type != first.type || p.startX != before.x || p.startY != before.y
            || p.startZ != before.z || p.z != first.z)
            break;
        // The same way as the first piece, to the rounding of the pieces'
        // interpolation: the union of their sweeps is the whole move's.
        const double ex = p.x - p.startX, ey = p.y - p.startY;
        const double cross = dx * ey - dy * ex, dot = dx * ex + dy * ey;
        if (!(dot > 0.0) || cross * cross > 1e-24 * len2 * (ex * ex + ey * ey))
            break;
    }
    return n;
}

bool MillingProgramRunner::completeLevelRun(std::size_t count)
{
    m_runPieces.clear();
    for (std::size_t i = m_head; i < m_head + count; ++i) {
        const MillingMotionSegment& seg = m_modal.pendingMotions[i];
        m_runPieces.push_back(
            {{seg.startX, seg.startY, seg.startZ}, {seg.x, seg.y, seg.z}, seg.cutting, false});
    }
    double removed = 0.0;
    if (!m_stock->cutLevelRun(m_runPieces.data(), count, removed))
        return false;
    MillingState& m = *m_machine;
    // The clock stands still while a run is completed: once is as every piece.
    m.machineStatus().accumulateWorkingTime();
    m.setLastMoveRapid(false);
    const std::span<const MillingMotionSegment> done(m_modal.pendingMotions.data() + m_head, count);
    for (const MillingMotionSegment& seg : done)
        m.placeTool(seg.x, seg.y, seg.z);
    m_head += count;
    if (onSegments)
        onSegments(done);
    m_removedVolume += removed;
    m_load.addRemovedVolume(removed);
    return true;
}

std::size_t MillingProgramRunner::airRunLength(std::size_t limit) const
{
    if (!m_machine || !m_stock || m_modal.dryRun)
        return 0;
    const std::vector<MillingMotionSegment>& pieces = m_modal.pendingMotions;
    std::size_t n = 0;
    for (std::size_t i = m_head; i < pieces.size() && n < limit && !pieces[i].cutting; ++i)
        ++n;
    return n;
}

bool MillingProgramRunner::completeAirRun(std::size_t count)
{
    m_runPieces.clear();
    for (std::size_t i = m_head; i < m_head + count; ++i) {
        const MillingMotionSegment& seg = m_modal.pendingMotions[i];
        m_runPieces.push_back({{seg.startX, seg.startY, seg.startZ},
                               {seg.x, seg.y, seg.z},
                               false,
                               seg.type == MillingToolPathType::rapid});
    }
    if (!m_stock->passAirRun(m_runPieces.data(), count))
        return false;
    MillingState& m = *m_machine;
    // The clock stands still while a run is completed: once is as every piece.
    m.machineStatus().accumulateWorkingTime();
    const std::span<const MillingMotionSegment> done(m_modal.pendingMotions.data() + m_head, count);
    for (const MillingMotionSegment& seg : done) {
        m.setLastMoveRapid(seg.type == MillingToolPathType::rapid);
        m.placeTool(seg.x, seg.y, seg.z);
    }
    m_head += count;
    if (onSegments)
        onSegments(done);
    return true;
}

void MillingProgramRunner::completeSegment()
{
    if (!m_machine || pendingSegmentCount() == 0)
        return;
    const MillingMotionSegment seg = m_modal.pendingMotions[m_head++];
    MillingState& m = *m_machine;
    const bool rapid = seg.type == MillingToolPathType::rapid;
    m.setLastMoveRapid(rapid);
    m.placeTool(seg.x, seg.y, seg.z);
    m.machineStatus().accumulateWorkingTime();
    if (onSegments)
        onSegments({&seg, 1});

    if (m_modal.dryRun || !m_stock)
        return;
    const StockCutResult cut = m_stock->cutPiece(
        {{seg.startX, seg.startY, seg.startZ}, {seg.x, seg.y, seg.z}, seg.cutting, rapid});
    if (cut.alarm) {
        raiseRunAlarm(*cut.alarm);
        return;
    }
    m_removedVolume += cut.removedVolume;
    m_load.addRemovedVolume(cut.removedVolume);
}

}  // namespace dorvilex::milling
