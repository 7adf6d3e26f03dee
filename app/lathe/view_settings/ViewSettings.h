#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Log.h"

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::lathe {

// The lathe view's display and default-setup preferences, one preference per
// field ("view_settings_v1_" + the field's name). The lathe route creates one,
// loads it and hands it to the lathe screens; the settings page changes the
// fields, saves them and notifies.
class ViewSettings : public core::ChangeNotifier {
public:
    static constexpr char kPrefix[] = "view_settings_v1_";
    static constexpr double kHudScaleMin = 0.8;
    static constexpr double kHudScaleMax = 1.0;

    // `log` is the debug console (the process one when empty).
    explicit ViewSettings(core::PreferencesStore& store, core::LogSink log = {});

    bool rapidMoves = true;
    bool feedMoves = true;
    bool chuck = true;
    bool workpiece = true;
    bool grid = true;
    bool coordSystem = true;
    bool origin = true;
    bool sectionView = false;
    bool autoSectionView = true;
    bool toolLabel = true;
    bool coolantEffect = false;
    cnc::WorkpieceMaterialType defaultMaterial = cnc::WorkpieceMaterialType::steel;
    cnc::UnitSystem defaultUnitSystem = cnc::UnitSystem::metric;
    bool xIsDiametral = true;
    double viewZoom = 1.0;
    double viewPanX = 0.0;
    double viewPanY = 0.0;
    double hudScale = 1.0;
    bool autoToolGeometry = true;

    // Reads every field (missing ones keep their defaults), then notifies.
    void load();
    // Writes all 19 fields; hudScale as it is.
    void save();
    // Every display switch, the launch material and units, the view's zoom
    // and pan and the HUD scale back to their defaults, then saves and
    // notifies; the X mode and the tool-geometry switch stay.
    void restoreDefaults();
    // The settings page and the view's toggles announce their changes.
    using core::ChangeNotifier::notifyListeners;

private:
    void log(const std::string& line) const;

    core::PreferencesStore& m_store;
    core::LogSink m_log;
};

}  // namespace dorvilex::lathe
