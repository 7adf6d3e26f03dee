#pragma once

#include "app/dialects/engines/SinumerikTranslation.h"
#include "app/dialects/engines/lathe/DialectLatheInterpreter.h"
#include "app/dialects/engines/lathe/LoadIndex.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/SinumerikTokenizer.h"

#include <memory>

namespace dorvilex::dialects {

/// The lines of a Siemens program by what jumps and contours look them up
/// by: labels ("LOOP:" opening a line), N numbers as written (after an
/// optional label) and PROC names.
struct SinumerikLineIndex {
    NameIndex labels;
    NameIndex sequenceNumbers;
    NameIndex procs;
};
void buildSinumerikLineIndex(SinumerikLineIndex& index, const ProgramIndex& program);

/// The ISO lines of a cycle call and, for CYCLE95, the contour they run
/// against.
struct SinumerikCallTranslation {
    IsoLines isoLines;
    std::shared_ptr<const ContourPointList> contour;
};

/// What a cycle translation reads of the machine and the program.
struct SinumerikCycleContext {
    const ProgramIndex* program = nullptr;
    const SinumerikLineIndex* index = nullptr;
    /// The feed in force on the active channel.
    double feed = 0.0;
    /// The inscribed diameter of the active tool (a grooving insert's width).
    double insertWidth = 0.0;
};

/// CYCLE95 and the drilling (CYCLE81-85), grooving (CYCLE93) and threading
/// (CYCLE97) cycles; any other name is a format error. Contour lines may set
/// R parameters, which stay set.
core::Result<SinumerikCallTranslation, FormatError>
translateSinumerikCall(const SinumerikCall& call, const SinumerikModalState& modal, VariableMap& variables,
                       const SinumerikCycleContext& context);

/// The metric coarse pitch of a nominal diameter (rounded), none off the table.
std::optional<double> metricCoarsePitch(double size);

/// Siemens lathe programs: diameter modes, IC/AC, R parameters, GOTOB/GOTOF
/// and the cycle calls, rewritten into ISO lines.
class SinumerikLatheInterpreter : public DialectLatheInterpreter {
public:
    lathe::EngineDialect dialect() const override { return lathe::EngineDialect::siemens; }
    std::string name() const override { return "SINUMERIK"; }
    GCodeCommand parse(std::string_view line) const override { return parseSinumerikCommand(line); }

    const VariableMap& parameters() const { return m_parameters; }
    const SinumerikModalState& modal() const { return m_modal; }

protected:
    std::string prefix() const override { return "SINUMERIK: "; }
    std::string logName() const override { return "SIEMENS"; }
    bool readLine(const GCodeCommand& block, const DialectContext& context) override;
    core::Result<DialectWork, FormatError> translateLine(const DialectContext& context) override;
    std::optional<FormatError> translateLineInto(const DialectContext& context, DialectWork& work) override;
    void resetDialect() override;
    bool previewLine(const ProgramIndex& program, std::size_t index, int channel, IsoLines& lines) override;

private:
    core::Result<DialectWork, FormatError> jump(const SinumerikJump& jump, const DialectContext& context);
    const SinumerikLineIndex& index(const DialectContext& context);

    SinumerikTokenizer m_tokenizer;
    SinumerikBlock m_block;
    SinumerikBlock m_previewBlock;
    VariableMap m_parameters;
    SinumerikModalState m_modal;
    PerLoadIndex<SinumerikLineIndex> m_index;
};

}  // namespace dorvilex::dialects
