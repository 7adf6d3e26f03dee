/*
 * Turns one parsed block at a time into changes of the modal state and the machine, plus a
 * MarlinStepResult that tells the caller what is left to do. execute handles a tool change first,
 * then passes the block to executeG or executeM, or treats bare axis words as a move. Heater, fan,
 * tool and display commands reach the machine at once, whereas moves, homing, dwells, waits and
 * pauses are only requested in the result. Modal state outlives the block, so units, offsets and
 * feed set by one line shape the following ones.
 */
#include "app/printer/machine/MarlinInterpreter.h"

#include "app/printer/machine/PrinterMachine.h"

#include <cmath>

namespace dorvilex::printer {

namespace {

// In mm/min, so 12000 is 200 mm/s; G0 uses it in place of the modal feed.
constexpr double kRapidFeed = 12000.0;

std::string codeName(char letter, int number) { return std::string(1, letter) + std::to_string(number); }

// Lists the M codes that pass silently; executeM reports any other code it has no case for as
// unknown.
bool acceptedWithoutEffect(int m)
{
    switch (m) {
    case 17:
    case 18:
    case 73:
    case 75:
    case 76:
    case 77:
    case 84:
    case 92:
    case 105:
    case 110:
    case 111:
    case 113:
    case 114:
    case 115:
    case 118:
    case 201:
    case 203:
    case 204:
    case 205:
    case 207:
    case 208:
    case 209:
    case 220:
    case 221:
    case 400:
    case 420:
    case 486:
    case 500:
    case 501:
    case 502:
    case 503:
    case 862:
    case 900:
    case 907:
        return true;
    default:
        return false;
    }
}

}  // namespace

// An unknown key is returned as its own text. Each argument replaces the first occurrence of its
// placeholder only: tool=5 turns T{tool} into T5.
std::string marlinMessageText(std::string_view key, const std::map<std::string, std::string>& args)
{
    static const std::map<std::string_view, std::string_view> kItalian{
        {"marlin_tool_missing", "T{tool}: estrusore inesistente (T0/T1)"},
        {"marlin_code_ignored", "{code} non gestito: ignorato"},
        {"marlin_unhomed_move", "movimento senza home: assi non azzerati"},
        {"marlin_g29_ignored", "G29 livellamento piatto: ignorato (piatto perfetto)"},
        {"marlin_m600_pause", "M600 cambio filamento: ciclo in pausa"},
        {"marlin_mdi_busy", "MDI: ciclo in corso"},
        {"marlin_mdi_power_off", "MDI: macchina spenta"},
        {"marlin_mdi_estop", "MDI: fungo premuto"},
    };
    const auto it = kItalian.find(key);
    std::string out(it == kItalian.end() ? key : it->second);
    for (const auto& [name, value] : args) {
        const std::string placeholder = "{" + name + "}";
        if (const auto at = out.find(placeholder); at != std::string::npos)
            out.replace(at, placeholder.size(), value);
    }
    return out;
}

// A translator that has been set takes over completely; the built-in Italian texts serve only when
// there is none.
std::string MarlinInterpreter::text(std::string_view key,
                                    const std::map<std::string, std::string>& args) const
{
    return m_translator ? m_translator(key, args) : marlinMessageText(key, args);
}

// A T parameter, as in M104 T1 S200, applies to this block alone and leaves the modal tool as it
// was.
int MarlinInterpreter::toolFor(const MarlinBlock& block) const
{
    return block.has('T') ? static_cast<int>(std::lround(block.value('T'))) : m_modal->tool;
}

MarlinStepResult MarlinInterpreter::execute(const MarlinBlock& block)
{
    if (block.isEmpty())
        return {};
    // A tool other than 0 or 1 ends the block with an error before any G or M code in it runs. A
    // valid one is selected first, so a code in the same block already works with the new tool.
    if (block.t) {
        const int t = *block.t;
        if (t < 0 || t > 1) {
            MarlinStepResult r;
            r.error = text("marlin_tool_missing", {{"tool", std::to_string(t)}});
            return r;
        }
        m_modal->tool = t;
        m_machine->selectTool(t);
        if (!block.g && !block.m)
            return {};
    }
    if (block.g)
        return executeG(block);
    if (block.m)
        return executeM(block);
    if (!block.hasParams())
        return {};
    // Axis words without a code run as a linear move at the modal feed, even after a G0. A line
    // holding only F falls through and changes nothing.
    if (block.names('X') || block.names('Y') || block.names('Z') || block.names('E'))
        return executeMove(block, false);
    return {};
}

MarlinStepResult MarlinInterpreter::executeMove(const MarlinBlock& block, bool rapid)
{
    MarlinModalState& s = *m_modal;
    // The feed is stored before the move is built, so F applies to its own line and stays for
    // later ones. A G0 stores it too, though its own move runs at the rapid feed.
    if (block.value('F') > 0.0) {
        s.feed = block.value('F') * s.unitScale;
        m_machine->setFeed(s.feed);
    }
    // A letter without a value keeps the current coordinate. With the machine at X50, G92 X10 sets
    // the offset to 10 - 50 = -40, and an absolute X15 then gives 15 + 40 = 55.
    const auto target = [&](char letter, double current, double offset) {
        if (!block.has(letter))
            return current;
        const double v = block.value(letter) * s.unitScale;
        return s.absolute ? v - offset : current + v;
    };
    PrinterMove move;
    move.x = target('X', m_machine->x(), s.offsetX);
    move.y = target('Y', m_machine->y(), s.offsetY);
    move.z = target('Z', m_machine->z(), s.offsetZ);
    move.e = m_machine->e();
    if (block.has('E')) {
        const double v = block.value('E') * s.unitScale;
        // M82 or M83, once given, outranks G90 and G91 for E. No offset is subtracted here because
        // G92 E rewrites the machine's own E value.
        const bool relative = s.extruderAbsolute ? !*s.extruderAbsolute : !s.absolute;
        move.e = relative ? m_machine->e() + v : v;
    }
    move.feed = rapid ? kRapidFeed : s.feed;
    MarlinStepResult r;
    r.move = move;
    // The move is still returned; the message only warns. A line with E alone does not trigger it.
    if (!m_machine->homed() && (block.names('X') || block.names('Y') || block.names('Z')))
        r.message = text("marlin_unhomed_move");
    return r;
}

MarlinStepResult MarlinInterpreter::executeG(const MarlinBlock& block)
{
    MarlinModalState& s = *m_modal;
    MarlinStepResult r;
    switch (*block.g) {
    case 0:
        return executeMove(block, true);
    case 1:
        return executeMove(block, false);
    case 4:
        // P counts milliseconds and S seconds, and both add up: P500 S1 gives 1500.
        r.dwellMs = static_cast<int>(std::lround(block.value('P') + block.value('S') * 1000.0));
        return r;
    case 20:
        // Only words read from now on are scaled; the stored feed and offsets are already in
        // millimetres.
        s.unitScale = 25.4;
        return r;
    case 21:
        s.unitScale = 1.0;
        return r;
    case 28:
        // As Marlin: G28 X0 Y0 at the end of a print homes X and Y only and
        // leaves the nozzle above the part.
        m_machine->setHomingAxes(block.names('X'), block.names('Y'), block.names('Z'));
        r.home = true;
        return r;
    case 29:
        r.message = text("marlin_g29_ignored");
        return r;
    case 90:
        s.absolute = true;
        return r;
    case 91:
        s.absolute = false;
        return r;
    case 92:
        // Nothing moves: the offset is chosen so that the present machine position reads as the
        // given value.
        if (block.has('X'))
            s.offsetX = block.value('X') * s.unitScale - m_machine->x();
        if (block.has('Y'))
            s.offsetY = block.value('Y') * s.unitScale - m_machine->y();
        if (block.has('Z'))
            s.offsetZ = block.value('Z') * s.unitScale - m_machine->z();
        if (block.has('E'))
            m_machine->setE(block.value('E') * s.unitScale);
        // A G92 without any of these values drops all offsets and sets E to 0.
        if (!block.has('X') && !block.has('Y') && !block.has('Z') && !block.has('E')) {
            s.offsetX = s.offsetY = s.offsetZ = 0.0;
            m_machine->setE(0.0);
        }
        return r;
    default:
        r.message = text("marlin_code_ignored", {{"code", codeName('G', *block.g)}});
        // An unknown code is not an error: the caller gets a message and this flag, and error
        // stays empty.
        r.unknownCode = true;
        return r;
    }
}

MarlinStepResult MarlinInterpreter::executeM(const MarlinBlock& block)
{
    MarlinStepResult r;
    switch (*block.m) {
    case 0:
    case 1:
    // M0, M1 and M25 all just ask the caller to pause.
    case 25:
        r.pause = true;
        return r;
    case 2:
    case 30:
        r.endProgram = true;
        return r;
    case 82:
        m_modal->extruderAbsolute = true;
        return r;
    case 83:
        m_modal->extruderAbsolute = false;
        return r;
    case 104:
        m_machine->setNozzleTarget(toolFor(block), block.value('S'));
        return r;
    case 106:
        // S runs from 0 to 255 and becomes a percentage, so S128 gives about 50.2; without S the
        // fan runs at full speed.
        m_machine->setFanPercent(block.value('S', 255.0) / 255.0 * 100.0);
        return r;
    case 107:
        m_machine->setFanPercent(0.0);
        return r;
    case 109: {
        const int tool = toolFor(block);
        // S takes precedence, and R is read only when S is absent.
        m_machine->setNozzleTarget(tool, block.has('S') ? block.value('S') : block.value('R'));
        r.waitNozzle = true;
        // Any tool number is reduced to 0 or 1, so the caller always gets the index of one of the
        // two extruders.
        r.waitNozzleIndex = tool <= 0 ? 0 : 1;
        return r;
    }
    case 117:
        // M117 without text sends an empty string, which clears the display.
        m_machine->setLcdMessage(block.text.value_or(std::string()));
        return r;
    case 140:
        m_machine->setBedTarget(block.value('S'));
        return r;
    case 190:
        m_machine->setBedTarget(block.has('S') ? block.value('S') : block.value('R'));
        r.waitBed = true;
        return r;
    case 600:
        r.pause = true;
        r.message = text("marlin_m600_pause");
        return r;
    default:
        if (!acceptedWithoutEffect(*block.m)) {
            r.message = text("marlin_code_ignored", {{"code", codeName('M', *block.m)}});
            r.unknownCode = true;
        }
        return r;
    }
}

}  // namespace dorvilex::printer
