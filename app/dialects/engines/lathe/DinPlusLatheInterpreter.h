#pragma once

#include "app/dialects/engines/DinPlusTranslation.h"
#include "app/dialects/engines/lathe/DialectLatheInterpreter.h"
#include "app/dialects/tokenizers/DinPlusTokenizer.h"

namespace dorvilex::dialects {

/// DIN PLUS lathe programs: the FINISHED PART contour, the MACHINING blocks
/// with their cycles, variables and WHILE loops, rewritten into ISO lines.
class DinPlusLatheInterpreter : public DialectLatheInterpreter {
public:
    lathe::EngineDialect dialect() const override { return lathe::EngineDialect::heidenhain; }
    std::string name() const override { return "DIN PLUS"; }
    GCodeCommand parse(std::string_view line) const override { return parseDinPlusCommand(line); }

    DinPlusSection currentSection() const { return m_section; }
    const DinPlusVariables& variables() const { return m_variables; }

protected:
    std::string prefix() const override { return "DIN PLUS: "; }
    std::string logName() const override { return "DIN PLUS"; }
    bool readLine(const GCodeCommand& block, const DialectContext& context) override;
    core::Result<DialectWork, FormatError> translateLine(const DialectContext& context) override;
    std::optional<FormatError> translateLineInto(const DialectContext& context, DialectWork& work) override;
    void resetDialect() override;

private:
    DinPlusTokenizer m_tokenizer;
    DinPlusBlock m_block;
    DinPlusSection m_section = DinPlusSection::head;
    DinPlusContourStore m_contour;
    DinPlusVariables m_variables;
    std::vector<int> m_whileStack;
    DinPlusModalState m_modal;
    // The translation of the last MACHINING block, kept for its storage.
    DinPlusTranslation m_translation;
};

}  // namespace dorvilex::dialects
