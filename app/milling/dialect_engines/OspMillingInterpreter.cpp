/*
 * Turns one tokenized OSP block into at most one ISO line, or into a change of the program flow.
 * The precheck answers for blocks that must not be translated; translation then applies the
 * assignments, and a jump, a call or RTS ends the step with the flow set through the modal state,
 * while other blocks have their words rewritten. Failures leave as exceptions, so the helpers
 * return only good values. The look-ahead scan shares the variables, the tokenized lines and the
 * last motion code with the translation, but writes a reduced line of its own and leaves that
 * motion code alone.
 */
#include "app/milling/dialect_engines/OspMillingInterpreter.h"

#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::milling {

using dialects::OspBlock;

namespace {

// M2 is written as M30, so the ISO side sees a single program end; other codes below ten get a
// leading zero: 6 gives M06, 13 gives M13.
std::string twoDigitM(int m)
{
    if (m == 2)
        m = 30;
    return m >= 0 && m < 10 ? "M0" + std::to_string(m) : "M" + std::to_string(m);
}

long long toInteger(double v) { return std::llround(v); }

bool hasG(const OspBlock& block, int g)
{
    return std::find(block.gCodes.begin(), block.gCodes.end(), g) != block.gCodes.end();
}

}  // namespace

void OspMillingInterpreter::resetEngine()
{
    // Until a block names a motion code, the scan takes bare coordinates as G00.
    m_lastMotionCode = 0;
    m_calls.clear();
    // Both stores are emptied in place, because the expression evaluator was built on these very
    // objects.
    m_variables.clear();
    m_named.clear();
    // Jump targets belong to the program of the load, so the next search has to build them again.
    m_index.invalidate();
}

// Evaluates a word or an argument with the variables as they stand now. An expression error leaves
// as a TranslationFailure, which the step reports as an alarm and the scan takes as its end.
double OspMillingInterpreter::value(std::string_view text) const
{
    auto result = m_expression.value(text);
    if (!result.ok())
        failTranslation(result.error().message);
    return result.value();
}

void OspMillingInterpreter::assign(const dialects::OspAssignment& assignment, double value)
{
    // An empty name marks a numbered variable; a named one goes through its own store, which can
    // refuse the assignment with a message.
    if (assignment.name.empty()) {
        m_variables[assignment.variable] = value;
        return;
    }
    if (auto problem = m_named.assign(assignment.name, value))
        failTranslation(*problem);
}

std::optional<MillingInterpreterResult> OspMillingInterpreter::precheck(const Context& context)
{
    const Block& block = m_reader.block();
    const int line = context.lineIndex + 1;
    // A call enters at the line after the name, so this line is reached only when the run falls
    // into a subprogram from above. That stops the program, whereas the other errors below only
    // end the step.
    if (block.programName) {
        reportTranslationError(context.machine, "OSP: " + *block.programName + " raggiunto senza CALL", line,
                               context.lookAhead);
        return MillingInterpreterResult::shouldStop;
    }
    if (block.isEmpty())
        return MillingInterpreterResult::handled;
    if (block.sequenceName) {
        reportTranslationError(
            context.machine, "OSP: forma LAP " + *block.sequenceName + " (tornio) non supportata sulla fresa",
            line, context.lookAhead);
        return MillingInterpreterResult::handled;
    }
    // Checked before the translation, so a block with an unreadable word changes no variable and
    // moves nothing. All the unknown words go into one message.
    if (!block.unknownWords.empty()) {
        std::string words;
        for (const std::string& w : block.unknownWords)
            words += (words.empty() ? "" : " ") + w;
        reportTranslationError(context.machine, "OSP: parola non capita \"" + words + "\"", line,
                               context.lookAhead);
        return MillingInterpreterResult::handled;
    }
    return std::nullopt;
}

