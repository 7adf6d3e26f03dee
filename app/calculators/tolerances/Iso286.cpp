/*
 * Turns an ISO 286 tolerance class and a nominal size into deviations and limits in millimetres.
 * Holes and shafts each have a JSON table, parsed into rows keyed by letter plus grade, with one
 * cell for each size column. calculate picks the column by size and the row by class, and reports
 * a ToleranceMiss if either is absent. The tables are replaced together, only after both have
 * parsed, and calculate throws until that has happened once.
 */
#include "app/calculators/tolerances/Iso286.h"

#include "app/calculators/tolerances/TableFiles.h"
#include "app/core/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace dorvilex::calculators {

using Json = nlohmann::json;

std::string ToleranceResult::toString() const
{
    using core::formatDouble;
    return "ToleranceResult(nominal: " + formatDouble(nominal) + ", designation: " + designation.toStdString()
           + ", upper: " + formatDouble(upper) + ", lower: " + formatDouble(lower) + ", max: "
           + formatDouble(max) + ", min: " + formatDouble(min) + ", total: " + formatDouble(total) + ")";
}

ToleranceCalculator& ToleranceCalculator::instance()
{
    static ToleranceCalculator calculator;
    return calculator;
}

std::optional<std::string> ToleranceCalculator::initialize(const QString& assetRoot)
{
    // A repeated call does nothing once tables are loaded, whatever assetRoot it gets; only load
    // replaces them.
    if (m_initialized)
        return std::nullopt;
    std::string error;
    const auto holes = readTableFile(assetRoot, QStringLiteral("data/iso_286_holes.json"), error);
    if (!holes)
        return error;
    const auto shafts = readTableFile(assetRoot, QStringLiteral("data/iso_286_shafts.json"), error);
    if (!shafts)
        return error;
    return load(*holes, *shafts);
}

std::optional<std::string> ToleranceCalculator::load(std::string_view holesJson, std::string_view shaftsJson)
{
    // Both tables are parsed into locals first, so an error in the shafts does not leave new holes
    // beside old shafts.
    Table holes;
    Table shafts;
    if (auto error = parseTable(holesJson, false, "iso_286_holes.json", holes))
        return error;
    if (auto error = parseTable(shaftsJson, true, "iso_286_shafts.json", shafts))
        return error;
    m_holes = std::move(holes);
    m_shafts = std::move(shafts);
    m_initialized = true;
    return std::nullopt;
}

// Fills out row by row and returns the error text, or nothing on success. After an error out may
// be partly filled, so the caller must not use it.
std::optional<std::string> ToleranceCalculator::parseTable(std::string_view text, bool shafts,
                                                           const char* name, Table& out)
{
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    const std::string file = std::string("assets/data/") + name;
    if (doc.is_discarded())
        return file + ": not valid JSON";
    if (!doc.is_object())
        return file + ": the top level is not an object";
    // The spelling follows the standard: small letters for shafts, capitals for holes. Texts
    // passed to load in the wrong order therefore fail on their first size cell.
    const char* upperKey = shafts ? "es" : "ES";
    const char* lowerKey = shafts ? "ei" : "EI";
    for (const auto& [key, columns] : doc.items()) {
        if (!columns.is_object())
            return file + ": " + key + " is not an object";
        // Starts with every cell not present. Columns that the file omits stay that way, and
        // calculate reports them as notInStandard.
        Row row{};
        for (const auto& [column, values] : columns.items()) {
            const auto bound = core::parseInt(column);
            // The array size serves as "not found". A column name that is not a number skips the
            // loop and keeps this value, so it gets the same error as an unknown bound.
            std::size_t index = kBounds.size();
            for (std::size_t i = 0; bound && i < kBounds.size(); ++i)
                if (kBounds[i] == *bound)
                    index = i;
            if (index == kBounds.size())
                return file + ": " + key + " has the unknown size column \"" + column + "\"";
            if (!values.is_object() || !values.contains(upperKey) || !values.contains(lowerKey)
                || !values[upperKey].is_number() || !values[lowerKey].is_number())
                return file + ": " + key + " at " + column + " lacks " + upperKey + " and " + lowerKey;
            // Kept in micrometres, as the file gives them.
            row[index] = {values[upperKey].get<double>(), values[lowerKey].get<double>(), true};
        }
        out.emplace(key, row);
    }
    return std::nullopt;
}

