#include "app/lathe/dialect_engines/PalLatheInterpreter.h"

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/lathe/dialect_engines/DialectEngineText.h"
#include "app/lathe/interpreter/LatheMachine.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe {

using dialects::FormatError;
using dialects::GCodeCommand;
using dialects::IsoLines;
using dialects::PalBlock;
using dialects::PalKind;
using dialects::PalModalState;
using dialects::parseLatheBlock;
using dialects::ProgramIndex;
namespace scan = dialects::scan;

using namespace dialect_text;

namespace {

// The "X…" or "Z…" word of a generated line, none without one.
std::optional<std::string> lineWord(const std::string& line, char letter)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != letter || (i > 0 && line[i - 1] != ' '))
            continue;
        std::size_t end = i + 1;
        if (end < line.size() && line[end] == '-')
            ++end;
        const std::size_t digits = end;
        while (end < line.size() && (scan::isDigit(line[end]) || line[end] == '.'))
            ++end;
        if (end > digits)
            return line.substr(i, end - i);
    }
    return std::nullopt;
}

}  // namespace

void buildPalLineIndex(PalLineIndex& index, const ProgramIndex& program)
{
    for (std::size_t n = 0; n < program.size(); ++n) {
        const std::string_view s = program.line(n);
        std::size_t i = scan::skipBlanks(s, 0);
        if (auto digits = scan::sequenceDigits(s, i))
            index.sequenceNumbers.add(*digits, static_cast<int>(n));
    }
}

void PalLatheInterpreter::resetDialect()
{
    m_modal = PalModalState{};
    m_skipContour = false;
    m_repeats.clear();
}

std::string PalLatheInterpreter::errorText(const FormatError& error, const DialectContext&) const
{
    return prefix() + error.message + " — \"" + trimmed(m_line.block().text) + "\"";
}

bool PalLatheInterpreter::previewLine(const ProgramIndex& program, std::size_t index, int, IsoLines& lines)
{
    lines.clear();
    m_line.tokenizer().tokenize(program.line(index), m_previewBlock);
    const PalBlock& block = m_previewBlock;
    if (block.kind == PalKind::unknown)
        return false;
    if (block.kind != PalKind::block)
        return true;
    if (m_skipContour || block.hasG(23) || block.hasG(80) || block.hasG(81) || block.hasG(82))
        return false;
    // A copy: G90/G91 of the line looked at take effect when it runs.
    PalModalState modal = m_modal;
    return !translatePalBlock(block, modal, 0.0, lines);
}

Work PalLatheInterpreter::translateLine(const DialectContext& context)
{
    const PalBlock& block = m_line.block();
    if (block.kind == PalKind::unknown)
        return Work::failure(error(block.error.value_or("riga non leggibile")));
    if (block.kind != PalKind::block)
        return DialectWork::handled();
    if (m_skipContour) {
        if (block.hasG(80))
            m_skipContour = false;
        return DialectWork::handled();
    }
    if (block.hasG(23))
        return repetition(context);
    if (block.hasG(81) || block.hasG(82)) {
        auto work = roughing(context);
        if (work.ok())
            m_skipContour = true;
        return work;
    }
    auto lines = translatePalBlock(block, m_modal, context.machine.feedRate(context.channel));
    if (!lines.ok())
        return Work::failure(lines.error());
    return DialectWork::lines(std::move(lines.value()));
}

std::optional<FormatError> PalLatheInterpreter::translateLineInto(const DialectContext& context,
                                                                  DialectWork& work)
{
    const PalBlock& block = m_line.block();
    // A plain block is written over the lines of the last one.
    if (block.kind != PalKind::block || m_skipContour || block.hasG(23) || block.hasG(81) || block.hasG(82))
        return DialectLatheInterpreter::translateLineInto(context, work);
    return translatePalBlock(block, m_modal, context.machine.feedRate(context.channel), work.isoLines);
}

