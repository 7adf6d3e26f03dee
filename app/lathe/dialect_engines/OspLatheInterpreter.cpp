#include "app/lathe/dialect_engines/OspLatheInterpreter.h"

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/lathe/dialect_engines/DialectEngineText.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

using dialects::DialectVariables;
using dialects::FormatError;
using dialects::GCodeCommand;
using dialects::IsoLines;
using dialects::OspBlock;
using dialects::OspExpression;
using dialects::OspModalState;
using dialects::OspTokenizer;
using dialects::parseLatheBlock;
using dialects::ProgramIndex;
namespace scan = dialects::scan;

using namespace dialect_text;

namespace {

std::optional<FormatError> answer(DialectWork& work, InterpreterResult result)
{
    work.answer = result;
    return std::nullopt;
}

// The work of a rare path as the whole work, or its error.
std::optional<FormatError> into(Work done, DialectWork& work)
{
    if (!done.ok())
        return done.error();
    work = std::move(done.value());
    return std::nullopt;
}
// No sequence name, header, codes, words, assignments, shape, jump, call,
// keywords or unknown words: an N number alone is blank too.
bool isBlank(const OspBlock& b)
{
    return !b.sequenceName && !b.programName && b.gCodes.empty() && b.mCodes.empty() && b.words.empty()
           && b.assignments.empty() && !b.shapeReference && !b.jump && !b.call && b.keywords.empty()
           && b.unknownWords.empty();
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

struct ShapePoint {
    int mode = 0;
    std::optional<double> x, z;
};

struct OspShape {
    bool facing = false;
    std::vector<GCodeCommand> blocks;
    std::vector<ShapePoint> points;
};

core::Result<std::optional<double>, FormatError> wordValue(const OspBlock& block, char letter,
                                                           const OspExpression& expression)
{
    using Out = core::Result<std::optional<double>, FormatError>;
    const auto it = block.words.find(letter);
    if (it == block.words.end())
        return Out(std::optional<double>());
    auto v = expression.value(it->second);
    if (!v.ok())
        return Out::failure(v.error());
    return Out(std::optional<double>(*v));
}

// The line of the first G80 after `from`, none before the program's end.
std::optional<int> closingG80(const ProgramIndex& program, int from, const OspTokenizer& tokenizer)
{
    for (std::size_t i = static_cast<std::size_t>(from) + 1; i < program.size(); ++i)
        if (holds(tokenizer.tokenize(program.line(i)).gCodes, 80))
            return static_cast<int>(i);
    return std::nullopt;
}

core::Result<OspShape, FormatError> readOspShape(const std::string& name, const DialectContext& context,
                                                 const OspLineIndex& index, const OspTokenizer& tokenizer,
                                                 const OspExpression& expression)
{
    using Out = core::Result<OspShape, FormatError>;
    const auto start = index.sequenceNames.first(name);
    if (!start || !context.program)
        return Out::failure(error("forma " + name + " non trovata (" + name + " G81 … G80)"));
    const ProgramIndex& program = *context.program;
    const OspBlock head = tokenizer.tokenize(program.line(static_cast<std::size_t>(*start)));
    OspShape shape;
    if (holds(head.gCodes, 82))
        shape.facing = true;
    else if (!holds(head.gCodes, 81))
        return Out::failure(
            error("forma " + name + ": dopo il nome serve G81 (longitudinale) o G82 (trasversale)"));
    const auto end = closingG80(program, *start, tokenizer);
    if (!end)
        return Out::failure(error("forma " + name + ": manca G80 alla fine della forma"));
    int mode = 0;
    std::vector<std::string> lines;
    for (int i = *start + 1; i < *end; ++i) {
        const OspBlock b = tokenizer.tokenize(program.line(static_cast<std::size_t>(i)));
        if (isBlank(b))
            continue;
        if (!b.unknownWords.empty())
            return Out::failure(
                error("forma " + name + ": parola non capita \"" + joined(b.unknownWords) + "\""));
        for (int g : b.gCodes)
            if (g >= 0 && g <= 3)
                mode = g;
        const auto has = [&](char c) { return b.words.count(c) > 0; };
        if (!has('X') && !has('Z') && !has('U') && !has('W') && !has('C'))
            continue;
        if (has('I') || has('K'))
            return Out::failure(error("forma: arco con I/K non supportato, usare L = raggio"));
        if (has('U') || has('W'))
            return Out::failure(error("forma: U/W incrementali non supportati nella forma"));
        ShapePoint point;
        point.mode = mode;
        std::string line = "G0" + std::to_string(mode);
        for (char letter : {'X', 'Z'}) {
            auto v = wordValue(b, letter, expression);
            if (!v.ok())
                return Out::failure(v.error());
            if (*v) {
                (letter == 'X' ? point.x : point.z) = **v;
                line += std::string(" ") + letter + fmt(**v);
            }
        }
        if ((mode == 2 || mode == 3) && has('L')) {
            auto v = wordValue(b, 'L', expression);
            if (!v.ok())
                return Out::failure(v.error());
            line += " R" + fmt(**v);
        }
        shape.points.push_back(point);
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return Out::failure(error("forma " + name + " vuota"));
    for (const auto& line : lines)
        shape.blocks.push_back(parseLatheBlock(line));
    return shape;
}

struct Side {
    double x0, z0, x1, z1;
};

core::Result<IsoLines, FormatError> facingRoughing(const OspShape& shape, double startX, double startZ,
                                                   double d, double u, double w, const std::string& feed)
{
    using Out = core::Result<IsoLines, FormatError>;
    std::vector<Side> sides;
    double x = startX;
    double z = startZ;
    double top = startZ, bottom = startZ, outer = startX;
    for (const auto& p : shape.points) {
        const double nx = p.x.value_or(x);
        const double nz = p.z.value_or(z);
        sides.push_back({x, z, nx, nz});
        x = nx;
        z = nz;
        top = std::max(top, nz);
        bottom = std::min(bottom, nz);
        outer = std::max(outer, nx);
    }
    const double last = bottom + w;
    const double span = top - d - last;
    if (span / d > kMaxFacingPasses)
        return Out::failure(error("G85: D " + fmt(d) + " troppo piccolo, oltre "
                                  + std::to_string(kMaxFacingPasses) + " passate"));
    IsoLines lines;
    double level = top - d;
    for (int pass = 0;; ++pass) {
        if (level < last)
            level = last;
        std::optional<double> reach;
        for (const Side& s : sides) {
            const double lo = std::min(s.z0, s.z1) - 1e-9;
            const double hi = std::max(s.z0, s.z1) + 1e-9;
            if (level < lo || level > hi)
                continue;
            double at;
            if (std::abs(s.z1 - s.z0) < 1e-9)
                at = std::max(s.x0, s.x1);
            else
                at = s.x0 + (s.x1 - s.x0) * (level - s.z0) / (s.z1 - s.z0);
            reach = reach ? std::max(*reach, at) : at;
        }
        if (!reach)
            return Out::failure(error("forma G82: livello fuori dalla forma"));
        lines.push_back("G00 Z" + fmt(level));
        lines.push_back("G01 X" + fmt(*reach + u) + " F" + feed);
        lines.push_back("G00 X" + fmt(outer));
        if (level <= last + 1e-9 || pass > kMaxFacingPasses)
            break;
        level -= d;
    }
    return lines;
}

}  // namespace

void buildOspLineIndex(OspLineIndex& index, const ProgramIndex& program)
{
    for (std::size_t n = 0; n < program.size(); ++n) {
        const std::string_view s = program.line(n);
        const int line = static_cast<int>(n);
        std::size_t i = scan::skipBlanks(s, 0);
        if (i >= s.size())
            continue;
        const char c = scan::upper(s[i]);
        if ((c == 'N' || c == 'O') && i + 1 < s.size() && scan::isIdentStart(s[i + 1]) && s[i + 1] != '_') {
            std::size_t at = i + 1;
            while (at < s.size() && scan::isIdent(s[at]) && s[at] != '_')
                ++at;
            const std::string name = scan::upperCopy(s.substr(i, at - i));
            (c == 'N' ? index.sequenceNames : index.headers).add(name, line);
            continue;
        }
        if (auto digits = scan::sequenceDigits(s, i))
            index.sequenceNumbers.add(*digits, line);
    }
}

std::optional<FormatError> OspLatheInterpreter::assign(const dialects::OspAssignment& assignment,
                                                       double value)
{
    if (assignment.name.empty()) {
        m_variables[assignment.variable] = value;
        return std::nullopt;
    }
    if (auto problem = m_named.assign(assignment.name, value))
        return error(std::move(*problem));
    return std::nullopt;
}

void OspLatheInterpreter::resetDialect()
{
    m_variables.clear();
    m_named.clear();
    m_modal = OspModalState{};
    m_skipShape = false;
    m_calls.clear();
}

const OspLineIndex& OspLatheInterpreter::index(const DialectContext& context)
{
    return m_index.of(context.channel, context.program, loadGeneration(), buildOspLineIndex);
}

Work OspLatheInterpreter::lap(const DialectContext& context)
{
    const OspBlock& block = m_line.block();
    if (!block.shapeReference)
        return Work::failure(error("G85/G87 vuole il nome della forma (NLAPn)"));
    const OspExpression expression{DialectVariables(m_variables), &m_named};
    auto shape = readOspShape(*block.shapeReference, context, index(context), m_line.tokenizer(), expression);
    if (!shape.ok())
        return Work::failure(shape.error());
    auto f = wordValue(block, 'F', expression);
    if (!f.ok())
        return Work::failure(f.error());
    const std::string feed = fmt(f->value_or(context.machine.feedRate(context.channel)));
    const bool finishing = holds(block.gCodes, 87);
    const auto contour = std::make_shared<ContourPointList>(shape->blocks);
    if (finishing && !shape->facing)
        return DialectWork::lines({"G70 P90001 Q90002 F" + feed}, contour);
    if (finishing) {
        IsoLines lines;
        for (std::size_t i = 0; i < shape->blocks.size(); ++i) {
            const GCodeCommand& b = shape->blocks[i];
            std::string line
                = i == 0 ? "G00"
                         : (b.gCodes.empty() ? std::string("G01")
                                             : "G0" + std::to_string(static_cast<int>(b.gCodes.front())));
            if (b.x)
                line += " X" + fmt(*b.x);
            if (b.z)
                line += " Z" + fmt(*b.z);
            if (i > 0 && b.r)
                line += " R" + fmt(*b.r);
            if (i == 1)
                line += " F" + feed;
            lines.push_back(line);
        }
        return DialectWork::lines(std::move(lines));
    }
    auto d = wordValue(block, 'D', expression);
    if (!d.ok())
        return Work::failure(d.error());
    if (!*d || !(**d > 0))
        return Work::failure(error("G85 vuole D = profondità di passata"));
    auto u = wordValue(block, 'U', expression);
    auto w = wordValue(block, 'W', expression);
    if (!u.ok())
        return Work::failure(u.error());
    if (!w.ok())
        return Work::failure(w.error());
    if (!shape->facing)
        return DialectWork::lines(
            {"G71 U" + fmt(**d) + " R1.0",
             "G71 P90001 Q90002 U" + fmt(u->value_or(0)) + " W" + fmt(w->value_or(0)) + " F" + feed},
            contour);
    const EnginePoint tip = context.machine.toolTip();
    const EnginePoint offset = context.machine.activeWorkOffset();
    auto lines = facingRoughing(*shape, 2.0 * (tip.x - offset.x), tip.z - offset.z, **d, u->value_or(0),
                                w->value_or(0), feed);
    if (!lines.ok())
        return Work::failure(lines.error());
    return DialectWork::lines(std::move(lines.value()));
}

std::optional<FormatError> OspLatheInterpreter::translateLineInto(const DialectContext& context,
                                                                  DialectWork& work)
{
    const OspBlock& block = m_line.block();
    if (m_skipShape) {
        if (holds(block.gCodes, 80))
            m_skipShape = false;
        return answer(work, InterpreterResult::handled);
    }
    if (block.sequenceName
        && scan::isIdentStart(block.sequenceName->size() > 1 ? (*block.sequenceName)[1] : '0')
        && (holds(block.gCodes, 81) || holds(block.gCodes, 82) || holds(block.gCodes, 83))) {
        // A shape without its G80 would swallow the rest of the program.
        if (!context.program || !closingG80(*context.program, context.lineIndex, m_line.tokenizer()))
            return error("forma " + *block.sequenceName + ": manca G80 alla fine della forma");
        m_skipShape = true;
        return answer(work, InterpreterResult::handled);
    }
    if (block.programName && isBlank([&] {
            OspBlock rest = block;
            rest.programName.reset();
            return rest;
        }())) {
        reportTranslationError(context.machine, prefix() + *block.programName + " raggiunto senza CALL",
                               context.state.programLine());
        return answer(work, InterpreterResult::shouldStop);
    }
    if (isBlank(block))
        return answer(work, InterpreterResult::handled);
    if (!block.unknownWords.empty())
        return error("parola non capita \"" + joined(block.unknownWords) + "\"");

    const OspExpression expression{DialectVariables(m_variables), &m_named};
    for (const auto& a : block.assignments) {
        auto v = expression.value(a.expression);
        if (!v.ok())
            return v.error();
        if (auto fault = assign(a, *v))
            return fault;
    }
    LatheChannelState& state = context.state;
    if (block.jump) {
        if (block.jump->condition) {
            auto holdsTrue = expression.isTrue(*block.jump->condition);
            if (!holdsTrue.ok())
                return holdsTrue.error();
            if (!*holdsTrue)
                return answer(work, InterpreterResult::handled);
        }
        const std::string key = std::to_string(block.jump->target);
        const OspLineIndex& lines = index(context);
        auto found = lines.sequenceNumbers.after(key, context.lineIndex);
        if (!found)
            found = lines.sequenceNumbers.before(key, context.lineIndex);
        if (!found)
            return error("N" + key + " non trovato");
        state.jumpToLine = *found;
        return answer(work, InterpreterResult::handled);
    }
    if (block.call) {
        // The values are read where the call stands, before its level opens.
        std::vector<double> values;
        values.reserve(block.call->arguments.size());
        for (const auto& argument : block.call->arguments) {
            auto v = expression.value(argument.expression);
            if (!v.ok())
                return v.error();
            values.push_back(*v);
        }
        const std::string name = scan::upperCopy(block.call->program);
        const auto header = index(context).headers.first(name);
        if (!header)
            return error("sottoprogramma " + block.call->program + " non trovato");
        if (m_calls.size() >= kMaxCallDepth)
            return error("CALL: troppi livelli annidati");
        m_calls.push_back({context.lineIndex + 1, *header, std::max(1, block.call->repeat)});
        m_named.openLevel();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (auto fault = assign(block.call->arguments[i], values[i]))
                return fault;
        state.jumpToLine = *header + 1;
        return answer(work, InterpreterResult::handled);
    }
    if (block.keywords.count("RTS")) {
        if (m_calls.empty())
            return error("RTS senza CALL");
        OspCallFrame frame = m_calls.back();
        m_calls.pop_back();
        if (frame.repeatsLeft >= 2) {
            m_calls.push_back({frame.returnLine, frame.headerLine, frame.repeatsLeft - 1});
            state.jumpToLine = frame.headerLine + 1;
        } else {
            // The subprogram's local variables go with its last run.
            m_named.closeLevel();
            state.jumpToLine = frame.returnLine;
        }
        return answer(work, InterpreterResult::handled);
    }
    if (holds(block.gCodes, 85) || holds(block.gCodes, 87))
        return into(lap(context), work);
    return translateOspBlock(block, m_modal, expression, work.isoLines);
}

}  // namespace dorvilex::lathe
