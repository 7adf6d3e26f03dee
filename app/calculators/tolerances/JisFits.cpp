#include "app/calculators/tolerances/JisFits.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::calculators {

std::string JisToleranceResult::toString() const
{
    using core::formatDouble;
    return "JisToleranceResult(designation: " + designation.toStdString() + ", type: " + type.toStdString()
           + ", nominalSize: " + formatDouble(nominalSize) + ", tolerance: " + formatDouble(tolerance)
           + ", upperDev: " + formatDouble(upperDev) + ", lowerDev: " + formatDouble(lowerDev) + ")";
}

JisToleranceOutcome JisToleranceCalculator::calculate(const ToleranceCalculator& iso,
                                                      std::string_view itGrade, std::string_view letter,
                                                      std::string_view type, double nominal)
{
    if (itGrade.size() < 3 || itGrade.substr(0, 2) != "IT")
        return JisToleranceOutcome::failure(ToleranceMiss::notInStandard);
    const std::string_view grade = itGrade.substr(2);
    const bool hole = type == "hole";
    // Holes are upper-case in the tables, shafts lower-case, whatever was typed.
    const QString given = QString::fromUtf8(letter.data(), int(letter.size()));
    const std::string key = (hole ? given.toUpper() : given.toLower()).toStdString();
    const auto iso286 = iso.calculate(!hole, grade, key, nominal);
    if (!iso286)
        return JisToleranceOutcome::failure(iso286.error());
    JisToleranceResult r;
    r.type = hole ? QStringLiteral("hole") : QStringLiteral("shaft");
    r.nominalSize = nominal;
    r.toleranceClass = given;
    r.itGrade = QString::fromUtf8(itGrade.data(), int(itGrade.size()));
    r.upperDev = iso286->upper;
    r.lowerDev = iso286->lower;
    r.tolerance = iso286->total;
    r.maxSize = iso286->max;
    r.minSize = iso286->min;
    r.designation = iso286->designation;
    // ISO 286-1: letters a to h lie on one side of the zero line and j to zc
    // on the other; the fundamental deviation is the limit nearer to it.
    const std::string lower = given.toLower().toStdString();
    const bool beforeJ = lower < "j";
    if (lower == "js")
        r.fundamentalDeviation = 0;
    else if (hole)
        r.fundamentalDeviation = beforeJ ? r.lowerDev : r.upperDev;
    else
        r.fundamentalDeviation = beforeJ ? r.upperDev : r.lowerDev;
    return r;
}

}  // namespace dorvilex::calculators
