#include "app/dialects/engines/DinPlusTranslation.h"

#include "app/core/base/NumberText.h"
#include "app/dialects/engines/CycleLines.h"
#include "app/dialects/engines/IsoLineWriter.h"
#include "app/dialects/iso/DecimalText.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/dialects/iso/WordValue.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dorvilex::dialects {
namespace {

using Value = core::Result<double, FormatError>;
using Lines = core::Result<IsoLines, FormatError>;

Lines failure(std::string message) { return Lines::failure(FormatError{std::move(message)}); }

std::string fmt(double v) { return formatIsoNumber(v); }

std::string whole(double value)
{
    return std::isfinite(value) ? core::formatFixed(std::round(value), 0) : core::formatDouble(value);
}

std::string padded(const std::string& digits)
{
    return digits.size() < 2 ? std::string(2 - digits.size(), '0') + digits : digits;
}

std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool isOpen(char c) { return c == '(' || c == '['; }
bool isClose(char c) { return c == ')' || c == ']'; }

// True when the brackets at both ends enclose the whole text.
bool wrapped(std::string_view s, char open, char close)
{
    if (s.size() < 2 || s.front() != open || s.back() != close)
        return false;
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isOpen(s[i]))
            ++depth;
        else if (isClose(s[i]) && --depth == 0 && i + 1 < s.size())
            return false;
    }
    return depth == 0;
}

// The last binary `op` at bracket depth 0: the nearest non-blank character
// before it exists and is no operator or opening bracket.
std::optional<std::size_t> lastBinary(std::string_view s, char op)
{
    int depth = 0;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (isOpen(c))
            ++depth;
        else if (isClose(c))
            --depth;
        else if (c == op && depth == 0) {
            std::size_t j = i;
            while (j > 0 && (s[j - 1] == ' ' || s[j - 1] == '\t'))
                --j;
            if (j > 0 && std::string_view("+-*/(").find(s[j - 1]) == std::string_view::npos)
                found = i;
        }
    }
    return found;
}

