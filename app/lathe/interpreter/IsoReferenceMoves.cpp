/*
 * Handles the blocks that leave the normal cutting path: tool change, home return, probing, moves
 * in machine coordinates, cycle cancel and bar reload. Each finishes within one call and leaves no
 * move list behind. Positions are read from the machine just before use, and either the carrier or
 * the tip is moved, so the two kinds of coordinates must not be mixed. The two methods that return
 * bool use false for an empty turret station and for an ignored G53.
 */
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include "app/lathe/interpreter/EngineLog.h"

#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

// Needs a block with a tool word, which is read without a check. The tool in use is moved clear
// before the new one is selected, so the turret does not change over the part.
bool IsoLatheInterpreter::changeTool(const GCodeCommand& block, LatheMachine& machine,
                                     const LatheChannelState& state, int channel)
{
    // T303 becomes 3 and T1212 becomes 12, while numbers up to 99 are taken as they are.
    int number = *block.tool;
    // T0303 carries the offset number in its last two digits.
    if (number > 99)
        number /= 100;
    const EnginePoint toolChange = machine.toolChangePosition();
    if (machine.isToolOverPart()) {
        machine.retractFullyToToolChange(toolChange);
        EngineLog log(m_log);
        log << "🔄 T" << number << ": ritiro completo di sicurezza (X";
        log.real(toolChange.x) << " Z";
        log.real(toolChange.z) << ")";
    } else {
        // Away from the part, clearing X is enough; keeping Z saves the full trip.
        const EnginePoint carrier = machine.carrierPosition();
        machine.moveActiveToolRapid({toolChange.x, toolChange.y, carrier.z});
        (EngineLog(m_log) << "🔄 T" << number << ": ritiro X animato a ").real(toolChange.x)
            << " (Z invariata)";
    }
    // The station is selected before it is checked, so an empty one is already active when the
    // alarm is raised.
    machine.perform(MachineAction::selectTool, number);
    EngineLog(m_log) << "🔧 T" << number << ": Utensile selezionato";
    // T0 only cancels the offset. Any other number on an empty station would
    // let the program run on without cutting anything: the run stops here.
    if (number == 0 || machine.turretHoldsTool(number))
        return true;
    EngineLog(m_log) << "⚠️ T" << number << ": stazione vuota sul canale " << channel;
    machine.raiseAlarm(
        EngineAlarm{AlarmCode::emptyToolStation,
                    EngineAlarmSeverity::error,
                    "lathe.al_emptyStation",
                    {{"station", std::to_string(number)}, {"channel", std::to_string(channel)}},
                    state.lineIndex + 1});
    return false;
}

// Looks at whether the axis words are present, not at their values: X or U sends X home, W or Z
// sends Z home, and none of them sends the carrier home in one move. The moves use the motion mode
// in force.
void IsoLatheInterpreter::referenceReturn(const GCodeCommand& block, LatheMachine& machine,
                                          LatheChannelState& state, int channel)
{
    // Each channel returns to its own home.
    const EnginePoint home = machine.homePosition(channel);
    const ToolPathType kind = state.motionMode;
    const bool xWord = block.u || block.x;
    const bool zWord = block.w || block.z;
    if (xWord) {
        const EnginePoint current = machine.carrierPosition();
        machine.moveActiveTool({home.x, current.y, current.z}, kind);
        EngineLog(m_log) << "🏠 G28: Ritorno riferimento asse X";
    }
    if (zWord) {
        // Read again because the X move may just have changed it; the earlier position would carry
        // X back from home.
        const EnginePoint current = machine.carrierPosition();
        machine.moveActiveTool({current.x, current.y, home.z}, kind);
        EngineLog(m_log) << "🏠 G28: Ritorno riferimento asse Z";
    }
    if (!xWord && !zWord) {
        machine.moveActiveTool(home, kind);
        EngineLog(m_log) << "🏠 G28: Ritorno riferimento tutti gli assi";
    }
}

// Runs to the full programmed target and records it as the probed position. With zero offsets,
// absolute X40 Z10 moves the tip to x = 20, z = -10 and stores 40 and 10, so the results are back
// in diameter and program sign. An absent word keeps the tip's own coordinate.
void IsoLatheInterpreter::probe(const GCodeCommand& block, LatheMachine& machine, LatheChannelState& state)
{
    if (block.f)
        setCycleFeed(machine, state.channel, *block.f);
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    double x = tip.x;
    double z = tip.z;
    if (state.absoluteMode) {
        if (block.x)
            x = *block.x / 2.0 + offset.x;
        if (block.z)
            z = -(*block.z + offset.z);
    } else {
        if (block.x)
            x = tip.x + *block.x / 2.0;
        if (block.z)
            z = tip.z - *block.z;
    }
    machine.moveToolTip({x, 0.0, z}, ToolPathType::feed);
    state.probeX = 2.0 * x;
    state.probeZ = -z;
    EngineLog log(m_log);
    log << "🔍 G31";
    if (block.p)
        (log << " P").truncated(*block.p);
    log << ": Probing → X=";
    log.fixed(*state.probeX, 3) << " Z=";
    log.fixed(*state.probeZ, 3) << " (simulatore: nessun sensore hardware, posizione target registrata)";
}

