#include "app/lathe/dialect_engines/DinPlusLatheInterpreter.h"

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/dialect_engines/DialectEngineText.h"

namespace dorvilex::lathe {

using dialects::DinPlusBlock;
using dialects::DinPlusKind;
using dialects::DinPlusSection;
using dialects::evaluateDinPlus;
using dialects::FormatError;
using dialects::GCodeCommand;
using dialects::testDinPlusCondition;

using namespace dialect_text;

void DinPlusLatheInterpreter::resetDialect()
{
    for (Program& p : m_programs)
        p = Program{};
}

Work DinPlusLatheInterpreter::translateLine(const DialectContext& context)
{
    const DinPlusBlock& block = m_line.block();
    Program& run = program(context.channel);
    switch (block.kind) {
    case DinPlusKind::section:
        if (block.section)
            run.section = *block.section;
        return DialectWork::handled();
    case DinPlusKind::assign: {
        const std::string name = block.name.value_or("");
        // Without the underscore, or with a value in square brackets (a
        // comment), the line would leave the variable silently stale.
        if (name.empty() || name.front() != '_')
            return Work::failure(
                error("variabile #" + name + ": il nome deve cominciare con _ (#_" + name + ")"));
        if (trimmed(block.value.value_or("")).empty())
            return Work::failure(
                error("assegnazione di #" + name
                      + " senza valore (le parentesi quadre sono commenti: usare le tonde)"));
        auto v = evaluateDinPlus(*block.value, run.variables);
        if (!v.ok())
            return Work::failure(v.error());
        run.variables[name] = *v;
        return DialectWork::handled();
    }
    case DinPlusKind::whileStart: {
        auto holds = testDinPlusCondition(block.condition.value_or(""), run.variables);
        if (!holds.ok())
            return Work::failure(holds.error());
        if (*holds) {
            run.whileStack.push_back(context.lineIndex);
            return DialectWork::handled();
        }
        int depth = 0;
        const int size = context.program ? static_cast<int>(context.program->size()) : 0;
        for (int i = context.lineIndex + 1; i < size; ++i) {
            const DinPlusKind kind
                = m_line.tokenizer().tokenize(context.program->line(static_cast<std::size_t>(i))).kind;
            if (kind == DinPlusKind::whileStart) {
                ++depth;
            } else if (kind == DinPlusKind::whileEnd) {
                if (depth == 0) {
                    context.state.jumpToLine = i + 1;
                    if (!run.whileStack.empty() && run.whileStack.back() == context.lineIndex)
                        run.whileStack.pop_back();
                    return DialectWork::handled();
                }
                --depth;
            }
        }
        return Work::failure(error("WHILE senza ENDWHILE"));
    }
    case DinPlusKind::whileEnd: {
        if (run.whileStack.empty())
            return Work::failure(error("ENDWHILE senza WHILE"));
        context.state.jumpToLine = run.whileStack.back();
        run.whileStack.pop_back();
        return DialectWork::handled();
    }
    case DinPlusKind::block: {
        if (run.section == DinPlusSection::finished) {
            if (block.blockNumber)
                run.contour[*block.blockNumber] = block;
            return DialectWork::handled();
        }
        if (run.section != DinPlusSection::machining)
            return DialectWork::handled();
        auto t = translateDinPlusBlock(block, run.modal, run.variables, run.contour);
        if (!t.ok())
            return Work::failure(t.error());
        std::shared_ptr<const ContourPointList> contour;
        if (t->contour)
            contour = std::make_shared<ContourPointList>(t->contour->blocks);
        return DialectWork::lines(std::move(t.value().isoLines), std::move(contour));
    }
    case DinPlusKind::directive: {
        // "#D = 5" and "#_D = [#_A + 1]" (square brackets are comments) read
        // as directives and would leave the variable silently stale.
        const std::string value = trimmed(block.value.value_or(""));
        if (value.empty() || value.front() != '=')
            return DialectWork::handled();
        const std::string name = block.name.value_or("");
        if (name.empty() || name.front() != '_')
            return Work::failure(
                error("variabile #" + name + ": il nome deve cominciare con _ (#_" + name + ")"));
        return Work::failure(error("assegnazione di #" + name
                                   + " senza valore (le parentesi quadre sono commenti: usare le tonde)"));
    }
    case DinPlusKind::unknown:
        return Work::failure(error("blocco non capito \"" + trimmed(block.text) + "\""));
    case DinPlusKind::empty:
    case DinPlusKind::end:
    case DinPlusKind::turretEntry:
        break;
    }
    return DialectWork::handled();
}

std::optional<FormatError> DinPlusLatheInterpreter::translateLineInto(const DialectContext& context,
                                                                      DialectWork& work)
{
    Program& run = program(context.channel);
    if (m_line.block().kind != DinPlusKind::block || run.section != DinPlusSection::machining)
        return DialectLatheInterpreter::translateLineInto(context, work);
    // The lines are written over those of the last line, in `work`.
    std::swap(m_translation.isoLines, work.isoLines);
    auto fault = translateDinPlusBlock(m_line.block(), run.modal, run.variables, run.contour, m_translation);
    std::swap(m_translation.isoLines, work.isoLines);
    if (fault)
        return fault;
    if (m_translation.contour)
        work.contour = std::make_shared<ContourPointList>(m_translation.contour->blocks);
    return std::nullopt;
}

}  // namespace dorvilex::lathe
