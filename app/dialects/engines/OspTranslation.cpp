#include "app/dialects/engines/OspTranslation.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/engines/CycleLines.h"
#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace dorvilex::dialects {
namespace {

using Lines = core::Result<IsoLines, FormatError>;

Lines failure(std::string message) { return Lines::failure(FormatError{std::move(message)}); }

// Digits padded with zeros to two at least.
std::string padded(const std::string& digits)
{
    return digits.size() < 2 ? std::string(2 - digits.size(), '0') + digits : digits;
}

// "G" or "M" and the number with two digits at least (G00, M03, G96).
std::string code(char letter, int number)
{
    return std::string(1, letter) + (number >= 0 ? padded(std::to_string(number)) : std::to_string(number));
}

// Seconds to milliseconds and the like: the value rounded to a whole number,
// as text, so that no value from a program is ever cast to an integer type.
std::string whole(double value)
{
    return std::isfinite(value) ? core::formatFixed(std::round(value), 0) : core::formatDouble(value);
}

bool holds(const std::vector<int>& codes, int number)
{
    return std::find(codes.begin(), codes.end(), number) != codes.end();
}

const std::string* word(const OspBlock& block, char letter)
{
    const auto it = block.words.find(letter);
    return it == block.words.end() ? nullptr : &it->second;
}

using cycle_lines::cycleLines;
using cycle_lines::problem;

// The value of a word when the block has it.
core::Result<std::optional<double>, FormatError> value(const OspBlock& block, char letter,
                                                       const OspExpression& expression)
{
    using Out = core::Result<std::optional<double>, FormatError>;
    const std::string* text = word(block, letter);
    if (!text)
        return Out(std::optional<double>());
    auto v = expression.value(*text);
    if (!v.ok())
        return Out::failure(v.error());
    return Out(std::optional<double>(*v));
}

// G71: the two lines of the ISO G76 threading cycle.
Lines threadCycle(const OspBlock& block, const OspExpression& expression)
{
    std::optional<double> x, z, f, h, d, b, u, a;
    for (auto [letter, out] :
         {std::pair{'X', &x}, {'Z', &z}, {'F', &f}, {'H', &h}, {'D', &d}, {'B', &b}, {'U', &u}, {'A', &a}}) {
        auto v = value(block, letter, expression);
        if (!v.ok())
            return Lines::failure(v.error());
        *out = *v;
    }
    if (!x || !z)
        return failure("G71 (filetto) vuole X di fondo e Z di fine");
    if (!f)
        return failure("G71 (filetto) vuole F = passo");
    if (!h)
        return failure("G71 (filetto) vuole H = altezza del filetto");
    const double height = std::fabs(*h);
    const double firstCut = d ? std::fabs(*d) : height / 4;
    const double angle = b ? std::clamp(std::round(*b), 0.0, 99.0) : 60.0;
    const double allowance = u ? std::fabs(*u) : 0.0;
    const double taper = a.value_or(0.0);
    const std::string angleText = padded(whole(angle));
    std::string second = "G76 X" + formatIsoNumber(*x) + " Z" + formatIsoNumber(*z) + " P"
                         + whole(height * 1000) + " Q" + whole(firstCut * 1000) + " F" + formatIsoNumber(*f);
    if (std::fabs(taper) > 1e-6)
        second += " R" + formatIsoNumber(taper);
    return Lines(IsoLines{"G76 P0110" + angleText + " Q50 R" + formatIsoNumber(allowance), second});
}

// G74: deep-hole drilling as the ISO G83; one peck to the bottom without D.
Lines peckDrilling(const OspBlock& block, const OspExpression& expression)
{
    auto z = value(block, 'Z', expression);
    auto d = value(block, 'D', expression);
    auto f = value(block, 'F', expression);
    for (const auto* v : {&z, &d, &f})
        if (!v->ok())
            return Lines::failure(v->error());
    if (!*z)
        return failure("G74 vuole la Z del fondo foro");
    const double peck = *d ? std::fabs(**d) : std::fabs(**z);
    std::string line = "G83 Z" + formatIsoNumber(**z) + " Q" + whole(peck * 1000);
    if (*f)
        line += " F" + formatIsoNumber(**f);
    return Lines(IsoLines{line});
}

}  // namespace

std::string formatOspToolWord(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    if (digits.size() >= 4)
        return "T" + digits.substr(0, 4);
    const std::string pair = padded(digits);
    return "T" + pair + pair;
}

core::Result<IsoLines, FormatError> translateOspBlock(const OspBlock& block, OspModalState& modal,
                                                      const OspExpression& expression)
{
    IsoLines lines;
    if (auto fault = translateOspBlock(block, modal, expression, lines))
        return Lines::failure(std::move(*fault));
    return Lines(std::move(lines));
}

