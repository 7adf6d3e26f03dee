#pragma once

#include <QString>

namespace dorvilex::calculators {

// The calculator's text of a value: "Errore" when not finite, "0" for either
// zero, the exponent form (1.5e15, 2.5e-12) from 1e15 up and below 1e-9,
// positional text rounded to `significantDigits` in between, whole numbers
// with all their digits from 10^significantDigits up; never "-0".
QString formatCalcNumber(double value, int significantDigits = 12);

}  // namespace dorvilex::calculators
