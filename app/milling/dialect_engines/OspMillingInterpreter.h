/*
 * Declares the OSP engine, which supplies the frame with the checks, the translation and the
 * look-ahead scan of its dialect. Variables, open calls and the last motion code live from block
 * to block and are cleared by a reset.
 */
#pragma once

#include "app/dialects/engines/LoadIndex.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/tokenizers/OspTokenizer.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"

#include <string>
#include <vector>

namespace dorvilex::milling {

using OspCallFrame = SubprogramCallFrame;

// Okuma OSP milling programs: V variables, GOTO/IF, CALL/RTS and the word
// table, translated block by block into at most one ISO line.
class OspMillingInterpreter : public DialectBlockEngine<dialects::OspMillingCommand, dialects::OspTokenizer> {
public:
    OspMillingInterpreter() : DialectBlockEngine(cnc::EngineDialect::okuma, "OSP", "OSP") {}

    // Calls open at once; a ninth nested CALL fails.
    static constexpr std::size_t kMaxCallDepth = 8;

    const dialects::MillingGCodeCommand* scanFollowingMotion(const BlockLookAhead* lookAhead, int lineIndex,
                                                             int n) override;

    const dialects::VariableMap& variables() const { return m_variables; }
    const dialects::OspNamedVariables& namedVariables() const { return m_named; }
    const std::vector<OspCallFrame>& callStack() const { return m_calls; }

protected:
    std::optional<MillingInterpreterResult> precheck(const Context& context) override;
    std::optional<MillingInterpreterResult> translate(const Context& context,
                                                      std::vector<std::string>& lines) override;
    void resetEngine() override;

private:
    double value(std::string_view text) const;
    void assign(const dialects::OspAssignment& assignment, double value);
    void translateBlock(const Block& block, std::vector<std::string>& lines);
    void jumpTo(const dialects::OspJump& jump, const Context& context);
    void call(const dialects::OspCall& call, const Context& context);
    // Fails when no call is open.
    void returnFromCall(const Context& context);
    // Sequence numbers and subprogram names to their lines.
    struct Index {
        dialects::NameIndex sequences;
        dialects::NameIndex names;
    };
    // Used by jumps and calls alone, so a program without them is never indexed.
    const Index& index(const Context& context);

    dialects::VariableMap m_variables;
    dialects::OspNamedVariables m_named;
    // Must stay declared after the two stores it is built on, since members are initialised in
    // declaration order.
    dialects::OspExpression m_expression{dialects::DialectVariables(m_variables), &m_named};
    // The last of G00 to G03 translated, as its number 0 to 3.
    int m_lastMotionCode = 0;
    // Innermost call last; each open call has its level in m_named.
    std::vector<OspCallFrame> m_calls;
    dialects::LinesIndex<Index> m_index;
    // Working buffers of translateBlock, emptied there before use; they carry no state between
    // blocks.
    std::string m_gGroup, m_tool, m_words;
};

}  // namespace dorvilex::milling