std::optional<MillingInterpreterResult> OspMillingInterpreter::translate(const Context& context,
                                                                         std::vector<std::string>& lines)
{
    const Block& block = m_reader.block();
    // Assignments come first and in order: a later one, a jump condition or an axis word of the
    // same block already reads the new values.
    for (const auto& assignment : block.assignments)
        assign(assignment, value(assignment.expression));
    // A block with a jump ends here even when its condition is false; the flow is then left as it
    // was.
    if (block.jump) {
        jumpTo(*block.jump, context);
        return MillingInterpreterResult::handled;
    }
    if (block.call) {
        call(*block.call, context);
        return MillingInterpreterResult::handled;
    }
    if (block.keywords.count("RTS")) {
        returnFromCall(context);
        return MillingInterpreterResult::handled;
    }
    translateBlock(block, lines);
    return std::nullopt;
}

void OspMillingInterpreter::translateBlock(const Block& block, std::vector<std::string>& lines)
{
    // The pieces in buffers kept from block to block, the line written over
    // the one before: a plain move allocates nothing.
    std::string& gGroup = m_gGroup;
    gGroup.clear();
    // These codes change how other words of the block are read, so they are looked up before any
    // word is handled, wherever they stand in the block.
    const bool dwell = hasG(block, 4), g15 = hasG(block, 15), g30 = hasG(block, 30), g53 = hasG(block, 53),
               g56 = hasG(block, 56), pAllowed = hasG(block, 82) || hasG(block, 89);
    auto g = [&](const std::string& text) { gGroup += (gGroup.empty() ? "" : " ") + text; };
    for (const int code : block.gCodes) {
        switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
            g("G0" + std::to_string(code));
            // Kept for the scan, which needs the motion in force for following lines that carry
            // coordinates alone.
            m_lastMotionCode = code;
            break;
        case 4:
            g("G04");
            break;
        case 10:
        case 11:
            // failTranslation does not return, so the failing cases need no break.
            failTranslation("rotazione G10/G11 non supportata sul simulatore");
        case 15:
        case 30:
        case 53:
        case 56:
        case 61:
        case 64:
            // G15, G30, G53 and G56 write nothing here: their ISO form is added below, once the H
            // word is known. G61 and G64 have no ISO output at all.
            break;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 40:
        case 41:
        case 42:
        case 73:
        case 74:
        case 80:
        case 81:
        case 82:
        case 83:
        case 84:
        case 85:
        case 86:
        case 88:
        case 89:
        case 90:
        case 91:
        case 94:
        case 95:
        case 96:
        case 97:
            g("G" + std::to_string(code));
            break;
        case 50:
        case 51:
            failTranslation("scala G50/G51 non supportata sul simulatore");
        case 62:
            failTranslation("specchio G62 non supportato sul simulatore");
        case 71:
            // G71 and G72 are written as the ISO return modes G98 and G99.
            g("G98");
            break;
        case 72:
            g("G99");
            break;
        default:
            failTranslation("G" + std::to_string(code) + " non supportato sul simulatore");
        }
    }
    if (block.keywords.count("NCYL"))
        failTranslation("NCYL (posizione senza ciclo) non supportato");
    std::string& tool = m_tool;
    tool.clear();
    std::string& words = m_words;
    words.clear();
    bool hWord = false;
    for (const char letter : block.wordOrder) {
        const std::string& text = block.words.at(letter);
        // Evaluated before the letter is looked at, so a bad expression fails the block even in a
        // word that is dropped afterwards.
        const double v = value(text);
        const char name[2] = {letter, 0};
        switch (letter) {
        case 'X':
        case 'Y':
        case 'Z':
        case 'A':
        case 'B':
        case 'C':
        case 'I':
        case 'J':
        case 'K':
        case 'R':
        case 'Q':
        case 'S':
        case 'U':
        case 'V':
        case 'W':
            appendWord(words, std::string_view(name, 1), v);
            break;
        case 'D':
            words += " D" + std::to_string(toInteger(v));
            break;
        case 'F':
            // In a G04 block F is the dwell time, written as P in thousandths: F1.5 gives P1500.
            // In other blocks it stays a feed.
            if (dwell)
                words += " P" + std::to_string(toInteger(v * 1000.0));
            else
                appendWord(words, "F", v);
            break;
        case 'P':
            // The P of G30 is dropped, as the block becomes a plain G28; with G82 or G89 it is a
            // dwell, scaled as above.
            if (g30)
                break;
            if (!pAllowed)
                failTranslation("parola P fuori da G30/G82/G89 non supportata");
            words += " P" + std::to_string(toInteger(v * 1000.0));
            break;
        case 'H': {
            const long long h = toInteger(v);
            hWord = true;
            if (g15) {
                if (h < 1 || h > 6)
                    failTranslation("G15 H" + std::to_string(h)
                                    + ": il simulatore ha le origini 1…6 (G54…G59)");
                // The work offset number becomes its own G code: G15 H1 gives G54 and G15 H6 gives
                // G59.
                g("G" + std::to_string(53 + h));
            } else if (g56) {
                // G56 H3 becomes G43 with H3: the code joins the G group, the number the words.
                g("G43");
                words += " H" + std::to_string(h);
            } else {
                failTranslation("parola H fuori da G15/G56 non supportata");
            }
            break;
        }
        case 'T':
            tool = "T" + std::to_string(toInteger(v));
            break;
        case 'L':
            failTranslation("L (ripetizioni/raggio) non supportato sulla fresa");
        default:
            failTranslation(std::string("parola ") + letter + " non supportata");
        }
    }
    // Both codes were skipped in the G loop and rely on H to be written; without this check they
    // would vanish from the line unnoticed.
    if (g15 && !hWord)
        failTranslation("G15 vuole H");
    if (g56 && !hWord)
        failTranslation("G56 vuole H");
    if (g53)
        g("G49");
    if (g30)
        g("G28");
    // Joined as G group, tool, words, M codes: G56 H3 Z50 T5 M3 gives G43 T5 H3 Z50.0 M03.
    dialects::IsoLineWriter out(lines);
    std::string& line = out.next();
    line.assign(gGroup);
    if (!tool.empty())
        line.append(line.empty() ? "" : " ").append(tool);
    // The words buffer starts with a blank, which is left out when nothing precedes it.
    if (!words.empty())
        line.append(words, line.empty() ? 1 : 0, std::string::npos);
    for (const int m : block.mCodes)
        line.append(line.empty() ? "" : " ").append(twoDigitM(m));
    // A block of assignments alone, or of G61 alone, has nothing to run and must not leave an
    // empty ISO line.
    if (line.empty())
        out.dropLast();
    out.finish();
}

