#include "app/lathe/dialect_engines/SinumerikLatheInterpreter.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/dialects/tokenizers/SinumerikContour.h"
#include "app/lathe/dialect_engines/DialectEngineText.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <cmath>
#include <initializer_list>

namespace dorvilex::lathe {

using dialects::DialectVariables;
using dialects::DiameterMode;
using dialects::evaluateExpression;
using dialects::formatContourSegment;
using dialects::FormatError;
using dialects::GCodeCommand;
using dialects::IsoLines;
using dialects::NameIndex;
using dialects::parseLatheBlock;
using dialects::ProgramIndex;
using dialects::resolveSinumerikContour;
using dialects::SiemensAddressing;
using dialects::SinumerikBlock;
using dialects::SinumerikCall;
using dialects::SinumerikContourElement;
using dialects::SinumerikJump;
using dialects::SinumerikModalState;
using dialects::SinumerikTokenizer;
using dialects::SinumerikWord;
using dialects::VariableMap;
namespace scan = dialects::scan;

using namespace dialect_text;

namespace {

using CallResult = core::Result<SinumerikCallTranslation, FormatError>;

long long roundHalfAway(double v) { return static_cast<long long>(std::llround(v)); }
std::string whole(double v) { return std::isfinite(v) ? std::to_string(roundHalfAway(v)) : fmt(v); }

// The first of a cycle's required words the call left out, as its error.
std::optional<FormatError>
missingWord(const char* cycle,
            std::initializer_list<std::pair<const char*, const std::optional<double>*>> words)
{
    for (const auto& [label, v] : words)
        if (!*v)
            return error(std::string(cycle) + ": manca " + label);
    return std::nullopt;
}

bool isSequenceTarget(const std::string& target)
{
    if (target.size() < 2 || target[0] != 'N')
        return false;
    for (std::size_t i = 1; i < target.size(); ++i)
        if (!scan::isDigit(target[i]))
            return false;
    return true;
}

// Positional cycle arguments, 1-based; each given one an expression.
class Arguments {
public:
    Arguments(const SinumerikCall& call, const VariableMap& variables) : m_call(call), m_variables(variables)
    {
    }