// Finds the first column whose upper bound reaches the size, which relies on kBounds rising. A
// size equal to a bound belongs to that column: 3 mm is in the first, 3.001 mm in the second.
// Zero, negative, NaN and oversized values give no column.
std::optional<int> ToleranceCalculator::columnOf(double nominal)
{
    if (!(nominal > 0))
        return std::nullopt;
    for (std::size_t i = 0; i < kBounds.size(); ++i)
        if (nominal <= kBounds[i])
            return int(i);
    return std::nullopt;
}

namespace {

// The tables' first column runs to 3 mm, but ISO 286-2's footnotes exclude
// some classes at 1 mm and below: the deviations a, b, A and B, and N in
// the grades above IT8.
bool excludedUpTo1mm(std::string_view letter, std::string_view grade, double nominal)
{
    if (!(nominal <= 1.0))
        return false;
    if (letter == "a" || letter == "b" || letter == "A" || letter == "B")
        return true;
    // N9 is excluded at 1 mm and N8 is not. The capital matters: the shaft deviation n is
    // unaffected.
    if (letter == "N") {
        const auto it = core::parseInt(std::string(grade));
        return it && *it > 8;
    }
    return false;
}

}  // namespace

// The number becomes plain digits, so a grade with a leading zero, such as 01, can be requested
// only through the text overload.
ToleranceOutcome ToleranceCalculator::calculate(bool isShaft, int grade, std::string_view letter,
                                                double nominal) const
{
    return calculate(isShaft, std::to_string(grade), letter, nominal);
}

ToleranceOutcome ToleranceCalculator::calculate(bool isShaft, std::string_view grade, std::string_view letter,
                                                double nominal) const
{
    if (!m_initialized)
        throw std::logic_error(kNotInitialized);
    // The size is checked before the class, so an unknown class at a size outside the columns
    // gives outsideRange.
    const auto column = columnOf(nominal);
    if (!column)
        return ToleranceOutcome::failure(ToleranceMiss::outsideRange);
    // Must come before the lookup, because the first column also serves sizes up to 3 mm and its
    // values would be returned for 1 mm as well.
    if (excludedUpTo1mm(letter, grade, nominal))
        return ToleranceOutcome::failure(ToleranceMiss::notInStandard);
    const Table& table = isShaft ? m_shafts : m_holes;
    // The key is case-sensitive, as in "H7" for a hole or "g6" for a shaft.
    const auto row = table.find(std::string(letter) + std::string(grade));
    if (row == table.end() || !row->second[std::size_t(*column)].present)
        return ToleranceOutcome::failure(ToleranceMiss::notInStandard);
    const Cell& cell = row->second[std::size_t(*column)];
    ToleranceResult r;
    r.nominal = nominal;
    r.designation = QString::fromStdString(core::formatUpTo3Decimals(nominal))
                    + QString::fromUtf8(letter.data(), int(letter.size()))
                    + QString::fromUtf8(grade.data(), int(grade.size()));
    // Micrometres become millimetres here and nowhere else.
    r.upper = cell.upper / 1000.0;
    r.lower = cell.lower / 1000.0;
    // For 10 mm with deviations of -5 and -14 micrometres the limits are 9.995 and 9.986 mm, and
    // the total is 0.009 mm.
    r.max = nominal + r.upper;
    r.min = nominal + r.lower;
    r.total = std::fabs(r.upper - r.lower) + 0.0;
    return r;
}

}  // namespace dorvilex::calculators
