#pragma once

#include <array>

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
        dialects::DinPlusCommand command = dialects::parseDinPlusCommand(line);
        const std::string* p = command.dialectBlock.words.find("P");
        takeSignalNumber(command, p ? std::optional<std::string_view>(*p) : std::nullopt);
        return command;
    }

    dialects::DinPlusSection currentSection(int channel = 1) const { return program(channel).section; }
    const dialects::DinPlusVariables& variables(int channel = 1) const { return program(channel).variables; }

protected:
    std::string prefix() const override { return "DIN PLUS: "; }
    std::string logName() const override { return "DIN PLUS"; }
    core::Result<DialectWork, dialects::FormatError> translateLine(const DialectContext& context) override;
    std::optional<dialects::FormatError> translateLineInto(const DialectContext& context,
                                                           DialectWork& work) override;
    void resetDialect() override;

private:
    // Each channel runs a program of its own, with its own sections: the
    // sub-spindle's head must not end the MACHINING of channel 1.
    struct Program {
        dialects::DinPlusSection section = dialects::DinPlusSection::head;
        dialects::DinPlusContourStore contour;
        dialects::DinPlusVariables variables;
        std::vector<int> whileStack;
        dialects::DinPlusModalState modal;
    };
    Program& program(int channel) { return m_programs[channel == 2 ? 1 : 0]; }
    const Program& program(int channel) const { return m_programs[channel == 2 ? 1 : 0]; }

    std::array<Program, 2> m_programs;
    // The translation of the last MACHINING block, kept for its storage.
    dialects::DinPlusTranslation m_translation;
};

}  // namespace dorvilex::lathe