    std::optional<std::string> text(std::size_t position) const
    {
        if (position == 0 || position > m_call.arguments.size())
            return std::nullopt;
        const auto& a = m_call.arguments[position - 1];
        if (!a || a->find_first_not_of(' ') == std::string::npos)
            return std::nullopt;
        return a;
    }
    bool given(std::size_t position) const { return text(position).has_value(); }
    // The value of a given argument, none when it is not given.
    core::Result<std::optional<double>, FormatError> value(std::size_t position) const
    {
        const auto t = text(position);
        if (!t)
            return std::optional<double>();
        VariableMap& map = const_cast<VariableMap&>(m_variables);
        auto v = evaluateExpression(DialectVariables(map), *t);
        if (!v.ok())
            return core::Result<std::optional<double>, FormatError>::failure(v.error());
        return std::optional<double>(*v);
    }

private:
    const SinumerikCall& m_call;
    const VariableMap& m_variables;
};

#define SIEMENS_VALUE(name, args, position)                                                                  \
    auto name##_r = (args).value(position);                                                                  \
    if (!name##_r.ok())                                                                                      \
        return CallResult::failure(name##_r.error());                                                        \
    const std::optional<double> name = *name##_r

// The contour of CYCLE95 as the ISO blocks it resolves into.
core::Result<std::vector<GCodeCommand>, FormatError>
collectCycle95Contour(const std::string& name, const SinumerikModalState& modal, VariableMap& variables,
                      const SinumerikCycleContext& context)
{
    using Contour = core::Result<std::vector<GCodeCommand>, FormatError>;
    const ProgramIndex* program = context.program;
    const SinumerikLineIndex* index = context.index;
    const int size = program ? static_cast<int>(program->size()) : 0;
    const SinumerikTokenizer tokenizer;
    int first = 0;
    int last = -1;
    bool procBody = false;
    const auto colon = name.find(':', 1);
    if (colon != std::string::npos && colon > 0) {
        const auto trim = [](std::string s) {
            const auto b = s.find_first_not_of(' ');
            const auto e = s.find_last_not_of(' ');
            return b == std::string::npos ? std::string() : scan::upperCopy(s.substr(b, e - b + 1));
        };
        const std::string start = trim(name.substr(0, colon));
        const std::string end = trim(name.substr(colon + 1));
        const auto startLine = index ? index->labels.first(start) : std::nullopt;
        if (!startLine)
            return Contour::failure(error("CYCLE95: contorno \"" + name + "\" non trovato (etichette " + start
                                          + ": … " + end + ":)"));
        first = *startLine;
        const auto endLine = index->labels.atOrAfter(end, first);
        last = endLine ? *endLine : size - 1;
    } else {
        std::string proc = name;
        const auto b = proc.find_first_not_of(' ');
        const auto e = proc.find_last_not_of(' ');
        proc = b == std::string::npos ? std::string() : scan::upperCopy(proc.substr(b, e - b + 1));
        const auto header = index ? index->procs.first(proc) : std::nullopt;
        if (!header)
            return Contour::failure(
                error("CYCLE95: sottoprogramma \"" + proc + "\" non trovato (PROC " + proc + " … M17)"));
        first = *header + 1;
        last = size - 1;
        procBody = true;
    }

    std::vector<SinumerikContourElement> elements;
    int mode = 1;
    DialectVariables vars(variables);
    for (int i = first; i <= last && i < size; ++i) {
        const SinumerikBlock block = tokenizer.tokenize(program->line(static_cast<std::size_t>(i)));
        if (procBody
            && (block.keywords.count("M17") || block.keywords.count("RET")
                || block.keywords.count("ENDPROC")))
            break;
        if (block.isEmpty())
            continue;
        if (!block.unknownWords.empty()) {
            std::string words;
            for (const auto& w : block.unknownWords)
                words += (words.empty() ? "" : " ") + w;
            return Contour::failure(error("contorno: parola non capita \"" + words + "\""));
        }
        for (const auto& a : block.assignments) {
            auto v = evaluateExpression(vars, a.expression);
            if (!v.ok())
                return Contour::failure(v.error());
            variables[a.variable] = *v;
        }
        for (int g : block.gCodes)
            if (g >= 0 && g <= 3)
                mode = g;
        static const char* const kGeometry[] = {"X", "Z", "U", "W", "Y", "C", "A", "B", "ANG"};
        bool geometry = false;
        for (const char* g : kGeometry)
            geometry = geometry || block.words.count(g);
        if (!geometry)
            continue;
        SinumerikContourElement element;
        element.motion = mode;
        const struct {
            const char* name;
            std::optional<double> SinumerikContourElement::*field;
        } kFields[] = {{"X", &SinumerikContourElement::x},     {"Z", &SinumerikContourElement::z},
                       {"CR", &SinumerikContourElement::cr},   {"I", &SinumerikContourElement::i},
                       {"K", &SinumerikContourElement::k},     {"RND", &SinumerikContourElement::rnd},
                       {"CHF", &SinumerikContourElement::chf}, {"CHR", &SinumerikContourElement::chr},
                       {"ANG", &SinumerikContourElement::ang}};
        for (const auto& f : kFields) {
            const SinumerikWord* w = block.param(f.name);
            if (!w)
                continue;
            if (w->addressing == SiemensAddressing::incremental)
                return Contour::failure(error("contorno: IC() non supportato nei contorni"));
            auto v = evaluateExpression(vars, w->value);
            if (!v.ok())
                return Contour::failure(v.error());
            double value = *v;
            if (f.field == &SinumerikContourElement::x && modal.diameter == DiameterMode::off)
                value *= 2;
            element.*(f.field) = value;
        }
        elements.push_back(element);
    }
    if (elements.empty())
        return Contour::failure(error("CYCLE95: contorno vuoto"));
    auto segments = resolveSinumerikContour(elements);
    if (!segments.ok())
        return Contour::failure(segments.error());
    std::vector<GCodeCommand> blocks;
    blocks.reserve(segments->size());
    for (const auto& segment : *segments)
        blocks.push_back(parseLatheBlock(formatContourSegment(segment)));
    return Contour(std::move(blocks));
}

CallResult cycle95(const SinumerikCall& call, const SinumerikModalState& modal, VariableMap& variables,
                   const SinumerikCycleContext& context)
{
    const Arguments args(call, variables);
    const auto name = args.text(1);
    if (!name)
        return CallResult::failure(error("CYCLE95: manca il nome del contorno"));
    SIEMENS_VALUE(mid, args, 2);
    if (!mid)
        return CallResult::failure(error("CYCLE95: manca MID"));
    SIEMENS_VALUE(fal, args, 5);
    SIEMENS_VALUE(falz, args, 3);
    SIEMENS_VALUE(falx, args, 4);
    SIEMENS_VALUE(ff1, args, 6);
    SIEMENS_VALUE(ff3, args, 8);
    SIEMENS_VALUE(variValue, args, 9);
    SIEMENS_VALUE(vrt, args, 12);
    const double along = fal.value_or(0.0);
    const double allowanceZ = falz.value_or(along);
    const double allowanceX = falx.value_or(along);
    const double roughFeed = ff1.value_or(context.feed);
    const double finishFeed = ff3.value_or(roughFeed);
    const double variReal = variValue.value_or(1.0);
    const long long vari = std::isfinite(variReal) ? roundHalfAway(variReal) : 0;
    if (vari < 1 || vari > 12)
        return CallResult::failure(error("CYCLE95: VARI fuori da 1…12"));
    const double lift = vrt.value_or(1.0);

    auto contour = collectCycle95Contour(*name, modal, variables, context);
    if (!contour.ok())
        return CallResult::failure(contour.error());

    const bool longitudinal = vari % 2 == 1;
    const bool internal = vari == 3 || vari == 4 || vari == 7 || vari == 8 || vari == 11 || vari == 12;
    const bool roughing = vari <= 4 || vari >= 9;
    const bool finishing = vari >= 5;
    const double u = 2.0 * allowanceX * (internal ? -1.0 : 1.0);
    SinumerikCallTranslation out;
    if (roughing) {
        const std::string c = longitudinal ? "G71" : "G72";
        out.isoLines.push_back(c + (longitudinal ? " U" : " W") + fmt(*mid) + " R" + fmt(lift));
        out.isoLines.push_back(c + " P90001 Q90002 U" + fmt(u) + " W" + fmt(allowanceZ) + " F"
                               + fmt(roughFeed));
    }
    if (finishing)
        out.isoLines.push_back("G70 P90001 Q90002 F" + fmt(finishFeed));
    out.contour = std::make_shared<ContourPointList>(std::move(contour.value()));
    return out;
}

CallResult drilling(const SinumerikCall& call, VariableMap& variables, const SinumerikCycleContext& context)
{
    const Arguments args(call, variables);
    const std::string& name = call.name;
    SIEMENS_VALUE(rtp, args, 1);
    if (!rtp)
        return CallResult::failure(error(name + ": manca RTP"));
    SIEMENS_VALUE(rfpGiven, args, 2);
    const double rfp = rfpGiven.value_or(0.0);
    SIEMENS_VALUE(dp, args, 4);
    SIEMENS_VALUE(dpr, args, 5);
    double depth = 0;
    if (dp)
        depth = *dp;
    else if (dpr)
        depth = rfp - *dpr;
    else
        return CallResult::failure(error(name + ": manca la profondità (DP/DPR)"));
    const std::string feed = fmt(context.feed);
    SinumerikCallTranslation out;
    out.isoLines.push_back("G00 Z" + fmt(*rtp));
    if (name == "CYCLE81" || name == "CYCLE82") {
        out.isoLines.push_back("G81 Z" + fmt(depth) + " R" + fmt(*rtp) + " F" + feed);
    } else if (name == "CYCLE85") {
        out.isoLines.push_back("G85 Z" + fmt(depth) + " R" + fmt(*rtp) + " F" + feed);
    } else if (name == "CYCLE83") {
        SIEMENS_VALUE(fdep, args, 6);
        SIEMENS_VALUE(fdpr, args, 7);
        std::optional<double> firstDepth = fdep;
        if (!firstDepth && fdpr)
            firstDepth = rfp - *fdpr;
        double peck = firstDepth ? std::abs(*firstDepth - rfp) : 0.0;
        if (!firstDepth || peck < 0.5)
            peck = std::abs(rfp - depth);
        out.isoLines.push_back("G83 Z" + fmt(depth) + " Q" + whole(peck * 1000) + " R" + fmt(*rtp) + " F"
                               + feed);
    } else {
        SIEMENS_VALUE(size, args, 8);
        SIEMENS_VALUE(pit, args, 9);
        std::optional<double> pitch = pit;
        if (!pitch && size)
            pitch = metricCoarsePitch(*size);
        if (!pitch)
            return CallResult::failure(error("CYCLE84: manca il passo (PIT/MPIT)"));
        out.isoLines.push_back("G84 Z" + fmt(depth) + " R" + fmt(*rtp) + " F" + fmt(*pitch));
    }
    return out;
}

CallResult grooving(const SinumerikCall& call, VariableMap& variables, const SinumerikCycleContext& context)
{
    const Arguments args(call, variables);
    SIEMENS_VALUE(spd, args, 1);
    SIEMENS_VALUE(spl, args, 2);
    SIEMENS_VALUE(widg, args, 3);
    SIEMENS_VALUE(diag, args, 4);
    if (auto missing
        = missingWord("CYCLE93", {{"SPD", &spd}, {"SPL", &spl}, {"WIDG", &widg}, {"DIAG", &diag}}))
        return CallResult::failure(std::move(*missing));
    for (std::size_t position = 5; position <= 11; ++position) {
        SIEMENS_VALUE(v, args, position);
        if (v && std::abs(*v) > 1e-9)
            return CallResult::failure(error("CYCLE93: solo gole dritte (STA1 0, senza fianchi/raggi)"));
    }
    SIEMENS_VALUE(infeedGiven, args, 14);
    SIEMENS_VALUE(variGiven, args, 16);
    const double variReal = variGiven.value_or(1.0);
    const long long vari = std::isfinite(variReal) ? ((roundHalfAway(variReal) % 10) + 10) % 10 : 0;
    if (vari != 1 && vari != 5)
        return CallResult::failure(error("CYCLE93: solo gole esterne longitudinali (VARI 1/5)"));
    const double width = context.insertWidth;
    if (!(width > 0))
        return CallResult::failure(error("CYCLE93: larghezza del troncatore sconosciuta"));
    const double z1 = vari == 1 ? *spl : *spl - width;
    const double z2 = vari == 1 ? *spl + *widg - width : *spl - *widg;
    SinumerikCallTranslation out;
    out.isoLines.push_back("G00 X" + fmt(*spd + 2) + " Z" + fmt(z1));
    out.isoLines.push_back("G75 R0.5");
    std::string line = "G75 X" + fmt(*spd - 2 * *diag);
    const double span = std::abs(z2 - z1);
    if (span > 0.01) {
        double n = std::ceil(span / (0.95 * width));
        n = std::clamp(n, 1.0, 200.0);
        line += " Z" + fmt(z2) + " Q" + whole(span / n * (1 + 1e-9) * 1000);
    }
    line += " P" + whole(infeedGiven.value_or(*diag) * 1000) + " F" + fmt(context.feed);
    out.isoLines.push_back(line);
    return out;
}

CallResult threading(const SinumerikCall& call, VariableMap& variables)
{
    const Arguments args(call, variables);
    SIEMENS_VALUE(pit, args, 1);
    SIEMENS_VALUE(mpit, args, 2);
    std::optional<double> pitch = pit;
    if (!pitch && mpit)
        pitch = metricCoarsePitch(*mpit);
    if (!pitch || !(*pitch > 0))
        return CallResult::failure(error("CYCLE97: manca il passo (PIT/MPIT)"));
    SIEMENS_VALUE(spl, args, 3);
    SIEMENS_VALUE(fpl, args, 4);
    SIEMENS_VALUE(dm1, args, 5);
    SIEMENS_VALUE(tdep, args, 9);
    if (auto missing = missingWord("CYCLE97", {{"SPL", &spl}, {"FPL", &fpl}, {"DM1", &dm1}, {"TDEP", &tdep}}))
        return CallResult::failure(std::move(*missing));
    SIEMENS_VALUE(dm2, args, 6);
    SIEMENS_VALUE(runIn, args, 7);
    SIEMENS_VALUE(allowance, args, 10);
    SIEMENS_VALUE(cuts, args, 13);
    SIEMENS_VALUE(idle, args, 14);
    SIEMENS_VALUE(type, args, 15);
    const auto count = [](std::optional<double> v) {
        const double r = v && std::isfinite(*v) ? static_cast<double>(roundHalfAway(*v)) : 1.0;
        return static_cast<int>(std::clamp(r, 1.0, 99.0));
    };
    const int roughCuts = count(cuts);
    const int idlePasses = count(idle);
    const long long kind = type && std::isfinite(*type) ? roundHalfAway(*type) : 1;
    const bool internal = kind == 2 || kind == 4;
    const bool constantSection = kind == 3 || kind == 4;
    const double endDiameter = dm2.value_or(*dm1);
    const double root = internal ? endDiameter + 2 * *tdep : endDiameter - 2 * *tdep;
    const double divisor = constantSection ? std::sqrt(static_cast<double>(roughCuts)) : roughCuts;
    const double start = *spl + runIn.value_or(0.0);
    SinumerikCallTranslation out;
    out.isoLines.push_back("G00 Z" + fmt(start));
    const std::string idleText = (idlePasses < 10 ? "0" : "") + std::to_string(idlePasses);
    out.isoLines.push_back("G76 P" + idleText + "1060 Q50 R" + fmt(allowance.value_or(0.0)));
    std::string line = "G76 X" + fmt(root) + " Z" + fmt(*fpl) + " P" + whole(*tdep * 1000) + " Q"
                       + whole(*tdep / divisor * 1000) + " F" + fmt(*pitch);
    // G76's R counts from where the cycle starts, the run-in point before
    // SPL: the cone through DM1 at SPL and DM2 at FPL, carried there.
    double taper = (*dm1 - endDiameter) / 2;
    if (std::abs(*spl - *fpl) > 1e-9)
        taper *= (start - *fpl) / (*spl - *fpl);
    if (std::abs(taper) > 1e-6)
        line += " R" + fmt(taper);
    out.isoLines.push_back(line);
    return out;
}

#undef SIEMENS_VALUE

}  // namespace

std::optional<double> metricCoarsePitch(double size)
{
    static constexpr std::pair<int, double> kTable[]
        = {{3, 0.5},  {4, 0.7},  {5, 0.8},  {6, 1.0},  {8, 1.25}, {10, 1.5}, {12, 1.75}, {14, 2.0}, {16, 2.0},
           {18, 2.5}, {20, 2.5}, {22, 2.5}, {24, 3.0}, {27, 3.0}, {30, 3.5}, {33, 3.5},  {36, 4.0}, {39, 4.0},
           {42, 4.5}, {45, 4.5}, {48, 5.0}, {52, 5.0}, {56, 5.5}, {60, 5.5}, {64, 6.0},  {68, 6.0}};
    if (!std::isfinite(size))
        return std::nullopt;
    const long long nominal = roundHalfAway(size);
    for (const auto& [d, p] : kTable)
        if (d == nominal)
            return p;
    return std::nullopt;
}

core::Result<SinumerikCallTranslation, FormatError>
translateSinumerikCall(const SinumerikCall& call, const SinumerikModalState& modal, VariableMap& variables,
                       const SinumerikCycleContext& context)
{
    const std::string& name = call.name;
    if (name == "CYCLE95")
        return cycle95(call, modal, variables, context);
    if (name == "CYCLE81" || name == "CYCLE82" || name == "CYCLE83" || name == "CYCLE84" || name == "CYCLE85")
        return drilling(call, variables, context);
    if (name == "CYCLE93")
        return grooving(call, variables, context);
    if (name == "CYCLE97")
        return threading(call, variables);
    return CallResult::failure(error(name + " non supportato sul simulatore"));
}

void buildSinumerikLineIndex(SinumerikLineIndex& index, const ProgramIndex& program)
{
    for (std::size_t n = 0; n < program.size(); ++n) {
        const std::string_view s = program.line(n);
        const int line = static_cast<int>(n);
        std::size_t i = scan::skipBlanks(s, 0);
        if (s.size() >= i + 4 && scan::upperCopy(s.substr(i, 4)) == "PROC" && i + 4 < s.size()
            && (s[i + 4] == ' ' || s[i + 4] == '\t')) {
            std::size_t at = scan::skipBlanks(s, i + 4);
            const std::size_t begin = at;
            while (at < s.size() && scan::isIdent(s[at]))
                ++at;
            if (at > begin)
                index.procs.add(scan::upperCopy(s.substr(begin, at - begin)), line);
        }
        if (i < s.size() && scan::isIdentStart(s[i])) {
            std::size_t at = i;
            while (at < s.size() && scan::isIdent(s[at]))
                ++at;
            if (at < s.size() && s[at] == ':' && (at + 1 >= s.size() || s[at + 1] != '=')) {
                index.labels.add(scan::upperCopy(s.substr(i, at - i)), line);
                i = scan::skipBlanks(s, at + 1);
            }
        }
        if (auto digits = scan::sequenceDigits(s, i, true)) {
            if (i >= s.size() || !scan::isIdent(s[i]))
                index.sequenceNumbers.add("N" + *digits, line);
        }
    }
}

void SinumerikLatheInterpreter::resetDialect()
{
    m_parameters.clear();
    m_modal = SinumerikModalState{};
}

const SinumerikLineIndex& SinumerikLatheInterpreter::index(const DialectContext& context)
{
    return m_index.of(context.channel, context.program, loadGeneration(), buildSinumerikLineIndex);
}

bool SinumerikLatheInterpreter::previewLine(const ProgramIndex& program, std::size_t index, int channel,
                                            IsoLines& lines)
{
    lines.clear();
    m_line.tokenizer().tokenize(program.line(index), m_previewBlock);
    const SinumerikBlock& block = m_previewBlock;
    if (block.isEmpty())
        return true;
    if (!block.unknownWords.empty() || !block.assignments.empty() || block.jump || block.call)
        return false;
    // Copies: the modes the line sets take effect when it runs.
    SinumerikModalState modal = m_modal;
    applyDiameterKeywords(block, modal);
    VariableMap parameters = m_parameters;
    DialectVariables vars(parameters);
    return !translateSinumerikBlock(block, modal, vars, 0.0, channel, lines);
}

Work SinumerikLatheInterpreter::jump(const SinumerikJump& jump, const DialectContext& context)
{
    DialectVariables vars(m_parameters);
    if (jump.condition) {
        auto holds = isExpressionTrue(vars, *jump.condition);
        if (!holds.ok())
            return Work::failure(holds.error());
        if (!*holds)
            return DialectWork::handled();
    }
    const std::string target = scan::upperCopy(jump.target);
    const SinumerikLineIndex& lines = index(context);
    const NameIndex& names = isSequenceTarget(target) ? lines.sequenceNumbers : lines.labels;
    const auto found
        = jump.backward ? names.before(target, context.lineIndex) : names.after(target, context.lineIndex);
    if (!found)
        return Work::failure(error("etichetta " + jump.target + " non trovata"));
    context.state.jumpToLine = *found;
    return DialectWork::handled();
}

std::optional<FormatError> SinumerikLatheInterpreter::translateLineInto(const DialectContext& context,
                                                                        DialectWork& work)
{
    const SinumerikBlock& block = m_line.block();
    if (block.isEmpty()) {
        work.answer = InterpreterResult::handled;
        return std::nullopt;
    }
    if (!block.unknownWords.empty()) {
        std::string words;
        for (const auto& w : block.unknownWords)
            words += (words.empty() ? "" : " ") + w;
        return error("parola non capita \"" + words + "\"");
    }
    applyDiameterKeywords(block, m_modal);
    if (block.message)
        core::debugLog("💬 MSG: " + *block.message);
    DialectVariables vars(m_parameters);
    for (const auto& a : block.assignments) {
        auto v = evaluateExpression(vars, a.expression);
        if (!v.ok())
            return v.error();
        m_parameters[a.variable] = *v;
    }
    if (block.jump) {
        auto done = jump(*block.jump, context);
        if (!done.ok())
            return done.error();
        work = std::move(done.value());
        return std::nullopt;
    }
    if (block.call) {
        SinumerikCycleContext cycle;
        cycle.program = context.program;
        cycle.index = &index(context);
        cycle.feed = context.machine.feedRate(context.channel);
        cycle.insertWidth = context.machine.currentTool().inscribedDiameter;
        auto call = translateSinumerikCall(*block.call, m_modal, m_parameters, cycle);
        if (!call.ok())
            return call.error();
        work = DialectWork::lines(std::move(call.value().isoLines), std::move(call.value().contour));
        return std::nullopt;
    }
    return translateSinumerikBlock(block, m_modal, vars, context.machine.spindleSpeedWord(context.channel),
                                   context.channel, work.isoLines);
}

}  // namespace dorvilex::lathe
