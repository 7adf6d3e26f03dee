#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {
namespace {

// Halves away from zero (G1.5 acts as G2); a number past any G code reads as
// one without a rule.
int roundedG(double g)
{
    if (!(std::abs(g) < 10000.0))
        return 10000;
    return static_cast<int>(std::lround(g));
}

bool isCycleCode(int g) { return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 86) || g == 89; }

void cancelCycle(MillingModalState& modal)
{
    modal.activeCycle = 0;
    modal.cycleRetractZ.reset();
    modal.cycleBottomZ.reset();
    modal.cyclePeck.reset();
    modal.cycleDwellMs = 0.0;
    modal.cycleShift = 0.0;
}

}  // namespace

// Every modal word of the block acts before the block's one motion, wherever
// it stands in the text: "G0 G90 X10" after G91 moves absolute, and
// "G83 G98 ..." returns by this block's G98. A block whose G codes make no
// motion of their own moves its axis words in the modal motion ("G90 X50"),
// unless a G code takes them as its data (G4, G52, G68, G92).
MillingInterpreterResult MillingVexmorInterpreter::gCodes(const Block& block, MillingModalState& modal)
{
    bool consumesAxes = false;
    bool home = false;
    bool machineCoordinates = false;
    int motion = -1;
    int cycle = 0;
    for (const double g : block.gCodes) {
        const int n = roundedG(g);
        if (std::abs(g - 54.1) < 1e-6) {
            if (!modalGCode(g, block, modal, consumesAxes))
                return MillingInterpreterResult::shouldStop;
        } else if (n >= 0 && n <= 3) {
            motion = n;
        } else if (n == 28) {
            home = true;
        } else if (n == 53) {
            machineCoordinates = true;
        } else if (isCycleCode(n)) {
            cycle = n;
        } else if (!modalGCode(g, block, modal, consumesAxes)) {
            return MillingInterpreterResult::shouldStop;
        }
    }

    // "G0 G53 Z0" and "G0 G28 Z0" still set the modal motion.
    if ((home || machineCoordinates) && motion >= 0) {
        modal.motionCode = motion;
        modal.motionMode = motion == 0 ? MillingToolPathType::rapid : MillingToolPathType::feed;
    }
    if (home)
        return this->home(block, modal);
    if (machineCoordinates) {
        if (!straightMove(MillingToolPathType::rapid, block, modal, true))
            return MillingInterpreterResult::shouldStop;
        MillingLog(m_log) << "📐 G53 — movimento in coordinate macchina";
        return MillingInterpreterResult::continue_;
    }
    if (cycle != 0) {
        cycleCall(cycle, block, modal);
        return MillingInterpreterResult::continue_;
    }
    if (consumesAxes)
        return MillingInterpreterResult::continue_;
    const Words words = axisWords(block);
    if (motion < 0) {
        if (!words.hasAxis())
            return MillingInterpreterResult::continue_;
        if (modal.activeCycle != 0) {
            if (words.hasXY() && !cycleRun(block, modal))
                return MillingInterpreterResult::shouldStop;
            return MillingInterpreterResult::continue_;
        }
        motion = modal.motionCode;
    } else {
        if (motion != 0 && requireToolInSpindle(modal))
            return MillingInterpreterResult::shouldStop;
        // G0 to G3 share the motion group with the canned cycles, as on
        // FANUC and LinuxCNC controls: a cycle never repeats after them.
        if (modal.activeCycle != 0)
            cancelCycle(modal);
    }
    modal.motionCode = motion;
    modal.motionMode = motion == 0 ? MillingToolPathType::rapid : MillingToolPathType::feed;
    const bool moved
        = motion <= 1 ? straightMove(modal.motionMode, block, modal) : arcMove(block, modal, motion == 2);
    return moved ? MillingInterpreterResult::continue_ : MillingInterpreterResult::shouldStop;
}

bool MillingVexmorInterpreter::modalGCode(double g, const Block& block, MillingModalState& modal,
                                          bool& consumesAxes)
{
    MillingMachinePort& machine = *m_machine;
    if (std::abs(g - 54.1) < 1e-6) {
        const int p = block.p ? static_cast<int>(std::clamp(std::round(*block.p), -1e6, 1e6)) : 1;
        if (!machine.selectExtendedWorkOffset(p)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_extOffsetRange",
                  {{"pn", std::to_string(p)}});
            return false;
        }
        MillingLog(m_log) << "📐 G54.1 P" << p << " — origine estesa attiva";
        return true;
    }
    const int n = roundedG(g);
    switch (n) {
    case 4:
        consumesAxes = true;
        dwell(block, modal);
        return true;
    case 17:
    case 18:
    case 19:
        modal.plane = n;
        return true;
    case 21:
        machine.setUnitSystem(cnc::UnitSystem::metric);
        return true;
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 49:
        // Done by the compensation pass before the block's words.
        return true;
    case 52:
        consumesAxes = true;
        localOffset(block, modal);
        return true;
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
        machine.selectWorkOffsetByCode(n);
        MillingLog(m_log) << "📐 G" << n << " — origine pezzo attiva";
        return true;
    case 68:
        consumesAxes = true;
        rotation(block, modal);
        return true;
    case 69:
        modal.rotationAngle = 0.0;
        return true;
    case 80:
        cancelCycle(modal);
        MillingLog(m_log) << "🔧 G80 — ciclo fisso cancellato";
        return true;
    case 90:
    case 91:
        modal.absolute = n == 90;
        machine.distanceModeChanged();
        return true;
    case 92:
        consumesAxes = true;
        setWorkOffsetFromPosition(block, modal);
        return true;
    case 94:
    case 95:
        return true;
    case 96:
        MillingLog(m_log) << "🔧 CSS attivo (G96)";
        machine.spindleSpeedModeChanged();
        return true;
    case 97:
        MillingLog(m_log) << "🔧 RPM fisso (G97)";
        machine.spindleSpeedModeChanged();
        return true;
    case 98:
        modal.returnToInitialLevel = true;
        return true;
    case 99:
        modal.returnToInitialLevel = false;
        return true;
    default: {
        MillingLog line(m_log);
        line << "⚠️  G";
        line.real(g) << " non gestito da MillingVexmorInterpreter";
        return true;
    }
    }
}

