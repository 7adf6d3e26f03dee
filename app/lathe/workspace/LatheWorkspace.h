#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::workspace {

enum class ViewMode { lathe3d, cadcam };
enum class JogKey { up, down, left, right };
enum class KeyPhase { down, repeat, up };

// --- relative tool moves of the jog ---------------------------------------
// Channel 1 or 2.
void moveToolRel(LatheState& state, int channel, double dx, double dy, double dz);
void jogAAxis(LatheState& state, double delta);
void moveABy(LatheState& state, double delta, bool barClamped);

// --- opening ---------------------------------------------------------------
// The machine side of the workspace's start: both channels in their work-zero
// frames, and channel 1's work offset seated on the free face of the part
// when it still stands at 0 (a machine never set up) or at minus the part
// length. Programs are written with Z0 on the face: left at 0, their first
// retract to Z50 runs into the jaws.
void openWorkFrames(LatheState& state);

// --- side menu -------------------------------------------------------------
struct MenuItem {
    std::string key;
    std::string label;  // shown as it stands
    std::string iconAsset;
};
// The nine entries in order, labels translated now.
std::vector<MenuItem> latheMenuItems(const LatheText& text);
// "KWL <n>AX" from the number of configured axes; a machine with a
// sub-spindle is the five-axis one whatever its axis list says, as its demo
// and its projects' folder name it.
std::string machineModelLabel(const LatheState& state);

// --- readouts ----------------------------------------------------------------
struct ReadoutRow {
    enum class Kind { axis, feed, speed, tool };
    Kind kind = Kind::axis;
    std::string label;
    std::string value;
};
struct ChannelReadout {
    std::string title;  // "CAN 1" / "CAN 2"
    int channel = 1;  // what the shown heading names, in the language shown
    std::vector<ReadoutRow> rows;  // a divider lies before the first non-axis row
};
// What the 3D page last reported for the readouts.
struct PageReadings {
    bool viewerExists = false;
    std::optional<int> tool1;
    std::optional<int> tool2;
    int spindleRpm1 = 0;
    int spindleRpm2 = 0;
};
// "#RRGGBB" and an opacity of a readout row's label.
struct AxisColor {
    const char* rgb;
    double opacity;
};
AxisColor readoutAxisColor(const std::string& label);

// The lathe workspace without its widgets: what it shows, its switches, its
// panels, the keyboard jog, the page's machine events and the overlays.
class LatheWorkspace : public core::ChangeNotifier {
public:
    static constexpr const char* kRightPanelKey = "desktop_lathe_right_panel_collapsed";
    using PageScript = std::function<void(const std::string& script)>;

    LatheWorkspace(LatheState& state, core::PreferencesStore& prefs, core::Scheduler& clock);
    ~LatheWorkspace() override;

    LatheState& state() { return m_state; }
    const LatheState& state() const { return m_state; }
    // Scripts for the 3D page; unset while there is no viewer.
    void setPageScript(PageScript script) { m_page = std::move(script); }
    bool viewerExists() const { return static_cast<bool>(m_page); }
    void setRunner(ProgramRunner* runner) { m_runner = runner; }
    // True while a dialog or popup lies over the workspace.
    void setDialogOnTop(std::function<bool()> query) { m_dialogOnTop = std::move(query); }

    // Creation: the right-panel preference and the blink clock.
    void start();
    // Closing: timers stopped, the demo reported; nothing happens afterwards.
    void teardown();
    bool closed() const { return m_closed; }

    // --- view and panels ---
    ViewMode viewMode() const { return m_viewMode; }
    bool cadCamBuilt() const { return m_cadCamBuilt; }
    void setViewMode(ViewMode mode);
    bool rightPanelCollapsed() const { return m_rightPanelCollapsed; }
    void setRightPanelCollapsed(bool collapsed);
    const std::optional<std::string>& selectedMenu() const { return m_selectedMenu; }
    void selectMenu(std::optional<std::string> key);
    // A tap on a menu entry; true for "back_to_dorvilex" (the caller leaves).
    bool onMenuTap(const std::string& key);
    void tabDragStart() { m_tabDrag = 0.0; }
    void tabDragUpdate(double dx) { m_tabDrag += dx; }
    void tabDragEnd(double velocity);
    double tabDragDistance() const { return m_tabDrag; }
    bool blinkOn() const { return m_blinkOn; }
    void blinkTick();

    // --- readouts and HUD ---
    void setHudHeight(double h);
    double hudReserve(double hudScale) const;
    ChannelReadout readout(int channel, const PageReadings& page);
    std::optional<double> frozenZ(int channel) const { return channel == 2 ? m_frozenZ2 : m_frozenZ1; }

    // --- the page's machine events ---
    void onMachineControl(const std::string& key);
    void onIdleToolCollision(int tool, int channel);
    void onAlarmFreeze(double a, double b);
    void onAlarmUnfreeze();
    // Clears the machine's alarms; the caller asks the page to reset its own.
    void resetAlarms();

    // --- soft-jaw boring banner ---
    std::optional<std::string> jawBoringBannerText() const;
    void saveBoredJaws();
    void cancelJawBoring();

    // --- alarm panel ---
    struct AlarmPanel {
        bool emergency = false;
        bool anyError = false;
        std::vector<LatheAlarm> alarms;
    };
    std::optional<AlarmPanel> alarmPanel() const;

    // --- keyboard jog ---
    int activeChannel() const { return m_activeChannel; }
    void setActiveChannel(int channel);
    bool keyboardJogEnabled() const { return m_jogEnabled; }
    void setKeyboardJogEnabled(bool on);
    bool canKeyboardJog() const;
    // `held` are the arrow keys held now (after this event), `shift` whether a Shift is.
    bool onKeyEvent(JogKey key, KeyPhase phase, const std::set<JogKey>& held, bool shift);
    void jogStep();
    void stopKeyboardJog();
    bool jogging() const { return m_jogTimer != 0; }

    cnc::DemoRunTracker& demoRunTracker() { return m_demo; }

private:
    void changed() { notifyListeners(); }
    void send(const std::string& script)
    {
        if (m_page)
            m_page(script);
    }

    LatheState& m_state;
    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    PageScript m_page;
    ProgramRunner* m_runner = nullptr;
    std::function<bool()> m_dialogOnTop;
    bool m_closed = false;
    ViewMode m_viewMode = ViewMode::lathe3d;
    bool m_cadCamBuilt = false;
    bool m_rightPanelCollapsed = false;
    std::optional<std::string> m_selectedMenu;
    double m_tabDrag = 0.0;
    bool m_blinkOn = true;
    core::Scheduler::TimerId m_blinkTimer = 0;
    double m_hudHeight = 0.0;
    std::optional<double> m_frozenZ1, m_frozenZ2;
    int m_activeChannel = 1;
    bool m_jogEnabled = false;
    std::set<JogKey> m_held;
    bool m_shift = false;
    core::Scheduler::TimerId m_jogTimer = 0;
    cnc::DemoRunTracker m_demo;
};

}  // namespace dorvilex::lathe::workspace
