#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingStatePersistence.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling {

class MillingState;
class MillingProgramRunner;
class MillingProgramStorage;
struct MillingDemoStore;

// The control the code reference opens the mill with.
struct MillingControlSelection {
    std::string brand;
    std::string control;
};

// The brand and control last opened from the code reference.
struct MillingPreferredControl {
    std::optional<std::string> controlName;
    std::optional<std::string> brandName;
};

// The machine sounds, read once from the preferences; the listener (the 3D
// page) hears every change before it is written.
class MillingSoundSettings {
public:
    explicit MillingSoundSettings(core::PreferencesStore& prefs) : m_prefs(prefs) {}
    void load();
    bool enabled() const { return m_enabled; }
    double volume() const { return m_volume; }
    void setEnabled(bool on);
    void setVolume(double value);
    std::function<void(bool enabled, double volume)> listener;

private:
    core::PreferencesStore& m_prefs;
    bool m_enabled = true;
    double m_volume = 0.7;
    bool m_loaded = false;
};

// What the workspace asks of the screen over it; every hook may be unset.
struct MillingWorkspaceHooks {
    // The program editor's text, and the workspace putting one in.
    std::function<std::string()> editorText;
    std::function<void(const std::string& text)> showProgram;
    // The screen rebuilds what it shows of the workspace.
    std::function<void()> refresh;
    // A notice with a translation key.
    std::function<void(const std::string& key, core::Milliseconds duration, core::MessageKind kind)> toast;
    std::function<std::string(std::string_view key)> translate;
    // The 3D page's camera back to its start.
    std::function<void()> resetCamera;
    // The measuring tool: whether a mode is on, and switching it.
    std::function<bool()> measuring;
    std::function<void(bool on)> setMeasuring;
    // The leave question of the simulator.
    std::function<void()> leave;
    // The engine was replaced for another control.
    std::function<void()> engineChanged;
    // A built-in demo chosen on a page: the guided demo loads it.
    std::function<void(const std::string& text)> showLoadedDemo;
    // The panel's guard: false (after telling why) with the power off or the emergency stop latched.
    std::function<bool(const std::string& word)> machineReady;
    std::function<void(std::string_view line)> log;
};

struct MillingWorkspaceSetup {
    std::optional<MillingControlSelection> selection;
    // The folder that holds "gcode_examples/": the start programs of the dialects.
    QString assetRoot;
    // The saved programs: their default folder follows this workspace's
    // machine while it is open, and a control's demo is seeded into its
    // folder at the first opening. None: nothing is saved or seeded.
    MillingProgramStorage* storage = nullptr;
};

// One open milling workspace without its widgets: the restore and the
// control it opens with, the engine that follows the control shown, the
// autosave, the program actions of the panel, the RESET series, the fold of
// the right panel and the setup page the menu bar chose. The screen builds
// the widgets and forwards the user's events.
class MillingWorkspace {
public:
    static constexpr const char* kPreferredControlKey = "milling_preferred_control_v1";
    static constexpr const char* kPanelCollapsedKey = "milling_right_panel_collapsed";
    static constexpr core::Milliseconds kAutosaveDelay{2000};
    static constexpr core::Milliseconds kBlinkPeriod{500};
    static constexpr int kResetWindowS = 10;
    static constexpr double kFoldDragPx = 40.0;
    static constexpr double kFoldSpeedPxS = 500.0;

    MillingWorkspace(core::PreferencesStore& prefs, core::Scheduler& clock, MillingState& state,
                     MillingProgramRunner& runner, MillingWorkspaceSetup setup, MillingWorkspaceHooks hooks);
    ~MillingWorkspace();
    MillingWorkspace(const MillingWorkspace&) = delete;
    MillingWorkspace& operator=(const MillingWorkspace&) = delete;

    // The restore, the control, the engine and the editor's program; the autosave from here on.
    void initialise();
    // The closing save and the end of every listener; nothing happens afterwards.
    void close();
    bool initialised() const { return m_initialised; }
    bool closed() const { return m_closed; }
    void onApplicationInactive();

    // --- program actions ------------------------------------------------------
    // A program chosen on a page: into the editor, the model and the runner;
    // "loaded" only when the runner took it.
    bool onProgramLoaded(const std::string& text);
    // Into the runner; refused while running or in a dialect the engine cannot run.
    bool loadProgram(std::string_view text);
    // MEM: the editor's program into the runner, the cuts cleared only when it was taken.
    bool loadEditorIntoMemory();
    // The user's edit of the program editor.
    void onProgramEdited();
    // RESET: homes, then also clears the cuts, then also resets the view.
    void reset();
    void onEmergencyStop(bool latched);

    // --- the control ------------------------------------------------------------
    cnc::EngineDialect dialect() const { return m_dialect; }
    // The name of a control with its brand in front taken away ("FANUC 31i-B" → "31i-B").
    static std::string controlNameOf(std::string_view brand, std::string_view control);
    std::optional<MillingPreferredControl> loadPreferredControl() const;
    void savePreferredControl(const std::string& brand, const std::string& controlName);

    // --- right panel and menu -------------------------------------------------
    bool rightPanelCollapsed() const { return m_collapsed; }
    void setRightPanelCollapsed(bool collapsed);
    void restoreRightPanelCollapsed();
    void beginPanelDrag() { m_dragDx = 0.0; }
    void updatePanelDrag(double dx) { m_dragDx += dx; }
    // `speed`: the horizontal release speed in px/s (0 when not reported).
    void endPanelDrag(double speed);
    const std::optional<std::string>& activeSetupPanel() const { return m_setupPanel; }
    void onMenuEntry(const std::string& id);
    bool menuEntrySelected(const std::string& id) const;

    MillingSoundSettings& sound() { return m_sound; }
    bool blinkOn() const { return m_blinkOn; }
    int resetPressCount() const { return m_resetPresses; }
    MillingStatePersistence& persistence() { return m_persistence; }
    MillingState& state() { return m_state; }
    MillingProgramRunner& runner() { return m_runner; }
    const std::optional<MillingControlSelection>& selection() const { return m_setup.selection; }

private:
    void applyPreferredControl();
    void applyControlSelection(const MillingControlSelection& selection);
    // The engine of the control the model is set to, when it differs from the running one.
    void followControl();
    std::string initialProgram(cnc::EngineDialect dialect) const;
    // The demo seeding written through the storage.
    MillingDemoStore demoStore() const;
    void onStateChanged();
    void blink();
    void save();
    void toast(const char* key, core::Milliseconds duration, core::MessageKind kind) const;
    void refresh() const;
    void log(std::string_view line) const;

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    MillingState& m_state;
    MillingProgramRunner& m_runner;
    MillingWorkspaceSetup m_setup;
    MillingWorkspaceHooks m_hooks;
    MillingStatePersistence m_persistence;
    MillingSoundSettings m_sound;
    cnc::EngineDialect m_dialect = cnc::EngineDialect::fanuc;
    std::string m_engineBrand;
    std::string m_engineControl;
    bool m_collapsed = false;
    double m_dragDx = 0.0;
    std::optional<std::string> m_setupPanel;
    int m_resetPresses = 0;
    std::optional<std::int64_t> m_lastResetMs;
    bool m_blinkOn = true;
    bool m_initialised = false;
    bool m_closed = false;
    core::Subscription m_stateWatch;
    core::Subscription m_runnerWatch;
    core::ScopedTimer m_autosave;
    core::ScopedTimer m_blinkTimer;
};

}  // namespace dorvilex::milling
