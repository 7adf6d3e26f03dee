/*
 * Runs a dialect's source line by translating it into ISO lines and stepping those through the ISO
 * interpreter. The first step on a line stores the translation in the channel's pending expansion;
 * later steps on the same line continue it from its cursor until the lines run out. Lines the
 * dialect does not claim go straight to the ISO interpreter. The look-ahead reads the same
 * expansion without moving the cursor, then previews the source lines after it.
 */
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <cctype>
#include <charconv>

namespace dorvilex::lathe {

using dialects::FormatError;
using dialects::GCodeCommand;
using dialects::GCodeType;
using dialects::parseLatheBlock;
using dialects::ProgramIndex;

namespace {

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The value of an "H" word of a generated line (the incremental C that the
// ISO lathe form lacks), none without one.
std::optional<double> incrementalC(std::string_view line)
{
    // An H right after a capital letter belongs to another word and is passed over. Spaces after
    // the H are skipped by hand because from_chars does not accept leading blanks: "H 30" gives
    // 30.
    for (std::size_t i = line.find('H'); i != std::string_view::npos; i = line.find('H', i + 1)) {
        if (i > 0 && isLetter(line[i - 1]))
            continue;
        std::size_t at = i + 1;
        while (at < line.size() && line[at] == ' ')
            ++at;
        double value = 0;
        const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
        if (ec == std::errc() && end != line.data() + at)
            return value;
    }
    return std::nullopt;
}

}  // namespace

void takeSignalNumber(GCodeCommand& command, std::optional<std::string_view> p)
{
    if (!p || !(command.hasM(96) || command.hasM(97)))
        return;
    double value = 0;
    const auto [end, ec] = std::from_chars(p->data(), p->data() + p->size(), value);
    // The whole text must be a number: "2" is taken, "2A" leaves the command's p as it was.
    if (ec == std::errc() && end == p->data() + p->size())
        command.p = value;
}

void takeSignalNumber(GCodeCommand& command, std::optional<double> p)
{
    if (p && (command.hasM(96) || command.hasM(97)))
        command.p = *p;
}

bool movesOrSelectsTool(const GCodeCommand& line)
{
    return line.x || line.y || line.z || line.u || line.v || line.w || line.a || line.b || line.c
           || line.tool;
}

// Expansions are switched off and contours released, but the vectors of ISO lines keep their
// storage. The dialect's own reset runs last, on a base that is already cleared.
void DialectLatheInterpreter::reset()
{
    for (Pending& p : m_pending) {
        p.active = false;
        p.expansion.contourSource.reset();
    }
    m_work.contour.reset();
    ++m_generation;
    resetDialect();
}

std::optional<FormatError> DialectLatheInterpreter::translateLineInto(const DialectContext& context,
                                                                      DialectWork& work)
{
    auto done = translateLine(context);
    // On an error the caller's work is left untouched.
    if (!done.ok())
        return done.error();
    work = std::move(done.value());
    return std::nullopt;
}

// The counterpart of the default translateLineInto, for an engine that fills a work in place. Such
// an engine must supply its own translateLineInto: the default one calls translateLine, and the
// two would call each other without end.
core::Result<DialectWork, FormatError>
DialectLatheInterpreter::translateIntoFreshWork(const DialectContext& context)
{
    DialectWork work;
    if (auto fault = translateLineInto(context, work))
        return core::Result<DialectWork, FormatError>::failure(std::move(*fault));
    return work;
}

void DialectLatheInterpreter::reportTranslationError(LatheMachine& machine, const std::string& message,
                                                     int lineNumber)
{
    const std::string text = message + " (riga " + std::to_string(lineNumber) + ")";
    core::debugLog("❌ " + text);
    machine.addAlarm(plainTextAlarm(AlarmCode::generic, EngineAlarmSeverity::error, text));
}

InterpreterResult DialectLatheInterpreter::step(const GCodeCommand& block, LatheMachine& machine,
                                                LatheChannelState& state, int channel,
                                                ProfileBlockSource* source)
{
    const int index = state.lineIndex;
    Pending& pending = this->pending(channel);
    TranslationExpansion& expansion = pending.expansion;
    // The text is compared along with the index and channel, so a different block at the same
    // index is translated afresh. A line reached again after it finished is also translated again,
    // since the expansion is no longer active by then.
    if (pending.active && expansion.sourceLineIndex == index && expansion.channel == channel
        && expansion.sourceText == block.raw)
        return drainTranslation(machine, state, channel, source);

    const DialectContext context{
        machine, state, channel, source, source ? source->channelProgram(channel) : nullptr, index};
    if (!readLine(block, context))
        return IsoLatheInterpreter::step(block, machine, state, channel, source);
    pending.active = false;

    // The lines of the last translation stay in `m_work` for their storage.
    m_work.answer.reset();
    m_work.contour.reset();
    // Only the answer and the contour were reset above, so a translateLineInto that writes in
    // place has to empty isoLines itself, or lines of an earlier translation would run again.
    if (const auto error = translateLineInto(context, m_work)) {
        reportTranslationError(machine, errorText(*error, context), state.programLine());
        return answerAfterError();
    }
    // An answer takes precedence: ISO lines translated alongside it are not run.
    if (m_work.answer)
        return *m_work.answer;
    if (m_work.isoLines.empty())
        return InterpreterResult::handled;
    expansion.sourceLineIndex = index;
    expansion.channel = channel;
    expansion.sourceText.assign(block.raw);
    // Swapping instead of copying lets the two vectors trade their storage from one translation to
    // the next.
    std::swap(expansion.isoLines, m_work.isoLines);
    expansion.contourSource = std::move(m_work.contour);
    expansion.cursor = 0;
    pending.active = true;
    return drainTranslation(machine, state, channel, source);
}

// Finds the next block that is not a comment, first in the rest of the active expansion, then in
// the source lines ahead. `out` is overwritten during the search, so its content means something
// only when the result is true.
bool DialectLatheInterpreter::followingBlock(const LatheChannelState& state, int channel,
                                             ProfileBlockSource* source, GCodeCommand& out)
{
    const Pending& p = pending(channel);
    if (p.active) {
        const TranslationExpansion& expansion = p.expansion;
        for (std::size_t i = expansion.cursor; i < expansion.isoLines.size(); ++i) {
            parseLatheBlock(expansion.isoLines[i], out);
            if (out.type != GCodeType::comment)
                return true;
        }
    }
    const ProgramIndex* program = source ? source->channelProgram(channel) : nullptr;
    if (!program || state.lineIndex < 0)
        return false;
    constexpr std::size_t kLookAhead = 64;
    const std::size_t first = static_cast<std::size_t>(state.lineIndex) + 1;
    // The search is bounded: from line index 10 it looks at 11 to 74 at most. A line that cannot
    // be previewed ends it at once, as what lies beyond would not be the next block.
    for (std::size_t index = first; index < program->size() && index < first + kLookAhead; ++index) {
        if (!previewLine(*program, index, channel, m_preview))
            return false;
        for (const std::string& line : m_preview) {
            parseLatheBlock(line, out);
            if (out.type != GCodeType::comment)
                return true;
        }
    }
    return false;
}

InterpreterResult DialectLatheInterpreter::runIsoLine(const std::string& line, LatheMachine& machine,
                                                      LatheChannelState& state, int channel,
                                                      ProfileBlockSource* source)
{
    GCodeCommand& parsed = m_parsed;
    parseLatheBlock(line, parsed);
    if (const auto h = incrementalC(parsed.raw)) {
        // An absolute C from the angle the axis stands at, so that the step
        // moves it by H.
        const double c0 = channel == 2 ? machine.subSpindleCAngle() : machine.mainSpindleCAngle();
        // With the axis at 90, H-30 becomes C60 in absolute mode and stays C-30 in incremental
        // mode. A line holding nothing but H may have been parsed as a comment, so its type is
        // changed to motion for the step to act on it.
        parsed.c = state.absoluteMode ? c0 + *h : *h;
        if (parsed.type == GCodeType::comment)
            parsed.type = GCodeType::motion;
    }
    return IsoLatheInterpreter::step(parsed, machine, state, channel, source);
}

InterpreterResult DialectLatheInterpreter::drainTranslation(LatheMachine& machine, LatheChannelState& state,
                                                            int channel, ProfileBlockSource* source)
{
    Pending& pending = this->pending(channel);
    if (!pending.active)
        return InterpreterResult::continue_;
    TranslationExpansion& expansion = pending.expansion;
    // Held by the call: a cycle may outlive the expansion within this call.
    const std::shared_ptr<const ContourPointList> contour = expansion.contourSource;
    ProfileBlockSource* isoSource = contour ? const_cast<ContourPointList*>(contour.get()) : source;

    // Work left by the previous ISO line is finished first, driven by an empty command. Starting
    // the next line earlier would overlap the two.
    if (hasPendingWork(state, channel)) {
        const InterpreterResult r
            = IsoLatheInterpreter::step(GCodeCommand::empty(), machine, state, channel, isoSource);
        if (r == InterpreterResult::shouldStop) {
            pending.active = false;
            return r;
        }
        if (r == InterpreterResult::waiting || hasPendingWork(state, channel))
            return InterpreterResult::waiting;
    }

    if (m_logPrefix.empty())
        m_logPrefix.assign("🔁 ").append(logName()).append(" → ");
    while (true) {
        if (expansion.cursor >= expansion.isoLines.size()) {
            pending.active = false;
            return InterpreterResult::continue_;
        }
        // The cursor moves on before the line runs, so a line that ends in waiting is not run a
        // second time on the next call.
        const std::string& line = expansion.isoLines[expansion.cursor++];
        m_log.assign(m_logPrefix).append(line);
        core::debugLog(m_log);
        const InterpreterResult r = runIsoLine(line, machine, state, channel, isoSource);
        if (r == InterpreterResult::shouldStop) {
            pending.active = false;
            return r;
        }
        if (r == InterpreterResult::waiting || hasPendingWork(state, channel))
            return InterpreterResult::waiting;
        // After the last line there is no pause: the loop goes round once more, closes the
        // expansion and returns continue_.
        if (expansion.cursor >= expansion.isoLines.size())
            continue;
        const GCodeCommand& parsed = m_parsed;
        // Lines without an axis word, tool, G28 or G30 run on within the same call. Of "G96 S200",
        // "G0 X50", "G1 Z-10", the first call runs two and returns waiting at the X move, and the
        // second runs the last and returns continue_, provided no work stays pending.
        if (!movesOrSelectsTool(parsed) && !parsed.hasG(28) && !parsed.hasG(30))
            continue;
        return InterpreterResult::waiting;
    }
}

}  // namespace dorvilex::lathe
