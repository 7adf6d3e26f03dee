#pragma once

#include "app/cnc/panel/JogKeysController.h"
#include "app/cnc/panel/MachinePanelPort.h"
#include "app/cnc/panel/ProgramEditorKeys.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/panel/controller/MillingPanelParts.h"
#include "app/milling/view_sync/MillingDemoFlow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dorvilex::milling {
class MillingAxes;
class MillingState;
class MillingProgramRunner;
}  // namespace dorvilex::milling

namespace dorvilex::milling::panel {

// The page numbers of the control's screen.
enum MillingPanelPage : int {
    graphicPage = 0,
    programPage = 1,
    editPage = 2,
    positionPage = 3,
    savedPage = 4,
    mdiPage = 5
};

// What the workspace hands the panel when it builds it.
struct MillingPanelInputs {
    int page = graphicPage;
    std::function<void(int)> onSelectPage;
    std::function<void()> onOpenKeyboard;
    std::function<void()> onMemSelected;
    std::function<void()> onCycleStart;
    std::function<void()> onFeedHold;
    std::function<void()> onReset;
    std::function<void()> onShow3d;
    std::function<void()> onShowProgram;
    std::function<void(bool rapid, bool feed)> onTraceChanged;
    std::function<void(bool latched)> onEmergencyStop;
    std::function<void(bool mem, bool mdi, bool jog)> onModesChanged;
    MillingDemoCoach demoCoach = MillingDemoCoach::none;
    // The program editor (slot program1) and the MDI field (slot mdi1); may be null.
    cnc::EditorPort* editors = nullptr;
    // Stores a program under a name in the default folder, asking first when
    // it would replace one; `done` gets true when written, false when the
    // write failed and none when the user chose not to replace.
    using SaveDone = std::function<void(std::optional<bool> written)>;
    std::function<void(const std::string& name, const std::string& code, SaveDone done)> saveProgram;
    // The save dialog's default: `base`, or a variant of it no saved program holds.
    std::function<std::string(const std::string& base)> uniqueName;
    // Writes the code as a .nc file under a base name and shares it.
    std::function<void(const std::string& baseName, const std::string& code)> exportProgram;
};

// The panel's own state: lamps, modes and the jog selections. Never saved;
// a new panel starts with these values.
struct MillingPanelState {
    bool jogMode = false;
    bool memMode = false;
    bool mdiMode = false;
    bool optionalStop = false;
    bool singleBlock = false;
    bool dryRun = false;
    bool traceRapid = false;
    bool traceFeed = false;
    char jogAxis = 'Z';
    double jogStep = 0.001;
    bool estopHeld = false;
};

enum class CaretMove { up, down, left, right };

// The mill's operator panel without its widgets: the rules of its keys and
// what they do to the machine, the runner and the workspace. The widget
// draws from state() and forwards every tap. Notifies after every change of
// its own state; the machine and the runner notify for theirs.
class MillingPanelController : public core::ChangeNotifier, public cnc::MachinePanelPort {
public:
    static constexpr std::uint32_t kSuccessColor = 0xFF388E3C;
    static constexpr std::uint32_t kRefusalColor = 0xFFEF6C00;
    static constexpr int kToastMs = 2000;
    static constexpr int kJogHeldMs = 120;
    static constexpr const char* kExportName = "programma_fresa";

    // Translated text and success (green) or not (orange).
    using ToastSink = std::function<void(const std::string& text, bool success)>;

    MillingPanelController(MillingState& state, MillingProgramRunner& runner, core::Scheduler& clock);
    ~MillingPanelController() override;
    MillingPanelController(const MillingPanelController&) = delete;
    MillingPanelController& operator=(const MillingPanelController&) = delete;

    MillingState& machine() { return m_state; }
    const MillingState& machine() const { return m_state; }
    MillingProgramRunner& runner() { return m_runner; }
    const MillingProgramRunner& runner() const { return m_runner; }
    core::Scheduler& clock() { return m_clock; }

