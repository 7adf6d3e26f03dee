#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {
namespace {

// Pecks per hole: a Q of 0.001 mm in a 50 mm hole would be 50000 moves.
constexpr double kMaxPecks = 1000.0;
// FANUC's largest repeat count.
constexpr int kMaxRepeats = 9999;
// Pieces one cycle block may leave, about 28 MB: 9999 deep pecked holes
// would otherwise be billions.
constexpr std::size_t kMaxBlockPieces = 500000;

std::string wordText(char letter, const std::optional<double>& value)
{
    return value ? std::string(1, letter) + core::formatUpTo3Decimals(*value) : std::string("null");
}

}  // namespace

void MillingVexmorInterpreter::cycleCall(int g, const Block& block, MillingModalState& modal)
{
    const MillingAxisPosition p0 = m_machine->axes();
    // The initial level stays while a cycle stays active, so that a second
    // cycle call under G99 still returns to it under G98.
    if (modal.activeCycle == 0 || !modal.cycleInitialZ)
        modal.cycleInitialZ = p0.z;
    modal.activeCycle = g;
    const std::optional<double> z = letterWord(block, m_config.axisZLetter);
    const double workZ = workSums(modal).z;
    if (modal.absolute) {
        modal.cycleRetractZ = block.r ? std::optional<double>(*block.r + workZ) : std::nullopt;
        modal.cycleBottomZ = z ? std::optional<double>(*z + workZ) : std::nullopt;
    } else {
        // Under G91 R counts from the initial level and Z from the R level.
        modal.cycleRetractZ = block.r ? std::optional<double>(p0.z + *block.r) : std::nullopt;
        modal.cycleBottomZ
            = z ? std::optional<double>(modal.cycleRetractZ.value_or(p0.z) + *z) : std::nullopt;
    }
    const bool dwells = g == 76 || g == 82 || g == 89;
    modal.cycleDwellMs = dwells && block.p ? std::clamp(*block.p, 0.0, 600000.0) : 0.0;
    modal.cycleShift = g == 76 ? block.q.value_or(0.0) : 0.0;
    if (g == 73 || g == 83)
        modal.cyclePeck = block.q;
    {
        MillingLog log(m_log);
        log << "🔧 G" << g << " — ciclo fisso attivato (R=";
        if (block.r)
            log.real(*block.r);
        else
            log << "null";
        log << ", Z=";
        if (z)
            log.real(*z);
        else
            log << "null";
        log << ")";
    }
    if (requireToolInSpindle(modal)) {
        modal.activeCycle = 0;
        return;
    }
    const int number = m_machine->activeToolNumber();
    if (const MillingPortTool* tool = m_machine->tool(number)) {
        const bool tapping = g == 74 || g == 84;
        const bool boring = g == 76 || g == 85 || g == 86 || g == 89;
        const bool wrong = tapping ? !tool->tap : (tool->tap || (boring && !tool->boringOrReamer));
        if (wrong)
            raise(modal, "PS0031", MillingAlarmSeverity::warning, "fresa.al_wrongToolForCycle",
                  {{"tool", "T" + std::to_string(number)}, {"cycle", std::to_string(g)}});
    }
    if (!cycleRun(block, modal))
        modal.activeCycle = 0;
}

bool MillingVexmorInterpreter::cycleRun(const Block& block, MillingModalState& modal)
{
    const Words words = axisWords(block);
    const MillingAxisPosition p0 = m_machine->axes();
    // K (FANUC) or L (LinuxCNC) repeats the hole: in place under G90, by the
    // X and Y increments under G91.
    int repeats = 1;
    if (block.k || block.l) {
        const double count = block.k ? *block.k : static_cast<double>(*block.l);
        if (!(count >= 0.0 && count <= kMaxRepeats && count == std::floor(count))) {
            raise(modal, "PS0009", MillingAlarmSeverity::error, "fresa.bi_badRepeatCount",
                  {{"word", block.k ? wordText('K', block.k) : "L" + std::to_string(*block.l)}});
            m_machine->setCycleActive(false);
            return false;
        }
        repeats = static_cast<int>(count);
    }
    if (modal.activeCycle != 0 && block.gCodes.empty()) {
        // A repeat block may give new levels, as on every control.
        const std::optional<double> z = letterWord(block, m_config.axisZLetter);
        const double workZ = workSums(modal).z;
        if (block.r)
            modal.cycleRetractZ = modal.absolute ? *block.r + workZ : p0.z + *block.r;
        if (z)
            modal.cycleBottomZ = modal.absolute ? *z + workZ : modal.cycleRetractZ.value_or(p0.z) + *z;
    }
    const double r = modal.cycleRetractZ.value_or(p0.z);
    const double bottom = modal.cycleBottomZ.value_or(p0.z);
    if (modal.activeCycle == 73 || modal.activeCycle == 83) {
        const double q = modal.cyclePeck.value_or(5.0);
        if (!(q > 0.0) || !std::isfinite(q) || (r - bottom) / q > kMaxPecks) {
            raise(
                modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_peckInvalid",
                {{"q", core::formatUpTo3Decimals(q)}, {"max", std::to_string(static_cast<int>(kMaxPecks))}});
            m_machine->setCycleActive(false);
            return false;
        }
    }
    const double initial = modal.cycleInitialZ.value_or(p0.z);
    cnc::PlanePoint hole{p0.x, p0.y};
    for (int index = 0; index < repeats; ++index) {
        if (!modal.absolute)
            hole = hole + cnc::PlanePoint{words.x.value_or(0.0), words.y.value_or(0.0)};
        else if (words.hasXY())
            hole = toMachineXY(words.x, words.y, hole, modal);
        if (!targetReachable(hole.u, hole.v, std::min(r, bottom), modal)
            || !targetReachable(hole.u, hole.v, std::max(r, initial), modal))
            return false;
        cycleRapidTo(modal, hole.u, hole.v, m_machine->axes().z);
        cycleMoves(modal, hole.u, hole.v, r, bottom);
        // The return is a rapid of pieces like any other: shown and checked.
        const MillingAxisPosition now = m_machine->axes();
        cycleRapidTo(modal, now.x, now.y, modal.returnToInitialLevel ? initial : r);
        if (modal.pendingMotions.size() > kMaxBlockPieces) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_blockTooLong",
                  {{"max", std::to_string(kMaxBlockPieces)}});
            m_machine->setCycleActive(false);
            return false;
        }
    }
    return true;
}

