#include "app/dialects/engines/SinumerikTranslation.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/IsoNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dorvilex::dialects {
namespace {

using Lines = core::Result<IsoLines, FormatError>;

FormatError problem(std::string message) { return FormatError{std::move(message)}; }

std::string fmt(double v) { return formatIsoNumber(v); }

// A value rounded to a whole number as text; program values are never cast.
std::string whole(double value)
{
    return std::isfinite(value) ? core::formatFixed(std::round(value), 0) : core::formatDouble(value);
}

// Appends a word to a line, a blank between words.
void appendText(std::string& line, std::string_view word)
{
    if (!word.empty())
        appendIsoWord(line, word);
}

void appendWord(std::string& line, std::string_view letters, double value)
{
    appendIsoWord(line, letters);
    appendIsoNumber(line, value);
}

// "G01", "M30", "G500": the number with at least two digits.
void appendCode(std::string& line, char letter, int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    if (!line.empty())
        line += ' ';
    line += letter;
    if (end - digits < 2)
        line += '0';
    line.append(digits, end);
}

// The address words the translation knows, by their name on the line.
enum class Address { x, z, y, u, w, c, a, b, k, cr, f, s, t, rnd, chr, chf, plain, skipped, angle, unknown };

Address addressOf(std::string_view name)
{
    // Nearly every word has a one-letter name: a switch, not a table search.
    if (name.size() == 1) {
        switch (name[0]) {
        case 'X':
            return Address::x;
        case 'Z':
            return Address::z;
        case 'Y':
            return Address::y;
        case 'U':
            return Address::u;
        case 'W':
            return Address::w;
        case 'C':
            return Address::c;
        case 'A':
            return Address::a;
        case 'B':
            return Address::b;
        case 'K':
            return Address::k;
        case 'F':
            return Address::f;
        case 'S':
            return Address::s;
        case 'T':
            return Address::t;
        case 'D':
            return Address::skipped;
        case 'V':
        case 'I':
        case 'J':
        case 'P':
        case 'Q':
            return Address::plain;
        default:
            return Address::unknown;
        }
    }
    struct Entry {
        std::string_view name;
        Address address;
    };
    static constexpr Entry kTable[] = {
        {"CR", Address::cr},   {"RND", Address::rnd},      {"CHR", Address::chr},
        {"CHF", Address::chf}, {"LIMS", Address::skipped}, {"ANG", Address::angle},
    };
    for (const Entry& entry : kTable)
        if (entry.name == name)
            return entry.address;
    return Address::unknown;
}

bool holds(const std::vector<int>& codes, int number)
{
    return std::find(codes.begin(), codes.end(), number) != codes.end();
}

bool ignoredG(int g)
{
    static constexpr int kIgnored[]
        = {9, 60, 64, 80, 290, 291, 340, 341, 347, 348, 450, 451, 460, 461, 462, 601, 602, 603, 641, 642};
    return std::find(std::begin(kIgnored), std::end(kIgnored), g) != std::end(kIgnored);
}

// The chamfer length as the length of its 45° leg.
constexpr double kSqrt2 = 1.4142135623730951;

}  // namespace

void applyDiameterKeywords(const SinumerikBlock& block, SinumerikModalState& modal)
{
    if (block.keywords.count("DIAMON"))
        modal.diameter = DiameterMode::on;
    if (block.keywords.count("DIAMOF"))
        modal.diameter = DiameterMode::off;
    if (block.keywords.count("DIAM90"))
        modal.diameter = DiameterMode::d90;
}

core::Result<IsoLines, FormatError> translateSinumerikBlock(const SinumerikBlock& block,
                                                            SinumerikModalState& modal,
                                                            const DialectVariables& variables,
                                                            double spindleSpeed, int channel)
{
    IsoLines lines;
    if (auto fault = translateSinumerikBlock(block, modal, variables, spindleSpeed, channel, lines))
        return Lines::failure(std::move(*fault));
    return Lines(std::move(lines));
}

