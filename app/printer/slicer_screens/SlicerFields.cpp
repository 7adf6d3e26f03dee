/*
 * Turns the dialog's typed texts into SlicerSettings and back, and formats the time and size
 * lines. Both slicerSettingsFromFields and slicerSizeText read numbers through readSlicerField, so
 * they accept the same spellings. For the settings, text that is no number becomes a default and a
 * number outside its range moves to the nearest limit.
 */
#include "app/printer/slicer_screens/SlicerFields.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "app/core/base/NumberText.h"

namespace dorvilex::printer {
namespace {

QString shortest(double value)
{
    // Infinity equals its own floor, so the finite check is what keeps it out of the whole-number
    // branch.
    if (std::isfinite(value) && value == std::floor(value))
        return QString::fromStdString(core::formatFixed(value, 0));
    return QString::fromStdString(core::formatDouble(value));
}

double field(const QString& text, double fallback, double low, double high)
{
    return std::clamp(readSlicerField(text).value_or(fallback), low, high);
}

int roundedField(const QString& text, double fallback, int low, int high)
{
    // std::round halves away from zero, as the dialog promises.
    const double v = std::clamp(readSlicerField(text).value_or(fallback), double(low), double(high));
    // The limits are whole numbers, so rounding after the clamp cannot leave the range: "2.5"
    // gives 3, and "25" is cut to 10 first.
    return static_cast<int>(std::round(v));
}

}  // namespace

SlicerFieldTexts slicerFieldTexts(const SlicerSettings& s)
{
    return {shortest(s.layerHeight),      QString::number(s.perimeters), shortest(s.infillPct),
            QString::number(s.topLayers), shortest(s.nozzleTemp),        shortest(s.bedTemp),
            QStringLiteral("100")};
}

std::optional<double> readSlicerField(const QString& text)
{
    const auto v
        = core::parseDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString());
    // A NaN would pass through std::clamp unchanged, so it counts as no number and the caller's
    // default applies.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

SlicerSettings slicerSettingsFromFields(const SlicerFieldTexts& f, int tool)
{
    SlicerSettings s;  // the fixed values are the record's own defaults
    s.layerHeight = field(f.layerHeight, 0.3, 0.05, 1.0);
    s.perimeters = roundedField(f.perimeters, 2, 1, 10);
    s.infillPct = field(f.infill, 20, 0, 100);
    s.topLayers = roundedField(f.topBottom, 3, 0, 20);
    s.bottomLayers = s.topLayers;
    s.nozzleTemp = field(f.nozzleTemp, 210, 0, 300);
    s.bedTemp = field(f.bedTemp, 60, 0, 120);
    s.tool = std::clamp(tool, 0, 1);
    s.scalePct = field(f.scale, 100, 1, 1000);
    return s;
}

QString slicerTimeText(double seconds)
{
    // Rounding to whole minutes before the split makes 59 min 40 s "1 h 00 min", not "60 min".
    const long long m = std::llround(std::max(0.0, seconds) / 60.0);
    if (m < 60)
        return QStringLiteral("%1 min").arg(m);
    return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString slicerSizeText(const std::array<double, 6>& b, const QString& scaleField)
{
    const double k = readSlicerField(scaleField).value_or(100.0) / 100.0;
    QStringList parts;
    // The bounds hold three minimums, then three maximums, so axis + 3 is the same axis's upper
    // end.
    for (int axis = 0; axis < 3; ++axis)
        parts << QString::fromStdString(core::formatFixed((b[axis + 3] - b[axis]) * k, 1));
    return parts.join(QStringLiteral(" × ")) + QStringLiteral(" mm");
}

}  // namespace dorvilex::printer
