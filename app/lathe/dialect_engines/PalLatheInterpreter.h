#pragma once

#include "app/dialects/engines/LoadIndex.h"
#include "app/dialects/engines/PalTranslation.h"
#include "app/dialects/tokenizers/PalTokenizer.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

#include <map>

namespace dorvilex::lathe {

// The lines of a PAL program by their N numbers (leading zeros dropped),
// which the G23 repetition looks up.
struct PalLineIndex {
    dialects::NameIndex sequenceNumbers;
};
void buildPalLineIndex(PalLineIndex& index, const dialects::ProgramIndex& program);

// PAL lathe programs: absolute and incremental addresses, the cycles G31,
// G81/G82 with their contour up to G80, G84, G86 and the repetition G23,
// rewritten into ISO lines. Any error stops the run at its line.
class PalLatheInterpreter : public DialectLatheEngine<dialects::PalCommand, dialects::PalTokenizer> {
public:
    static constexpr int kMaxFacingPasses = 10000;

    EngineDialect dialect() const override { return EngineDialect::pal; }
    std::string name() const override { return "PAL"; }
    dialects::GCodeCommand parse(std::string_view line) const override
    {
        dialects::PalCommand command = dialects::parsePalCommand(line);
        const dialects::PalWord* p = command.dialectBlock.word("P");
        takeSignalNumber(command, p ? std::optional<double>(p->value) : std::nullopt);
        return command;
    }

protected:
    std::string prefix() const override { return "PAL: "; }
    std::string logName() const override { return "PAL"; }
    core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) override;
    std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                           DialectWork& work) override;
    InterpreterResult answerAfterError() const override { return InterpreterResult::shouldStop; }
    std::string errorText(const dialects::FormatError& error, const DialectContext& context) const override;
    void resetDialect() override;
    bool previewLine(const dialects::ProgramIndex& program, std::size_t index, int channel,
                     dialects::IsoLines& lines) override;

private:
    core::Result<DialectWork, dialects::FormatError> roughing(const DialectContext& context);
    core::Result<DialectWork, dialects::FormatError> repetition(const DialectContext& context);

    dialects::PalBlock m_previewBlock;
    dialects::PalModalState m_modal;
    bool m_skipContour = false;
    std::map<int, int> m_repeats;
    dialects::PerLoadIndex<PalLineIndex> m_index;
};

}  // namespace dorvilex::lathe