    void setInputs(MillingPanelInputs inputs);
    const MillingPanelInputs& inputs() const { return m_inputs; }
    void setToastSink(ToastSink sink) { m_toast = std::move(sink); }
    // The panel left the screen: timers and continuations do nothing after it.
    void teardown();
    bool shown() const { return !m_closed; }

    const MillingPanelState& state() const { return m_panel; }

    // --- the parts ----------------------------------------------------------------
    MillingAxisKeys& axisKeys() { return m_axisKeys; }
    const MillingAxisKeys& axisKeys() const { return m_axisKeys; }
    MillingEmergencyStop& estop() { return m_estop; }
    MillingProgramKeys& programKeys() { return m_programKeys; }

    // True when a machine action must be refused: main power off, then the
    // emergency stop. With a label the refusal is told in a toast.
    bool refuseIfNotReady(const std::optional<std::string>& action = std::nullopt);
    void toast(const std::string& text, bool success = false);
    // The message of a translation key, arguments filled in.
    std::string text(const std::string& key, const std::map<std::string, std::string>& args = {}) const;

    // --- row 1 and the page keys ---------------------------------------------
    void graphKey() { selectPage(graphicPage); }
    void progKey();
    void editKey() { selectPage(editPage); }
    void positKey() { selectPage(positionPage); }
    void importKey() { selectPage(savedPage); }
    bool pageKeyLit(int page) const;

    // --- modes and options -----------------------------------------------------
    void jogKey();
    // MEM: on, it loads the editor's program into memory; pressed again while
    // the editor holds an edited program, it loads that one and stays on.
    void memKey();
    // The editor's program differs from the one in memory (MEM's lamp says so).
    bool programEdited() const;
    void mdiKey();
    void traceRapidKey();
    void traceFeedKey();
    void dryRunKey();
    void optionalStopKey() override;
    void singleBlockKey() override;

    // --- cycle -----------------------------------------------------------------
    void cycleStart() override;
    void cycleStop();
    bool cycleRunning() const;
    void reset() override;

    // --- arrows: the runner's line on the program page, else a caret ---------
    void moveCaret(CaretMove move);

    // --- the port -----------------------------------------------------------------
    void feedHold() override { cycleStop(); }
    void modeKey(cnc::PanelMode mode) override;
    bool machineReady() const override;
    void jog(int channel, char axis, double distance) override;
    int activeChannel() const override { return 1; }
    void channelKey(int) override {}

private:
    friend class MillingAxisKeys;
    friend class MillingEmergencyStop;
    friend class MillingProgramKeys;

    void changed() { notifyListeners(); }
    void selectPage(int page);
    void reportModes();
    // Moves `axis` (X, Y, Z, A or B) by `distance`; false for another letter.
    static bool jogAxis(MillingAxes& axes, char axis, double distance);
    void call(const std::function<void()>& f) const
    {
        if (f)
            f();
    }

    MillingState& m_state;
    MillingProgramRunner& m_runner;
    core::Scheduler& m_clock;
    MillingPanelInputs m_inputs;
    MillingPanelState m_panel;
    ToastSink m_toast;
    std::unique_ptr<cnc::JogKeysController> m_jog;
    MillingAxisKeys m_axisKeys{*this};
    MillingEmergencyStop m_estop{*this};
    MillingProgramKeys m_programKeys{*this};
    bool m_closed = false;
    // Outlives nothing: continuations of the save hold it weakly.
    std::shared_ptr<bool> m_life = std::make_shared<bool>(true);
};

// "PROG_" and the milliseconds modulo 10000, without leading zeros.
std::string defaultProgramName(std::int64_t epochMs);
// The field's text trimmed, "PROG" when nothing is left.
std::string savedProgramName(const std::string& fieldText);
// "G54" … "G59", or "G54.1 P" n for an extended offset.
std::string activeOffsetName(const MillingState& state);

}  // namespace dorvilex::milling::panel