const OspMillingInterpreter::Index& OspMillingInterpreter::index(const Context& context)
{
    // One look at the program per load: the sequence numbers that open a
    // line and the subprogram names; a search is then a look-up.
    return m_index.of(context.lines, loadGeneration(),
                      [](Index& index, std::span<const std::string_view> lines) {
                          index.sequences.clear();
                          index.names.clear();
                          const dialects::OspTokenizer tokenizer;
                          OspBlock block;
                          for (std::size_t i = 0; i < lines.size(); ++i) {
                              const std::string_view line = lines[i];
                              std::size_t at = dialects::scan::skipBlanks(line, 0);
                              // Only a line opening with O can name a subprogram, so the others
                              // are spared the tokenizer.
                              if (at < line.size() && dialects::scan::upper(line[at]) == 'O') {
                                  tokenizer.tokenize(line, block);
                                  if (block.programName)
                                      index.names.add(*block.programName, static_cast<int>(i));
                              }
                              if (const auto digits = dialects::scan::sequenceDigits(line, at))
                                  index.sequences.add(*digits, static_cast<int>(i));
                          }
                      });
}

void OspMillingInterpreter::jumpTo(const dialects::OspJump& jump, const Context& context)
{
    // A false condition returns without touching gotoLine, and the run goes on with the next line.
    if (jump.condition) {
        auto holds = m_expression.isTrue(*jump.condition);
        if (!holds.ok())
            failTranslation(holds.error().message);
        if (!holds.value())
            return;
    }
    const Index& jumps = index(context);
    const std::string key = std::to_string(jump.target);
    // The lines after the jump are searched first, then those before it, so with a repeated
    // sequence number the following one wins.
    std::optional<int> line = jumps.sequences.after(key, context.lineIndex);
    if (!line)
        line = jumps.sequences.before(key, context.lineIndex);
    if (!line)
        failTranslation("N" + key + " non trovato");
    context.modal.gotoLine = *line;
}