// "[+-]?(\d+\.?\d*|\.\d+)": most values of a program are plain numbers.
std::optional<double> plainNumber(std::string_view s)
{
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return std::nullopt;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return std::nullopt;
    if (std::count(s.begin(), s.end(), '.') > 1 || s == ".")
        return std::nullopt;
    const auto value = readDecimalText(s);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

Value evaluate(std::string_view text, const DinPlusVariables& variables, int depth)
{
    if (const auto number = plainNumber(trim(text)))
        return *number;
    if (depth > kMaxDinPlusDepth)
        return Value::failure(FormatError{"espressione annidata troppo a fondo"});
    std::string_view s = trim(text);
    if (s.empty())
        return 0.0;
    if (wrapped(s, '[', ']'))
        return evaluate(s.substr(1, s.size() - 2), variables, depth + 1);
    for (char op : {'+', '-', '*', '/'}) {
        const auto at = lastBinary(s, op);
        if (!at)
            continue;
        auto left = evaluate(s.substr(0, *at), variables, depth + 1);
        if (!left.ok())
            return left;
        auto right = evaluate(s.substr(*at + 1), variables, depth + 1);
        if (!right.ok())
            return right;
        switch (op) {
        case '+':
            return *left + *right;
        case '-':
            return *left - *right;
        case '*':
            return *left * *right;
        default:
            if (*right == 0)
                return Value::failure(FormatError{"divisione per zero"});
            return *left / *right;
        }
    }
    if (wrapped(s, '(', ')'))
        return evaluate(s.substr(1, s.size() - 2), variables, depth + 1);
    if (s.front() == '#') {
        const std::string name(s.substr(1));
        const auto it = variables.find(name);
        if (it == variables.end())
            return Value::failure(FormatError{"variabile #" + name + " usata prima di essere scritta"});
        return it->second;
    }
    bool ok = false;
    const double v = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toDouble(&ok);
    if (!ok)
        return Value::failure(FormatError{"valore \"" + std::string(text) + "\" non capito"});
    return v;
}

// A word's value when the block has it.
core::Result<std::optional<double>, FormatError>
wordValue(const DinPlusBlock& block, std::string_view address, const DinPlusVariables& variables)
{
    using Out = core::Result<std::optional<double>, FormatError>;
    const std::string* text = block.words.find(address);
    if (!text)
        return Out(std::optional<double>());
    auto v = evaluateDinPlus(*text, variables);
    if (!v.ok())
        return Out::failure(v.error());
    return Out(std::optional<double>(*v));
}

// The values of several words, or the first error among them.
struct Words {
    std::map<char, std::optional<double>> values;
    std::optional<FormatError> error;
    std::optional<double> operator[](char letter) const { return values.at(letter); }
};

Words read(const DinPlusBlock& block, std::string_view letters, const DinPlusVariables& variables)
{
    Words out;
    for (char letter : letters) {
        auto v = wordValue(block, std::string_view(&letter, 1), variables);
        if (!v.ok()) {
            out.error = v.error();
            return out;
        }
        out.values[letter] = *v;
    }
    return out;
}

Lines drilling(const DinPlusBlock& block, bool deepHole, const DinPlusModalState& modal,
               const DinPlusVariables& variables)
{
    const Words w = read(block, "ZFP", variables);
    if (w.error)
        return Lines::failure(*w.error);
    if (!w['Z'])
        return failure("il ciclo di foratura vuole Z");
    const double feed = w['F'] ? *w['F'] : modal.lastFeed.value_or(0.12);
    if (!deepHole)
        return IsoLines{"G81 Z" + fmt(*w['Z']) + " R2.0 F" + fmt(feed), "G80"};
    const double peck = w['P'] ? std::fabs(*w['P']) : 5.0;
    return IsoLines{"G83 Z" + fmt(*w['Z']) + " Q" + whole(peck * 1000) + " F" + fmt(feed), "G80"};
}

Lines threadCycle(const DinPlusBlock& block, const DinPlusVariables& variables)
{
    const Words w = read(block, "XZFUIA", variables);
    if (w.error)
        return Lines::failure(*w.error);
    if (!w['X'] || !w['Z'] || !w['F'])
        return failure("G31 vuole X (fondo), Z (fine) e F (passo)");
    const double pitch = *w['F'];
    const double depth = w['U'] ? std::fabs(*w['U']) : 0.6495 * pitch;
    const double firstCut = w['I'] ? std::fabs(*w['I']) : depth / 3;
    const double angle = w['A'] ? std::round(*w['A']) : 60.0;
    return IsoLines{"G76 P0110" + padded(whole(angle)) + " Q" + whole(firstCut * 1000 / 5) + " R0.05",
                    "G76 X" + fmt(*w['X']) + " Z" + fmt(*w['Z']) + " P" + whole(depth * 1000) + " Q"
                        + whole(firstCut * 1000) + " F" + fmt(pitch)};
}

}  // namespace

core::Result<double, FormatError> evaluateDinPlus(std::string_view text, const DinPlusVariables& variables)
{
    return evaluate(text, variables, 0);
}

core::Result<bool, FormatError> testDinPlusCondition(std::string_view text, const DinPlusVariables& variables)
{
    static const QRegularExpression pattern(QStringLiteral("^(.+?)\\s*(>=|<=|==|<>|!=|>|<|=)\\s*(.+)$"));
    const std::string trimmed(trim(text));
    const auto m = pattern.match(QString::fromStdString(trimmed));
    if (!m.hasMatch())
        return core::Result<bool, FormatError>::failure(
            FormatError{"condizione \"" + std::string(text) + "\" non capita"});
    auto left = evaluateDinPlus(m.captured(1).toStdString(), variables);
    if (!left.ok())
        return core::Result<bool, FormatError>::failure(left.error());
    auto right = evaluateDinPlus(m.captured(3).toStdString(), variables);
    if (!right.ok())
        return core::Result<bool, FormatError>::failure(right.error());
    const double a = *left;
    const double b = *right;
    const QString op = m.captured(2);
    if (op == u">=")
        return a >= b;
    if (op == u"<=")
        return a <= b;
    if (op == u">")
        return a > b;
    if (op == u"<")
        return a < b;
    if (op == u"==" || op == u"=")
        return std::fabs(a - b) < 1e-9;
    return std::fabs(a - b) >= 1e-9;
}

