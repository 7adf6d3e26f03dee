#include "app/printer/runner/PrinterProgram.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace dorvilex::printer {

namespace {

constexpr int kTickMs = 20;
constexpr double kTickS = 0.02;
constexpr double kSegmentWidth = 1.1;
constexpr double kReachedBand = 2.0;
constexpr std::size_t kMdiHistoryMax = 50;

double roundTo(double v, double scale) { return std::round(v * scale) / scale; }

// One thermal step toward the goal, never passing it.
double approach(double temp, double goal, double rise, double fall)
{
    if (temp < goal)
        return std::min(goal, temp + rise);
    if (temp > goal)
        return std::max(goal, temp - fall);
    return temp;
}

}  // namespace

PrinterProgram::PrinterProgram(core::Scheduler& scheduler) : m_scheduler(&scheduler) {}

PrinterProgram::~PrinterProgram()
{
    if (m_tickTimer)
        m_scheduler->cancel(m_tickTimer);
    detachMachine();
}

std::string_view PrinterProgram::line(std::size_t index) const
{
    const auto [start, length] = m_lines[index];
    return std::string_view(m_text).substr(start, length);
}

void PrinterProgram::load(std::string text)
{
    m_text = std::move(text);
    m_lines.clear();
    std::size_t start = 0;
    bool blank = true;
    while (true) {
        const auto nl = m_text.find('\n', start);
        std::size_t end = nl == std::string::npos ? m_text.size() : nl;
        const std::size_t lineEnd
            = (nl != std::string::npos && end > start && m_text[end - 1] == '\r') ? end - 1 : end;
        m_lines.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(lineEnd - start));
        for (std::size_t i = start; blank && i < lineEnd; ++i)
            blank = std::isspace(static_cast<unsigned char>(m_text[i])) != 0;
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    m_currentLine = 0;
    m_error.reset();
    m_notice.reset();
    resetMotion();
    m_state = blank ? PrinterExecState::empty : PrinterExecState::loaded;
    if (m_machine)
        m_machine->setIdle();
    notifyListeners();
}

void PrinterProgram::resetMotion()
{
    m_activeMove.reset();
    m_manualMove = false;
    m_dwellMs = 0;
    m_waitNozzle = m_waitBed = m_waitHoming = false;
}

void PrinterProgram::attachMachine(PrinterMachine& machine)
{
    detachMachine();
    m_machine = &machine;
    m_interpreter.emplace(machine, m_modal);
    if (m_translator)
        m_interpreter->setTranslator(m_translator);
    m_machineListener = machine.addListener([this] { onMachineChanged(); });
    if (!m_tickTimer)
        m_tickTimer = m_scheduler->repeating(core::Milliseconds(kTickMs), [this] { tick(); });
}

void PrinterProgram::detachMachine()
{
    if (m_machine && m_machineListener)
        m_machine->removeListener(m_machineListener);
    m_machineListener = 0;
    m_machine = nullptr;
    m_interpreter.reset();
}

bool PrinterProgram::temperatureReached(double temp, double target) const
{
    // Marlin's M109 S / M190 S do not wait for cooling: a target at or near
    // ambient (S0 above all) is met at once instead of never.
    return target <= kAmbientC + kReachedBand || std::fabs(temp - target) <= kReachedBand;
}

void PrinterProgram::tick()
{
    if (!m_machine)
        return;
    const double dt = m_speedFactor * kTickS;
    updateTemperatures(dt);
    if (!m_machine->powerOn() || m_machine->estopPressed())
        return;
    const bool running
        = m_state == PrinterExecState::running && m_machine->runState() == PrinterRunState::running;
    if (running)
        m_machine->addRunTime(dt);
    if ((m_activeMove && m_manualMove) || (running && m_activeMove)) {
        advanceMove(dt);
        return;
    }
    if (!running)
        return;
    if (m_dwellMs >= 1) {
        m_dwellMs -= static_cast<int>(std::lround(dt * 1000.0));
        return;
    }
    if (m_waitHoming) {
        if (m_machine->homing())
            return;
        m_waitHoming = false;
    }
    if (m_waitNozzle) {
        if (!temperatureReached(m_machine->nozzleTemperature(m_waitNozzleIndex),
                                m_machine->nozzleTarget(m_waitNozzleIndex)))
            return;
        m_waitNozzle = false;
    }
    if (m_waitBed) {
        if (!temperatureReached(m_machine->bedTemperature(), m_machine->bedTarget()))
            return;
        m_waitBed = false;
    }
    step();
}

void PrinterProgram::step()
{
    if (!m_interpreter)
        return;
    if (m_currentLine >= m_lines.size()) {
        finish();
        return;
    }
    const std::size_t index = m_currentLine++;
    const MarlinBlock block = parseMarlinLine(line(index));
    const MarlinStepResult result = m_interpreter->execute(block);
    if (m_observer)
        m_observer(index, block, result);
    applyResult(result, false);
    notifyListeners();
}

