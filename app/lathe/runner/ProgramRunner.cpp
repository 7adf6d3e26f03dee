#include "app/lathe/runner/ProgramRunner.h"

#include <algorithm>
#include <exception>

#include "app/core/base/Log.h"
#include "app/dialects/iso/WordValue.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/LatheStateMachine.h"

namespace dorvilex::lathe {

namespace {

using core::debugLog;
using dialects::wordAsInt;

}  // namespace

ProgramRunner::ProgramRunner(core::Scheduler& scheduler, std::unique_ptr<LatheInterpreter> engine)
    : m_scheduler(scheduler),
      m_engine(engine ? std::move(engine) : createLatheInterpreter(EngineDialect::fanuc))
{
    m_engineDialect = m_engine->dialect();
}

ProgramRunner::~ProgramRunner()
{
    cancelStepTimer();
    for (auto id : {run(1).move.timer, run(2).move.timer, m_w.timer}) {
        if (id)
            m_scheduler.cancel(id);
    }
}

void ProgramRunner::attach(LatheState& lathe)
{
    m_ownedMachine = std::make_unique<LatheStateMachine>(lathe);
    attach(lathe, *m_ownedMachine);
}

void ProgramRunner::attach(LatheState& lathe, LatheMachine& machine)
{
    m_lathe = &lathe;
    m_machine = &machine;
}

void ProgramRunner::breadcrumb(std::string_view action) const
{
    if (m_lathe)
        m_lathe->services().breadcrumb(action);
}

void ProgramRunner::setEngine(std::unique_ptr<LatheInterpreter> engine)
{
    if (!engine)
        return;
    m_engine = std::move(engine);
    m_engineDialect = m_engine->dialect();
    notifyListeners();
}

// --- loading ---------------------------------------------------------------

void ProgramRunner::selectEngine()
{
    if (!m_lathe || !m_lathe->programDialect())
        return;
    const EngineDialect d = *m_lathe->programDialect();
    if (d == m_engineDialect)
        return;
    m_engine = createLatheInterpreter(d);
    m_engineDialect = d;
    debugLog("🔁 Motore del tornio: " + m_engine->name() + " (dialetto " + std::string(valueName(d)) + ")");
}

void ProgramRunner::load(const std::string& channel1Text, const std::string& channel2Text)
{
    breadcrumb("program.load");
    if (m_state == ExecutionState::running)
        return;
    ++m_loads;
    selectEngine();
    const bool refused = m_engine->dialect() == EngineDialect::fanuc && m_machine
                         && !checkForeignDialect(*m_machine, channel1Text);
    if (!refused) {
        const std::string* texts[] = {&channel1Text, &channel2Text};
        for (ChannelRun& r : m_channels) {
            // Parsed by the engine into one reused command: no block built and moved per line.
            r.program.assign(*texts[r.number - 1], *m_engine);
            r.blockLine.reset();
            r.cursor.reset();
            r.state.reset();
            r.state.channel = r.state.cycleChannel = r.number;
        }
        m_executedBlocks = 0;
        m_engine->reset();
        clearRunSync();
        m_state = ExecutionState::loaded;
    }
    notifyListeners();
}

void ProgramRunner::clearRunSync() { m_flow.clear(); }

// --- run control -----------------------------------------------------------

void ProgramRunner::start()
{
    if (m_state != ExecutionState::loaded && m_state != ExecutionState::paused)
        return;
    breadcrumb("program.start");
    if (m_lathe && !m_lathe->guarding.requireMainPower())
        return;
    if (m_state == ExecutionState::loaded) {
        ChannelRun& first = run(1);
        ChannelRun& second = run(2);
        if (!first.cursor)
            first.cursor = 0;
        if (m_lathe)
            m_lathe->status.startCycleClock(1);
        if (!second.program.empty()) {
            if (!second.cursor)
                second.cursor = 0;
            if (m_lathe)
                m_lathe->status.startCycleClock(2);
            if (!first.program.empty()) {
                m_flow.awaitConsent(2, 1);
                debugLog("🔄 Canale 2: in attesa consenso da CAN1 (M97 P1)");
            } else {
                debugLog("🔄 Canale 2: parte libero (CAN1 vuoto, niente consenso)");
            }
        } else {
            second.cursor.reset();
        }
    }
    m_state = ExecutionState::running;
    notifyListeners();
    scheduleStep();
}

void ProgramRunner::pause()
{
    if (m_state != ExecutionState::running)
        return;
    breadcrumb("program.pause");
    finishMoves(MoveEnd::atTarget);
    // A jog while paused is no block of the program: its alarms name no line.
    if (m_lathe) {
        m_lathe->rig(1).programLine.reset();
        m_lathe->rig(2).programLine.reset();
    }
    m_state = ExecutionState::paused;
    cancelStepTimer();
    notifyListeners();
}

void ProgramRunner::reset()
{
    finishMoves(MoveEnd::inPlace);
    cancelStepTimer();
    m_state = ExecutionState::idle;
    for (ChannelRun& r : m_channels) {
        r.cursor.reset();
        r.program.clear();
        r.blockLine.reset();
        if (m_lathe)
            m_lathe->rig(r.number).programLine.reset();
    }
    notifyListeners();
}

bool ProgramRunner::resetOrPause()
{
    breadcrumb("program.reset");
    finishMoves(MoveEnd::inPlace);
    cancelStepTimer();
    if (m_state == ExecutionState::running) {
        m_state = ExecutionState::paused;
        notifyListeners();
        return false;
    }
    for (ChannelRun& r : m_channels)
        r.cursor.reset();
    // A rewound run starts afresh: waits, signals and open calls of the run
    // that was stopped would otherwise hold the new start (channel 1 waiting
    // for a signal that is not coming, channel 2 for channel 1's consent).
    clearRunSync();
    m_state = (program(1).empty() && program(2).empty()) ? ExecutionState::idle : ExecutionState::loaded;
    notifyListeners();
    return true;
}

void ProgramRunner::rewind()
{
    breadcrumb("program.reset");
    finishMoves(MoveEnd::inPlace);
    cancelStepTimer();
    for (ChannelRun& r : m_channels) {
        r.cursor.reset();
        r.blockLine.reset();
        r.state.reset();
        if (m_lathe)
            m_lathe->rig(r.number).programLine.reset();
    }
    m_executedBlocks = 0;
    m_engine->reset();
    clearRunSync();
    m_state = (program(1).empty() && program(2).empty()) ? ExecutionState::idle : ExecutionState::loaded;
    notifyListeners();
}

void ProgramRunner::setSingleBlock(bool on)
{
    m_singleBlock = on;
    notifyListeners();
}

void ProgramRunner::setOptionalStop(bool on)
{
    run(1).state.optionalStop = on;
    notifyListeners();
}

void ProgramRunner::moveLineCursor(int channel, int delta)
{
    if (m_state == ExecutionState::running)
        return;
    ChannelRun& r = run(channel);
    const int n = static_cast<int>(r.program.size());
    if (n == 0)
        return;
    r.cursor = std::clamp(r.cursor.value_or(0) + delta, 0, n - 1);
    notifyListeners();
}

void ProgramRunner::scheduleStep()
{
    if (m_singleBlock) {
        runStep();
        return;
    }
    if (m_stepTimer)
        return;  // at most one step timer
    m_stepTimer = m_scheduler.repeating(core::Milliseconds(kStepPeriodMs), [this] { runStep(); });
}

void ProgramRunner::cancelStepTimer()
{
    if (m_stepTimer) {
        m_scheduler.cancel(m_stepTimer);
        m_stepTimer = 0;
    }
}

// --- one step --------------------------------------------------------------

bool ProgramRunner::runChannel(ChannelRun& r, bool& stop)
{
    auto& cur = r.cursor;
    const int size = static_cast<int>(r.program.size());
    bool executed = false;
    if (!m_flow.isWaiting(r.number) && cur && *cur >= 0 && *cur < size) {
        const LineResult result = executeLine(r);
        executed = true;
        if (result != LineResult::waiting)
            ++m_executedBlocks;
        if (r.state.programEnd) {
            breadcrumb("program.end");
            r.state.programEnd = false;
            cur.reset();
        } else if (result == LineResult::shouldStop) {
            // The stopping line is done: the next start runs the next one.
            stop = true;
            if (cur)
                *cur += 1;
        } else if (result != LineResult::waiting && cur) {
            *cur += 1;
        }
    }
    return !executed && (!cur || *cur >= size || *cur < 0);
}

void ProgramRunner::runStep()
{
    if (isAnimating())
        return;
    if (m_lathe && m_lathe->status.hasErrorAlarm()) {
        pause();
        notifyListeners();
        return;
    }
    if (m_lathe) {
        m_lathe->status.updateCycleTime(1);
        m_lathe->status.updateCycleTime(2);
    }
    // Most steps find neither channel waiting: nothing to release.
    if (m_flow.isWaiting(1) || m_flow.isWaiting(2))
        releaseWaitingChannels();
    // A channel without a program runs no line, so no move of its tool is
    // captured: its slot is left alone, but a tool selection still waiting
    // there is made as the capture's start would make it.
    const bool second = !run(2).program.empty();
    if (m_lathe) {
        m_lathe->captures.beginCapture(1);
        m_lathe->captures.beginSubSpindleCapture();
        if (second)
            m_lathe->captures.beginCapture(2);
        else if (m_lathe->rig(2).capture.toolOnArrival)
            m_lathe->tooling.selectWaitingTool(2);
    }

    bool stop = false;
    const bool finished1 = runChannel(run(1), stop);
    // A channel without lines has none to run: it is finished, waiting or not.
    const bool finished2 = !second || runChannel(run(2), stop);

    Capture c1, c2;
    std::optional<double> w;
    if (m_lathe) {
        m_lathe->setActiveChannel(1);
        c1 = m_lathe->captures.takeCapture(1);
        w = m_lathe->captures.takeSubSpindleCapture();
        if (second)
            c2 = m_lathe->captures.takeCapture(2);
    }

    if (m_singleBlock || stop) {
        applyCapturedAtOnce(c1, w, c2);
        // pause() acts only while running; a single-block step ends paused too.
        if (m_state == ExecutionState::running)
            pause();
        notifyListeners();
        return;
    }
    if (finished1 && finished2) {
        applyCapturedAtOnce(c1, w, c2);
        cancelStepTimer();
        m_state = ExecutionState::completed;
        run(1).cursor.reset();
        run(2).cursor.reset();
        if (m_lathe) {
            m_lathe->rig(1).programLine.reset();
            m_lathe->rig(2).programLine.reset();
        }
        notifyListeners();
        return;
    }
    if (m_movesAtOnce) {
        applyCapturedAtOnce(c1, w, c2);
        notifyListeners();
        return;
    }
    handOver(c1, w, c2);
}

std::optional<int> ProgramRunner::activeLine(int channel) const
{
    const ChannelRun& r = run(channel);
    const int line = r.state.lineIndex;
    if (r.move.active && m_state != ExecutionState::idle && line >= 0
        && line < static_cast<int>(r.program.size()))
        return line;
    return r.cursor;
}

void ProgramRunner::applyCapturedAtOnce(const Capture& c1, const std::optional<double>& w, const Capture& c2)
{
    if (!m_lathe)
        return;
    moveAtOnce(run(1), c1);
    if (w)
        m_lathe->subSlide.setSubSpindleZ(*w);
    moveAtOnce(run(2), c2);
}

ProgramRunner::LineResult ProgramRunner::executeLine(ChannelRun& r)
{
    if (!m_lathe || !m_machine)
        return LineResult::continue_;
    const int channel = r.number;
    m_lathe->setActiveChannel(channel);
    LatheChannelState& cs = r.state;
    cs.channel = channel;
    const auto line = static_cast<std::size_t>(*r.cursor);
    // Alarms name the line as the editor numbers it, blank lines counted;
    // a move of this block that fails names it too.
    const int lineNumber = r.program.index().textLineNumber(line);
    m_lathe->rig(channel).programLine = lineNumber;
    if (r.blockLine != line) {
        r.program.blockInto(line, r.block);
        r.blockLine = line;
    }
    const dialects::GCodeCommand& cmd = r.block;
    if (cmd.type == dialects::GCodeType::comment)
        return LineResult::continue_;

    // Most blocks carry no M code: the wait and signal questions are skipped
    // at every step of a move.
    const bool mCodes = !cmd.mCodes.empty();
    if (mCodes && cmd.hasM(96)) {
        const std::string ch = std::to_string(channel);
        const int p = wordAsInt(cmd.p);
        const std::string ps = std::to_string(p);
        if (other(r).program.empty()) {
            debugLog("⚠️ Canale " + ch + ": M96 P" + ps
                     + " ignorato — l'altro canale non ha programma (modo singolo canale)");
            return LineResult::continue_;
        }
        debugLog("⏳ Canale " + ch + ": M96 P" + ps + " - Attendo segnale " + ps);
        if (m_flow.waitFor(channel, p)) {
            debugLog("✅ Canale " + ch + ": Segnale " + ps + " gia presente, proseguo");
            return LineResult::continue_;
        }
        return LineResult::waiting;
    }
    if (mCodes && cmd.hasM(97)) {
        const int p = wordAsInt(cmd.p);
        m_flow.signal(p);
        debugLog("📤 Canale " + std::to_string(channel) + ": M97 P" + std::to_string(p) + " - Segnale "
                 + std::to_string(p) + " inviato");
        return LineResult::continue_;
    }

    cs.lineIndex = static_cast<int>(line);
    cs.lineNumber = lineNumber;
    InterpreterResult result = InterpreterResult::continue_;
    try {
        result = m_engine->step(cmd, *m_machine, cs, channel, this);
    } catch (const std::exception& e) {
        debugLog("❌ Eccezione runtime G-code (riga " + std::to_string(lineNumber) + "): " + e.what() + "\n");
        m_lathe->status.addAlarm(LatheAlarm::runtimeError(m_lathe->text(), e.what(), lineNumber));
        return LineResult::continue_;
    } catch (...) {
        debugLog("❌ Eccezione runtime G-code (riga " + std::to_string(lineNumber) + "): unknown\n");
        m_lathe->status.addAlarm(LatheAlarm::runtimeError(m_lathe->text(), "unknown", lineNumber));
        return LineResult::continue_;
    }
    // Calls, returns and jumps are rare: most lines ask for none.
    if (cs.subprogramReturn || cs.subprogramCallProgram || cs.skipAfterLabel || cs.jumpToLine)
        handleCallRequests(r);
    if (result == InterpreterResult::shouldStop)
        return LineResult::shouldStop;
    if (result == InterpreterResult::waiting)
        return LineResult::waiting;
    return LineResult::continue_;
}

namespace {

// "N<label>" opening the block (after blanks and a block-delete slash): an
// N inside a comment or a word like "CAN2" is no sequence number.
bool opensWithLabel(std::string_view line, int label)
{
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i < line.size() && line[i] == '/') {
        ++i;
        skipBlanks();
    }
    if (i >= line.size() || (line[i] != 'N' && line[i] != 'n'))
        return false;
    ++i;
    skipBlanks();
    long long value = 0;
    std::size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 10) {
        value = value * 10 + (line[i++] - '0');
        ++digits;
    }
    const bool ends = i >= line.size() || !(line[i] >= '0' && line[i] <= '9');
    return digits > 0 && ends && value == label;
}

}  // namespace

