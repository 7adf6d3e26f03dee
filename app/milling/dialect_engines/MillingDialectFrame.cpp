/*
 * Runs a block of a milling dialect by translating it into ISO lines and giving these one by one
 * to the base ISO interpreter. step() reads the block, lets precheck and translate either answer
 * at once or fill m_lines, and runTranslatedLines then executes the lines in order. A translation
 * failure travels as an exception to step(), which turns it into a machine alarm. Look-ahead goes
 * first through the translated lines still to run, then to the engine's own scan of the following
 * program. Jumps are requested through modal.gotoLine.
 */
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include "app/cnc/contour/Contour.h"

#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"

#include <cmath>
#include <typeinfo>

namespace dorvilex::milling {

using dialects::MillingGCodeCommand;

// Unwinds to the catch in step(), so helpers need no error result; a call from outside that try
// block would let the exception escape.
void failTranslation(std::string message) { throw TranslationFailure{{std::move(message)}}; }

std::span<const std::string_view> programLinesOf(const BlockLookAhead* lookAhead)
{
    return lookAhead ? lookAhead->programLines() : std::span<const std::string_view>();
}

void openSubprogramCall(std::vector<SubprogramCallFrame>& calls, const SubprogramCallFrame& frame,
                        std::size_t maxDepth, const std::string& tooDeep, MillingModalState& modal)
{
    // The depth is tested before the push, so a refused call leaves both the stack and gotoLine
    // untouched. With a limit of 19, the 19th nested call is accepted and the 20th fails.
    if (calls.size() >= maxDepth)
        failTranslation(tooDeep);
    calls.push_back(frame);
    modal.gotoLine = frame.bodyLine;
}

// Needs a non-empty stack. repeatsLeft includes the run just finished: a frame opened with 3 jumps
// back at 3 and at 2, then returns at 1, so the body runs three times. A value of 0 or 1 gives a
// single run.
void endSubprogramRun(std::vector<SubprogramCallFrame>& calls, MillingModalState& modal)
{
    SubprogramCallFrame& frame = calls.back();
    if (frame.repeatsLeft > 1) {
        --frame.repeatsLeft;
        modal.gotoLine = frame.bodyLine;
        return;
    }
    // The frame is a reference into the vector, so its return line must be read before the pop.
    modal.gotoLine = frame.returnLine;
    calls.pop_back();
}

// Undoes the transformations in reverse: work and local offsets come off first, then the rotation
// is turned back about its centre.
cnc::PlanePoint currentProgramPosition(const MillingMachinePort& machine, const MillingModalState& modal)
{
    const MillingAxisPosition axes = machine.axes();
    double x = axes.x;
    double y = axes.y;
    // Under radius compensation the axes stand beside the contour, so the programmed point is used
    // once both coordinates are known. It passes through the same offset subtraction as the axis
    // values.
    if (modal.radiusCompSide != 0 && modal.programmedX && modal.programmedY) {
        x = *modal.programmedX;
        y = *modal.programmedY;
    }
    const cnc::Point3 offset = machine.activeWorkOffset();
    x -= offset.x + modal.localOffsetX;
    y -= offset.y + modal.localOffsetY;
    if (modal.rotationAngle != 0.0 && modal.plane == 17) {
        const double a = modal.rotationAngle * M_PI / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double cx = modal.rotationCenterX;
        const double cy = modal.rotationCenterY;
        const double dx = x - cx;
        const double dy = y - cy;
        // This rotates by the negative angle. With 90 degrees about 0,0, an offset-free point X0
        // Y10 becomes program X10 Y0.
        x = cx + dx * c + dy * s;
        y = cy - dx * s + dy * c;
    }
    return {x, y};
}

double currentAxisValue(char axis, const MillingMachinePort& machine, const MillingModalState& modal)
{
    switch (axis) {
    case 'X':
        return currentProgramPosition(machine, modal).u;
    case 'Y':
        return currentProgramPosition(machine, modal).v;
    case 'Z':
        // Tool length counts for Z alone, so it comes off here together with the offsets.
        return machine.axes().z - machine.activeWorkOffset().z - modal.localOffsetZ - modal.lengthOffset;
    default:
        return 0.0;
    }
}

// p1 is the corner between the lines from p0 and to p2. A positive radius wins over leg, and leg
// over chamfer. The result pairs the point where the first line must stop with the ISO line that
// cuts the corner from there: for 0,0 to 10,0 to 10,10 and radius 2, the stop is 8,0 and the line
// is a G03 to X10 Y2 with R2.
std::optional<std::pair<cnc::PlanePoint, std::string>>
buildCornerMove(std::optional<double> chamfer, cnc::PlanePoint p0, cnc::PlanePoint p1, cnc::PlanePoint p2,
                std::optional<double> radius, std::optional<double> leg)
{
    const bool rounding = radius && *radius > 0;
    cnc::CornerFault fault = cnc::CornerFault::none;
    std::optional<cnc::ContourElement> cut;
    if (rounding) {
        if (const auto fillet = cnc::filletCorner(p0, p1, p2, *radius, &fault))
            cut = fillet->arc;
    } else if (leg && *leg > 0) {
        cut = cnc::chamferCorner(p0, p1, p2, *leg, &fault);
    } else if (chamfer && *chamfer > 0) {
        cut = cnc::chamferCornerOfLength(p0, p1, p2, *chamfer, &fault);
    } else {
        return std::nullopt;
    }
    // A corner element that does not fit raises an alarm, while a corner that yields no cut for
    // another reason gives no move and the program goes on.
    if (fault == cnc::CornerFault::tooLarge)
        failTranslation("RND=/CHF=: il raccordo non ci sta fra le due rette");
    if (!cut)
        return std::nullopt;
    const cnc::PlanePoint start = cut->start;
    const cnc::PlanePoint end = cut->end;
    std::string line = rounding ? (cut->ccw ? "G03" : "G02") : "G01";
    line += " X";
    dialects::appendIsoNumber(line, end.u);
    line += " Y";
    dialects::appendIsoNumber(line, end.v);
    if (rounding) {
        line += " R";
        dialects::appendIsoNumber(line, *radius);
    }
    return std::make_pair(start, std::move(line));
}

// k counts from 1. With two translated lines left, k = 2 reads the second of them and k = 3 asks
// the engine for its first following motion. A parsed line is returned in m_block, so the next
// such call overwrites it.
const MillingGCodeCommand* TranslatedLineLookAhead::blockAt(int k)
{
    if (k < 1 || !m_engine)
        return nullptr;
    const std::size_t remaining = m_remaining.size();
    if (static_cast<std::size_t>(k) <= remaining) {
        dialects::parseMillingBlock(m_remaining[static_cast<std::size_t>(k - 1)], m_block);
        return &m_block;
    }
    return m_engine->scanFollowingMotion(m_outer, m_lineIndex, k - static_cast<int>(remaining));
}

const MillingDialectLine* MillingDialectInterpreter::dialectLine(const MillingGCodeCommand& block)
{
    // The exact type is compared, so a class derived from MillingDialectLine would not match.
    return typeid(block) == typeid(MillingDialectLine) ? static_cast<const MillingDialectLine*>(&block)
                                                       : nullptr;
}

void MillingDialectInterpreter::parseInto(std::string_view line, MillingGCodeCommand& out) const
{
    if (typeid(out) == typeid(MillingDialectLine)) {
        // The line's block is read when it runs: a look-ahead of the runner
        // asks the engine's own scan, never this command.
        auto& own = static_cast<MillingDialectLine&>(out);
        own.source.assign(line);
        own.raw.assign(line);
        // The command object may have held another block, whose codes must not remain beside the
        // new text.
        own.gCodes.clear();
        own.mCodes.clear();
        return;
    }
    dialects::parseMillingBlock(line, out);
}

void MillingDialectInterpreter::reset()
{
    ++m_generation;
    resetDialect();
}

void MillingDialectInterpreter::reportTranslationError(MillingMachinePort& machine,
                                                       const std::string& message, int lineNumber,
                                                       const BlockLookAhead* lookAhead)
{
    // lineNumber counts from 1, and zero or less means no line is known. The message shows the
    // look-ahead's text line number, whereas the alarm field keeps the program line number, so the
    // two can differ.
    const int shown = lookAhead && lineNumber > 0 ? lookAhead->textLineNumber(lineNumber - 1) : lineNumber;
    std::string text = message + " (riga " + std::to_string(shown) + ")";
    core::debugLog("❌ " + text);
    MillingEngineAlarm alarm;
    alarm.code = alarmCode();
    alarm.severity = MillingAlarmSeverity::error;
    alarm.programLine = lineNumber > 0 ? std::optional<int>(lineNumber) : std::nullopt;
    alarm.plainText = std::move(text);
    machine.raiseAlarm(alarm);
}

MillingInterpreterResult MillingDialectInterpreter::step(const MillingGCodeCommand& block,
                                                         MillingMachinePort& machine,
                                                         MillingModalState& modal, BlockLookAhead* lookAhead)
{
    // The index is taken before anything runs, so an alarm names this block even if execution
    // changes modal.lineIndex.
    const int index = modal.lineIndex;
    const Context context{machine, modal, lookAhead, index, programLinesOf(lookAhead)};
    if (!readBlock(block, context))
        return MillingVexmorInterpreter::step(block, machine, modal, lookAhead);
    try {
        if (const auto answer = precheck(context))
            return *answer;
        if (const auto answer = translate(context, m_lines))
            return *answer;
        if (m_lines.empty())
            return MillingInterpreterResult::handled;
        // Running inside the try also catches failures thrown by a look-ahead scan during
        // execution; lines already executed stay executed.
        return runTranslatedLines(m_lines, machine, modal, lookAhead);
    } catch (const TranslationFailure& failure) {
        reportTranslationError(machine, errorMessage(failure.error.message, context), index + 1, lookAhead);
        return answerAfterError();
    }
}

MillingInterpreterResult MillingDialectInterpreter::runTranslatedLines(std::span<const std::string> lines,
                                                                       MillingMachinePort& machine,
                                                                       MillingModalState& modal,
                                                                       BlockLookAhead* lookAhead)
{
    MillingInterpreterResult result = MillingInterpreterResult::handled;
    const bool wanted = core::debugLogWanted();
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (wanted) {
            m_log.assign("🔁 ").append(logName()).append(" → ").append(lines[j]);
            core::debugLog(m_log);
        }
        const dialects::MillingGCodeCommand* command = &m_parsed;
        // The two mode lines are parsed once and kept in commands of their own, which parsing
        // other lines into m_parsed cannot overwrite. The third character tells them apart.
        if (lines[j] == "G90" || lines[j] == "G91") {
            if (!m_modeLinesRead) {
                dialects::parseMillingBlock("G90", m_absoluteLine);
                dialects::parseMillingBlock("G91", m_incrementalLine);
                m_modeLinesRead = true;
            }
            command = lines[j][2] == '0' ? &m_absoluteLine : &m_incrementalLine;
        } else {
            dialects::parseMillingBlock(lines[j], m_parsed);
        }
        BlockLookAhead* iso = lookAhead;
        if (looksThroughTranslatedLines()) {
            // The look-ahead is set anew for each line, since it must see just the lines after
            // this one. It holds a view of them, so the vector must not change while they run.
            m_translatedLookAhead.set(this, lines.subspan(j + 1), lookAhead, modal.lineIndex);
            iso = &m_translatedLookAhead;
        }
        // The qualified call reaches the ISO interpreter directly; an unqualified one would enter
        // this class's step() again.
        const MillingInterpreterResult r = MillingVexmorInterpreter::step(*command, machine, modal, iso);
        if (r == MillingInterpreterResult::shouldStop)
            return r;
        // Waiting outranks continue_, which outranks handled: handled, waiting, continue_ gives
        // waiting. Waiting does not end the loop, so the remaining lines still run, unlike
        // shouldStop, which drops them.
        if (r == MillingInterpreterResult::waiting)
            result = r;
        else if (r == MillingInterpreterResult::continue_ && result != MillingInterpreterResult::waiting)
            result = r;
        if (machine.hasErrorAlarm())
            break;
    }
    return result;
}

}  // namespace dorvilex::milling