namespace {

using cycle_lines::cycleLines;
using cycle_lines::problem;

const char* const arcWithoutCentre = "G2/G3 senza R né I/K: arco non definito";

// Every block but the contour cycles.
std::optional<FormatError> plainBlock(const DinPlusBlock& block, DinPlusModalState& modal,
                                      const DinPlusVariables& variables, IsoLines& lines)
{
    // The line is written as it is read, into one buffer, over the lines of
    // an earlier block.
    IsoLineWriter out(lines);
    std::string& line = out.next();
    const auto append = [&line](std::string_view part) { appendIsoWord(line, part); };
    bool dwell = false;
    for (int g : block.gCodes) {
        if (appendMotionOrDwell(line, g, dwell))
            continue;
        const auto name = [g] { return "G" + std::to_string(g); };
        if (g == 14) {
            line.assign("G00 X100.0 Z50.0");
            out.finish();
            return std::nullopt;
        } else if (g == 18 || inRange(g, 40, 42) || g == 96 || g == 97) {
            append(name());
        } else if (g == 20 || g == 21) {
            lines.clear();
            return std::nullopt;
        } else if (g == 26) {
            append("G50");
        } else if (inRange(g, 31, 33)) {
            return cycleLines(threadCycle(block, variables), lines);
        } else if (g == 49 || g == 59) {
            return problem(name() + " (spostamento origine) non supportato sul simulatore");
        } else if (g == 71 || g == 74) {
            return cycleLines(drilling(block, g == 74, modal, variables), lines);
        } else if (g == 94 || g == 95) {
            append(g == 94 ? "G98" : "G99");
        } else if (g == 830 || g == 835) {
            return problem(name() + " (sgrossatura parallela al profilo) non ancora supportata");
        } else if (g == 860 || g == 869) {
            return problem(name() + " (gola a contorno) non ancora supportato sul simulatore");
        } else {
            return problem(name() + " non supportato sul simulatore");
        }
    }

    const auto holdsM
        = [&](int m) { return std::find(block.mCodes.begin(), block.mCodes.end(), m) != block.mCodes.end(); };
    const auto holdsG
        = [&](int g) { return std::find(block.gCodes.begin(), block.gCodes.end(), g) != block.gCodes.end(); };
    const auto holdsWord = [&](std::string_view address) {
        for (const auto& [a, text] : block.words.items())
            if (a == address)
                return true;
        return false;
    };
    // An arc is drawn through its radius R or its centre I/K; one with
    // neither has no shape to cut.
    const bool arc = holdsG(2) || holdsG(3);
    if (arc && !holdsWord("R") && !holdsWord("I") && !holdsWord("K")
        && (holdsWord("X") || holdsWord("Z") || holdsWord("U") || holdsWord("W")))
        return problem(arcWithoutCentre);
    std::optional<std::string> tool;
    for (const auto& [address, text] : block.words.items()) {
        const std::string_view a = address;
        if (a == "T") {
            auto v = evaluateDinPlus(text, variables);
            if (!v.ok())
                return v.error();
            const std::string digits = padded(whole(std::fabs(*v)));
            tool = "T" + digits + digits;
            continue;
        }
        if (a == "Q")
            continue;
        const bool plain
            = a.size() == 1
              && (std::string_view("XZYUWCIKS").find(a[0]) != std::string_view::npos || (arc && a[0] == 'R'));
        if (!plain && a != "F" && a != "P")
            return problem("parola " + address + " non supportata");
        if (a == "P" && !holdsM(23) && !holdsM(24))
            return problem("parola P fuori da M23/M24 non supportata");
        auto v = evaluateDinPlus(text, variables);
        if (!v.ok())
            return v.error();
        if (a == "F" && dwell) {
            append("P");
            line += whole(*v * 1000);
        } else {
            if (a == "F")
                modal.lastFeed = *v;
            append(a);
            line += fmt(*v);
        }
    }
    if (tool) {
        line.assign(*tool);
        out.finish();
        return std::nullopt;
    }
    for (int m : block.mCodes)
        append("M" + (m >= 0 ? padded(std::to_string(m)) : std::to_string(m)));
    if (line.empty())
        out.dropLast();
    out.finish();
    return std::nullopt;
}

// The G codes that only add to the line; any other ends the translation.
bool addsToLine(int g)
{
    return inRange(g, 0, 4) || g == 18 || inRange(g, 40, 42) || g == 96 || g == 97 || g == 26 || g == 94
           || g == 95;
}

// The end point of a contour line, X as a diameter.
struct ContourPoint {
    std::optional<double> x;
    std::optional<double> z;
};

// True when the arc from `start` to `end` round the centre given by I (radial,
// in radius) and K, both from the start, sweeps more than half a turn. Angles
// are taken in the Z-X plane, where G03 turns from +Z toward +X.
bool overHalfTurn(const ContourPoint& start, double endX, double endZ, double i, double k, bool clockwise)
{
    const double startR = *start.x / 2;
    const double centreR = startR + i;
    const double centreZ = *start.z + k;
    const double a0 = std::atan2(startR - centreR, *start.z - centreZ);
    const double a1 = std::atan2(endX / 2 - centreR, endZ - centreZ);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    constexpr double kTurn = 6.283185307179586;
    while (sweep <= 0)
        sweep += kTurn;
    while (sweep > kTurn)
        sweep -= kTurn;
    return sweep > kTurn / 2 + 1e-9;
}

}  // namespace

