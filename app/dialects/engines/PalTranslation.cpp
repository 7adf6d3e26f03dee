#include "app/dialects/engines/PalTranslation.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/engines/CycleLines.h"
#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoNumber.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace dorvilex::dialects {
namespace {

using Lines = core::Result<IsoLines, FormatError>;

Lines failure(std::string message) { return Lines::failure(FormatError{std::move(message)}); }
using cycle_lines::cycleLines;
using cycle_lines::problem;

std::string fmt(double v) { return formatIsoNumber(v); }

// A value rounded to a whole number as text; program values are never cast.
std::string whole(double value)
{
    return std::isfinite(value) ? core::formatFixed(std::round(value), 0) : core::formatDouble(value);
}

std::string padded(const std::string& digits)
{
    return digits.size() < 2 ? std::string(2 - digits.size(), '0') + digits : digits;
}

// G31: the ISO G76 thread with the depth from the pitch when D is absent.
Lines threadCycle(const PalBlock& block)
{
    const auto pitch = block.value("F");
    if (!pitch || *pitch <= 0)
        return failure("G31 vuole F = passo del filetto");
    const auto x = block.firstValue({"XA", "X"});
    const auto z = block.firstValue({"ZA", "Z"});
    if (!x || !z)
        return failure("G31 vuole XA e ZA = fine del filetto");
    const double depth = block.value("D").value_or(0.613 * *pitch);
    const double passes = block.value("Q") ? std::round(*block.value("Q")) : 0.0;
    const double firstCut = passes < 2 ? depth / 4 : depth / passes * 1.6;
    return Lines(IsoLines{"G76 P010060 Q50 R0.02", "G76 X" + fmt(*x - 2 * depth) + " Z" + fmt(*z) + " P"
                                                       + whole(depth * 1000) + " Q" + whole(firstCut * 1000)
                                                       + " F" + fmt(*pitch)});
}

// G84: deep-hole drilling as the ISO G83.
Lines drillingCycle(const PalBlock& block, double feedInForce)
{
    const auto z = block.firstValue({"ZA", "Z"});
    if (!z)
        return failure("G84 vuole ZA = fondo del foro");
    std::string line = "G83 Z" + fmt(*z);
    if (const auto d = block.value("D"))
        line += " Q" + whole(*d * 1000);
    if (const auto u = block.value("U"))
        line += " P" + whole(*u * 1000);
    line += " F" + fmt(block.value("F").value_or(feedInForce));
    return Lines(IsoLines{line});
}

// G86: an outside groove as the ISO G75, started 1 mm above the diameter.
Lines groovingCycle(const PalBlock& block)
{
    const auto x = block.firstValue({"XA", "X"});
    const auto z = block.firstValue({"ZA", "Z"});
    const auto depth = block.value("ET");
    if (!x || !z || !depth)
        return failure("G86 vuole XA, ZA e ET = profondità");
    if (const auto side = block.value("LE"); side && std::round(*side) != 1)
        return failure("G86 LE2 (gola interna) non ancora tradotto");
    double startZ = *z;
    if (const auto eb = block.value("EB"))
        startZ = *z - *eb;
    else if (const auto eo = block.value("EO"))
        startZ = *z - *eo;
    const double peck = block.value("D").value_or(*depth);
    const double feed = block.value("F").value_or(0.08);
    return Lines(IsoLines{"G75 R0.5", "G00 X" + fmt(*x + 2) + " Z" + fmt(startZ),
                          "G75 X" + fmt(*x - 2 * *depth) + " P" + whole(peck * 1000) + " F" + fmt(feed)});
}

}  // namespace

core::Result<IsoLines, FormatError> translatePalBlock(const PalBlock& block, PalModalState& modal,
                                                      double feedInForce)
{
    IsoLines lines;
    if (auto fault = translatePalBlock(block, modal, feedInForce, lines))
        return Lines::failure(std::move(*fault));
    return Lines(std::move(lines));
}

