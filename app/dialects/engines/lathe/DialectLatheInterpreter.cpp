#include "app/dialects/engines/lathe/DialectLatheInterpreter.h"

#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <cctype>
#include <charconv>

namespace dorvilex::dialects {
namespace {

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The value of an "H" word of a generated line (the incremental C that the
// ISO lathe form lacks), none without one.
std::optional<double> incrementalC(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != 'H' || (i > 0 && isLetter(line[i - 1])))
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

bool movesOrSelectsTool(const GCodeCommand& line)
{
    return line.x || line.y || line.z || line.u || line.v || line.w || line.a || line.b || line.c
           || line.tool;
}

std::string_view DialectLatheInterpreter::sourceLine(const DialectContext& context, int index)
{
    if (!context.program || index < 0 || static_cast<std::size_t>(index) >= context.program->size())
        return {};
    return context.program->line(static_cast<std::size_t>(index));
}

void DialectLatheInterpreter::reset()
{
    m_pending[0].reset();
    m_pending[1].reset();
    ++m_generation;
    resetDialect();
}

void DialectLatheInterpreter::reportTranslationError(LatheMachine& machine, const std::string& message,
                                                     int lineNumber)
{
    const std::string text = message + " (riga " + std::to_string(lineNumber) + ")";
    core::debugLog("❌ " + text);
    machine.addAlarm(
        lathe::plainTextAlarm(lathe::AlarmCode::generic, lathe::EngineAlarmSeverity::error, text));
}

InterpreterResult DialectLatheInterpreter::step(const GCodeCommand& block, LatheMachine& machine,
                                                LatheChannelState& state, int channel,
                                                ProfileBlockSource* source)
{
    const int index = state.lineIndex;
    auto& expansion = pending(channel);
    if (expansion && expansion->sourceLineIndex == index && expansion->channel == channel
        && expansion->sourceText == block.raw)
        return drainTranslation(machine, state, channel, source);

    const DialectContext context{
        machine, state, channel, source, source ? source->channelProgram(channel) : nullptr, index};
    if (!readLine(block, context))
        return IsoLatheInterpreter::step(block, machine, state, channel, source);
    expansion.reset();

    auto work = translateLine(context);
    if (!work.ok()) {
        reportTranslationError(machine, errorText(work.error(), context), index + 1);
        expansion.reset();
        return answerAfterError();
    }
    DialectWork& done = work.value();
    if (done.answer)
        return *done.answer;
    if (done.isoLines.empty())
        return InterpreterResult::handled;
    expansion = TranslationExpansion{
        index, channel, block.raw, std::move(done.isoLines), std::move(done.contour), 0};
    return drainTranslation(machine, state, channel, source);
}

InterpreterResult DialectLatheInterpreter::runIsoLine(const std::string& line, LatheMachine& machine,
                                                      LatheChannelState& state, int channel,
                                                      ProfileBlockSource* source, GCodeCommand& parsed)
{
    parsed = parseLatheBlock(line);
    if (const auto h = incrementalC(parsed.raw)) {
        // An absolute C from the angle the axis stands at, so that the step
        // moves it by H.
        const double c0 = channel == 2 ? machine.subSpindleCAngle() : machine.mainSpindleCAngle();
        parsed.c = state.absoluteMode ? c0 + *h : *h;
        if (parsed.type == GCodeType::comment)
            parsed.type = GCodeType::motion;
    }
    return IsoLatheInterpreter::step(parsed, machine, state, channel, source);
}

InterpreterResult DialectLatheInterpreter::drainTranslation(LatheMachine& machine, LatheChannelState& state,
                                                            int channel, ProfileBlockSource* source)
{
    auto& expansion = pending(channel);
    if (!expansion)
        return InterpreterResult::continue_;
    // Held by the call: a cycle may outlive the expansion within this call.
    const std::shared_ptr<const ContourPointList> contour = expansion->contourSource;
    ProfileBlockSource* isoSource = contour ? const_cast<ContourPointList*>(contour.get()) : source;

    if (hasPendingWork(state, channel)) {
        const InterpreterResult r
            = IsoLatheInterpreter::step(GCodeCommand::empty(), machine, state, channel, isoSource);
        if (r == InterpreterResult::shouldStop) {
            expansion.reset();
            return r;
        }
        if (r == InterpreterResult::waiting || hasPendingWork(state, channel))
            return InterpreterResult::waiting;
    }

    GCodeCommand parsed;
    while (true) {
        if (expansion->cursor >= expansion->isoLines.size()) {
            expansion.reset();
            return InterpreterResult::continue_;
        }
        const std::string& line = expansion->isoLines[expansion->cursor++];
        m_log.assign("🔁 ").append(logName()).append(" → ").append(line);
        core::debugLog(m_log);
        const InterpreterResult r = runIsoLine(line, machine, state, channel, isoSource, parsed);
        if (r == InterpreterResult::shouldStop) {
            expansion.reset();
            return r;
        }
        if (r == InterpreterResult::waiting || hasPendingWork(state, channel))
            return InterpreterResult::waiting;
        if (expansion->cursor >= expansion->isoLines.size())
            continue;
        if (!movesOrSelectsTool(parsed) && !parsed.hasG(28) && !parsed.hasG(30))
            continue;
        return InterpreterResult::waiting;
    }
}

}  // namespace dorvilex::dialects