core::Result<DinPlusProfile, FormatError> readDinPlusProfile(const DinPlusBlock& block,
                                                             const DinPlusContourStore& store,
                                                             const DinPlusVariables& variables)
{
    using Out = core::Result<DinPlusProfile, FormatError>;
    const auto fail = [](std::string message) { return Out::failure(FormatError{std::move(message)}); };
    auto ns = wordValue(block, "NS", variables);
    auto ne = wordValue(block, "NE", variables);
    if (!ns.ok())
        return Out::failure(ns.error());
    if (!ne.ok())
        return Out::failure(ne.error());
    if (!*ns || !*ne)
        return fail("il ciclo vuole NS e NE = primo e ultimo blocco del profilo");
    DinPlusProfile profile;
    profile.first = wordAsInt(std::round(**ns));
    profile.last = wordAsInt(std::round(**ne));
    if (store.empty())
        return fail("nessun profilo: manca la sezione FINISHED PART");
    const auto begin = store.lower_bound(profile.first);
    const auto end = store.upper_bound(profile.last);
    if (profile.first > profile.last || begin == end)
        return fail("profilo N" + std::to_string(profile.first) + "…N" + std::to_string(profile.last)
                    + ": nessun blocco in FINISHED PART");

    ContourPoint at;
    std::optional<int> motion;
    bool firstKept = true;
    for (auto it = begin; it != end; ++it) {
        const DinPlusBlock& contour = it->second;
        std::vector<std::string> parts;
        for (int g : contour.gCodes) {
            if (!inRange(g, 0, 3))
                return fail("profilo N" + std::to_string(it->first) + ": G" + std::to_string(g)
                            + " non è un movimento");
            parts.push_back("G0" + std::to_string(g));
            motion = g;
        }
        // A line without a G word moves in the mode in force: its point stays in the contour.
        if (contour.gCodes.empty())
            parts.push_back("G0" + std::to_string(motion.value_or(1)));
        const int mode = contour.gCodes.empty() ? motion.value_or(1) : contour.gCodes.back();
        const Words w = read(contour, "XZUWIKR", variables);
        if (w.error)
            return Out::failure(*w.error);
        ContourPoint next = at;
        if (w['X'])
            next.x = *w['X'];
        else if (w['U'] && at.x)
            next.x = *at.x + *w['U'];
        if (w['Z'])
            next.z = *w['Z'];
        else if (w['W'] && at.z)
            next.z = *at.z + *w['W'];
        const bool arc = mode == 2 || mode == 3;
        const bool radius = arc && w['I'] && w['K'];
        const bool moves = w['X'] || w['Z'] || w['U'] || w['W'];
        if (arc && moves && !radius && !w['R'] && !w['I'] && !w['K'])
            return fail("profilo N" + std::to_string(it->first) + ": " + arcWithoutCentre);
        bool hasX = false;
        bool hasZ = false;
        for (const auto& [address, text] : contour.words.items()) {
            const char letter = address.size() == 1 ? address[0] : '\0';
            const bool axis = letter == 'X' || letter == 'Z' || letter == 'U' || letter == 'W';
            const bool centre = !radius && (letter == 'I' || letter == 'K');
            // The radius word counts when no centre is given.
            const bool ownRadius = arc && letter == 'R' && !w['I'] && !w['K'];
            if (!axis && !centre && !ownRadius)
                continue;
            parts.push_back(address + fmt(*w[letter]));
            hasX = hasX || letter == 'X';
            hasZ = hasZ || letter == 'Z';
        }
        if (radius) {
            double r = std::sqrt(*w['I'] * *w['I'] + *w['K'] * *w['K']);
            if (at.x && at.z && next.x && next.z
                && overHalfTurn(at, *next.x, *next.z, *w['I'], *w['K'], mode == 2))
                r = -r;
            parts.push_back("R" + fmt(r));
        }
        at = next;
        if (parts.size() <= 1)
            continue;
        const bool split = firstKept && parts.size() >= 3 && hasX && hasZ;
        firstKept = false;
        if (split) {
            const auto part = [&](char letter) {
                return *std::find_if(parts.begin(), parts.end(),
                                     [&](const std::string& p) { return p[0] == letter; });
            };
            profile.blocks.push_back(parseLatheBlock("G00 " + part('X')));
            profile.blocks.push_back(parseLatheBlock("G01 " + part('Z')));
            continue;
        }
        std::string line;
        for (const std::string& p : parts)
            line += (line.empty() ? "" : " ") + p;
        profile.blocks.push_back(parseLatheBlock(line));
    }
    if (profile.blocks.empty())
        return fail("profilo vuoto");
    return profile;
}