Work PalLatheInterpreter::roughing(const DialectContext& context)
{
    const PalBlock& block = m_line.block();
    const auto d = block.value("D");
    if (!d || !(*d > 0))
        return Work::failure(error("G81/G82 vuole D = profondità di passata"));
    const double ax = block.value("AX").value_or(0.0);
    const double az = block.value("AZ").value_or(0.0);
    const double hReal = block.value("H").value_or(1.0);
    const long long h = std::isfinite(hReal) ? std::llround(hReal) : 1;
    const bool finishing = h == 3 || h == 14 || h == 24;

    // The contour: the blocks after the cycle up to its G80.
    if (!context.program)
        return Work::failure(error("G81/G82: dopo il ciclo manca il contorno (fino a G80)"));
    std::vector<GCodeCommand> contour;
    bool closed = false;
    bool split = false;
    PalModalState contourModal = m_modal;
    for (std::size_t i = static_cast<std::size_t>(context.lineIndex) + 1; i < context.program->size(); ++i) {
        const PalBlock b = m_line.tokenizer().tokenize(context.program->line(i));
        if (b.kind != PalKind::block)
            continue;
        if (holds(b.gCodes(), 80)) {
            closed = true;
            break;
        }
        auto lines = translatePalBlock(b, contourModal, 0.0);
        if (!lines.ok())
            return Work::failure(lines.error());
        for (std::size_t k = 0; k < lines->size(); ++k) {
            const std::string& line = (*lines)[k];
            const auto x = lineWord(line, 'X');
            const auto z = lineWord(line, 'Z');
            if (!split && k == 0 && x && z) {
                const bool hasPrefix = line.rfind("G00", 0) == 0 || line.rfind("G01", 0) == 0
                                       || line.rfind("G0", 0) == 0 || line.rfind("G1", 0) == 0;
                std::string prefix = "G00";
                if (hasPrefix) {
                    const std::size_t len
                        = (line.size() > 2 && line[2] != ' ' && scan::isDigit(line[2])) ? 3 : 2;
                    prefix = line.substr(0, len);
                }
                contour.push_back(parseLatheBlock(prefix + " " + *x));
                contour.push_back(parseLatheBlock(prefix + " " + *z));
            } else {
                contour.push_back(parseLatheBlock(line));
            }
        }
        if (!lines->empty())
            split = true;
    }
    // Without its G80 the contour would swallow the rest of the program.
    if (!closed && !contour.empty())
        return Work::failure(error("G81/G82: manca G80 alla fine del contorno"));
    if (contour.empty())
        return Work::failure(error("G81/G82: dopo il ciclo manca il contorno (fino a G80)"));
    contour.front() = parseLatheBlock("N90001 " + contour.front().raw);
    if (contour.size() > 1)
        contour.back() = parseLatheBlock("N90002 " + contour.back().raw);

    double feedValue = 0;
    if (const auto f = block.value("F")) {
        feedValue = *f;
    } else {
        const auto it = std::find_if(contour.begin(), contour.end(),
                                     [](const GCodeCommand& c) { return c.f && *c.f > 0; });
        if (it != contour.end())
            feedValue = *it->f;
        else if (context.machine.feedRate(context.channel) > 0)
            feedValue = context.machine.feedRate(context.channel);
        else
            feedValue = 0.2;
    }
    const std::string feed = fmt(feedValue);

    if (holds(block.gCodes(), 82)) {
        std::optional<double> xmin, zmin;
        for (const auto& c : contour) {
            if (c.x)
                xmin = xmin ? std::min(*xmin, *c.x) : *c.x;
            if (c.z)
                zmin = zmin ? std::min(*zmin, *c.z) : *c.z;
        }
        if (!xmin || !zmin)
            return Work::failure(error("G82: il contorno non dice dove sfacciare"));
        const EnginePoint tip = context.machine.toolTip();
        const EnginePoint offset = context.machine.activeWorkOffset();
        const std::string xr = fmt(2.0 * (tip.x - offset.x));
        const double zend = *zmin + az;
        if ((0.0 - *d - zend) / *d > kMaxFacingPasses)
            return Work::failure(error("G82: D " + fmt(*d) + " troppo piccolo, oltre "
                                       + std::to_string(kMaxFacingPasses) + " passate"));
        IsoLines lines;
        double z = -*d;
        for (int pass = 0; pass <= kMaxFacingPasses; ++pass) {
            if (z < zend)
                z = zend;
            lines.push_back("G00 Z" + fmt(z));
            lines.push_back("G01 X" + fmt(*xmin + ax) + " F" + feed);
            lines.push_back("G00 X" + xr);
            if (z <= zend + 1e-9)
                break;
            z -= *d;
        }
        if (finishing) {
            lines.push_back("G00 Z" + fmt(*zmin));
            lines.push_back("G01 X" + fmt(*xmin) + " F" + feed);
            lines.push_back("G00 X" + xr);
        }
        return DialectWork::lines(std::move(lines));
    }
    IsoLines lines{"G71 U" + fmt(*d) + " R1.0",
                   "G71 P90001 Q90002 U" + fmt(ax) + " W" + fmt(az) + " F" + feed};
    if (finishing)
        lines.push_back("G70 P90001 Q90002 F" + feed);
    return DialectWork::lines(std::move(lines), std::make_shared<ContourPointList>(std::move(contour)));
}

Work PalLatheInterpreter::repetition(const DialectContext& context)
{
    const PalBlock& block = m_line.block();
    // The block's own sequence number is not among the words.
    std::vector<long long> numbers;
    for (const auto& w : block.words)
        if (w.address == "N" && std::isfinite(w.value))
            numbers.push_back(std::llround(w.value));
    if (numbers.size() < 2)
        return Work::failure(error("G23 vuole i due numeri di blocco (N inizio N fine)"));
    const double hReal = block.value("H").value_or(1.0);
    const long long count = std::isfinite(hReal) ? std::llround(hReal) : 1;
    int& done = m_repeats[context.lineIndex];
    if (done >= count) {
        m_repeats.erase(context.lineIndex);
        return DialectWork::handled();
    }
    const std::string key = std::to_string(numbers[0]);
    const PalLineIndex& lines
        = m_index.of(context.channel, context.program, loadGeneration(), buildPalLineIndex);
    auto found = lines.sequenceNumbers.after(key, context.lineIndex);
    if (!found)
        found = lines.sequenceNumbers.before(key, context.lineIndex);
    if (!found) {
        m_repeats.erase(context.lineIndex);
        return Work::failure(error("N" + key + " non trovato"));
    }
    ++done;
    context.state.jumpToLine = *found;
    return DialectWork::handled();
}

}  // namespace dorvilex::lathe
