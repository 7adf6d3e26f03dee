#pragma once

#include "app/printer/machine/PrinterRecords.h"

#include <functional>
#include <string>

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
// The same reading of a stored text that is not empty, for the settings
// model and the dialogs alike; the failure line goes to `log`.
PrinterSettingsValue printerSettingsFromText(const std::string& text, const PrinterSettingsValue& current,
                                             const std::function<void(const std::string& line)>& log);
// The compact JSON {"speed", "slicer"} stored under "printer_settings_v1".
std::string printerSettingsText(const PrinterSettingsValue& value);

PrinterSettingsValue loadPrinterSettings(const core::Services& services,
                                         const PrinterSettingsValue& current = {});
void savePrinterSettings(const core::Services& services, const PrinterSettingsValue& value);

}  // namespace dorvilex::printer
