/*
 * Turns the M codes of one parsed block into machine actions, log lines, alarms and flags in the
 * channel state. The sequence of checks in the dispatcher fixes the order of effects, whatever
 * order the codes have in the block: "M08 M03" on channel 1 starts the spindle before the coolant.
 * runBlock calls the dispatcher before it handles F, S, the G codes and the tool, so these actions
 * come ahead of the block's motion. A code refused on its channel ends the block there; program
 * end, subprogram call and return are left as flags in the channel state. Codes with the same
 * shape go through small tables and lambdas, where row order is execution order.
 */
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include "app/dialects/iso/WordValue.h"
#include "app/lathe/interpreter/EngineLog.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

using dialects::GCodeCommand;

namespace {

// Builds the error for an M code used on the wrong channel; `channel` is where it was met and
// `required` where it belongs. The numbers go in as text because the alarm parameters are strings.
EngineAlarm wrongChannelAlarm(int mNumber, int channel, int line, int required)
{
    std::string code = "M";
    // One-digit codes get a leading zero, so 7 would read "M07" while 10 stays "M10".
    if (mNumber < 10)
        code.push_back('0');
    EngineLog::appendInt(code, mNumber);
    std::string channelText;
    EngineLog::appendInt(channelText, channel);
    std::string requiredText;
    EngineLog::appendInt(requiredText, required);
    return EngineAlarm{AlarmCode::mCodeWrongChannel,
                       EngineAlarmSeverity::error,
                       "lathe.al_mWrongChannel",
                       {{"code", code}, {"channel", channelText}, {"required", requiredText}},
                       line};
}

}  // namespace

// A free function with no access to the engine's log buffer, hence its own `text`. It changes no
// channel state: the caller stores the result.
std::optional<SubprogramCall> parseSubprogramCall(const GCodeCommand& block)
{
    std::string text;
    if (!block.p || *block.p <= 0.0) {
        EngineLog log(text);
        log << "⚠️ M98: parametro P mancante o non valido";
        return std::nullopt;
    }
    SubprogramCall call;
    call.program = dialects::wordAsInt(*block.p);
    // A missing L means one run, and L0 is raised to 1, so an accepted call runs at least once;
    // L12000 is cut to 9999.
    call.repeats = std::clamp(block.l.value_or(1), 1, 9999);
    EngineLog log(text);
    log << "📞 M98: Chiamata sottoprogramma O" << call.program << " (L=" << call.repeats << ")";
    return call;
}

