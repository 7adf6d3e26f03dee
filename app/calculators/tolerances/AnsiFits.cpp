/*
 * Looks up the hole and shaft limits of an ANSI B4.1 fit class at an inch size and derives the
 * clearances and the kind of fit from them. calculate splits the class text into family and
 * number, checks both before it checks the size, and then takes the first table row that fits. The
 * table holds whole numbers, so clearances are subtracted before they become inches. The text and
 * kind functions round back to the same unit, which removes the floating-point error of that
 * conversion.
 */
#include "app/calculators/tolerances/AnsiFits.h"

#include "app/core/base/NumberText.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace dorvilex::calculators {

namespace {

// Whole hundredths of a thousandth of an inch keep the table and its sums exact.
constexpr double kUnit = 1e-5;

// The four limits count units of kUnit, so 80 stands for 0.0008 in. Where given is false the
// standard has no limits for that class and size, and calculate reports notInStandard without
// reading them.
struct LimitRow {
    const char* fitClass;
    int upperBound;  // hundredths of an inch
    bool given;
    int holeUpper, holeLower, shaftUpper, shaftLower;
};

// Within one class the rows must rise by upperBound, because calculate stops at the first row
// whose bound reaches the size; a wider range placed earlier would hide the narrower ones.
constexpr LimitRow kRows[] = {
#include "app/calculators/tolerances/AnsiB41Limits.inc"
};

struct Family {
    const char* code;
    int classes;
    const char* type;
};

// The second value is the highest class number. For RC, LN and FN it must not exceed the length of
// the description array below, since it is the only bound on the index used there.
constexpr std::array<Family, 5> kFamilies = {{
    {"RC", 9, "Running"},
    {"LC", 11, "Clearance"},
    {"LT", 6, "Transition"},
    {"LN", 3, "Interference"},
    {"FN", 5, "Force"},
}};

constexpr std::array<const char*, 9> kRunning = {
    "Close sliding fits for accurate location",
    "Sliding fits for accurate location with minimum clearance",
    "Precision running fits for precision work at low speeds",
    "Close running fits for moderate speeds and pressures",
    "Medium running fits for higher speeds",
    "Medium running fits with greater clearance",
    "Free running fits for large temperature variations",
    "Loose running fits for wide clearances",
    "Loose running fits for wide commercial tolerances",
};
constexpr std::array<const char*, 3> kInterference = {
    "Light interference fit for light press fits",
    "Medium interference fit for ordinary press fits",
    "Heavy interference fit for heavy press fits",
};
constexpr std::array<const char*, 5> kForce = {
    "Light drive fit for thin sections",       "Medium drive fit for ordinary steel parts",
    "Heavy drive fit for heavier steel parts", "Force fit for permanent assemblies",
    "Force fit for highest interference",
};

// Expects a family and a class number that calculate has already checked; n counts from 1. FN has
// no test of its own, so a new family without a branch here would get a text from kForce.
QString description(std::string_view code, int n)
{
    if (code == "RC")
        return QString::fromLatin1(kRunning[std::size_t(n - 1)]);
    if (code == "LC")
        return QStringLiteral("Locational clearance fit - Class ") + QString::number(n);
    if (code == "LT")
        return QStringLiteral("Locational transition fit - Class ") + QString::number(n);
    if (code == "LN")
        return QString::fromLatin1(kInterference[std::size_t(n - 1)]);
    return QString::fromLatin1(kForce[std::size_t(n - 1)]);
}

}  // namespace

QString ansiLimitText(double inches)
{
    // Five decimals only where the limit has a half ten-thousandth (0.00025).
    const long units = std::lround(inches / kUnit);
    const int decimals = units % 10 != 0 ? 5 : 4;
    const std::string text = core::formatFixed(double(units) * kUnit, decimals);
    const bool negative = text.front() == '-';
    return (negative ? QString() : QStringLiteral("+")) + QString::fromStdString(text);
}

