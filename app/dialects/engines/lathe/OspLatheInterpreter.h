#pragma once

#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/engines/lathe/DialectLatheInterpreter.h"
#include "app/dialects/engines/lathe/LoadIndex.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/OspTokenizer.h"

namespace dorvilex::dialects {

/// The lines of an OSP program by what calls, jumps and LAP cycles look
/// them up by: sequence names (NLAP1), subprogram headers (OSUB) and N
/// numbers (leading zeros dropped).
struct OspLineIndex {
    NameIndex sequenceNames;
    NameIndex headers;
    NameIndex sequenceNumbers;
};
void buildOspLineIndex(OspLineIndex& index, const ProgramIndex& program);

/// An open CALL: where RTS returns, the header, the repeats still to run.
struct OspCallFrame {
    int returnLine = 0;
    int headerLine = 0;
    int repeatsLeft = 1;
};

/// A facing pass may not be thinner than this many passes over the shape:
/// a tiny D would otherwise hang the run.
constexpr int kMaxFacingPasses = 10000;

/// Okuma OSP lathe programs: V variables, CALL/RTS, GOTO/IF and the LAP
/// cycles G85/G87 over named shapes, rewritten into ISO lines.
class OspLatheInterpreter : public DialectLatheInterpreter {
public:
    static constexpr std::size_t kMaxCallDepth = 8;

    lathe::EngineDialect dialect() const override { return lathe::EngineDialect::okuma; }
    std::string name() const override { return "OSP"; }
    GCodeCommand parse(std::string_view line) const override { return parseOspCommand(line); }

    const VariableMap& variables() const { return m_variables; }
    const std::vector<OspCallFrame>& callStack() const { return m_calls; }

protected:
    std::string prefix() const override { return "OSP: "; }
    std::string logName() const override { return "OSP"; }
    bool readLine(const GCodeCommand& block, const DialectContext& context) override;
    core::Result<DialectWork, FormatError> translateLine(const DialectContext& context) override;
    std::optional<FormatError> translateLineInto(const DialectContext& context, DialectWork& work) override;
    void resetDialect() override;

private:
    core::Result<DialectWork, FormatError> lap(const DialectContext& context);
    const OspLineIndex& index(const DialectContext& context);

    OspTokenizer m_tokenizer;
    OspBlock m_block;
    VariableMap m_variables;
    OspModalState m_modal;
    bool m_skipShape = false;
    std::vector<OspCallFrame> m_calls;
    PerLoadIndex<OspLineIndex> m_index;
};

}  // namespace dorvilex::dialects
