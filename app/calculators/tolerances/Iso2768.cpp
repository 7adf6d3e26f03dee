/*
 * Loads the ISO 2768-1 general tolerances from JSON and answers queries for lengths and for angles
 * by their shorter side. initialize reads the asset and passes its text to load, which checks the
 * whole document into local containers before it replaces the shared table, so a failed load
 * changes nothing. Both queries go through find, which throws until a load has succeeded and
 * compares class names in lower case. Bad data comes back as a message naming the file, while a
 * query without an answer comes back as a ToleranceMiss.
 */
#include "app/calculators/tolerances/Iso2768.h"

#include "app/calculators/tolerances/TableFiles.h"
#include "app/core/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dorvilex::calculators {

using Json = nlohmann::json;

namespace {

// Used only in error messages; initialize spells out the path it opens separately, so a renamed
// file must be changed in both places.
constexpr char kFile[] = "assets/data/iso_2768_general_tolerances.json";

// Reads one group of ranges of a class into out as minimum, maximum and tolerance plus the minutes
// of arc. Returns nothing on success and the error text otherwise; out may then hold the ranges
// read so far, which load discards.
std::optional<std::string> readRanges(const Json& cls, const std::string& id, const char* group,
                                      const char* minKey, const char* maxKey, bool angular,
                                      std::vector<std::pair<std::array<double, 3>, int>>& out)
{
    const std::string where = std::string(kFile) + ": class " + id + " " + group;
    // Each key is tested before it is read, because operator[] on a const JSON object must not be
    // given a missing key.
    if (!cls.contains(group) || !cls[group].is_object() || !cls[group].contains("ranges")
        || !cls[group]["ranges"].is_array())
        return where + " has no list of ranges";
    for (const Json& r : cls[group]["ranges"]) {
        if (!r.is_object() || !r.contains(minKey) || !r.contains(maxKey) || !r.contains("tolerance")
            || !r[minKey].is_number() || !r[maxKey].is_number() || !r["tolerance"].is_number())
            return where + " has a range without " + minKey + ", " + maxKey + " and tolerance";
        const double tol = r["tolerance"].get<double>();
        if (!(tol > 0) || !(r[maxKey].get<double>() > r[minKey].get<double>()))
            return where + " has an empty range or a tolerance that is not positive";
        int minutes = 0;
        // An integer "minutes" in the file wins. Otherwise it is worked out from the decimal
        // degrees: 0.3333 * 60 = 19.998 rounds to 20. Linear ranges keep 0.
        if (angular)
            minutes = r.contains("minutes") && r["minutes"].is_number_integer() ? r["minutes"].get<int>()
                                                                                : int(std::lround(tol * 60));
        out.push_back({{r[minKey].get<double>(), r[maxKey].get<double>(), tol}, minutes});
    }
    return std::nullopt;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string GeneralToleranceResult::toString() const
{
    using core::formatDouble;
    return "GeneralToleranceResult(nominal: " + formatDouble(nominal)
           + ", class: " + toleranceClass.toStdString() + ", tolerance: ±" + formatDouble(tolerance)
           + ", type: " + type.toStdString() + ", range: " + range.toStdString() + ")";
}

GeneralToleranceCalculator& GeneralToleranceCalculator::instance()
{
    // Built on the first call and shared by all callers after that.
    static GeneralToleranceCalculator calculator;
    return calculator;
}

std::optional<std::string> GeneralToleranceCalculator::initialize(const QString& assetRoot)
{
    // Once a table is loaded, a further call succeeds without reading anything, even with another
    // assetRoot. load has no such check and replaces the table each time.
    if (m_initialized)
        return std::nullopt;
    std::string error;
    const auto text
        = readTableFile(assetRoot, QStringLiteral("data/iso_2768_general_tolerances.json"), error);
    if (!text)
        return error;
    return load(*text);
}

std::optional<std::string> GeneralToleranceCalculator::load(std::string_view text)
{
    // The last argument turns exceptions off, so malformed text gives a discarded value that is
    // tested next.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded())
        return std::string(kFile) + ": not valid JSON";
    if (!doc.is_object() || !doc.contains("classes") || !doc["classes"].is_object())
        return std::string(kFile) + ": no object \"classes\"";
    std::map<std::string, Class> classes;
    for (const auto& [id, cls] : doc["classes"].items()) {
        if (!cls.is_object())
            return std::string(kFile) + ": class " + id + " is not an object";
        std::vector<std::pair<std::array<double, 3>, int>> linear;
        std::vector<std::pair<std::array<double, 3>, int>> angular;
        if (auto e = readRanges(cls, id, "linear_mm", "min", "max", false, linear))
            return e;
        if (auto e = readRanges(cls, id, "angular_degrees", "min_length", "max_length", true, angular))
            return e;
        Class c;
        for (const auto& [v, m] : linear)
            c.linear.push_back({v[0], v[1], v[2], m});
        for (const auto& [v, m] : angular)
            c.angular.push_back({v[0], v[1], v[2], m});
        // Ids are stored in lower case to match find. emplace keeps the first entry, so of two ids
        // that differ only in case the later one is ignored.
        classes.emplace(QString::fromStdString(id).toLower().toStdString(), std::move(c));
    }
    m_linearLow = 0;
    m_linearHigh = 0;
    // The first range seeds both limits. Starting from the 0 set above would leave the lower limit
    // at 0 for good, and linear could then not tell a length below the table from a gap.
    bool first = true;
    for (const auto& [id, c] : classes)
        for (const Range& r : c.linear) {
            m_linearLow = first ? r.min : std::min(m_linearLow, r.min);
            m_linearHigh = first ? r.max : std::max(m_linearHigh, r.max);
            first = false;
        }
    m_classes = std::move(classes);
    m_initialized = true;
    return std::nullopt;
}

// The pointer leads into m_classes, so it must not be kept across another load. An unknown class
// gives null.
const GeneralToleranceCalculator::Class*
GeneralToleranceCalculator::find(std::string_view toleranceClass) const
{
    if (!m_initialized)
        throw std::logic_error(kNotInitialized);
    const auto it = m_classes.find(
        QString::fromUtf8(toleranceClass.data(), int(toleranceClass.size())).toLower().toStdString());
    return it == m_classes.end() ? nullptr : &it->second;
}

GeneralToleranceOutcome GeneralToleranceCalculator::linear(std::string_view toleranceClass,
                                                           double length) const
{
    const Class* cls = find(toleranceClass);
    if (!cls)
        return GeneralToleranceOutcome::failure(ToleranceMiss::notInStandard);
    // NaN, zero and negative lengths end here, as does a class without linear ranges.
    if (!(length > 0) || cls->linear.empty())
        return GeneralToleranceOutcome::failure(ToleranceMiss::outsideRange);
    const Range* hit = nullptr;
    // With ranges 0.5-3 and 3-6, a length of 3 belongs to the first and 3.1 to the second. Exactly
    // 0.5 is accepted only because its range has index 0, so the file must list the lowest range
    // first.
    for (std::size_t i = 0; i < cls->linear.size() && !hit; ++i) {
        const Range& r = cls->linear[i];
        // The standard's first range starts at its minimum ("0.5 up to 3").
        if ((length > r.min || (i == 0 && length == r.min)) && length <= r.max)
            hit = &r;
    }
    if (!hit) {
        // Outside what the table covers for any class is outside the standard;
        // a gap one class leaves (class v below 3 mm) is not in the standard.
        const bool inTable = length >= m_linearLow && length <= m_linearHigh;
        // With a table from 0.5 mm up, 2 mm in a class that starts at 3 gives notInStandard, while
        // 0.2 mm gives outsideRange for every class.
        return GeneralToleranceOutcome::failure(inTable ? ToleranceMiss::notInStandard
                                                        : ToleranceMiss::outsideRange);
    }
    GeneralToleranceResult res;
    res.nominal = length;
    res.toleranceClass = QString::fromUtf8(toleranceClass.data(), int(toleranceClass.size())).toLower();
    res.tolerance = hit->tolerance;
    res.type = QStringLiteral("linear");
    res.max = length + hit->tolerance;
    res.min = length - hit->tolerance;
    res.total = 2 * hit->tolerance;
    res.range
        = q(core::formatUpTo3Decimals(hit->min)) + QLatin1Char('-') + q(core::formatUpTo3Decimals(hit->max));
    return res;
}

GeneralToleranceOutcome GeneralToleranceCalculator::angular(std::string_view toleranceClass,
                                                            double shorterSide) const
{
    const Class* cls = find(toleranceClass);
    if (!cls)
        return GeneralToleranceOutcome::failure(ToleranceMiss::notInStandard);
    if (!(shorterSide > 0))
        return GeneralToleranceOutcome::failure(ToleranceMiss::outsideRange);
    // No angular range includes its own minimum, not even the first, unlike the linear ranges.
    for (const Range& r : cls->angular) {
        // The standard's last column is "over 400" with no end; the table
        // file writes that end as 10000.
        const bool open = r.max >= kOpenRange;
        // A side of 400 stays in the range that ends there and 400.1 goes to the open one. The
        // open flag also lets 15000 through, although the file's written end is lower.
        if (!(shorterSide > r.min && (shorterSide <= r.max || open)))
            continue;
        GeneralToleranceResult res;
        // The side only selects the row; the limits below are those of a right angle in degrees.
        res.nominal = 90;
        res.toleranceClass = QString::fromUtf8(toleranceClass.data(), int(toleranceClass.size())).toLower();
        res.tolerance = r.tolerance;
        res.minutes = r.minutes;
        res.type = QStringLiteral("angular");
        res.max = 90 + r.tolerance;
        res.min = 90 - r.tolerance;
        res.total = 2 * r.tolerance;
        res.range = r.max >= kOpenRange ? QLatin1Char('>') + q(core::formatUpTo3Decimals(r.min))
                                        : q(core::formatUpTo3Decimals(r.min)) + QLatin1Char('-')
                                              + q(core::formatUpTo3Decimals(r.max));
        return res;
    }
    // A class with an empty list of angular ranges ends here too.
    return GeneralToleranceOutcome::failure(ToleranceMiss::outsideRange);
}

}  // namespace dorvilex::calculators
