#pragma once

#include "app/printer/machine/PrinterRecords.h"

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::printer {

// The printer's settings kept between runs: the simulation speed and the
// slicer settings, the mini-slicer dialog's starting values.
struct PrinterSettingsValue {
    double speed = 5.0;
    SlicerSettings slicer;
};

// Reads "printer_settings_v1" (compact JSON {"speed", "slicer"}): a missing
// text keeps `current`; a speed snaps to the nearest step; a "slicer" object
// of numbers is read and brought into range; anything that does not read
// gives the factory values and the log line "PrinterSettings: lettura
// fallita, valori di fabbrica (…)".
PrinterSettingsValue loadPrinterSettings(const core::Services& services,
                                         const PrinterSettingsValue& current = {});
void savePrinterSettings(const core::Services& services, const PrinterSettingsValue& value);

}  // namespace dorvilex::printer
