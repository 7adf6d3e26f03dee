#pragma once

#include "app/dialects/engines/LoadIndex.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/OspTokenizer.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

namespace dorvilex::lathe {

// The lines of an OSP program by what calls, jumps and LAP cycles look
// them up by: sequence names (NLAP1), subprogram headers (OSUB) and N
// numbers (leading zeros dropped).
struct OspLineIndex {
    dialects::NameIndex sequenceNames;
    dialects::NameIndex headers;
    dialects::NameIndex sequenceNumbers;
};
void buildOspLineIndex(OspLineIndex& index, const dialects::ProgramIndex& program);

// An open CALL: where RTS returns, the header, the repeats still to run.
struct OspCallFrame {
    int returnLine = 0;
    int headerLine = 0;
    int repeatsLeft = 1;
};

// A facing pass may not be thinner than this many passes over the shape:
// a tiny D would otherwise hang the run.
constexpr int kMaxFacingPasses = 10000;

// Okuma OSP lathe programs: V variables, CALL/RTS, GOTO/IF and the LAP
// cycles G85/G87 over named shapes, rewritten into ISO lines.
class OspLatheInterpreter : public DialectLatheEngine<dialects::OspCommand, dialects::OspTokenizer> {
public:
    static constexpr std::size_t kMaxCallDepth = 8;

    EngineDialect dialect() const override { return EngineDialect::okuma; }
    std::string name() const override { return "OSP"; }
    dialects::GCodeCommand parse(std::string_view line) const override
    {
        dialects::OspCommand command = dialects::parseOspCommand(line);
        const auto& words = command.dialectBlock.words;
        const auto p = words.find('P');
        takeSignalNumber(command,
                         p != words.end() ? std::optional<std::string_view>(p->second) : std::nullopt);
        return command;
    }

    const dialects::VariableMap& variables() const { return m_variables; }
    const dialects::OspNamedVariables& namedVariables() const { return m_named; }
    const std::vector<OspCallFrame>& callStack() const { return m_calls; }

protected:
    std::string prefix() const override { return "OSP: "; }
    std::string logName() const override { return "OSP"; }
    core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) override
    {
        return translateIntoFreshWork(context);
    }
    std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                           DialectWork& work) override;
    void resetDialect() override;

private:
    core::Result<DialectWork, dialects::FormatError> lap(const DialectContext& context);
    const OspLineIndex& index(const DialectContext& context);

    std::optional<dialects::FormatError> assign(const dialects::OspAssignment& assignment, double value);

    dialects::VariableMap m_variables;
    dialects::OspNamedVariables m_named;
    dialects::OspModalState m_modal;
    bool m_skipShape = false;
    std::vector<OspCallFrame> m_calls;
    dialects::PerLoadIndex<OspLineIndex> m_index;
};

}  // namespace dorvilex::lathe
