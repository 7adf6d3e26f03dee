#pragma once

#include "app/dialects/iso/FormatError.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/milling/interpreter/CutterCompensation.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace dorvilex::milling {

// A translation the dialect engine cannot make: thrown inside a translation
// and caught only by the engine step's guard, which reports it as the
// dialect's alarm. No other code throws or catches it.
struct TranslationFailure {
    dialects::FormatError error;
};

[[noreturn]] void failTranslation(std::string message);

// The line of a dialect program as the runner holds it: the source text,
// tokenized by the engine when it runs (from its per-load cache when the
// line is a program line).
struct MillingDialectLine : dialects::MillingGCodeCommand {
    std::string source;
};

// The program lines behind the outer look-ahead; none without one.
std::span<const std::string_view> programLinesOf(const BlockLookAhead* lookAhead);

// An open call of a subprogram of the program: the line after the call,
// the subprogram's first line and the runs left, this one included.
struct SubprogramCallFrame {
    int returnLine = 0;
    int bodyLine = 0;
    int repeatsLeft = 1;
};
// Opens the call, the run going on at its body; with `maxDepth` calls open
// already it fails with `tooDeep` instead.
void openSubprogramCall(std::vector<SubprogramCallFrame>& calls, const SubprogramCallFrame& frame,
                        std::size_t maxDepth, const std::string& tooDeep, MillingModalState& modal);
// The end of a run of the innermost call's body: the body again while runs
// are left, else back after the call, which closes.
void endSubprogramRun(std::vector<SubprogramCallFrame>& calls, MillingModalState& modal);

// The position of the tool in program coordinates: the programmed end point
// under cutter compensation, the machine's X and Y otherwise; less the work
// offset and the G52 shift, turned back by the G68 rotation.
cnc::PlanePoint currentProgramPosition(const MillingMachinePort& machine, const MillingModalState& modal);
// X or Y of the above; Z less the offsets and the tool length; 0 for others.
double currentAxisValue(char axis, const MillingMachinePort& machine, const MillingModalState& modal);

// The rounding (radius), chamfer by its leg or chamfer by its length between
// the straight moves p0 -> p1 -> p2, the first positive one: the corner's
// start point (where the first move now ends) and its ISO line. None when
// the moves are in line or no value is positive; fails when the corner does
// not fit on either move.
std::optional<std::pair<cnc::PlanePoint, std::string>>
buildCornerMove(std::optional<double> chamfer, cnc::PlanePoint p0, cnc::PlanePoint p1, cnc::PlanePoint p2,
                std::optional<double> radius, std::optional<double> leg);

// Tokenized program lines of one load, so that the look-ahead and the label
// searches do not read a line again for every question. Direct-mapped: the
// current line and the following 127 stay at once, which covers the longest
// scan window (79 lines); each slot keeps its block's storage.
template <typename Block, typename Tokenizer>
class TokenizedLineCache {
public:
    static constexpr std::size_t kSlots = 128;

