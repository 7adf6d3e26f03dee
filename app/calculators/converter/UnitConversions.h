#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace dorvilex::calculators {

enum class ConversionType {
    mmToInches,
    mToFeet,
    micronsToThou,
    mMinToFtMin,
    mmMinToInMin,
    celsiusToFahrenheit,
    degreesToRadians,
    barToPsi,
    rpmToRadSec,
    kwToHp,
    nmToLbFt,
};

enum class ConversionDirection { forward, backward };  // left to right, right to left

struct ConversionUnits {
    QString left;
    QString right;
};

double computeConversion(ConversionType type, ConversionDirection direction, double x);
ConversionUnits conversionUnits(ConversionType type);
int conversionDecimals(ConversionType type);
const char* conversionLabel(ConversionType type);  // translation key
const char* conversionHint(ConversionType type);  // translation key

struct ConversionCategory {
    const char* id;
    const char* labelKey;
    const char* picture;  // asset path
    std::vector<ConversionType> conversions;
};

// The converter's tabs, in order.
const std::vector<ConversionCategory>& converterCategories();
// The title key of a category id; empty for an unknown one.
QString categoryLabel(const QString& id);

// What the other field of a pair shows after the user typed `text` in one of
// them: empty when the text was emptied, nothing when the text is no number
// (the other field keeps its text), else the converted value with the
// conversion's decimals, with a decimal comma when the typed text had one.
std::optional<QString> convertTypedText(ConversionType type, ConversionDirection direction,
                                        const QString& text);

}  // namespace dorvilex::calculators
