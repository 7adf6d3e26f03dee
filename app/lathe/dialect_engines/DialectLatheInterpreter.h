#pragma once

#include "app/dialects/engines/DialectLineReader.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/program/ProgramIndex.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {

// The profile a contour cycle (G70, G71, G72) follows when a dialect
// describes it elsewhere than between two N labels: it answers every label
// as present and gives all its blocks, so P90001 and Q90002 select exactly
// the contour.
class ContourPointList : public ProfileBlockSource {
public:
    explicit ContourPointList(std::vector<dialects::GCodeCommand> blocks) : m_blocks(std::move(blocks)) {}
    bool hasSequenceLabel(int, int) const override { return true; }
    std::vector<dialects::GCodeCommand> profileBlocks(int, int, int) const override { return m_blocks; }
    const std::vector<dialects::GCodeCommand>& blocks() const { return m_blocks; }

private:
    std::vector<dialects::GCodeCommand> m_blocks;
};

// The ISO lines one dialect source line became, with the line they run
// from next.
struct TranslationExpansion {
    int sourceLineIndex = 0;
    int channel = 1;
    std::string sourceText;
    dialects::IsoLines isoLines;
    std::shared_ptr<const ContourPointList> contourSource;
    std::size_t cursor = 0;
};

// What a dialect engine makes of one of its source lines: ISO lines (with
// the contour they run against), or a direct answer (a jump, a stop).
struct DialectWork {
    dialects::IsoLines isoLines;
    std::shared_ptr<const ContourPointList> contour;
    std::optional<InterpreterResult> answer;

    static DialectWork handled() { return answerWith(InterpreterResult::handled); }
    static DialectWork answerWith(InterpreterResult r)
    {
        DialectWork w;
        w.answer = r;
        return w;
    }
    static DialectWork lines(dialects::IsoLines lines, std::shared_ptr<const ContourPointList> contour = {})
    {
        DialectWork w;
        w.isoLines = std::move(lines);
        w.contour = std::move(contour);
        return w;
    }
};

// Everything a dialect line's translation may need of its run.
struct DialectContext {
    LatheMachine& machine;
    LatheChannelState& state;
    int channel;
    ProfileBlockSource* source;
    // The channel's program lines, none when the source has none.
    const dialects::ProgramIndex* program;
    int lineIndex;
};

// The frame of the four lathe dialect engines: a source line of the
// dialect becomes ISO lines that run one at a time through the ISO step,
// moving lines one per call; a faulty line raises one error alarm with its
// line number. Each channel keeps its own pending expansion, so that two
// channels running dialect programs at once never replay each other's lines.
class DialectLatheInterpreter : public IsoLatheInterpreter {
public:
    InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine& machine,
                           LatheChannelState& state, int channel, ProfileBlockSource* source) override;
    void reset() override;

    // Runs the channel's pending expansion on.
    InterpreterResult drainTranslation(LatheMachine& machine, LatheChannelState& state, int channel,
                                       ProfileBlockSource* source);
    // Logs and lists the error alarm "message (riga N)"; the machine drops
    // a second identical one.
    static void reportTranslationError(LatheMachine& machine, const std::string& message, int lineNumber);

    // The ISO block after the one running: the rest of the line's
    // expansion, then what the channel's next source lines give.
    bool followingBlock(const LatheChannelState& state, int channel, ProfileBlockSource* source,
                        dialects::GCodeCommand& out) override;

    // The channel's expansion still running, none when there is none.
    const TranslationExpansion* pendingExpansion(int channel) const
    {
        const Pending& p = m_pending[channel == 2 ? 1 : 0];
        return p.active ? &p.expansion : nullptr;
    }

protected:
    // "SINUMERIK: " and so on.
    virtual std::string prefix() const = 0;
    // "SIEMENS" and so on, for the "🔁 … → line" log.
    virtual std::string logName() const = 0;
    // The dialect block of the source line (tokenized into the engine's own
    // cache); false for a line the engine does not own, which runs as ISO.
    virtual bool readLine(const dialects::GCodeCommand& block, const DialectContext& context) = 0;
    // The dialect work of the line `readLine` accepted; a format error is
    // reported by the frame.
    virtual core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) = 0;
    // The same into `work`, which comes without answer or contour and with
    // the ISO lines of an earlier line to write over, so that an engine can
    // reuse their storage line after line; by default through
    // `translateLine`.
    virtual std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                                   DialectWork& work);
    // `translateLine` of an engine that writes into the work itself: its
    // `translateLineInto` on a fresh work.
    core::Result<DialectWork, dialects::FormatError> translateIntoFreshWork(const DialectContext& context);
    // The answer after a reported format error (PAL stops the run).
    virtual InterpreterResult answerAfterError() const { return InterpreterResult::handled; }
    // The message of a format error as reported (PAL appends the line).
    virtual std::string errorText(const dialects::FormatError& error, const DialectContext&) const
    {
        return prefix() + error.message;
    }
    virtual void resetDialect() = 0;
    // The ISO lines the source line `index` would give, into `lines`, for
    // a look ahead that changes nothing (no modal state, no variable); an
    // empty list for a line that gives none. False when the engine cannot
    // tell without running the line (a cycle, a jump, an assignment): the
    // look stops there. By default the engine does not look ahead.
    virtual bool previewLine(const dialects::ProgramIndex& /*program*/, std::size_t /*index*/,
                             int /*channel*/, dialects::IsoLines& /*lines*/)
    {
        return false;
    }

    // Bumped by every reset, so per-load indexes know when to rebuild.
    unsigned loadGeneration() const { return m_generation; }

private:
    // A channel's expansion and whether it still runs: the storage stays from
    // line to line, so that a plain line allocates nothing.
    struct Pending {
        TranslationExpansion expansion;
        bool active = false;
    };
    Pending& pending(int channel) { return m_pending[channel == 2 ? 1 : 0]; }
    InterpreterResult runIsoLine(const std::string& line, LatheMachine& machine, LatheChannelState& state,
                                 int channel, ProfileBlockSource* source);

    std::array<Pending, 2> m_pending;
    // The work of the line being translated, and the ISO line being run.
    DialectWork m_work;
    dialects::GCodeCommand m_parsed;
    unsigned m_generation = 0;
    dialects::IsoLines m_preview;
    std::string m_log;
    std::string m_logPrefix;  // "🔁 SIEMENS → "
};

// The frame of an engine whose source lines are the dialect's `Command`s,
// read by `Tokenizer`: the line's block is the command's own, or the
// program's line read again.
template <typename Command, typename Tokenizer>
class DialectLatheEngine : public DialectLatheInterpreter {
protected:
    bool readLine(const dialects::GCodeCommand& block, const DialectContext& context) final
    {
        return m_line.read(block, context.program, context.lineIndex);
    }

    dialects::DialectLineReader<Command, Tokenizer> m_line;
};

// True when the parsed ISO line moves an axis or selects a tool.
bool movesOrSelectsTool(const dialects::GCodeCommand& line);

// The runner waits (M96) and signals (M97) between the channels itself, by
// the signal number in the P word as on an ISO line; the dialect commands
// keep their words in their own blocks, so an engine hands the P of such a
// line over. `p` is the word's text as the dialect wrote it.
void takeSignalNumber(dialects::GCodeCommand& command, std::optional<std::string_view> p);
void takeSignalNumber(dialects::GCodeCommand& command, std::optional<double> p);

}  // namespace dorvilex::lathe