void MillingVexmorInterpreter::dwell(const Block& block, MillingModalState& modal)
{
    double ms = 0.0;
    if (block.p)
        ms = *block.p;
    else if (block.x)
        ms = *block.x * 1000.0;
    else if (block.u)
        ms = *block.u * 1000.0;
    ms = std::clamp(std::isfinite(ms) ? ms : 0.0, 0.0, 600000.0);
    modal.dwellMs = ms;
    MillingLog log(m_log);
    log << "⏱ G4 — sosta ";
    log.fixed(ms, 0) << " ms";
}

MillingInterpreterResult MillingVexmorInterpreter::home(const Block& block, MillingModalState& modal)
{
    MillingMachinePort& machine = *m_machine;
    const Words words = axisWords(block);
    const cnc::Point3 homePoint = machine.homePosition();
    if (!words.hasAxis()) {
        const MillingAxisPosition at = machine.axes();
        cycleRapidTo(modal, at.x, at.y, homePoint.z);
        cycleRapidTo(modal, homePoint.x, homePoint.y, homePoint.z);
        machine.homeAxes();
        MillingLog(m_log) << "🏠 G28 — home tutti gli assi";
        return MillingInterpreterResult::handled;
    }
    // Only the named axes go home, through the intermediate point:
    // "G91 G28 Z0" raises Z alone.
    if (!straightMove(MillingToolPathType::rapid, block, modal))
        return MillingInterpreterResult::shouldStop;
    MillingAxisPosition at = machine.axes();
    if (words.z)
        cycleRapidTo(modal, at.x, at.y, homePoint.z);
    at = machine.axes();
    cycleRapidTo(modal, words.x ? homePoint.x : at.x, words.y ? homePoint.y : at.y, at.z);
    if (words.fourth || words.fifth) {
        at = machine.axes();
        MillingRotaryMove turn{at.a, words.fourth ? 0.0 : at.a, at.b, words.fifth ? 0.0 : at.b, true};
        modal.pendingRotaryMove = turn;
        at.a = turn.endA;
        at.b = turn.endB;
        machine.setAxes(at);
    }
    MillingLog log(m_log);
    log << "🏠 G28 — home";
    const std::pair<char, bool> named[] = {{m_config.axisXLetter, words.x.has_value()},
                                           {m_config.axisYLetter, words.y.has_value()},
                                           {m_config.axisZLetter, words.z.has_value()},
                                           {m_config.axis4Letter, words.fourth.has_value()},
                                           {m_config.axis5Letter, words.fifth.has_value()}};
    for (const auto& [letter, present] : named)
        if (present)
            log << ' ' << letter;
    return MillingInterpreterResult::handled;
}

void MillingVexmorInterpreter::localOffset(const Block& block, MillingModalState& modal)
{
    modal.localOffsetX = letterWord(block, m_config.axisXLetter).value_or(0.0);
    modal.localOffsetY = letterWord(block, m_config.axisYLetter).value_or(0.0);
    modal.localOffsetZ = letterWord(block, m_config.axisZLetter).value_or(0.0);
    MillingLog log(m_log);
    log << "📐 G52 — origine locale (";
    log.real(modal.localOffsetX) << ", ";
    log.real(modal.localOffsetY) << ", ";
    log.real(modal.localOffsetZ) << ")";
}

void MillingVexmorInterpreter::rotation(const Block& block, MillingModalState& modal)
{
    const MillingAxisPosition at = m_machine->axes();
    const cnc::Point3 sums = workSums(modal);
    modal.rotationCenterX = letterWord(block, m_config.axisXLetter).value_or(at.x - sums.x);
    modal.rotationCenterY = letterWord(block, m_config.axisYLetter).value_or(at.y - sums.y);
    modal.rotationAngle = block.r.value_or(0.0);
    if (!std::isfinite(modal.rotationAngle))
        modal.rotationAngle = 0.0;
    MillingLog log(m_log);
    log << "🔄 G68 — rotazione ";
    log.real(modal.rotationAngle) << "° attorno a (";
    log.real(modal.rotationCenterX) << ", ";
    log.real(modal.rotationCenterY) << ")";
}

// The present position reads as the programmed value afterwards, the local
// and the length offset included.
void MillingVexmorInterpreter::setWorkOffsetFromPosition(const Block& block, const MillingModalState& modal)
{
    const MillingAxisPosition at = m_machine->axes();
    cnc::Point3 offset = m_machine->activeWorkOffset();
    if (const auto x = letterWord(block, m_config.axisXLetter))
        offset.x = at.x - *x - modal.localOffsetX;
    if (const auto y = letterWord(block, m_config.axisYLetter))
        offset.y = at.y - *y - modal.localOffsetY;
    if (const auto z = letterWord(block, m_config.axisZLetter))
        offset.z = at.z - *z - modal.localOffsetZ - modal.lengthOffset;
    m_machine->setActiveWorkOffset(offset);
    MillingLog(m_log) << "📐 G92 — offset origine aggiornato";
}

}  // namespace dorvilex::milling
