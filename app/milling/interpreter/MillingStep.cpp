/*
 * Runs one parsed block of a milling program against the machine port and the modal state. `step`
 * is the entry: it refuses what it cannot run, hands a G65 block to the macro call, and otherwise
 * applies compensation, F, S, T, the M codes, the G codes and last the program end. The helpers
 * read the machine and its configuration from members that `step` sets first, so they work only
 * beneath it. Subprogram calls, returns and tool changes are not carried out here: they are left
 * as requests in the modal state, and the result tells the caller whether to go on, wait or stop.
 */
#include "app/milling/interpreter/MacroCall.h"
#include "app/milling/interpreter/MillingLog.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include "app/core/base/NumberText.h"
#include "app/core/base/WordValue.h"
#include "app/dialects/iso/IsoBlockParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace dorvilex::milling {
namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

// G codes are held as doubles because some have a decimal part, so they are compared with a
// tolerance. It is far below the 0.1 that separates G51 from G51.1, so neighbours never match each
// other.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// G codes that change what later coordinates mean (data setting, polar
// coordinates, scaling, mirroring, modal macro calls, polar and cylindrical
// interpolation). Without their rule every later move would go elsewhere,
// so the block stops with the format alarm. Their cancel codes (G11, G15,
// G50, G50.1, G67, G13.1) change nothing here and pass.
bool changesCoordinateMeaning(double g)
{
    // Each decimal variant needs its own entry: 51.0 does not cover 51.1.
    static constexpr double kCodes[] = {7.1, 10.0, 12.1, 16.0, 51.0, 51.1, 66.0, 66.1};
    return std::any_of(std::begin(kCodes), std::end(kCodes), [g](double code) { return near(g, code); });
}

std::string gWord(double g) { return "G" + core::formatUpTo3Decimals(g); }

}  // namespace

void MillingVexmorInterpreter::parseInto(std::string_view line, dialects::MillingGCodeCommand& out) const
{
    dialects::parseMillingBlock(line, out);
}

std::optional<double> MillingVexmorInterpreter::letterWord(const Block& block, char letter)
{
    // The letters an axis may be given, by letter: a rotary axis asks at
    // every block.
    using Word = std::optional<double> Block::*;
    // Built at compile time and indexed by letter minus 'A', so 'C' is entry 2. Letters that name
    // no axis keep a null member pointer.
    static constexpr std::array<Word, 26> words = [] {
        std::array<Word, 26> table{};
        const std::pair<char, Word> axes[] = {
            {'X', &Block::x}, {'Y', &Block::y}, {'Z', &Block::z}, {'U', &Block::u}, {'V', &Block::v},
            {'W', &Block::w}, {'A', &Block::a}, {'B', &Block::b}, {'C', &Block::c},
        };
        for (const auto& [name, word] : axes)
            table[static_cast<std::size_t>(name - 'A')] = word;
        return table;
    }();
    // The letter comes from the configuration; anything outside A to Z would index beyond the 26
    // entries.
    if (letter < 'A' || letter > 'Z')
        return std::nullopt;
    const Word word = words[static_cast<std::size_t>(letter - 'A')];
    // A letter such as 'F' is within range but has a null entry, and counts as an absent word.
    return word ? block.*word : std::nullopt;
}

MillingVexmorInterpreter::Words MillingVexmorInterpreter::axisWords(const Block& block) const
{
    Words words;
    // The usual letters read their words directly: this runs for every block.
    words.x = m_config.axisXLetter == 'X' ? block.x : letterWord(block, m_config.axisXLetter);
    words.y = m_config.axisYLetter == 'Y' ? block.y : letterWord(block, m_config.axisYLetter);
    words.z = m_config.axisZLetter == 'Z' ? block.z : letterWord(block, m_config.axisZLetter);
    // Without the axis its word stays empty, so it cannot make `hasAxis` true.
    // `checkRotaryAxisWords` is what tells the operator about such a word.
    if (m_config.hasAAxis)
        words.fourth = letterWord(block, m_config.axis4Letter);
    if (m_config.hasBAxis)
        words.fifth = letterWord(block, m_config.axis5Letter);
    return words;
}

void MillingVexmorInterpreter::raise(const MillingModalState& modal, const char* code,
                                     MillingAlarmSeverity severity, const char* key, Args arguments)
{
    MillingEngineAlarm alarm;
    alarm.code = code;
    alarm.severity = severity;
    alarm.messageKey = key;
    alarm.arguments = std::move(arguments);
    if (modal.lineIndex >= 0)
        alarm.programLine = modal.lineIndex + 1;
    m_machine->raiseAlarm(alarm);
}