    void clear()
    {
        for (Slot& slot : m_slots)
            slot.line = npos;
    }
    // The block of line `index` of `lines`.
    const Block& at(std::span<const std::string_view> lines, std::size_t index)
    {
        Slot& slot = m_slots[index % kSlots];
        const std::string_view text = lines[index];
        if (slot.line != index || slot.data != text.data() || slot.size != text.size()) {
            Tokenizer::into(text, slot.block);
            slot.line = index;
            slot.data = text.data();
            slot.size = text.size();
        }
        return slot.block;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t line = npos;
        const char* data = nullptr;
        std::size_t size = 0;
        Block block;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(kSlots);
};

class MillingDialectInterpreter;

// The look-ahead inside a translated block: the block's lines after the one
// running, then, translated on the fly by the engine's scan, the program's
// following lines.
class TranslatedLineLookAhead final : public BlockLookAhead {
public:
    void set(MillingDialectInterpreter* engine, std::span<const std::string> remaining, BlockLookAhead* outer,
             int lineIndex)
    {
        m_engine = engine;
        m_remaining = remaining;
        m_outer = outer;
        m_lineIndex = lineIndex;
    }
    const dialects::MillingGCodeCommand* blockAt(int k) override;
    std::span<const std::string_view> programLines() const override { return programLinesOf(m_outer); }
    int textLineNumber(int index) const override
    {
        return m_outer ? m_outer->textLineNumber(index) : index + 1;
    }

private:
    MillingDialectInterpreter* m_engine = nullptr;
    std::span<const std::string> m_remaining;
    BlockLookAhead* m_outer = nullptr;
    int m_lineIndex = -1;
    dialects::MillingGCodeCommand m_block;
};

// The frame of the four milling dialect engines: a dialect line becomes ISO
// lines, all translated before the first runs, then run one after the other
// through the ISO step in the same step; a translation error becomes one
// error alarm with the dialect's code and " (riga n)".
class MillingDialectInterpreter : public MillingVexmorInterpreter {
public:
    void parseInto(std::string_view line, dialects::MillingGCodeCommand& out) const override;
    std::unique_ptr<dialects::MillingGCodeCommand> newCommand() const override
    {
        return std::make_unique<MillingDialectLine>();
    }
    void reset() final;
    MillingInterpreterResult step(const dialects::MillingGCodeCommand& block, MillingMachinePort& machine,
                                  MillingModalState& modal, BlockLookAhead* lookAhead = nullptr) final;

    // The n-th following program line (after `lineIndex`) that gives ISO
    // words, parsed; none past the scan window or at a line the scan stops at.
    virtual const dialects::MillingGCodeCommand* scanFollowingMotion(const BlockLookAhead* lookAhead,
                                                                     int lineIndex, int n)
        = 0;

    // Logs "❌ message (riga n)" and raises the dialect's error alarm of
    // program line `lineNumber` (1-based, 0 in MDI); n is the line as the
    // editor numbers it, which `lookAhead` knows.
    void reportTranslationError(MillingMachinePort& machine, const std::string& message, int lineNumber,
                                const BlockLookAhead* lookAhead = nullptr);

protected:
    struct Context {
        MillingMachinePort& machine;
        MillingModalState& modal;
        BlockLookAhead* lookAhead;
        int lineIndex;
        std::span<const std::string_view> lines;
    };

    // "KLARTEXT", the alarm code; "KLARTEXT: " leads the messages.
    virtual const char* alarmCode() const = 0;
    // "KLARTEXT", "SIEMENS": the "🔁 … → line" log.
    virtual const char* logName() const = 0;
    // Reads the dialect block of the line into the engine: the command's own
    // block, or the program line from the cache. False for a plain command.
    virtual bool readBlock(const dialects::MillingGCodeCommand& block, const Context& context) = 0;
    // The checks before the translation: an answer ends the step.
    virtual std::optional<MillingInterpreterResult> precheck(const Context&) { return std::nullopt; }
    // The ISO lines of the block read, into `lines` (emptied first); may set
    // the flow (gotoLine) instead. Throws TranslationFailure.
    virtual std::optional<MillingInterpreterResult> translate(const Context& context,
                                                              std::vector<std::string>& lines)
        = 0;
    // The message of the alarm for a translation failure, the prefix
    // included (PAL quotes the line).
    virtual std::string errorMessage(const std::string& message, const Context&) const
    {
        return std::string(alarmCode()) + ": " + message;
    }
    virtual MillingInterpreterResult answerAfterError() const { return MillingInterpreterResult::handled; }
    // PAL hands the ISO step the outer look-ahead itself.
    virtual bool looksThroughTranslatedLines() const { return true; }
    virtual void resetDialect() = 0;

    MillingInterpreterResult runTranslatedLines(std::span<const std::string> lines,
                                                MillingMachinePort& machine, MillingModalState& modal,
                                                BlockLookAhead* lookAhead);
    // Tells the command kinds of this engine apart from plain blocks: the
    // text of an engine line (none for a plain block).
    static const MillingDialectLine* dialectLine(const dialects::MillingGCodeCommand& block);

    // Bumped by every reset: per-load indexes compare it.
    unsigned loadGeneration() const { return m_generation; }

