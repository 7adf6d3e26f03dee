#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::viewer {

enum class RenderQualityLevel { automatic, high, medium, low, minimal };
enum class MachineViewLevel { full, noCabin, minimal, workpiece };

// Value names, as stored and sent ("auto", "noCabin", ...).
QString valueName(RenderQualityLevel level);
QString valueName(MachineViewLevel level);
std::optional<RenderQualityLevel> renderQualityFromName(const QString& name);
std::optional<MachineViewLevel> machineViewFromName(const QString& name);
inline constexpr RenderQualityLevel kRenderQualityLevels[]
    = {RenderQualityLevel::automatic, RenderQualityLevel::high, RenderQualityLevel::medium,
       RenderQualityLevel::low, RenderQualityLevel::minimal};
inline constexpr MachineViewLevel kMachineViewLevels[]
    = {MachineViewLevel::full, MachineViewLevel::noCabin, MachineViewLevel::minimal,
       MachineViewLevel::workpiece};

// What the viewers need of the hardware check: its readiness, its warnings
// ("gpu", "cores", "ram"), the memory and core figures and the report summary.
struct HardwareReport {
    bool ready = false;
    QStringList warnings;
    std::optional<double> memoryMb;
    std::optional<int> cores;
    QString summary;
};
using HardwareSource = std::function<HardwareReport()>;

// Enough memory outweighs few cores; a report without figures is not weak.
bool isWeakMachine(const HardwareReport& report);

class RenderQualitySettings : public core::ChangeNotifier {
public:
    static constexpr char kKey[] = "render_quality_v1";

    explicit RenderQualitySettings(core::PreferencesStore& store);

    // Reads the preference once per process; later calls do nothing.
    void ensureLoaded();
    bool loaded() const { return m_loaded; }
    RenderQualityLevel level() const { return m_level; }
    void setLevel(RenderQualityLevel level);

    // "quality=<name>", auto turned into minimal on a weak machine.
    QString queryParam(bool weakMachine) const;
    QString jsCall() const;

private:
    core::PreferencesStore& m_store;
    RenderQualityLevel m_level = RenderQualityLevel::automatic;
    bool m_loaded = false;
};

class MachineViewSettings : public core::ChangeNotifier {
public:
    static constexpr char kKey[] = "machine_view_v1";

    MachineViewSettings(core::PreferencesStore& store, HardwareSource hardware);

    void ensureLoaded();
    bool loaded() const { return m_loaded; }
    bool userChosen() const { return m_userChosen; }
    MachineViewLevel level() const { return m_level; }
    // Marks the user's choice and saves even an unchanged level (without a notification).
    void setLevel(MachineViewLevel level);
    // workpiece when the ready hardware report lists a warning, else full.
    MachineViewLevel defaultLevel() const;
    // After the GPU became known: a level the user never chose follows the default.
    void refreshDefault();
    QString jsCall() const;

private:
    core::PreferencesStore& m_store;
    HardwareSource m_hardware;
    MachineViewLevel m_level = MachineViewLevel::full;
    bool m_loaded = false;
    bool m_userChosen = false;
};

// Both settings and the hardware source, shared by every viewer and card.
struct ViewerSettings {
    RenderQualitySettings& quality;
    MachineViewSettings& machineView;
    HardwareSource hardware;
};

// The process-wide settings on the application's preferences, created on
// the first call, which hands them over. The hardware source reports nothing
// until one is installed.
ViewerSettings& viewerSettings(core::PreferencesStore& preferences);
void setHardwareSource(HardwareSource source);

}  // namespace dorvilex::viewer