// Returns true if a move was made. In incremental mode, or without X and Z, the block is logged
// and skipped.
bool IsoLatheInterpreter::moveInMachineCoordinates(const GCodeCommand& block, LatheMachine& machine,
                                                   LatheChannelState& state)
{
    if (!state.absoluteMode) {
        EngineLog(m_log) << "⚠️ G53: ignorato — richiede G90 (coordinate assolute)";
        return false;
    }
    if (!block.x && !block.z) {
        EngineLog(m_log) << "ℹ️ G53: nessuna coordinata specificata — ignorato";
        return false;
    }
    const EnginePoint tip = machine.toolTip();
    const EnginePoint offset = machine.activeWorkOffset();
    // No work offset is added; it is read for the log alone. X100 Z50 gives x = 50, z = -50, and Y
    // goes to 0.
    const EnginePoint target{block.x ? *block.x / 2.0 : tip.x, 0.0, block.z ? -*block.z : tip.z};
    // A G0 in the block makes this move rapid whatever the mode in force. Modes other than rapid
    // are driven as feed, threading included.
    const bool rapid = state.motionMode == ToolPathType::rapid || block.hasG(0);
    {
        EngineLog log(m_log);
        log << "🎯 G53: Movimento coordinate macchina → X=";
        if (block.x)
            log.fixed(*block.x / 2.0, 3);
        else
            log << "—";
        log << " Z=";
        if (block.z)
            log.fixed(*block.z, 3);
        else
            log << "—";
        log << " (offset G5x bypassato: X=";
        log.fixed(offset.x, 3) << " Z=";
        log.fixed(offset.z, 3) << ") modo=" << (rapid ? "RAPIDO" : "FEED");
    }
    machine.moveToolTip(target, rapid ? ToolPathType::rapid : ToolPathType::feed);
    return true;
}

void IsoLatheInterpreter::cancelCycles(LatheChannelState& state)
{
    if (m_cycles)
        m_cycles->cancel(state);
    // Stored pass depths mean a thread cycle is running, so without them there is nothing to reset
    // or report.
    if (state.threadPassDepths) {
        state.resetThreadCycle();
        EngineLog(m_log) << "🔄 G80: Ciclo G76 annullato";
    }
    EngineLog(m_log) << "✅ G80: Tutti i cicli fissi annullati — modo movimento normale";
}

// Reloads the bar, with diameter 18 and length 80 where D or Z is missing. If the machine reports
// no reload, the method ends after its first log line and sends no notification.
void IsoLatheInterpreter::barFeed(const GCodeCommand& block, LatheMachine& machine)
{
    const double diameter = block.d.value_or(18.0);
    const double length = block.z.value_or(80.0);
    {
        EngineLog log(m_log);
        log << "🔄 G900: Ciclo ricarica barra - D";
        log.real(diameter) << " Z";
        log.real(length) << " (lunghezza pezzo disponibile)";
    }
    const BarReloadResult result = machine.reloadBar(diameter, length);
    if (!result.reloaded)
        return;
    EngineLog(m_log) << "🔓 G900: Apertura pinza";
    {
        EngineLog log(m_log);
        log << "📏 G900: Avanzamento barra - A=";
        log.fixed(result.aAxisPosition, 2) << "mm per avere Z=";
        log.real(length) << " mm disponibili";
    }
    EngineLog(m_log) << "🔒 G900: Chiusura pinza";
    (EngineLog(m_log) << "📊 G900: Barra rimanente: ").fixed(result.remainingLength, 1) << "mm";
    {
        // Of the words logged here, S, X, T, F, W, V and R are printed, with defaults, but do not
        // affect the reload.
        EngineLog log(m_log);
        log << "✅ G900: Ricarica completata - D";
        log.real(diameter) << " Z";
        log.real(length) << " S";
        log.real(block.s.value_or(50.0)) << " X";
        log.real(block.x.value_or(-1.0)) << " T" << block.tool.value_or(4) << " F";
        log.real(block.f.value_or(0.04)) << " W";
        log.truncated(block.w.value_or(1.0)) << " V";
        log.real(block.v.value_or(96.0)) << " R";
        log.real(block.r.value_or(3000.0));
    }
    machine.perform(MachineAction::notifyOrDefer);
}

}  // namespace dorvilex::lathe
