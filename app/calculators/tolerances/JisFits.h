#pragma once

#include "app/calculators/tolerances/Iso286.h"

#include <QString>

#include <string>
#include <string_view>

namespace dorvilex::calculators {

// A JIS B 0401 tolerance class. JIS B 0401 is ISO 286 word for word, so the
// limits come from the ISO 286 tables: the same designation gives the same
// limits on both tabs.
struct JisToleranceResult {
    QString type;  // "hole" or "shaft"
    double nominalSize = 0;  // mm
    QString toleranceClass;  // the letter as given
    QString itGrade;  // "IT7", "IT01"
    double upperDev = 0;  // mm
    double lowerDev = 0;
    double tolerance = 0;
    // ISO 286-1's fundamental deviation: the lower one of holes A to H and of
    // shafts j to zc, the upper one of holes J to ZC and of shafts a to h; 0 for JS/js.
    double fundamentalDeviation = 0;
    double maxSize = 0;
    double minSize = 0;
    QString designation;  // "50H7", as the standard writes it

    std::string toString() const;
};

using JisToleranceOutcome = core::Result<JisToleranceResult, ToleranceMiss>;

class JisToleranceCalculator {
public:
    // `itGrade` is "IT01", "IT0" or "IT1" to "IT18"; `type` "hole" or "shaft"
    // (anything else counts as a shaft). The ISO 286 tables must be loaded.
    static JisToleranceOutcome calculate(const ToleranceCalculator& iso, std::string_view itGrade,
                                         std::string_view letter, std::string_view type, double nominal);
};

}  // namespace dorvilex::calculators