void PrinterProgram::applyResult(const MarlinStepResult& result, bool manual)
{
    if (result.error) {
        m_error = result.error;
        if (!manual) {
            if (m_machine)
                m_machine->setIdle();
            m_state = PrinterExecState::loaded;
        }
        return;
    }
    if (result.message)
        m_notice = result.message;
    if (result.endProgram) {
        finish();
        return;
    }
    if (result.pause) {
        if (!manual && m_machine)
            m_machine->togglePause();
        return;
    }
    if (result.home) {
        if (m_machine)
            m_machine->startHoming();
        if (!manual)
            m_waitHoming = true;
        return;
    }
    if (!manual) {
        if (result.dwellMs > 0)
            m_dwellMs = result.dwellMs;
        if (result.waitNozzle) {
            m_waitNozzle = true;
            m_waitNozzleIndex = result.waitNozzleIndex;
        }
        if (result.waitBed)
            m_waitBed = true;
    }
    if (result.move)
        startMove(*result.move, manual);
}

void PrinterProgram::startMove(const PrinterMove& move, bool manual)
{
    if (!m_machine)
        return;
    m_moveStartX = m_machine->x();
    m_moveStartY = m_machine->y();
    m_moveStartZ = m_machine->z();
    m_moveStartE = m_machine->e();
    const double dx = move.x - m_moveStartX, dy = move.y - m_moveStartY, dz = move.z - m_moveStartZ;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double de = move.e - m_moveStartE;
    m_moveLength = d > 1e-9 ? d : (de != 0.0 ? std::fabs(de) : 0.0);
    m_moveProgress = 0.0;
    m_activeMove = move;
    m_manualMove = manual;
    m_lastSegmentX = m_moveStartX;
    m_lastSegmentY = m_moveStartY;
    m_lastSegmentZ = m_moveStartZ;
    if (!(de > 0.0) && dz > 0.05 && dz <= 1.0 && d - std::fabs(dz) < 1e-6)
        m_layerHeight = dz;
    if (m_moveLength < 1e-9)
        completeMove();
}

void PrinterProgram::advanceMove(double dt)
{
    if (!m_activeMove || !m_machine)
        return;
    const PrinterMove move = *m_activeMove;
    const double f = std::max(move.feed, 1.0);
    if (m_movesAtOnce) {
        // The move's own duration beyond this tick, so run time and the
        // heaters see the same seconds as an animated run.
        const double seconds = (m_moveLength - m_moveProgress) / (f / 60.0);
        if (seconds > dt) {
            const double extra = seconds - dt;
            m_extraSeconds += extra;
            updateTemperatures(extra);
            if (!m_manualMove)
                m_machine->addRunTime(extra);
        }
        completeMove();
        return;
    }
    m_moveProgress = std::min(m_moveLength, m_moveProgress + f / 60.0 * dt);
    // Fifty steps of 0.2 mm sum to a hair under 10 mm: that is the end, not one more tick.
    if (m_moveLength - m_moveProgress < 1e-9)
        m_moveProgress = m_moveLength;
    const double fraction = m_moveLength > 0.0 ? m_moveProgress / m_moveLength : 1.0;
    m_machine->setPosition(m_moveStartX + (move.x - m_moveStartX) * fraction,
                           m_moveStartY + (move.y - m_moveStartY) * fraction,
                           m_moveStartZ + (move.z - m_moveStartZ) * fraction);
    const double eNow = m_moveStartE + (move.e - m_moveStartE) * fraction;
    const double pushed = eNow - m_machine->e();
    m_machine->setExtruder(eNow, pushed > 0.0 ? pushed : 0.0);
    recordExtrusion(move);
    if (m_moveProgress >= m_moveLength)
        completeMove();
}

void PrinterProgram::completeMove()
{
    if (m_activeMove && m_machine) {
        const PrinterMove move = *m_activeMove;
        m_machine->setPosition(move.x, move.y, move.z);
        const double pushed = move.e - m_machine->e();
        m_machine->setExtruder(move.e, pushed > 0.0 ? pushed : 0.0);
        recordExtrusion(move);
        if (m_moveObserver)
            m_moveObserver(move,
                           PrinterMove{m_moveStartX, m_moveStartY, m_moveStartZ, m_moveStartE, move.feed});
    }
    m_activeMove.reset();
    m_manualMove = false;
}

void PrinterProgram::recordExtrusion(const PrinterMove& move)
{
    const double x = m_machine->x(), y = m_machine->y(), z = m_machine->z();
    if (move.e - m_moveStartE > 1e-9) {
        const double dx = x - m_lastSegmentX, dy = y - m_lastSegmentY, dz = z - m_lastSegmentZ;
        if (dx * dx + dy * dy + dz * dz < 1e-8)
            return;
        m_pendingSegments.push_back({m_lastSegmentX, m_lastSegmentY, m_lastSegmentZ, x, y, z,
                                     m_machine->activeTool(), kSegmentWidth, m_layerHeight});
    }
    m_lastSegmentX = x;
    m_lastSegmentY = y;
    m_lastSegmentZ = z;
}

