#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cnc/panel/MachinePanelPort.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/MessageKind.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/panel/controller/PanelTypes.h"

namespace dorvilex::lathe {
class ViewSettings;
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::panel {

// The operator panel without its widgets: the selections it keeps, the
// rules of its keys and what they do to the machine, the runner and the
// workspace. The panel widget draws from state() and the queries below and
// forwards every tap here; pages of the panel built elsewhere (monitor,
// jog, overrides, toolbar, offsets) change the selections through update().
// Notifies after every change of its own state.
class LatheControlPanelController : public core::ChangeNotifier, public cnc::MachinePanelPort {
public:
    using ToastSink = std::function<void(const std::string& message, core::MessageKind type)>;
    static constexpr std::int64_t kResetWindowMs = 10000;

    // `settings` gives the section view of CUT; may be null.
    LatheControlPanelController(LatheState& state, ProgramRunner& runner, core::Scheduler& clock,
                                lathe::ViewSettings* settings = nullptr);
    ~LatheControlPanelController() override;
    LatheControlPanelController(const LatheControlPanelController&) = delete;
    LatheControlPanelController& operator=(const LatheControlPanelController&) = delete;

    LatheState& machine() { return m_state; }
    const LatheState& machine() const { return m_state; }
    ProgramRunner& runner() { return m_runner; }
    const ProgramRunner& runner() const { return m_runner; }
    core::Scheduler& clock() { return m_clock; }

    // --- life cycle -------------------------------------------------------
    // Creation: the pending sync request, the active channel and its listener.
    // The notifiers belong to the workspace and must outlive the panel.
    void start(PanelInputs inputs, SharedValue<int>* activeChannel = nullptr,
               SharedValue<bool>* jogMode = nullptr);
    // A rebuild of the workspace with new inputs.
    void setInputs(PanelInputs inputs);
    const PanelInputs& inputs() const { return m_inputs; }
    // Work after each frame of the panel (the first attaches the machine
    // listener). Does nothing once torn down.
    void afterFrame();
    void teardown();
    bool shown() const { return m_started && !m_closed; }

    void setToastSink(ToastSink sink) { m_toast = std::move(sink); }
    void setSounds(PanelSounds sounds) { m_sounds = std::move(sounds); }
    const PanelSounds& sounds() const { return m_sounds; }
    // The message of a translation key as a top toast.
    void showToast(const std::string& key, core::MessageKind type);

    // --- state --------------------------------------------------------------
    const PanelState& state() const { return m_panel; }
    // Changes the selections and notifies.
    void update(const std::function<void(PanelState&)>& change);
    // The MDI text of channel 1 or 2 (the host's editor when given).
    TextField& mdiEditor(int channel);
    // Emergency stop released and main power on.
    bool machineReady() const override;
    bool hasSubSpindle() const;
    // The lines shown for a channel: the runner's while a run is loaded,
    // else the editor's text split at "\n". Split once per text.
    const std::vector<std::string>& currentProgramLines(int channel) const;

    // --- first row: monitor pages and channels -------------------------------
    void pageKey(int page);
    bool pageKeyLit(int page) const;
    bool pageKeyEnabled(int page) const;
    void mdiKey();
    void channelKey(int channel) override;
    bool channelKeyLit(int channel) const;
    bool channelKeyEnabled(int channel) const;
    // An axis key's letter becomes the jog axis.
    void selectJogAxis(const std::string& axis);

    // --- operator keys --------------------------------------------------------
    void estopDown();
    void estopCancel();
    void estopTap();
    void reset() override;
    void cycleStart() override;
    bool cycleStartLit() const;
    void cycleStop();
    void singleBlockKey() override;
    void optionalStopKey() override;
    void jogKey();
    void memKey();
    void syncKey();
    void traceRapidKey();
    void traceFeedKey();
    void cutKey();
    bool cutLit() const;
    // The ZERO RET key of the toolbar.
    void zeroReturn();

    // --- the machine as any panel reaches it --------------------------------
    void feedHold() override { cycleStop(); }
    void modeKey(cnc::PanelMode mode) override;
    void jog(int channel, char axis, double distance) override;
    int activeChannel() const override { return m_panel.activeChannel; }

    // MEM loading of the editors' programs into the runner (SYNC off: the
    // active channel's text only).
    void loadPanelProgram();

private:
    void changed() { notifyListeners(); }
    void play(const std::function<void()>& sound) const
    {
        if (sound)
            sound();
    }
    // A toggle key: its sound, the flag flipped, the listeners told.
    void flip(bool& flag)
    {
        play(m_sounds.toggle);
        flag = !flag;
        changed();
    }
    // MEM and MDI: the mode flipped; switched on, it turns the other and JOG off.
    void flipMode(bool& mode, bool& other);
    // Why a stopped or unpowered machine refuses RESET and zero return (a
    // toast key), or null when it is ready.
    const char* notReadyReason() const;
    std::string programText(int channel) const;
    void startMdi();
    void followMdi();
    void detachMdi();
    void onMachineChanged();
    void onChannelNotifier();
    void setJogMode(bool on);

    LatheState& m_state;
    ProgramRunner& m_runner;
    core::Scheduler& m_clock;
    lathe::ViewSettings* m_settings;
    PanelInputs m_inputs;
    PanelState m_panel;
    PanelSounds m_sounds;
    ToastSink m_toast;
    SharedValue<int>* m_channelNotifier = nullptr;
    SharedValue<bool>* m_jogNotifier = nullptr;
    PlainTextField m_ownMdi1, m_ownMdi2;
    core::Subscription m_channelSub;
    core::Subscription m_machineSub;
    core::Subscription m_mdiFollow;
    bool m_started = false;
    bool m_closed = false;
    bool m_firstFrameDone = false;
    bool m_syncAnnouncePending = false;
    bool m_mdiStarted = false;
    // The split program of each channel and the text it was split from.
    struct LineCache {
        std::string text;
        std::optional<std::uint64_t> revision;
        std::vector<std::string> lines{std::string()};
        bool valid = false;
    };
    mutable LineCache m_lines[2];
    // The runner's lines of each channel and the program they were copied from.
    struct RunnerLines {
        std::optional<std::uint64_t> load;
        std::vector<std::string> lines;
    };
    mutable RunnerLines m_runnerLines[2];
};

}  // namespace dorvilex::lathe::panel
