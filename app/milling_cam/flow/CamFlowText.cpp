/*
 * Recognises toolpaths in G-code and turns short texts into numbers and back. The two program
 * checks share one line scanner, which strips comments and upper-cases before their patterns run.
 * The number readers give a fallback or no value for text without a usable number.
 */
#include "app/milling_cam/flow/CamFlowText.h"

#include "app/core/base/NumberText.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace dorvilex::milling_cam {

namespace {

// Each line with its parenthesised comments taken away and upper-cased;
// `test` answers whether the line qualifies.
template <typename Test>
bool anyLine(const std::optional<std::string>& program, Test test)
{
    if (!program)
        return false;
    // Removing comments first keeps a note such as "(G84 M6)" from counting as a cycle.
    static const QRegularExpression comment(QStringLiteral("\\([^)]*\\)"));
    const QStringList lines = QString::fromStdString(*program).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(comment);
        line = line.toUpper();
        if (line.trimmed().isEmpty())
            continue;
        if (test(line))
            return true;
    }
    return false;
}

}  // namespace

bool hasToolpathMoves(const std::optional<std::string>& program)
{
    // The word boundary keeps G17 from reading as G1 and G28 as G2; the cycle pattern starts at
    // 81, so the cancel code G80 does not count.
    static const QRegularExpression feedMove(QStringLiteral("G0?[123]\\b"));
    static const QRegularExpression axisValue(QStringLiteral("[XYZ]\\s*-?[\\d.]"));
    static const QRegularExpression cycle(QStringLiteral("G8[1-9]\\b"));
    return anyLine(program, [](const QString& line) {
        // Both patterns must match the same line: "G1 F200" has no axis value and does not count.
        return (feedMove.match(line).hasMatch() && axisValue.match(line).hasMatch())
               || cycle.match(line).hasMatch();
    });
}

bool usesTapping(const std::optional<std::string>& program)
{
    static const QRegularExpression tap(QStringLiteral("G84\\b"));
    return anyLine(program, [](const QString& line) { return tap.match(line).hasMatch(); });
}

std::optional<int> digitsValue(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    // Nine digits reach 999999999 at most, which fits a 32-bit int; std::stoi would throw on a
    // value out of range.
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    return std::stoi(digits);
}

std::string camProgramDigits(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return "0001";
    // "12345678901" becomes "8901", while five to nine digits stay whole.
    if (digits.size() > 9)
        digits = digits.substr(digits.size() - 4);
    // The conversion drops leading zeros and the padding below restores them: "Plate 12" gives
    // "0012" and "0" gives "0001".
    const int value = std::max(1, std::stoi(digits));
    std::string out = std::to_string(value);
    if (out.size() < 4)
        out.insert(0, 4 - out.size(), '0');
    return out;
}

std::string formatCompactNumber(double value)
{
    return core::formatFixed(value, value == std::floor(value) ? 0 : 2);
}

double parseDecimalField(std::string_view text, double fallback)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    const QString trimmed = QString::fromStdString(s).trimmed();
    const std::optional<double> v = core::parseDouble(trimmed.toStdString());
    // Infinity and NaN go to the fallback too.
    return v && std::isfinite(*v) ? *v : fallback;
}

int programPieceCount(std::string_view program)
{
    return static_cast<int>(std::count(program.begin(), program.end(), '\n')) + 1;
}

}  // namespace dorvilex::milling_cam