std::optional<FormatError> translatePalBlock(const PalBlock& block, PalModalState& modal, double feedInForce,
                                             IsoLines& lines)
{
    IsoLineWriter out(lines);
    // The tool line goes first; the line is written as it is read, into one
    // buffer.
    if (const auto t = block.value("T")) {
        const std::string digits = padded(whole(std::fabs(*t)));
        out.push("T" + digits + digits);
    }
    std::string& line = out.next();
    const auto append = [&line](std::string_view part) { appendIsoWord(line, part); };
    const auto appendValue = [&](std::string_view letters, double value) {
        append(letters);
        appendIsoNumber(line, value);
    };
    bool dwell = false;
    for (const PalWord& word : block.words) {
        const std::optional<int> code = word.address == "G" ? PalBlock::code(word) : std::nullopt;
        if (!code)
            continue;
        const int g = *code;
        if (appendMotionOrDwell(line, g, dwell))
            continue;
        const auto name = [g] { return "G" + std::to_string(g); };
        if (g == 14) {
            return cycleLines(Lines(IsoLines{"G00 X100.0 Z50.0"}), lines);
        } else if (g == 15 || inRange(g, 17, 19)) {
            return problem(name() + " (scelta del piano) non ancora tradotto");
        } else if (g == 22) {
            return problem("G22 (sottoprogramma) non ancora tradotto");
        } else if (g == 29) {
            return problem("G29 (salto condizionato) non ancora tradotto");
        } else if (g == 30) {
            return problem("G30 (ripresa sul contromandrino) non ancora tradotto");
        } else if (g == 31) {
            return cycleLines(threadCycle(block), lines);
        } else if (inRange(g, 40, 42) || inRange(g, 54, 57)) {
            append(name());
        } else if (g == 53) {
            append("G54");
        } else if (g == 80) {
        } else if (g == 84) {
            return cycleLines(drillingCycle(block, feedInForce), lines);
        } else if (g == 85 || inRange(g, 87, 89)) {
            return problem(name() + " (scarico/gole a contorno) non ancora tradotto");
        } else if (g == 86) {
            return cycleLines(groovingCycle(block), lines);
        } else if (g == 90) {
            modal.incremental = false;
            append("G90");
        } else if (g == 91) {
            modal.incremental = true;
        } else if (g == 92) {
            const auto s = block.value("S");
            if (!s)
                return problem("G92 (limite di giri) vuole S");
            return cycleLines(Lines(IsoLines{"G50 S" + fmt(*s)}), lines);
        } else if (inRange(g, 94, 97)) {
            static constexpr const char* kFeedModes[] = {"G98", "G99", "G96", "G97"};
            append(kFeedModes[g - 94]);
        } else {
            return problem(name() + " non previsto dalla tabella PAL del tornio");
        }
    }

    for (const PalWord& w : block.words) {
        const std::string_view a = w.address;
        const double v = w.value;
        if (a == "XA" || a == "ZA" || a == "CA") {
            appendValue(a.substr(0, 1), v);
        } else if (a == "XI" || a == "ZI" || a == "CI") {
            appendValue(a == "XI" ? "U" : a == "ZI" ? "W" : "H", v);
        } else if (a == "X" || a == "Z" || a == "C") {
            appendValue(modal.incremental ? (a == "X" ? "U" : a == "Z" ? "W" : "H") : a, v);
        } else if (a == "R" || a == "S") {
            appendValue(a, v);
        } else if (a == "I" || a == "K") {
            return problem("arco con " + w.address
                           + " (centro PAL): da verificare sul manuale, usare R = raggio");
        } else if (a == "F") {
            if (dwell) {
                append("P");
                line += whole(v * 1000);
            } else {
                appendValue("F", v);
            }
        } else if (a == "H") {
            if (dwell) {
                append("P");
                line += whole(v * 1000);
            }
        } else if (a == "RN") {
            appendValue(v >= 0 ? ",R" : ",C", v >= 0 ? v : -v);
        } else if (a != "M" && a != "G" && a != "T" && a != "N") {
            return problem("parola \"" + w.address + "\" non tradotta");
        }
    }
    for (const PalWord& word : block.words) {
        const std::optional<int> code = word.address == "M" ? PalBlock::code(word) : std::nullopt;
        if (!code)
            continue;
        const int m = *code;
        std::string digits = std::to_string(m);
        append("M" + (m >= 0 ? padded(digits) : digits));
    }

    if (line.empty())
        out.dropLast();
    out.finish();
    return std::nullopt;
}

}  // namespace dorvilex::dialects
