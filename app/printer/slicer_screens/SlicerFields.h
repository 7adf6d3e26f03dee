#pragma once

#include "app/core/base/UiOnly.h"

#include "app/printer/machine/PrinterRecords.h"

#include <QString>

#include <array>
#include <optional>

namespace dorvilex::printer {

// The seven text fields of the mini-slicer dialog, as typed.
struct SlicerFieldTexts {
    QString layerHeight;
    QString perimeters;
    QString infill;
    QString topBottom;
    QString nozzleTemp;
    QString bedTemp;
    QString scale;
};

// The fields' start: the stored settings' numbers in their shortest form
// ("0.3", "210"), top/bottom from the top layers, the scale always "100".
SlicerFieldTexts slicerFieldTexts(const SlicerSettings& stored);

// A field's number: trimmed, "," read as ".", none when it is no number.
std::optional<double> readSlicerField(const QString& text);

// The settings of one run: the fields with their defaults and ranges, the
// tool, and every other value fixed (1.1 mm lines, the speeds, 1.75 mm
// filament, the 800 × 800 × 900 bed). The temperatures keep the machine's
// limits (300 °C nozzle, 120 °C bed), the same the printer itself applies.
SlicerSettings slicerSettingsFromFields(const SlicerFieldTexts& fields, int tool);

// 135 min as "2 h 15 min", 65 as "1 h 05 min", 42 as "42 min".
QString slicerTimeText(double seconds);
// The extents scaled by the scale field (100 % when it is no number), one
// decimal each: "20.0 × 10.0 × 5.0 mm".
QString slicerSizeText(const std::array<double, 6>& bounds, const QString& scaleField);

}  // namespace dorvilex::printer