void MillingVexmorInterpreter::drillMoves(MillingModalState& modal, double x, double y, double r,
                                          double bottom, bool dwell, bool feedOut)
{
    cycleRapidTo(modal, x, y, r);
    cycleFeedTo(modal, x, y, bottom);
    if (dwell)
        modal.dwellMs += modal.cycleDwellMs;
    if (feedOut)
        cycleFeedTo(modal, x, y, r);
    else
        cycleRapidTo(modal, x, y, r);
}

void MillingVexmorInterpreter::peckMoves(MillingModalState& modal, double x, double y, double r,
                                         double bottom, bool chipBreak)
{
    const double q = modal.cyclePeck.value_or(5.0);
    cycleRapidTo(modal, x, y, r);
    double depth = r;
    while (bottom < depth && modal.pendingMotions.size() <= kMaxBlockPieces) {
        depth = std::max(depth - q, bottom);
        cycleFeedTo(modal, x, y, depth);
        if (!chipBreak)
            cycleRapidTo(modal, x, y, r);
        else if (bottom < depth)
            cycleRapidTo(modal, x, y, depth + 1.0);
    }
    if (chipBreak)
        cycleRapidTo(modal, x, y, r);
}

void MillingVexmorInterpreter::tapMoves(MillingModalState& modal, double x, double y, double r, double bottom,
                                        MillingSpindleCommand in, MillingSpindleCommand out)
{
    MillingMachinePort& machine = *m_machine;
    machine.spindle(in);
    cycleRapidTo(modal, x, y, r);
    cycleFeedTo(modal, x, y, bottom);
    machine.spindle(out);
    cycleFeedTo(modal, x, y, r);
    machine.spindle(in);
}

void MillingVexmorInterpreter::cycleMoves(MillingModalState& modal, double x, double y, double r,
                                          double bottom)
{
    MillingMachinePort& machine = *m_machine;
    switch (modal.activeCycle) {
    case 73:
        peckMoves(modal, x, y, r, bottom, true);
        break;
    case 74:
        tapMoves(modal, x, y, r, bottom, MillingSpindleCommand::startCCW, MillingSpindleCommand::startCW);
        MillingLog(m_log) << "🔩 G74 — maschiatura sinistra completata";
        break;
    case 76: {
        cycleRapidTo(modal, x, y, r);
        cycleFeedTo(modal, x, y, bottom);
        modal.dwellMs += modal.cycleDwellMs;
        machine.spindle(MillingSpindleCommand::orient);
        const double shift = std::abs(modal.cycleShift);
        if (shift > 0.0)
            cycleRapidTo(modal, x - shift, y, bottom);
        cycleRapidTo(modal, x - shift, y, r);
        if (shift > 0.0)
            cycleRapidTo(modal, x, y, r);
        machine.spindle(MillingSpindleCommand::startCW);
        break;
    }
    case 82:
        drillMoves(modal, x, y, r, bottom, true, false);
        break;
    case 83:
        peckMoves(modal, x, y, r, bottom, false);
        break;
    case 84:
        tapMoves(modal, x, y, r, bottom, MillingSpindleCommand::startCW, MillingSpindleCommand::startCCW);
        MillingLog(m_log) << "🔩 G84 — maschiatura completata";
        break;
    case 85:
        drillMoves(modal, x, y, r, bottom, false, true);
        break;
    case 86: {
        cycleRapidTo(modal, x, y, r);
        cycleFeedTo(modal, x, y, bottom);
        const bool clockwise = machine.spindleClockwise();
        machine.spindle(MillingSpindleCommand::stop);
        cycleRapidTo(modal, x, y, r);
        machine.spindle(clockwise ? MillingSpindleCommand::startCW : MillingSpindleCommand::startCCW);
        break;
    }
    case 89:
        drillMoves(modal, x, y, r, bottom, true, true);
        break;
    default:  // 81
        drillMoves(modal, x, y, r, bottom, false, false);
        break;
    }
}

}  // namespace dorvilex::milling