AnsiFitKind AnsiToleranceResult::kind() const
{
    // Compared in table units: the limits are sums of whole table values.
    if (std::lround(minClearance / kUnit) >= 0)
        return AnsiFitKind::clearance;
    // Reached only when the smallest clearance is negative. A largest clearance of exactly zero
    // then still counts as interference.
    if (std::lround(maxClearance / kUnit) <= 0)
        return AnsiFitKind::interference;
    return AnsiFitKind::transition;
}

QString AnsiToleranceResult::holeText() const
{
    return ansiLimitText(holeUpper) + QStringLiteral(" / ") + ansiLimitText(holeLower);
}

QString AnsiToleranceResult::shaftText() const
{
    return ansiLimitText(shaftUpper) + QStringLiteral(" / ") + ansiLimitText(shaftLower);
}

QString AnsiToleranceResult::fitText() const
{
    return ansiLimitText(maxClearance) + QStringLiteral(" / ") + ansiLimitText(minClearance);
}

std::string AnsiToleranceResult::toString() const
{
    return "AnsiToleranceResult(fitClass: " + fitClass.toStdString()
           + ", nominalSize: " + core::formatDouble(nominalSize) + "\", hole: " + holeText().toStdString()
           + ", shaft: " + shaftText().toStdString() + ", fit: " + fitText().toStdString() + ")";
}

AnsiToleranceOutcome AnsiToleranceCalculator::calculate(std::string_view fitClass, double nominal)
{
    // Two letters and one or two digits. This keeps the number at 99 or less and ensures that the
    // digit loop sees at least one character.
    if (fitClass.size() < 3 || fitClass.size() > 4)
        return AnsiToleranceOutcome::failure(ToleranceMiss::notInStandard);
    char code[3] = {char(std::toupper(static_cast<unsigned char>(fitClass[0]))),
                    char(std::toupper(static_cast<unsigned char>(fitClass[1]))), 0};
    int number = 0;
    for (const char c : fitClass.substr(2)) {
        if (c < '0' || c > '9')
            return AnsiToleranceOutcome::failure(ToleranceMiss::notInStandard);
        number = number * 10 + (c - '0');
    }
    const Family* family = nullptr;
    for (const Family& f : kFamilies)
        if (std::string_view(f.code) == code)
            family = &f;
    if (!family || number < 1 || number > family->classes)
        return AnsiToleranceOutcome::failure(ToleranceMiss::notInStandard);
    // Written as negated comparisons so that NaN fails too and gives outsideRange.
    if (!(nominal > 0) || !(nominal <= largestSize))
        return AnsiToleranceOutcome::failure(ToleranceMiss::outsideRange);

    // Built again from the parsed number, so "rc03" also finds the rows named RC3.
    const std::string name = std::string(code) + std::to_string(number);
    // Each range is over the previous bound up to and including its own.
    const long size = std::lround(std::ceil(nominal * 100 - 1e-9));
    for (const LimitRow& row : kRows) {
        if (name != row.fitClass || size > row.upperBound)
            continue;
        if (!row.given)
            return AnsiToleranceOutcome::failure(ToleranceMiss::notInStandard);
        AnsiToleranceResult r;
        r.fitClass = QString::fromStdString(name);
        r.fitType = QString::fromLatin1(family->type);
        r.nominalSize = nominal;
        r.holeUpper = row.holeUpper * kUnit;
        r.holeLower = row.holeLower * kUnit;
        r.shaftUpper = row.shaftUpper * kUnit;
        r.shaftLower = row.shaftLower * kUnit;
        // The loosest pairing is the largest hole with the smallest shaft: 60 and -40 units give
        // 100, or 0.0010 in.
        r.maxClearance = (row.holeUpper - row.shaftLower) * kUnit;
        r.minClearance = (row.holeLower - row.shaftUpper) * kUnit;
        r.description = description(code, number);
        return r;
    }
    return AnsiToleranceOutcome::failure(ToleranceMiss::outsideRange);
}

}  // namespace dorvilex::calculators
