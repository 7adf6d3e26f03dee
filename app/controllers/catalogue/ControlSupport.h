#pragma once

#include "app/cnc/types/CncTypes.h"

#include <QString>

#include <optional>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::controllers {

enum class ControlSupport { native, included, partial, referenceOnly };
enum class PartialReason { mazatrolIsoOnly, celosDependsOnCnc };
enum class UpcomingDialect { siemens, okuma, heidenhain };
using cnc::EngineDialect;

// "ControlSupport.native" and so on.
QString toString(ControlSupport value);
QString toString(PartialReason value);
QString toString(UpcomingDialect value);
QString toString(EngineDialect value);

// How far the simulators run one control.
struct ControlSupportInfo {
    ControlSupport support = ControlSupport::referenceOnly;
    std::optional<PartialReason> partialReason;
    std::optional<UpcomingDialect> upcomingDialect;
    EngineDialect engineDialect = EngineDialect::fanuc;
    bool latheOnly = false;
    bool millOnly = false;
    bool listed = false;

    bool operator==(const ControlSupportInfo&) const = default;
};

namespace support {
extern const ControlSupportInfo nativeIso, includedIso, referenceListed, mazatrolPartial, celosPartial,
    includedSiemens, includedOkumaLathe, includedOkumaMill, includedPalLathe, includedPalMill,
    includedHeidenhainLathe, includedHeidenhainMill, upcomingHeidenhain, upcomingOkuma, defaultSupportInfo;
}

// The built-in machine that runs a control.
struct SimulatorTarget {
    QString machineLabel;
    QString machineControlName;
    bool isMill = false;
    bool operator==(const SimulatorTarget&) const = default;
};

// brand: as the catalogue names it (any case, may be empty); forMill: the
// milling simulator is meant.
ControlSupportInfo resolveControlSupport(const QString& brand, const QString& controlName, bool forMill,
                                         bool allowIncluded = true);
EngineDialect controlEngineDialect(const QString& brand, const QString& controlName, bool forMill);
std::optional<SimulatorTarget> simulatorTargetFor(const QString& brand, const QString& controlName,
                                                  bool forMill);
bool isVexmorControlName(const QString& controlName);
int countSimulatorControls(bool includePartial = true);

// Whether the automatic lathe set-up may be offered for a control: only for a
// lathe control that the lathe simulator runs.
bool offersLatheWizard(bool isLatheControl, const ControlSupportInfo& latheSupport);

// The developer page's switch; in memory only, false at every start.
void setIncludedControlsOverride(bool on);
bool includedControlsOverride();
// The feature flag "features.included_controls" or the override.
bool includedControlsAllowed(const core::PreferencesStore& preferences);

}  // namespace dorvilex::controllers