std::optional<FormatError> translateSinumerikBlock(const SinumerikBlock& block, SinumerikModalState& modal,
                                                   const DialectVariables& variables, double spindleSpeed,
                                                   int channel, IsoLines& lines)
{
    IsoLineWriter out(lines);
    const auto evaluate = [&](const SinumerikWord& w) { return evaluateExpression(variables, w.value); };
    if (const SinumerikWord* lims = block.words.find("LIMS")) {
        auto v = evaluate(*lims);
        if (!v.ok())
            return v.error();
        out.push("G50 S" + fmt(*v));
    }

    // The line is written as it is read: G words, address words, M words, the
    // corner suffix, into one buffer.
    std::string& line = out.next();
    bool dwell = false;
    bool thread = false;
    bool reference = false;
    for (int g : block.gCodes) {
        if (inRange(g, 0, 3) || inRange(g, 17, 19) || inRange(g, 40, 42) || inRange(g, 53, 59) || g == 96
            || g == 97) {
            appendCode(line, 'G', g);
        } else if (g == 4) {
            dwell = true;
            appendCode(line, 'G', 4);
        } else if (ignoredG(g)) {
        } else if (g == 33) {
            thread = true;
        } else if (g == 70 || g == 71) {
            appendCode(line, 'G', g == 70 ? 20 : 21);
        } else if (g == 74 || g == 75) {
            reference = true;
        } else if (g == 90 || g == 91) {
            modal.incremental = g == 91;
        } else if (g == 94 || g == 95) {
            appendCode(line, 'G', g == 94 ? 98 : 99);
        } else if (g == 500) {
            appendCode(line, 'G', 54);
        } else {
            return problem("G" + std::to_string(g) + " non supportato sul simulatore");
        }
    }

    std::string suffix;
    std::string threadEnd;  // the first Z or W word, the end of a G33 pass
    std::string threadX;  // the first X or U word: a taper pass
    std::optional<double> lead;
    const bool threading = holds(block.gCodes, 33);
    // The words stand in the order written.
    for (const SinumerikWord& w : block.words) {
        const std::string& written = w.name;
        std::string_view name = written;
        if (name.size() == 2 && name[0] == 'S' && name[1] >= '1' && name[1] <= '9') {
            // S2=800: the named spindle, which must be the channel's own.
            const int spindle = name[1] - '0';
            if (spindle != channel)
                return problem(written + "= : il mandrino " + std::to_string(spindle)
                               + " non si comanda dal canale " + std::to_string(channel));
            name = "S";
        }
        const Address address = addressOf(name);
        if (address == Address::skipped)
            continue;
        if (address == Address::angle)
            return problem("ANG= fuori da un contorno: non supportato");
        if (address == Address::unknown)
            return problem("parola " + std::string(name) + "= non supportata");
        auto v = evaluate(w);
        if (!v.ok())
            return v.error();
        double value = *v;
        const bool incremental = w.addressing == SiemensAddressing::incremental
                                 || (w.addressing == SiemensAddressing::modal && modal.incremental);
        switch (address) {
        case Address::x:
            if (modal.diameter == DiameterMode::off || (modal.diameter == DiameterMode::d90 && incremental))
                value *= 2;
            appendWord(line, incremental ? "U" : "X", value);
            if (threadX.empty())
                threadX = (incremental ? "U" : "X") + fmt(value);
            break;
        case Address::z:
            appendWord(line, incremental ? "W" : "Z", value);
            if (threadEnd.empty())
                threadEnd = (incremental ? "W" : "Z") + fmt(value);
            break;
        case Address::y:
            appendWord(line, incremental ? "V" : "Y", value);
            break;
        case Address::u:
            if (modal.diameter != DiameterMode::on)
                value *= 2;
            appendWord(line, "U", value);
            if (threadX.empty())
                threadX = "U" + fmt(value);
            break;
        case Address::w:
            appendWord(line, "W", value);
            if (threadEnd.empty())
                threadEnd = "W" + fmt(value);
            break;
        case Address::c:
            // The indexing axis follows IC()/AC() and the modal flag like X
            // and Z, so an incremental C step moves the axis.
            appendWord(line, incremental ? "H" : "C", value);
            break;
        case Address::a:
        case Address::b: {
            // The ISO engine takes A and B absolute: an IC() step goes from
            // the position last written.
            double& position = address == Address::a ? modal.a : modal.b;
            position = incremental ? position + value : value;
            appendWord(line, address == Address::a ? "A" : "B", position);
            break;
        }
        case Address::k:
            if (threading)
                lead = value;
            else
                appendWord(line, "K", value);
            break;
        case Address::cr:
            appendWord(line, "R", value);
            break;
        case Address::f:
            if (dwell)
                appendText(line, "P" + whole(value * 1000));
            else
                appendWord(line, "F", value);
            break;
        case Address::s:
            if (!dwell)
                appendWord(line, "S", value);
            else
                appendText(line, spindleSpeed > 0 ? "P" + whole(value / spindleSpeed * 60000) : "P0");
            break;
        case Address::t:
            appendText(line, "T" + whole(value));
            break;
        case Address::rnd:
            suffix += " ,R" + fmt(value);
            break;
        case Address::chr:
            suffix += " ,C" + fmt(value);
            break;
        case Address::chf:
            suffix += " ,C" + fmt(value / kSqrt2);
            break;
        default:
            appendWord(line, name, value);
            break;
        }
    }

    std::string mWords;
    for (int m : block.mCodes)
        appendCode(mWords, 'M', m == 2 ? 30 : m);
    if (!block.keywords.empty() && (block.keywords.count("RET") || block.keywords.count("M17")))
        appendText(mWords, "M30");

    if (reference) {
        line.assign("G28 U0 W0");
        appendText(line, mWords);
        out.finish();
        return std::nullopt;
    }
    if (thread) {
        if (threadEnd.empty() || !lead)
            return problem("G33 vuole Z e K (filetto assiale)");
        // The pass itself, as FANUC's G32 cuts it: from where the tool
        // stands to the end (a taper with X), K the lead along Z.
        line.assign("G32 ");
        if (!threadX.empty())
            line += threadX + " ";
        line += threadEnd + " F" + fmt(*lead);
        out.finish();
        return std::nullopt;
    }
    appendText(line, mWords);
    line += suffix;
    if (const auto first = line.find_first_not_of(' '); first == std::string::npos)
        line.clear();
    else if (first > 0)
        line.erase(0, first);
    if (line.empty())
        out.dropLast();
    out.finish();
    return std::nullopt;
}

}  // namespace dorvilex::dialects