// Only reports: the callers carry on with the block afterwards, unlike those that raise an error
// and return `shouldStop`.
void MillingVexmorInterpreter::warn(const MillingModalState& modal, const char* key, Args arguments)
{
    raise(modal, "WARN", MillingAlarmSeverity::warning, key, std::move(arguments));
}

MillingInterpreterResult MillingVexmorInterpreter::step(const Block& block, MillingMachinePort& machine,
                                                        MillingModalState& modal, BlockLookAhead* lookAhead)
{
    // Renewed at every block, before any helper can raise an alarm or read an axis letter. The
    // look-ahead may be null, as it is by default.
    m_lookAhead = lookAhead;
    m_machine = &machine;
    m_config = machine.config();

    // Comes before anything is applied, so a refused block changes no feed, speed, tool or mode.
    // It also covers G65 blocks, which leave just below.
    if (refuseBlock(block, modal))
        return MillingInterpreterResult::shouldStop;
    // Every other word of a G65 block is an argument, never a move or a mode.
    if (block.hasG(65.0))
        return macroCall(block, modal);
    if (!compensationPass(block, modal))
        return MillingInterpreterResult::shouldStop;
    // Held to 0 to 100000: F-5 sets 0 and F250000 sets 100000.
    if (block.f)
        machine.setFeedRate(std::clamp(*block.f, 0.0, 100000.0));
    // Must precede the M codes: in "S1200 M3" the start then finds its speed and does not fall
    // back to the default one.
    if (block.s)
        machine.setSpindleSpeed(*block.s);
    checkRotaryAxisWords(block, modal);
    // Also ahead of the M codes, so that in "T5 M6" the tool is prepared before the change asks
    // for the next one.
    if (block.tool)
        toolWord(*block.tool, modal);

    // The program end waits for the block's motion: "G0 Z50. M30" retracts
    // before it ends, as FANUC and LinuxCNC do.
    std::optional<int> programEnd;
    std::optional<MillingInterpreterResult> lastM;
    for (const int m : block.mCodes) {
        if (m == 2 || m == 30) {
            // The first end code wins: "M2 M30" ends once, as M2, and counts one piece.
            programEnd = programEnd.value_or(m);
            continue;
        }
        const MillingInterpreterResult result = mCode(m, block, modal);
        if (result == MillingInterpreterResult::shouldStop)
            return result;
        lastM = result;
    }
    if (gCodes(block, modal) == MillingInterpreterResult::shouldStop)
        return MillingInterpreterResult::shouldStop;
    // A move the machine refused stops the block; the program has not ended.
    if (programEnd && !machine.hasErrorAlarm())
        return mCode(*programEnd, block, modal);
    return lastM.value_or(MillingInterpreterResult::continue_);
}

// Returns true once it has raised an alarm, and stops at the first offence: "G20 G51" raises only
// the inch alarm. The caller must then drop the whole block.
bool MillingVexmorInterpreter::refuseBlock(const Block& block, MillingModalState& modal)
{
    const auto lineText = [&modal] {
        return modal.lineIndex >= 0 ? std::to_string(modal.lineIndex + 1) : std::string("MDI");
    };
    if (!block.unreadableWord.empty()) {
        const std::string line = lineText();
        MillingLog(m_log) << "⚠️ Parola non leggibile: " << block.unreadableWord << " (riga " << line
                          << ")";
        raise(modal, "PS0009", MillingAlarmSeverity::error, "fresa.al_format",
              {{"word", block.unreadableWord}, {"line", line}});
        return true;
    }
    for (const double g : block.gCodes) {
        if (changesCoordinateMeaning(g)) {
            const std::string line = lineText();
            MillingLog(m_log) << "⚠️ " << gWord(g) << " non supportato (riga " << line << ")";
            raise(modal, "PS0010", MillingAlarmSeverity::error, "fresa.al_unsupportedG",
                  {{"word", gWord(g)}, {"line", line}});
            return true;
        }
        // Inch programs would run 25.4 times too small: refused, never scaled wrong.
        if (near(g, 20.0)) {
            raise(modal, "ALM", MillingAlarmSeverity::error, "fresa.bi_inchRefused", {{"line", lineText()}});
            return true;
        }
    }
    return false;
}

void MillingVexmorInterpreter::checkRotaryAxisWords(const Block& block, const MillingModalState& modal)
{
    const std::pair<char, const std::optional<double>*> words[]
        = {{'A', &block.a}, {'B', &block.b}, {'C', &block.c}};
    for (const auto& [letter, word] : words) {
        if (!*word)
            continue;
        // The configured letter decides, not the axis's usual name: with a fourth axis lettered C,
        // a C word is accepted and an A word gets the warning.
        if ((m_config.hasAAxis && m_config.axis4Letter == letter)
            || (m_config.hasBAxis && m_config.axis5Letter == letter))
            continue;
        // Lists the axes the machine does have, such as "4°=A, 5°=C", or a translated text when it
        // has neither.
        std::string have;
        if (m_config.hasAAxis)
            have = std::string("4°=") + m_config.axis4Letter;
        if (m_config.hasBAxis)
            have += (have.empty() ? "" : ", ") + (std::string("5°=") + m_config.axis5Letter);
        if (have.empty())
            have = m_machine->translate("fresa.bi_only3Axes");
        warn(modal, "fresa.bi_axisNotConfigured", {{"letter", std::string(1, letter)}, {"have", have}});
    }
}