    // The ISO words a scan of the following lines writes for one line, each
    // after a blank (the first blank may be left out), reused line after line.
    std::string m_scanLine;
    // " M30" for an M30 or M2 and " M06" for an M6 among `mCodes`, onto the scan's line.
    void appendScanStopWords(const std::vector<int>& mCodes);
    // Counts the scan's line when it holds words: the n-th is parsed and
    // handed back (until the next scan); none before.
    const dialects::MillingGCodeCommand* countScanLine(int& counted, int n);

private:
    std::vector<std::string> m_lines;
    dialects::MillingGCodeCommand m_parsed;
    // The mode lines "G90" and "G91" that framing writes around most blocks,
    // each read once.
    dialects::MillingGCodeCommand m_absoluteLine;
    dialects::MillingGCodeCommand m_incrementalLine;
    bool m_modeLinesRead = false;
    TranslatedLineLookAhead m_translatedLookAhead;
    std::string m_log;
    unsigned m_generation = 0;
    dialects::MillingGCodeCommand m_scanned;
};

}  // namespace dorvilex::milling

namespace dorvilex::milling {

// " X10.0": a blank, the word and the number as the engines write it.
void appendWord(std::string& line, std::string_view word, double value);

// `text` without the blanks, tabs and carriage returns at either end, as a
// program line shows them quoted in a message.
std::string_view trimLineBlanks(std::string_view text);

// The dialect block of the line being stepped: the block a dialect command
// carries, or the program line tokenized (through the per-load cache when
// the line is the program's own, by the `Read` adapter otherwise).
template <typename Command, typename Block, typename Read>
class DialectBlockReader {
public:
    void clear() { m_cache.clear(); }

    // False for a plain block, which runs as ISO.
    bool read(const dialects::MillingGCodeCommand& command, std::span<const std::string_view> lines,
              int lineIndex)
    {
        if (typeid(command) == typeid(Command)) {
            m_block = &static_cast<const Command&>(command).dialectBlock;
            return true;
        }
        if (typeid(command) != typeid(MillingDialectLine))
            return false;
        const std::string& source = static_cast<const MillingDialectLine&>(command).source;
        if (lineIndex >= 0 && static_cast<std::size_t>(lineIndex) < lines.size()
            && lines[static_cast<std::size_t>(lineIndex)] == source) {
            m_block = &m_cache.at(lines, static_cast<std::size_t>(lineIndex));
            return true;
        }
        Read::into(source, m_scratch);
        m_block = &m_scratch;
        return true;
    }
    const Block& block() const { return *m_block; }
    // Another program line, through the cache.
    const Block& line(std::span<const std::string_view> lines, std::size_t index)
    {
        return m_cache.at(lines, index);
    }

private:
    TokenizedLineCache<Block, Read> m_cache;
    Block m_scratch;
    const Block* m_block = &m_scratch;
};

// A dialect engine whose lines are blocks of one tokenizer: its dialect, its
// alarm and log names, and the reading of the block of each line through a
// DialectBlockReader, whose cache every reset empties. `Tokenizer` reads a
// line the cache does not hold with `tokenize(line, block)`.
template <typename Command, typename Tokenizer>
class DialectBlockEngine : public MillingDialectInterpreter {
public:
    using Block = decltype(Command::dialectBlock);
    cnc::EngineDialect dialect() const final { return m_dialect; }
    struct Read {
        static void into(std::string_view line, Block& block) { Tokenizer().tokenize(line, block); }
    };

protected:
    DialectBlockEngine(cnc::EngineDialect dialect, const char* alarmCode, const char* logName)
        : m_dialect(dialect), m_alarmCode(alarmCode), m_logName(logName)
    {
    }

    const char* alarmCode() const final { return m_alarmCode; }
    const char* logName() const final { return m_logName; }
    bool readBlock(const dialects::MillingGCodeCommand& block, const Context& context) final
    {
        return m_reader.read(block, context.lines, context.lineIndex);
    }
    void resetDialect() final
    {
        m_reader.clear();
        resetEngine();
    }
    // The engine's own state as a new engine has it.
    virtual void resetEngine() = 0;

    DialectBlockReader<Command, Block, Read> m_reader;

private:
    cnc::EngineDialect m_dialect;
    const char* m_alarmCode;
    const char* m_logName;
};

}  // namespace dorvilex::milling