std::optional<FormatError> translateOspBlock(const OspBlock& block, OspModalState& modal,
                                             const OspExpression& expression, IsoLines& lines)
{
    IsoLineWriter out(lines);
    // The tool line goes first; the line is written as it is read, G words
    // first, into one buffer.
    if (const std::string* tool = word(block, 'T'))
        out.push(formatOspToolWord(*tool));
    std::string& line = out.next();
    const auto append = [&line](std::string_view word) { appendIsoWord(line, word); };
    bool dwell = false;
    bool thread = false;
    for (int g : block.gCodes) {
        if (inRange(g, 0, 3) || inRange(g, 17, 21) || inRange(g, 40, 42) || inRange(g, 54, 59) || g == 96
            || g == 97) {
            append(code('G', g));
        } else if (g == 4) {
            dwell = true;
            append("G04");
        } else if (g == 33) {
            thread = true;
        } else if (g == 50) {
            if (!word(block, 'S'))
                return problem("G50 senza S (preset coordinate) non supportato");
            append("G50");
        } else if (g == 71) {
            return cycleLines(threadCycle(block, expression), lines);
        } else if (g == 74) {
            return cycleLines(peckDrilling(block, expression), lines);
        } else if (g == 72 || g == 73 || inRange(g, 75, 78) || g == 86 || g == 88) {
            return problem("G" + std::to_string(g) + " (ciclo OSP) non ancora supportato sul simulatore");
        } else if (g == 80) {
        } else if (g == 90) {
            modal.incremental = false;
        } else if (g == 91) {
            modal.incremental = true;
        } else if (g == 94) {
            append("G98");
        } else if (g == 95) {
            append("G99");
        } else {
            return problem("G" + std::to_string(g) + " non supportato sul simulatore");
        }
    }

    const bool arc = holds(block.gCodes, 2) || holds(block.gCodes, 3);
    // The first Z (or W), X (or U) and F words: the end, the taper and the
    // lead of a G33 pass.
    std::string threadEnd;
    std::string threadX;
    std::string threadFeed;
    for (char letter : block.wordOrder) {
        if (letter == 'T')
            continue;
        if (letter == 'Q' || letter == 'D' || letter == 'H' || letter == 'B' || letter == 'A' || letter == 'E'
            || (letter == 'P' && !holds(block.mCodes, 23) && !holds(block.mCodes, 24)))
            return problem("parola " + std::string(1, letter) + " fuori da un ciclo non supportata");
        if (letter == 'L' && !arc)
            return problem("L fuori da un arco non supportato");
        if ((letter == 'I' || letter == 'K') && arc)
            return problem("arco con I/K (centro assoluto OSP): da verificare sul manuale, usare L = raggio");
        static constexpr std::string_view kKnown = "XZCUWLIKFSP";
        if (kKnown.find(letter) == std::string_view::npos)
            return problem("parola " + std::string(1, letter) + " non supportata");
        auto v = value(block, letter, expression);
        if (!v.ok())
            return v.error();
        const double number = **v;
        const std::size_t start = line.size() + (line.empty() ? 0 : 1);
        switch (letter) {
        case 'X':
            append(modal.incremental ? "U" : "X");
            break;
        case 'Z':
            append(modal.incremental ? "W" : "Z");
            break;
        case 'C':
            append(modal.incremental ? "H" : "C");
            break;
        case 'L':
            append("R");
            break;
        case 'F':
            append(dwell ? "P" : "F");
            break;
        default:
            append(std::string_view(&letter, 1));
        }
        if (letter == 'F' && dwell)
            line += whole(number * 1000);
        else
            appendIsoNumber(line, number);
        const std::string_view written = std::string_view(line).substr(start);
        if (threadEnd.empty() && (written.front() == 'Z' || written.front() == 'W'))
            threadEnd = written;
        if (threadX.empty() && (written.front() == 'X' || written.front() == 'U'))
            threadX = written;
        if (threadFeed.empty() && written.front() == 'F')
            threadFeed = written;
    }

    if (thread) {
        if (threadEnd.empty() || threadFeed.empty())
            return problem("G33 vuole Z e F (passo)");
        // The pass itself, as FANUC's G32 cuts it: from where the tool
        // stands to the end (a taper with X), F the lead.
        line.assign("G32 ");
        if (!threadX.empty())
            line.append(threadX).append(" ");
        line.append(threadEnd).append(" ").append(threadFeed);
        out.finish();
        return std::nullopt;
    }

    for (int m : block.mCodes)
        if (m != 32 && m != 33 && m != 34)
            append(code('M', m));
    if (line.empty())
        out.dropLast();
    out.finish();
    return std::nullopt;
}

}  // namespace dorvilex::dialects