void MillingVexmorInterpreter::toolWord(int t, const MillingModalState& modal)
{
    int number = t;
    // Both limits must be passed before the number is read as a lathe's tool and offset pair. With
    // 24 tools T1203 prepares tool 12, while T50 goes on as 50; with 200 tools T150 is an ordinary
    // number.
    if (t > m_config.maxTools && t > 99) {
        std::string t4 = std::to_string(t);
        // Restores the leading zero lost in the number, so T101 is shown as 0101, tool 1 and
        // offset 1.
        if (t4.size() < 4)
            t4.insert(0, 4 - t4.size(), '0');
        number = t / 100;
        warn(modal, "fresa.bi_latheToolFormat",
             {{"t4", t4}, {"tt", std::to_string(t / 100)}, {"oo", std::to_string(t % 100)}});
    }
    m_machine->prepareTool(number);
    MillingLog(m_log) << "🔧 T" << number << " — pronto per M6";
}

MillingInterpreterResult MillingVexmorInterpreter::mCode(int m, const Block& block, MillingModalState& modal)
{
    MillingMachinePort& machine = *m_machine;
    // Tested before the missing speed below, so a dry run neither sets the default speed nor warns
    // about it.
    if (modal.dryRun && (m == 3 || m == 4 || m == 7 || m == 8)) {
        MillingLog(m_log) << "🧪 Dry Run — M" << m << " ignorato";
        return MillingInterpreterResult::handled;
    }
    // The speed is the machine's current one, so an S from an earlier block counts too. With none,
    // or after S0, the spindle starts at 500 with a warning.
    if ((m == 3 || m == 4) && machine.spindleSpeed() <= 0.0) {
        machine.setSpindleSpeed(500.0);
        warn(modal, "fresa.bi_noSpeed", {{"m", std::to_string(m)}});
    }
    switch (m) {
    case 0:
        machine.setCycleActive(false);
        MillingLog(m_log) << "⏸ M0 — arresto programmato";
        return MillingInterpreterResult::shouldStop;
    case 1:
        if (!modal.optionalStop)
            return MillingInterpreterResult::continue_;
        machine.setCycleActive(false);
        MillingLog(m_log) << "⏸ M1 — optional stop";
        return MillingInterpreterResult::shouldStop;
    case 2:
    // `step` calls this only after the block's moves have run without an error alarm. Speed and
    // feed are zeroed too, so a program started next must give its own.
    case 30: {
        modal.programEnd = true;
        machine.setCycleActive(false);
        machine.spindle(MillingSpindleCommand::stop);
        machine.setSpindleSpeed(0.0);
        machine.setFeedRate(0.0);
        machine.coolant(MillingCoolantCommand::allOff);
        const int pieces = machine.incrementPieceCount();
        MillingLog(m_log) << "✅ M" << m << " — fine programma (pezzi: " << pieces << ")";
        return MillingInterpreterResult::shouldStop;
    }
    case 3:
        machine.spindle(MillingSpindleCommand::startCW);
        machine.setCycleActive(true);
        return MillingInterpreterResult::handled;
    case 4:
        machine.spindle(MillingSpindleCommand::startCCW);
        machine.setCycleActive(true);
        return MillingInterpreterResult::handled;
    case 5:
        machine.spindle(MillingSpindleCommand::stop);
        return MillingInterpreterResult::handled;
    case 6:
        return toolChange(modal);
    case 7:
        machine.coolant(MillingCoolantCommand::mistOn);
        return MillingInterpreterResult::handled;
    case 8:
        machine.coolant(MillingCoolantCommand::externalOn);
        return MillingInterpreterResult::handled;
    case 9:
        machine.coolant(MillingCoolantCommand::allOff);
        return MillingInterpreterResult::handled;
    case 19:
        machine.spindle(MillingSpindleCommand::orient);
        return MillingInterpreterResult::handled;
    case 48:
    case 49:
        return MillingInterpreterResult::handled;
    case 98: {
        // Both fields are rewritten at each M98, so a block without P leaves no call from an
        // earlier one.
        modal.subprogramRepeats = block.l.value_or(1);
        modal.subprogramCall.reset();
        if (block.p) {
            const int p = core::wordAsInt(*block.p);
            modal.subprogramCall = p;
            // FANUC's short form: P30100 runs O0100 three times, the repeat
            // count in the digits before the last four.
            if (p >= 10000) {
                modal.subprogramCall = p % 10000;
                // An explicit L wins over the digits in P: P30100 L2 runs O0100 twice, not three
                // times.
                if (!block.l)
                    modal.subprogramRepeats = p / 10000;
            }
        }
        // Checks the count from either source, L or the leading digits of P. Both fields are
        // cleared so that the refused call leaves no request behind.
        if (*modal.subprogramRepeats > 9999) {
            raise(modal, "PS0009", MillingAlarmSeverity::error, "fresa.bi_badRepeatCount",
                  {{"word", "L" + std::to_string(*modal.subprogramRepeats)}});
            modal.subprogramCall.reset();
            modal.subprogramRepeats.reset();
            return MillingInterpreterResult::shouldStop;
        }
        MillingLog(m_log) << "📂 M98 P"
                          << (modal.subprogramCall ? std::to_string(*modal.subprogramCall) : "null") << " L"
                          << *modal.subprogramRepeats;
        return MillingInterpreterResult::handled;
    }
    case 99:
        // Only flags the return; the position in the program is not changed here.
        modal.subprogramReturn = true;
        MillingLog(m_log) << "📂 M99 — ritorno sottoprogramma";
        return MillingInterpreterResult::handled;
    default:
        MillingLog(m_log) << "⚠️  M" << m << " non gestito da MillingVexmorInterpreter";
        return MillingInterpreterResult::continue_;
    }
}

