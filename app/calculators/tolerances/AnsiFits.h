#pragma once

#include "app/calculators/tolerances/Iso286.h"

#include <QString>

#include <string>
#include <string_view>

namespace dorvilex::calculators {

enum class AnsiFitKind { clearance, transition, interference };

// One ANSI B4.1 standard fit at one nominal size. Sizes and limits in inches.
struct AnsiToleranceResult {
    QString fitClass;  // "RC3"
    QString fitType;  // "Running", "Clearance", "Transition", "Interference", "Force"
    double nominalSize = 0;
    double holeUpper = 0, holeLower = 0, shaftUpper = 0, shaftLower = 0;
    double maxClearance = 0;  // holeUpper - shaftLower
    double minClearance = 0;  // holeLower - shaftUpper; negative is an interference
    QString description;  // English, as the standard names the class

    // Zero clearance still lets the parts assemble by hand (LC1 to LC4 are
    // line-to-line at their tightest), so it counts as a clearance fit.
    AnsiFitKind kind() const;
    // "+0.0008 / +0.0000": upper / lower, sign always shown, four decimals or
    // five where the standard gives half a ten-thousandth.
    QString holeText() const;
    QString shaftText() const;
    QString fitText() const;  // largest / smallest clearance
    std::string toString() const;
};

using AnsiToleranceOutcome = core::Result<AnsiToleranceResult, ToleranceMiss>;

// The limits of ANSI B4.1-1967 (R2009), RC1-RC9, LC1-LC11, LT1-LT6, LN1-LN3
// and FN1-FN5, over 0 to 19.69 in, from a table compiled into the program.
class AnsiToleranceCalculator {
public:
    // `fitClass` is a family code and a class number, any case ("rc3", "LC11").
    // An unknown class or a class the standard leaves empty at this size gives
    // notInStandard; a size outside 0 < d <= 19.69 in gives outsideRange.
    static AnsiToleranceOutcome calculate(std::string_view fitClass, double nominalInches);
    static constexpr double largestSize = 19.69;
};

// "+0.0010", "-0.00025", "+0.0000".
QString ansiLimitText(double inches);

}  // namespace dorvilex::calculators
