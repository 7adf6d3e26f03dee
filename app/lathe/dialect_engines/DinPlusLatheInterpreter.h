#pragma once

#include "app/dialects/engines/DinPlusTranslation.h"
#include "app/dialects/tokenizers/DinPlusTokenizer.h"
#include "app/lathe/dialect_engines/DialectLatheInterpreter.h"

namespace dorvilex::lathe {

// DIN PLUS lathe programs: the FINISHED PART contour, the MACHINING blocks
// with their cycles, variables and WHILE loops, rewritten into ISO lines.
class DinPlusLatheInterpreter
    : public DialectLatheEngine<dialects::DinPlusCommand, dialects::DinPlusTokenizer> {
public:
    EngineDialect dialect() const override { return EngineDialect::heidenhain; }
    std::string name() const override { return "DIN PLUS"; }
    dialects::GCodeCommand parse(std::string_view line) const override
    {
        return dialects::parseDinPlusCommand(line);
    }

    dialects::DinPlusSection currentSection() const { return m_section; }
    const dialects::DinPlusVariables& variables() const { return m_variables; }

protected:
    std::string prefix() const override { return "DIN PLUS: "; }
    std::string logName() const override { return "DIN PLUS"; }
    core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) override;
    std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                           DialectWork& work) override;
    void resetDialect() override;

private:
    dialects::DinPlusSection m_section = dialects::DinPlusSection::head;
    dialects::DinPlusContourStore m_contour;
    dialects::DinPlusVariables m_variables;
    std::vector<int> m_whileStack;
    dialects::DinPlusModalState m_modal;
    // The translation of the last MACHINING block, kept for its storage.
    dialects::DinPlusTranslation m_translation;
};

}  // namespace dorvilex::lathe