namespace dorvilex::milling {

// M2 and M30 both become M30 and M6 becomes M06; other M codes are left out of the scan line.
void MillingDialectInterpreter::appendScanStopWords(const std::vector<int>& mCodes)
{
    for (const int m : mCodes) {
        if (m == 30 || m == 2)
            m_scanLine += " M30";
        else if (m == 6)
            m_scanLine += " M06";
    }
}

const dialects::MillingGCodeCommand* MillingDialectInterpreter::countScanLine(int& counted, int n)
{
    // An empty scan line is not counted, because the test stops before the increment. The caller
    // keeps counted across lines, and the line that brings it to n is parsed into m_scanned, which
    // the next match overwrites.
    if (m_scanLine.empty() || ++counted != n)
        return nullptr;
    std::string_view words = m_scanLine;
    if (words.front() == ' ')
        words.remove_prefix(1);
    dialects::parseMillingBlock(words, m_scanned);
    return &m_scanned;
}

// Returns a view into the given text, which must outlive it. The carriage return is trimmed too,
// so lines with Windows endings compare equal to others.
std::string_view trimLineBlanks(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void appendWord(std::string& line, std::string_view word, double value)
{
    line += ' ';
    line += word;
    dialects::appendIsoNumber(line, value);
}

}  // namespace dorvilex::milling
