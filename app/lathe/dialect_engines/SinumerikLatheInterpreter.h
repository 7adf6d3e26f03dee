#pragma once

#include "app/dialects/engines/LoadIndex.h"
#include "app/dialects/engines/SinumerikTranslation.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/SinumerikTokenizer.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

#include <memory>

namespace dorvilex::lathe {

// The lines of a Siemens program by what jumps and contours look them up
// by: labels ("LOOP:" opening a line), N numbers as written (after an
// optional label) and PROC names.
struct SinumerikLineIndex {
    dialects::NameIndex labels;
    dialects::NameIndex sequenceNumbers;
    dialects::NameIndex procs;
};
void buildSinumerikLineIndex(SinumerikLineIndex& index, const dialects::ProgramIndex& program);

// The ISO lines of a cycle call and, for CYCLE95, the contour they run
// against.
struct SinumerikCallTranslation {
    dialects::IsoLines isoLines;
    std::shared_ptr<const ContourPointList> contour;
};

// What a cycle translation reads of the machine and the program.
struct SinumerikCycleContext {
    const dialects::ProgramIndex* program = nullptr;
    const SinumerikLineIndex* index = nullptr;
    // The feed in force on the active channel.
    double feed = 0.0;
    // The inscribed diameter of the active tool (a grooving insert's width).
    double insertWidth = 0.0;
};

// CYCLE95 and the drilling (CYCLE81-85), grooving (CYCLE93) and threading
// (CYCLE97) cycles; any other name is a format error. Contour lines may set
// R parameters, which stay set.
core::Result<SinumerikCallTranslation, dialects::FormatError>
translateSinumerikCall(const dialects::SinumerikCall& call, const dialects::SinumerikModalState& modal,
                       dialects::VariableMap& variables, const SinumerikCycleContext& context);

// The metric coarse pitch of a nominal diameter (rounded), none off the table.
std::optional<double> metricCoarsePitch(double size);

// Siemens lathe programs: diameter modes, IC/AC, R parameters, GOTOB/GOTOF
// and the cycle calls, rewritten into ISO lines.
class SinumerikLatheInterpreter
    : public DialectLatheEngine<dialects::SinumerikCommand, dialects::SinumerikTokenizer> {
public:
    EngineDialect dialect() const override { return EngineDialect::siemens; }
    std::string name() const override { return "SINUMERIK"; }
    dialects::GCodeCommand parse(std::string_view line) const override
    {
        dialects::SinumerikCommand command = dialects::parseSinumerikCommand(line);
        const dialects::SinumerikWord* p = command.dialectBlock.param("P");
        takeSignalNumber(command, p ? std::optional<std::string_view>(p->value) : std::nullopt);
        return command;
    }

    const dialects::VariableMap& parameters() const { return m_parameters; }
    const dialects::SinumerikModalState& modal() const { return m_modal; }

protected:
    std::string prefix() const override { return "SINUMERIK: "; }
    std::string logName() const override { return "SIEMENS"; }
    core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) override
    {
        return translateIntoFreshWork(context);
    }
    std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                           DialectWork& work) override;
    void resetDialect() override;
    bool previewLine(const dialects::ProgramIndex& program, std::size_t index, int channel,
                     dialects::IsoLines& lines) override;

private:
    core::Result<DialectWork, dialects::FormatError> jump(const dialects::SinumerikJump& jump,
                                                          const DialectContext& context);
    const SinumerikLineIndex& index(const DialectContext& context);

    dialects::SinumerikBlock m_previewBlock;
    dialects::VariableMap m_parameters;
    dialects::SinumerikModalState m_modal;
    dialects::PerLoadIndex<SinumerikLineIndex> m_index;
};

}  // namespace dorvilex::lathe