void ProgramRunner::handleCallRequests(ChannelRun& r)
{
    LatheChannelState& cs = r.state;
    auto& cur = r.cursor;
    const int lineNumber = cs.programLine();

    if (cs.subprogramReturn) {
        cs.subprogramReturn = false;
        if (const auto back = m_flow.returnFromCall(r.number))
            cur = *back;
    }
    if (cs.subprogramCallProgram) {
        const int number = *cs.subprogramCallProgram;
        const int repeats = cs.subprogramCallRepeats.value_or(1);
        cs.subprogramCallProgram.reset();
        cs.subprogramCallRepeats.reset();
        const auto call = m_flow.call(r.number, r.program.index(), number, repeats, cur ? *cur : 0);
        switch (call.outcome) {
        case dialects::ProgramFlow::CallOutcome::entered:
            cur = call.cursor;
            break;
        case dialects::ProgramFlow::CallOutcome::notFound:
            debugLog("[M98] O" + std::to_string(number) + " NON trovato tra le "
                     + std::to_string(r.program.size())
                     + " righe CARICATE (hai ripremuto MEM dopo la modifica?):");
            for (std::size_t i = 0; i < r.program.size() && i < 40; ++i)
                debugLog("  [" + std::to_string(i) + "] " + std::string(r.program.line(i)));
            m_lathe->status.addAlarm(LatheAlarm::sequenceNotFound(m_lathe->text(), number, lineNumber));
            break;
        case dialects::ProgramFlow::CallOutcome::overflow:
            m_lathe->status.addAlarm(
                LatheAlarm::subprogramOverflow(m_lathe->text(), static_cast<int>(call.depth), lineNumber));
            break;
        }
    }
    if (cs.skipAfterLabel) {
        const int label = *cs.skipAfterLabel;
        cs.skipAfterLabel.reset();
        if (cur) {
            // The first block the label opens: "N1200" in the cycle line's own
            // comment would send the run back through the profile's blocks.
            const auto& index = r.program.index();
            auto found = dialects::ProgramFlow::skipToLabel(index, label, *cur);
            while (found && !opensWithLabel(index.line(static_cast<std::size_t>(*found)), label))
                found = dialects::ProgramFlow::skipToLabel(index, label, *found + 1);
            if (found) {
                cur = *found;
                debugLog("⏩ Skip profilo: cursore su N" + std::to_string(label) + " (riga "
                         + std::to_string(*found) + "), il tick avanza alla successiva");
            }
        }
    }
    if (cs.jumpToLine) {
        cur = *cs.jumpToLine - 1;
        cs.jumpToLine.reset();
    }
}

void ProgramRunner::releaseWaitingChannels()
{
    for (ChannelRun& r : m_channels) {
        // Asked at every step: a channel that waits for nothing has nothing to release.
        if (!m_flow.isWaiting(r.number))
            continue;
        switch (m_flow.release(r.number)) {
        case dialects::ProgramFlow::Release::none:
        case dialects::ProgramFlow::Release::consent:
            break;
        case dialects::ProgramFlow::Release::afterWaitLine:
            if (r.cursor)
                *r.cursor += 1;
            debugLog("🔄 Canale " + std::to_string(r.number) + ": Segnale ricevuto, proseguo");
            break;
        }
    }
}

// --- profile blocks --------------------------------------------------------

bool ProgramRunner::hasSequenceLabel(int label, int channel) const
{
    const auto& index = program(channel).index();
    for (auto at = index.findLabel(label); at; at = index.findLabel(label, *at + 1))
        if (opensWithLabel(index.line(*at), label))
            return true;
    return false;
}

std::vector<dialects::GCodeCommand> ProgramRunner::profileBlocks(int p, int q, int channel) const
{
    return program(channel).blocksBetween(p, q);
}

}  // namespace dorvilex::lathe
