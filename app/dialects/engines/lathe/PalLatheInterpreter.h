#pragma once

#include "app/dialects/engines/PalTranslation.h"
#include "app/dialects/engines/lathe/DialectLatheInterpreter.h"
#include "app/dialects/engines/lathe/LoadIndex.h"
#include "app/dialects/tokenizers/PalTokenizer.h"

#include <map>

namespace dorvilex::dialects {

/// The lines of a PAL program by their N numbers (leading zeros dropped),
/// which the G23 repetition looks up.
struct PalLineIndex {
    NameIndex sequenceNumbers;
};
void buildPalLineIndex(PalLineIndex& index, const ProgramIndex& program);

/// PAL lathe programs: absolute and incremental addresses, the cycles G31,
/// G81/G82 with their contour up to G80, G84, G86 and the repetition G23,
/// rewritten into ISO lines. Any error stops the run at its line.
class PalLatheInterpreter : public DialectLatheInterpreter {
public:
    static constexpr int kMaxFacingPasses = 10000;

    lathe::EngineDialect dialect() const override { return lathe::EngineDialect::pal; }
    std::string name() const override { return "PAL"; }
    GCodeCommand parse(std::string_view line) const override { return parsePalCommand(line); }

protected:
    std::string prefix() const override { return "PAL: "; }
    std::string logName() const override { return "PAL"; }
    bool readLine(const GCodeCommand& block, const DialectContext& context) override;
    core::Result<DialectWork, FormatError> translateLine(const DialectContext& context) override;
    std::optional<FormatError> translateLineInto(const DialectContext& context, DialectWork& work) override;
    InterpreterResult answerAfterError() const override { return InterpreterResult::shouldStop; }
    std::string errorText(const FormatError& error, const DialectContext& context) const override;
    void resetDialect() override;
    bool previewLine(const ProgramIndex& program, std::size_t index, int channel, IsoLines& lines) override;

private:
    core::Result<DialectWork, FormatError> roughing(const DialectContext& context);
    core::Result<DialectWork, FormatError> repetition(const DialectContext& context);

    PalTokenizer m_tokenizer;
    PalBlock m_block;
    PalBlock m_previewBlock;
    PalModalState m_modal;
    bool m_skipContour = false;
    std::map<int, int> m_repeats;
    PerLoadIndex<PalLineIndex> m_index;
};

}  // namespace dorvilex::dialects
