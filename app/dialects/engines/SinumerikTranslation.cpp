#include "app/dialects/engines/SinumerikTranslation.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/iso/IsoNumber.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::dialects {
namespace {

using Lines = core::Result<IsoLines, FormatError>;

Lines failure(std::string message) { return Lines::failure(FormatError{std::move(message)}); }

std::string fmt(double v) { return formatIsoNumber(v); }

// A value rounded to a whole number as text; program values are never cast.
std::string whole(double value)
{
    return std::isfinite(value) ? core::formatFixed(std::round(value), 0) : core::formatDouble(value);
}

std::string code(char letter, int number)
{
    const std::string digits = std::to_string(number);
    return std::string(1, letter)
           + (digits.size() < 2 ? std::string(2 - digits.size(), '0') + digits : digits);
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

bool inRange(int n, int low, int high) { return n >= low && n <= high; }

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
    const auto evaluate = [&](const SinumerikWord& w) { return evaluateExpression(variables, w.value); };
    if (const auto it = block.words.find("LIMS"); it != block.words.end()) {
        auto v = evaluate(it->second);
        if (!v.ok())
            return Lines::failure(v.error());
        lines.push_back("G50 S" + fmt(*v));
    }

    bool dwell = false;
    bool thread = false;
    bool reference = false;
    std::vector<std::string> gWords;
    for (int g : block.gCodes) {
        if (inRange(g, 0, 3) || inRange(g, 17, 19) || inRange(g, 40, 42) || inRange(g, 53, 59) || g == 96
            || g == 97) {
            gWords.push_back(code('G', g));
        } else if (g == 4) {
            dwell = true;
            gWords.push_back("G04");
        } else if (ignoredG(g)) {
        } else if (g == 33) {
            thread = true;
        } else if (g == 70 || g == 71) {
            gWords.push_back(g == 70 ? "G20" : "G21");
        } else if (g == 74 || g == 75) {
            reference = true;
        } else if (g == 90 || g == 91) {
            modal.incremental = g == 91;
        } else if (g == 94 || g == 95) {
            gWords.push_back(g == 94 ? "G98" : "G99");
        } else if (g == 500) {
            gWords.push_back("G54");
        } else {
            return failure("G" + std::to_string(g) + " non supportato sul simulatore");
        }
    }

    std::vector<std::string> addressWords;
    std::string suffix;
    std::optional<double> lead;
    for (const std::string& written : block.wordOrder) {
        const SinumerikWord& w = block.words.at(written);
        std::string name = written;
        if (name.size() == 2 && name[0] == 'S' && name[1] >= '1' && name[1] <= '9') {
            // S2=800: the named spindle, which must be the channel's own.
            const int spindle = name[1] - '0';
            if (spindle != channel)
                return failure(name + "= : il mandrino " + std::to_string(spindle)
                               + " non si comanda dal canale " + std::to_string(channel));
            name = "S";
        }
        if (name == "LIMS" || name == "D")
            continue;
        if (name == "ANG")
            return failure("ANG= fuori da un contorno: non supportato");
        static const char* const kKnown[] = {"X", "Z", "Y", "U",  "W", "V", "C", "A",   "B",   "I",  "J",
                                             "P", "Q", "K", "CR", "F", "S", "T", "RND", "CHR", "CHF"};
        if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return name == k; }))
            return failure("parola " + name + "= non supportata");
        auto v = evaluate(w);
        if (!v.ok())
            return Lines::failure(v.error());
        double value = *v;
        if (name == "X" || name == "Z" || name == "Y") {
            const bool incremental = w.addressing == SiemensAddressing::incremental
                                     || (w.addressing == SiemensAddressing::modal && modal.incremental);
            if (name == "X"
                && (modal.diameter == DiameterMode::off
                    || (modal.diameter == DiameterMode::d90 && incremental)))
                value *= 2;
            const char* letter = name == "X"   ? (incremental ? "U" : "X")
                                 : name == "Z" ? (incremental ? "W" : "Z")
                                               : (incremental ? "V" : "Y");
            addressWords.push_back(letter + fmt(value));
        } else if (name == "U" || name == "W" || name == "V") {
            if (name == "U" && modal.diameter != DiameterMode::on)
                value *= 2;
            addressWords.push_back(name + fmt(value));
        } else if (name == "C") {
            // The indexing axis follows IC()/AC() and the modal flag like X
            // and Z, so an incremental C step moves the axis.
            const bool incremental = w.addressing == SiemensAddressing::incremental
                                     || (w.addressing == SiemensAddressing::modal && modal.incremental);
            addressWords.push_back((incremental ? "H" : "C") + fmt(value));
        } else if (name == "A" || name == "B") {
            // The ISO engine takes A and B absolute: an IC() step goes from
            // the position last written.
            const bool incremental = w.addressing == SiemensAddressing::incremental
                                     || (w.addressing == SiemensAddressing::modal && modal.incremental);
            double& position = name == "A" ? modal.a : modal.b;
            position = incremental ? position + value : value;
            addressWords.push_back(name + fmt(position));
        } else if (name == "K" && holds(block.gCodes, 33)) {
            lead = value;
        } else if (name == "CR") {
            addressWords.push_back("R" + fmt(value));
        } else if (name == "F") {
            addressWords.push_back(dwell ? "P" + whole(value * 1000) : "F" + fmt(value));
        } else if (name == "S") {
            if (!dwell)
                addressWords.push_back("S" + fmt(value));
            else
                addressWords.push_back(spindleSpeed > 0 ? "P" + whole(value / spindleSpeed * 60000) : "P0");
        } else if (name == "T") {
            addressWords.push_back("T" + whole(value));
        } else if (name == "RND") {
            suffix += " ,R" + fmt(value);
        } else if (name == "CHR") {
            suffix += " ,C" + fmt(value);
        } else if (name == "CHF") {
            suffix += " ,C" + fmt(value / kSqrt2);
        } else {
            addressWords.push_back(name + fmt(value));
        }
    }

    std::vector<std::string> mWords;
    for (int m : block.mCodes)
        mWords.push_back(m == 2 ? "M30" : code('M', m));
    if (block.keywords.count("RET") || block.keywords.count("M17"))
        mWords.push_back("M30");

    const auto join = [](std::string line, const std::vector<std::string>& words) {
        for (const std::string& w : words)
            line += (line.empty() ? "" : " ") + w;
        return line;
    };
    if (reference) {
        lines.push_back(join("G28 U0 W0", mWords));
        return Lines(std::move(lines));
    }
    if (thread) {
        const auto end = std::find_if(addressWords.begin(), addressWords.end(), [](const std::string& w) {
            return w.front() == 'Z' || w.front() == 'W';
        });
        if (end == addressWords.end() || !lead)
            return failure("G33 vuole Z e K (filetto assiale)");
        lines.push_back("G00 U4");
        lines.push_back("G92 U-4 " + *end + " F" + fmt(*lead));
        return Lines(std::move(lines));
    }
    std::string line = join(join(join("", gWords), addressWords), mWords) + suffix;
    const auto first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string() : line.substr(first);
    if (!line.empty())
        lines.push_back(std::move(line));
    return Lines(std::move(lines));
}

}  // namespace dorvilex::dialects