core::Result<DinPlusTranslation, FormatError> translateDinPlusBlock(const DinPlusBlock& block,
                                                                    DinPlusModalState& modal,
                                                                    const DinPlusVariables& variables,
                                                                    const DinPlusContourStore& store)
{
    using Out = core::Result<DinPlusTranslation, FormatError>;
    const auto ending = std::find_if_not(block.gCodes.begin(), block.gCodes.end(), addsToLine);
    const int cycle = ending == block.gCodes.end() ? 0 : *ending;
    if (cycle != 810 && cycle != 820 && cycle != 890) {
        DinPlusTranslation translation;
        if (auto fault = plainBlock(block, modal, variables, translation.isoLines))
            return Out::failure(std::move(*fault));
        return translation;
    }
    auto profile = readDinPlusProfile(block, store, variables);
    if (!profile.ok())
        return Out::failure(profile.error());
    const std::string range = " P" + std::to_string(profile->first) + " Q" + std::to_string(profile->last);
    const Words w = read(block, "PIKF", variables);
    if (w.error)
        return Out::failure(*w.error);
    if (cycle == 890) {
        const double feed = w['F'] ? *w['F'] : modal.lastFeed.value_or(0.12);
        return DinPlusTranslation{{"G70" + range + " F" + fmt(feed)}, std::move(profile).value()};
    }
    if (!w['P'])
        return Out::failure(FormatError{"G810/G820 vuole P = profondità di passata"});
    const double depth = std::fabs(*w['P']);
    if (!(depth > 0))
        return Out::failure(FormatError{"G810/G820: P deve essere maggiore di zero"});
    const double feed = w['F'] ? *w['F'] : modal.lastFeed.value_or(0.25);
    const std::string c = cycle == 810 ? "G71" : "G72";
    const std::string depthWord = cycle == 810 ? " U" : " W";
    return DinPlusTranslation{
        {c + depthWord + fmt(depth) + " R1.0",
         c + range + " U" + fmt(w['I'].value_or(0)) + " W" + fmt(w['K'].value_or(0)) + " F" + fmt(feed)},
        std::move(profile).value()};
}

std::optional<FormatError> translateDinPlusBlock(const DinPlusBlock& block, DinPlusModalState& modal,
                                                 const DinPlusVariables& variables,
                                                 const DinPlusContourStore& store, DinPlusTranslation& into)
{
    const auto ending = std::find_if_not(block.gCodes.begin(), block.gCodes.end(), addsToLine);
    const int cycle = ending == block.gCodes.end() ? 0 : *ending;
    if (cycle != 810 && cycle != 820 && cycle != 890) {
        into.contour.reset();
        return plainBlock(block, modal, variables, into.isoLines);
    }
    auto done = translateDinPlusBlock(block, modal, variables, store);
    if (!done.ok())
        return done.error();
    into = std::move(done.value());
    return std::nullopt;
}

}  // namespace dorvilex::dialects
