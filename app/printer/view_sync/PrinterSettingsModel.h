#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/printer/machine/PrinterRecords.h"
#include "app/printer/storage/PrinterSettingsStore.h"

#include <functional>
#include <optional>
#include <string>

namespace dorvilex::printer {

// The printer section's settings: the simulation speed and the slicer's
// values, the one record the slicer dialog reads and writes too. Every
// change replaces a value as a whole, tells the listeners and is stored at
// once. The store is a text of compact JSON {"speed", "slicer"}.
class PrinterSettingsModel : public core::ChangeNotifier {
public:
    static constexpr double kFactorySpeed = 5.0;
    static constexpr double kSpeeds[] = {1, 2, 5, 10, 25, 50};

    struct Store {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string& text)> write;
    };
    explicit PrinterSettingsModel(Store store = {});

    // Reads the store as loadPrinterSettings does, over the current values:
    // a missing text keeps them; one that does not read logs and takes the
    // factory values. Sets loaded and notifies.
    void load();
    bool loaded() const { return m_loaded; }
    const PrinterSettingsValue& value() const { return m_value; }
    double speed() const { return m_value.speed; }
    const SlicerSettings& slicer() const { return m_value.slicer; }

    // Snapped to the nearest choice; nothing when it is the current one.
    void setSpeed(double value);
    // One slicer value under its JSON key ("topBottom" writes both top and
    // bottom layers), then brought into range.
    void setSlicerValue(const std::string& key, double value);
    void reset();

    // The stored text.
    std::string toText() const;

private:
    void changed();

    Store m_store;
    bool m_loaded = false;
    PrinterSettingsValue m_value;
};

}  // namespace dorvilex::printer
