#pragma once

#include "app/calculators/tolerances/Iso286.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::calculators {

// The ISO 2768-1 general tolerance for a length, or for an angle by its
// shorter side (the angle shown as a right angle).
struct GeneralToleranceResult {
    double nominal = 0;  // the length (linear) or 90 (angular)
    QString toleranceClass;  // "f", "m", "c", "v"
    double tolerance = 0;  // the +/- deviation: mm (linear) or decimal degrees (angular)
    int minutes = 0;  // angular: the deviation in minutes of arc, as the standard writes it
    QString type;  // "linear" or "angular"
    double max = 0;
    double min = 0;
    double total = 0;
    QString range;  // "30-120", "0.5-3" (linear); "10-50", ">400" (angular)

    std::string toString() const;
};

using GeneralToleranceOutcome = core::Result<GeneralToleranceResult, ToleranceMiss>;

// The table that ships as "data/iso_2768_general_tolerances.json": per class
// the linear ranges (over min, up to and including max; the first range from
// its min included) and the angular ranges by the shorter side. Checked whole
// when it loads.
class GeneralToleranceCalculator {
public:
    static constexpr char kNotInitialized[]
        = "GeneralToleranceCalculator non inizializzato. Chiama initialize() prima.";
    // An angular range whose max_length reaches this is the open last one.
    static constexpr double kOpenRange = 9999;

    static GeneralToleranceCalculator& instance();

    std::optional<std::string> initialize(const QString& assetRoot);
    std::optional<std::string> load(std::string_view json);
    bool isInitialized() const { return m_initialized; }

    // Throw std::logic_error with kNotInitialized before a successful load.
    GeneralToleranceOutcome linear(std::string_view toleranceClass, double length) const;
    GeneralToleranceOutcome angular(std::string_view toleranceClass, double shorterSide) const;

private:
    struct Range {
        double min = 0;
        double max = 0;
        double tolerance = 0;
        int minutes = 0;
    };
    struct Class {
        std::vector<Range> linear;
        std::vector<Range> angular;
    };
    const Class* find(std::string_view toleranceClass) const;

    std::map<std::string, Class> m_classes;
    double m_linearLow = 0;  // the lengths any class covers
    double m_linearHigh = 0;
    bool m_initialized = false;
};

}  // namespace dorvilex::calculators