// An empty result lets runBlock go on with the rest of the block; shouldStop makes it return at
// once, without feed, speed or motion. Actions sent before a refusal are not undone, so moving a
// check changes what a refused block has already done.
std::optional<InterpreterResult> IsoLatheInterpreter::dispatchMCodes(const GCodeCommand& block,
                                                                     LatheMachine& machine,
                                                                     LatheChannelState& state, int channel)
{
    if (block.mCodes.empty())
        return std::nullopt;
    const auto has = [&block](int m) { return block.hasM(m); };
    // Any channel number other than 2 takes the main spindle branches.
    const bool ch2 = channel == 2;
    const int line = state.programLine();
    using A = MachineAction;
    // A code that tells the machine and logs its line, in that order or the other.
    const auto performAndLog = [&](int m, MachineAction action, const char* text) {
        if (has(m)) {
            machine.perform(action);
            EngineLog(m_log) << text;
        }
    };
    // M02 and M30 end on the channel's own machine: its spindle and its live tool.
    const auto stopChannelSpindles = [&] {
        machine.perform(ch2 ? A::subSpindleStop : A::stopMainSpindle);
        machine.perform(ch2 ? A::liveTool2Stop : A::mainLiveToolOff);
    };
    const auto logAndPerform = [&](int m, const char* text, MachineAction action) {
        if (has(m)) {
            EngineLog(m_log) << text;
            machine.perform(action);
        }
    };

    // Nothing stops here: `step` turns M00 into shouldStop once the block has run, so its motion
    // still takes place.
    if (has(0))
        EngineLog(m_log) << "⏸️ M00: Arresto programma - Attesa operatore";
    // Setting programEnd does not leave the function; the remaining codes of the block are still
    // handled.
    if (has(2)) {
        EngineLog(m_log) << "🏁 M02: Fine programma canale " << channel;
        stopChannelSpindles();
        state.programEnd = true;
    }
    // The chuck actions belong to channel 1. With both codes in one block, a refusal names M10,
    // while channel 1 clamps first and then unclamps.
    if (has(10) || has(11)) {
        if (ch2) {
            const int m = has(10) ? 10 : 11;
            machine.addAlarm(wrongChannelAlarm(m, 2, line, 1));
            EngineLog(m_log) << "⛔ Canale " << channel << ": M" << m << " rifiutato — solo canale 1";
            return InterpreterResult::shouldStop;
        }
        performAndLog(10, A::clampChuck1, "🔒 M10: Pinza principale serrata");
        performAndLog(11, A::unclampChuck1, "🔓 M11: Pinza principale sbloccata");
    }
    // Looks at the G codes written in this block, not at the modal motion. "M19 C90" turns the
    // spindle to 90, but "G01 M19 C90" just orients it, as C is then not taken as an orientation
    // angle.
    const bool linearMotion = block.hasG(0) || block.hasG(1);
    if (ch2) {
        if (has(19)) {
            machine.perform(A::subSpindleOrient);
            if (block.c && !linearMotion)
                machine.perform(A::setSubSpindleCAngle, *block.c);
        }
        if (has(20))
            machine.perform(A::subSpindleReleaseOrientation);
    } else {
        // The main spindle is stopped before it enters orientation, and the C angle is sent last,
        // once orientation has been requested.
        if (has(19)) {
            machine.perform(A::stopMainSpindle);
            machine.perform(A::mainSpindleEnterOrientation);
            if (!block.c || linearMotion) {
                EngineLog(m_log) << "🎯 M19: Mandrino orientato";
            } else {
                machine.perform(A::setMainSpindleCAngle, *block.c);
                EngineLog log(m_log);
                log << "🎯 M19 C";
                log.real(*block.c) << ": Mandrino orientato a ";
                log.real(*block.c) << "°";
            }
        }
        performAndLog(20, A::mainSpindleReleaseOrientation, "🔄 M20: Orientamento mandrino rilasciato");
    }
    performAndLog(21, A::unclampSubSpindle, "🔓 M21: Autocentrante posteriore sbloccato");
    if (ch2) {
        // M03 wins if the block also holds M04. The speed goes out before the direction, so the
        // start comes with the new S already set.
        if (has(3) || has(4)) {
            if (block.s)
                machine.perform(A::setSubSpindleSpeed, std::clamp(*block.s, 0.0, 12000.0));
            machine.perform(has(3) ? A::subSpindleCw : A::subSpindleCcw);
        }
        if (has(5))
            machine.perform(A::subSpindleStop);
    } else {
        // Direction first, then speed, then the start check, which is sent even without an S.
        if (has(3) || has(4)) {
            machine.perform(A::setSpindleDirection, has(3) ? 1.0 : -1.0);
            // This action takes S times 6, limited to 120: S10 gives 60, and S20 or more gives
            // 120. The plain S value is sent separately by runBlock, through setSpindleSpeed.
            if (block.s)
                machine.perform(A::setSpindleRotationSpeed, std::clamp(*block.s * 6.0, 0.0, 120.0));
            machine.perform(A::checkSpindleStart);
        }
        if (has(5))
            machine.perform(A::stopMainSpindle);
    }
    // The tool itself is changed in runBlock from the T word, after the G codes.
    if (has(6))
        EngineLog(m_log) << "🔄 M06: Cambio utensile (gestito dal T-code)";
    // Comes after M03 and M04, so in a shared block the spindle stop is sent after the start.
    // Unlike M02 it also counts a piece, passing the channel number as the value.
    if (has(30)) {
        stopChannelSpindles();
        machine.perform(A::countPiece, ch2 ? 2.0 : 1.0);
        state.programEnd = true;
        EngineLog(m_log) << "✅ M30: Fine programma canale " << channel << " - Pezzo completato";
    }
    // A driven tool started: with an S it takes that speed, without one it
    // runs at the speed it had.
    struct LiveToolActions {
        // The start actions are sent with a speed, the run actions without one; keeping the set
        // together lets one lambda serve both driven tools.
        A startCw, startCcw, runCw, runCcw, stop;
    };
    static constexpr LiveToolActions kMainLiveTool{A::liveToolStartCw, A::liveToolStartCcw, A::liveToolRunCw,
                                                   A::liveToolRunCcw, A::mainLiveToolOff};
    static constexpr LiveToolActions kSecondLiveTool{A::liveTool2StartCw, A::liveTool2StartCcw,
                                                     A::liveTool2RunCw, A::liveTool2RunCcw, A::liveTool2Stop};
    const auto startLiveTool = [&](const LiveToolActions& tool, bool clockwise) {
        // "S3000 M13" sends the start action with 3000; "M13" alone sends the run action.
        if (block.s)
            machine.perform(clockwise ? tool.startCw : tool.startCcw, std::clamp(*block.s, 0.0, 12000.0));
        else
            machine.perform(clockwise ? tool.runCw : tool.runCcw);
    };
    // M13/M23, M14/M24 and M15/M25 drive the channel's own tool.
    const LiveToolActions& channelTool = ch2 ? kSecondLiveTool : kMainLiveTool;
    if (has(13) || has(23))
        startLiveTool(channelTool, true);
    if (has(14) || has(24))
        startLiveTool(channelTool, false);
    if (has(15) || has(25))
        machine.perform(channelTool.stop);
    const auto coolantLog = [this] { EngineLog(m_log) << "💧 Refrigerante contromandrino ON (M108)"; };
    // Codes that are one machine action and one log line, in dispatch order.
    struct SimpleCode {
        int m;
        A action;
        const char* text;
    };
    const auto runSimple = [&](const auto& codes) {
        for (const SimpleCode& code : codes)
            performAndLog(code.m, code.action, code.text);
    };
    // These reach the sub spindle from either channel, while M03 to M05 act on it just from
    // channel 2. If a block holds M103 and M105, the stop is last.
    static constexpr SimpleCode kSubSpindleCodes[] = {
        {103, A::subSpindleCw, "🔄 M103: Mandrino secondario CW"},
        {104, A::subSpindleCcw, "🔄 M104: Mandrino secondario CCW"},
        {105, A::subSpindleStop, "⏹️ M105: Mandrino secondario fermo"},
    };
    runSimple(kSubSpindleCodes);
    if (has(113)) {
        machine.perform(A::subSpindleCw);
        coolantLog();
        EngineLog(m_log) << "🔄💧 M113: Mandrino secondario CW + refrigerante";
    }
    if (has(114)) {
        machine.perform(A::subSpindleCcw);
        coolantLog();
        EngineLog(m_log) << "🔄💧 M114: Mandrino secondario CCW + refrigerante";
    }
    // M203 to M205 address the main driven tool on both channels, so they pass kMainLiveTool
    // instead of `channelTool`.
    if (has(203)) {
        startLiveTool(kMainLiveTool, true);
        EngineLog(m_log) << "🔄 M203: Utensile motorizzato CW";
    }
    if (has(204)) {
        startLiveTool(kMainLiveTool, false);
        EngineLog(m_log) << "🔄 M204: Utensile motorizzato CCW";
    }
    performAndLog(205, A::mainLiveToolOff, "⏹️ M205: Utensile motorizzato fermo");
    static constexpr SimpleCode kLiveTool2AndTailstockCodes[] = {
        {123, A::liveTool2RunCw, "🔄 M123: Utensile motorizzato secondario CW"},
        {124, A::liveTool2RunCcw, "🔄 M124: Utensile motorizzato secondario CCW"},
        {125, A::liveTool2Stop, "⏹️ M125: Utensile motorizzato secondario fermo"},
        {78, A::advanceTailstock, "🔧 M78: Contropunta avanzata"},
        {79, A::retractTailstock, "🔧 M79: Contropunta retratta"},
    };
    runSimple(kLiveTool2AndTailstockCodes);
    logAndPerform(80, "🔒 Asse B: freno ON (M80)", A::notifyBAxis);
    logAndPerform(81, "🔓 Asse B: freno OFF (M81)", A::notifyBAxis);
    if (ch2) {
        if (has(7) || has(8))
            machine.perform(A::channel2CoolantOn);
        if (has(9))
            machine.perform(A::channel2CoolantOff);
    } else {
        performAndLog(7, A::mistOn, "💨 Refrigerante nebulizzato ON (M7)");
        performAndLog(8, A::externalCoolantOn, "💧 Refrigerante esterno ON (M8)");
        // One code ends both main side coolants, whichever of M07 and M08 was used, so two actions
        // and two log lines follow.
        if (has(9)) {
            machine.perform(A::externalCoolantOff);
            EngineLog(m_log) << "💧 Refrigerante esterno OFF (M9)";
            machine.perform(A::mistOff);
            EngineLog(m_log) << "💨 Refrigerante nebulizzato OFF";
        }
    }
    if (has(84))
        machine.perform(A::openDoors);
    if (has(85))
        machine.perform(A::closeDoors);
    // The codes that only log a line and tell the machine.
    const auto announce = [&](const auto& codes, MachineAction action) {
        for (const auto& [m, text] : codes)
            logAndPerform(m, text, action);
    };
    static constexpr std::pair<int, const char*> kCoolantLogs[] = {
        {86, "💧 Refrigerante interno testa ON (M86)"},
        {87, "💧 Refrigerante interno testa OFF (M87)"},
        {88, "💧 Refrigerante interno contromandrino ON (M88)"},
        {89, "💧 Refrigerante interno contromandrino OFF (M89)"},
        {108, "💧 Refrigerante contromandrino ON (M108)"},
        {109, "💧 Refrigerante contromandrino OFF (M109)"},
    };
    announce(kCoolantLogs, A::notifyCoolant);
    // Written out because two actions surround the log line, which the table helpers cannot
    // express.
    if (has(50)) {
        machine.perform(A::mainCAxisOn);
        EngineLog(m_log) << "🔄 Asse C mandrino principale ON (M50)";
        machine.perform(A::notifyOrDefer);
    }
    logAndPerform(51, "🔄 Asse C mandrino principale OFF (M51)", A::notifyOrDefer);
    const auto runSubSpindle = [&](bool clockwise) {
        if (block.s)
            machine.perform(A::setSubSpindleSpeed, std::clamp(*block.s, 0.0, 12000.0));
        machine.perform(clockwise ? A::subSpindleCw : A::subSpindleCcw);
        EngineLog log(m_log);
        log << (clockwise ? "🔄 M52: Contromandrino ORARIO (S=" : "🔄 M53: Contromandrino ANTIORARIO (S=");
        // The speed is read back from the machine after the S has been applied, so the line has a
        // value even when the block has no S.
        log.real(machine.subSpindleSpeed()) << ")";
    };
    if (has(52))
        runSubSpindle(true);
    if (has(53))
        runSubSpindle(false);
    logAndPerform(54, "🔄 Asse C contromandrino ON (M52)", A::notifyOrDefer);
    logAndPerform(55, "🔄 Asse C contromandrino OFF (M53)", A::notifyOrDefer);
    static constexpr std::pair<int, const char*> kNotifyLogs[] = {
        {500, "⏳ Attesa sincronizzazione (M500)"},
        {501, "✅ Fine sincronizzazione (M501)"},
        {165, "🌡️ Sensore termico testa ON (M165)"},
        {166, "🌡️ Sensore termico testa OFF (M166)"},
        {901, "🔄 Reset 5 assi (M901)"},
    };
    announce(kNotifyLogs, A::notifyOrDefer);
    // The mirror of M10 and M11: refused everywhere but on channel 2. Being late in the order, a
    // refusal comes after the earlier codes have acted and keeps M98 and M99 below from being
    // reached.
    if (has(68) || has(69)) {
        if (!ch2) {
            const int m = has(68) ? 68 : 69;
            machine.addAlarm(wrongChannelAlarm(m, channel, line, 2));
            EngineLog(m_log) << "⛔ Canale " << channel << ": M" << m << " rifiutato — solo canale 2";
            return InterpreterResult::shouldStop;
        }
        if (has(68)) {
            machine.perform(A::m68Transfer);
            EngineLog(m_log) << "🔒 Canale " << channel << ": M68 - Pinza contromandrino chiusa";
        }
        if (has(69)) {
            machine.perform(A::unclampSubSpindle);
            EngineLog(m_log) << "🔓 Canale " << channel << ": M69 - Pinza contromandrino aperta";
        }
    }
    if (has(48))
        EngineLog(m_log) << "✅ M48: Override feed/speed ABILITATO — l'operatore può variare feed e speed";
    if (has(49))
        EngineLog(m_log) << "🔒 M49: Override feed/speed DISABILITATO — feed e speed eseguiti esattamente";
    if (has(98)) {
        // Only records the request. Without a valid P both fields keep their previous values.
        if (auto call = parseSubprogramCall(block)) {
            state.subprogramCallProgram = call->program;
            state.subprogramCallRepeats = call->repeats;
        }
    }
    // Sets a flag and no more, so the rest of the block still runs before the return can take
    // effect.
    if (has(99))
        state.subprogramReturn = true;
    return std::nullopt;
}

}  // namespace dorvilex::lathe