// All checks come before the first write to the modal state, so a refused G65 leaves no partial
// call there.
MillingInterpreterResult MillingVexmorInterpreter::macroCall(const Block& block, MillingModalState& modal)
{
    const std::string line = modal.lineIndex >= 0 ? std::to_string(modal.lineIndex + 1) : std::string("MDI");
    MacroLocals locals{};
    // Works on the block's raw text rather than its parsed words, and gives back the word it
    // cannot accept, or an empty string.
    std::string refused = readMacroArguments(block.raw, locals);
    // With no P there is no faulty word to show, so the alarm names G65 itself.
    if (refused.empty() && !block.p)
        refused = "G65";
    if (!refused.empty()) {
        MillingLog(m_log) << "⚠️ G65: parola non eseguibile " << refused << " (riga " << line << ")";
        raise(modal, "PS0009", MillingAlarmSeverity::error, "fresa.al_format",
              {{"word", refused}, {"line", line}});
        return MillingInterpreterResult::shouldStop;
    }
    const int repeats = block.l.value_or(1);
    if (repeats > 9999) {
        raise(modal, "PS0009", MillingAlarmSeverity::error, "fresa.bi_badRepeatCount",
              {{"word", "L" + std::to_string(repeats)}});
        return MillingInterpreterResult::shouldStop;
    }
    // P is present, as its absence was refused above. Unlike in M98 its digits are not split:
    // P30100 calls program 30100, and repeats come from L alone.
    modal.subprogramCall = core::wordAsInt(*block.p);
    modal.subprogramRepeats = repeats;
    modal.macroArguments = locals;
    MillingLog(m_log) << "📂 G65 P" << *modal.subprogramCall << " L" << repeats;
    return MillingInterpreterResult::handled;
}

MillingInterpreterResult MillingVexmorInterpreter::toolChange(MillingModalState& modal)
{
    MillingMachinePort& machine = *m_machine;
    const int spindleTool = machine.activeToolNumber();
    // With no tool prepared the request falls back to the one in the spindle, so a lone M6 changes
    // nothing.
    const int requested = machine.nextTool().value_or(spindleTool);
    if (requested == spindleTool) {
        machine.loadPendingTool();
        MillingLog(m_log) << "🔧 M6 — T" << requested << " già nel mandrino, nessun cambio";
        return MillingInterpreterResult::handled;
    }
    // An undefined tool only draws a warning and the change goes on. Number 0 is not looked up at
    // all.
    if (requested > 0 && !machine.tool(requested))
        warn(modal, "fresa.bi_toolUndefined", {{"to", std::to_string(requested)}});
    const MillingAxisPosition at = machine.axes();
    // Retracts in Z alone, keeping the current X and Y, before the change is requested.
    cycleRapidTo(modal, at.x, at.y, m_config.travelZ);
    // The swap is not done here: the request carries the old and the new number, and `waiting`
    // tells the caller that it is still to come.
    modal.toolChangeRequest = MillingToolChangeRequest{spindleTool, requested};
    MillingLog(m_log) << "🔧 M6 — cambio utensile T" << spindleTool << " → T" << requested
                      << " (Z a quota di cambio)";
    return MillingInterpreterResult::waiting;
}

}  // namespace dorvilex::milling