void OspMillingInterpreter::call(const dialects::OspCall& call, const Context& context)
{
    // The values are read where the call stands, before its level opens.
    std::vector<double> values;
    values.reserve(call.arguments.size());
    for (const auto& argument : call.arguments)
        values.push_back(value(argument.expression));
    // The first line with the name counts when it occurs twice.
    const std::optional<int> nameLine = index(context).names.first(call.program);
    if (!nameLine)
        failTranslation("sottoprogramma " + call.program + " non trovato");
    // Line indexes count from 0: a CALL on 4 to a name on 20 returns to 5 and enters at 21, past
    // the name line that precheck would stop on.
    openSubprogramCall(m_calls, {context.lineIndex + 1, *nameLine + 1, call.repeat}, kMaxCallDepth,
                       "CALL: troppi livelli annidati", context.modal);
    // Opened only after the call was accepted, so a call refused for its depth leaves no variable
    // level behind. The arguments are then assigned in the new level.
    m_named.openLevel();
    for (std::size_t i = 0; i < values.size(); ++i)
        assign(call.arguments[i], values[i]);
}

void OspMillingInterpreter::returnFromCall(const Context& context)
{
    if (m_calls.empty())
        failTranslation("RTS senza CALL");
    // The size tells whether this RTS closed the call: with three runs, the first two go back to
    // the body and keep the level, the third closes both.
    const std::size_t open = m_calls.size();
    endSubprogramRun(m_calls, context.modal);
    // The subprogram's local variables go with its last run.
    if (m_calls.size() < open)
        m_named.closeLevel();
}

// Reads ahead without running anything, counting the lines that give ISO words until the n-th. An
// index below 0 has no program line to start from and finds nothing.
const dialects::MillingGCodeCommand* OspMillingInterpreter::scanFollowingMotion(const BlockLookAhead* outer,
                                                                                int lineIndex, int n)
{
    if (lineIndex < 0 || n < 1)
        return nullptr;
    const auto lines = programLinesOf(outer);
    int motion = m_lastMotionCode;
    int counted = 0;
    const std::size_t first = static_cast<std::size_t>(lineIndex) + 1;
    // The window counts blank lines too. Being shorter than the 128 cache slots, it cannot
    // overwrite the slot of the running line, whose block the translation may still be reading.
    for (std::size_t i = first; i < lines.size() && i < first + 79; ++i) {
        const Block& block = m_reader.line(lines, i);
        if (block.isEmpty())
            continue;
        // What runs after such a block depends on the flow, even for a conditional jump, so the
        // next line of text cannot be taken as the next motion.
        if (block.jump || block.call || block.programName || block.keywords.count("RTS"))
            return nullptr;
        std::string& words = m_scanLine;
        words.clear();
        for (const int g : block.gCodes) {
            if (g >= 0 && g <= 3)
                motion = g;
            else if (g == 40 || g == 41 || g == 42)
                words += " G" + std::to_string(g);
        }
        bool moves = false;
        for (const char letter : {'X', 'Y', 'Z', 'U', 'W', 'C'})
            moves = moves || block.words.count(letter);
        // The motion goes in front of any G40, G41 or G42: with G01 in force, X10 reads as G01
        // X10.0. A line with G01 alone only updates the motion for later lines.
        if (moves)
            words.insert(0, " G0" + std::to_string(motion));
        try {
            for (const char letter : block.wordOrder) {
                if (std::string_view("XYZIJKR").find(letter) == std::string_view::npos)
                    continue;
                const char name[2] = {letter, 0};
                appendWord(words, std::string_view(name, 1), value(block.words.at(letter)));
            }
        } catch (const TranslationFailure&) {
            // The line has not been reached yet, so its failure raises no alarm here; the scan
            // just finds nothing.
            return nullptr;
        }
        appendScanStopWords(block.mCodes);
        if (const dialects::MillingGCodeCommand* found = countScanLine(counted, n))
            return found;
    }
    return nullptr;
}

}  // namespace dorvilex::milling