void PrinterProgram::finish()
{
    resetMotion();
    const PrinterExecState previous = m_state;
    m_state = PrinterExecState::completed;
    if (m_machine) {
        m_machine->setIdle();
        if (previous == PrinterExecState::running)
            m_machine->countPart();
    }
    notifyListeners();
}

void PrinterProgram::onMachineChanged()
{
    if (!m_machine)
        return;
    // The one rule for the pause state: the program follows the machine.
    if (m_state == PrinterExecState::running && m_machine->runState() != PrinterRunState::running) {
        m_state = PrinterExecState::paused;
        notifyListeners();
    } else if (m_state == PrinterExecState::paused && m_machine->runState() == PrinterRunState::running) {
        m_state = PrinterExecState::running;
        notifyListeners();
    }
    if (!m_machine->powerOn() && m_activeMove)
        resetMotion();
}

void PrinterProgram::updateTemperatures(double dt)
{
    const bool on = m_machine->powerOn();
    for (int i = 0; i < 2; ++i) {
        const double temp = m_machine->nozzleTemperature(i);
        const double goal = on ? std::max(kAmbientC, m_machine->nozzleTarget(i)) : kAmbientC;
        const double next = approach(temp, goal, 4.0 * dt, 1.5 * dt);
        if (std::fabs(next - temp) > 1e-6)
            m_machine->setNozzleTemperature(i, roundTo(next, 1e4));
    }
    const double bed = m_machine->bedTemperature();
    const double goal = on ? std::max(kAmbientC, m_machine->bedTarget()) : kAmbientC;
    const double next = approach(bed, goal, 1.0 * dt, 0.3 * dt);
    if (std::fabs(next - bed) > 1e-6)
        m_machine->setBedTemperature(roundTo(next, 1e2));
}

void PrinterProgram::setTranslator(MarlinTranslator translator)
{
    m_translator = std::move(translator);
    if (m_interpreter)
        m_interpreter->setTranslator(m_translator);
}

bool PrinterProgram::runMdi(std::string_view text)
{
    if (!m_machine || !m_interpreter)
        return false;
    const auto refuse = [this](std::string_view key) {
        m_notice = m_translator ? m_translator(key, {}) : marlinMessageText(key, {});
        notifyListeners();
        return false;
    };
    if (m_state == PrinterExecState::running || m_activeMove)
        return refuse("marlin_mdi_busy");
    if (!m_machine->powerOn())
        return refuse("marlin_mdi_power_off");
    if (m_machine->estopPressed())
        return refuse("marlin_mdi_estop");
    const MarlinBlock block = parseMarlinLine(text);
    m_mdiHistory.emplace_back(text);
    if (m_mdiHistory.size() > kMdiHistoryMax)
        m_mdiHistory.pop_front();
    // A line's earlier failure does not stand for this one.
    m_error.reset();
    applyResult(m_interpreter->execute(block), true);
    notifyListeners();
    return !m_error;
}

bool PrinterProgram::cycleStart()
{
    if (!m_machine || m_lines.empty() || m_state == PrinterExecState::empty)
        return false;
    if (m_state == PrinterExecState::running)
        return false;
    if (m_state == PrinterExecState::completed) {
        m_currentLine = 0;
        m_modal.reset();
    }
    if (m_state != PrinterExecState::paused) {
        m_machine->resetCycleTime();
        m_clearSegments = true;
        m_pendingSegments.clear();
        if (!m_machine->startRun())
            return false;
    } else {
        // A run the E-stop or the main switch stopped left the machine idle;
        // one the pause or the door stopped left it paused.
        if (m_machine->runState() == PrinterRunState::paused)
            m_machine->togglePause();
        else
            m_machine->startRun();
        if (m_machine->runState() != PrinterRunState::running)
            return false;
    }
    m_error.reset();
    m_state = PrinterExecState::running;
    notifyListeners();
    return true;
}

void PrinterProgram::pauseOrResume()
{
    if (!m_machine)
        return;
    if (m_state == PrinterExecState::running)
        m_machine->togglePause();
    else if (m_state == PrinterExecState::paused)
        cycleStart();
}

void PrinterProgram::reset()
{
    if (m_machine)
        m_machine->setIdle();
    resetMotion();
    m_currentLine = 0;
    m_modal.reset();
    m_error.reset();
    m_state = m_lines.empty() || m_state == PrinterExecState::empty ? PrinterExecState::empty
                                                                    : PrinterExecState::loaded;
    notifyListeners();
}

}  // namespace dorvilex::printer
