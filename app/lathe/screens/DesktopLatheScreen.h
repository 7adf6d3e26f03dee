#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/panel/controller/PanelTypes.h"
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"
#include "app/lathe/workspace/TornioLauncher.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QPlainTextEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace dorvilex::core {
class AudioService;
struct Services;
}  // namespace dorvilex::core
namespace dorvilex::cnc {
class FrameThrottle;
class ViewSettings;
}  // namespace dorvilex::cnc
namespace dorvilex::viewer {
struct ViewerContext;
class WindowLifecycle;
class WorkViewerView;
}  // namespace dorvilex::viewer
namespace dorvilex::lathe {
class LatheState;
class LatheViewSync;
class WorkViewerPort;
class LatheOperatorHooks;
class LatheStatePersistence;
class ProgramRunner;
namespace panel {
class LatheControlPanelController;
}
namespace panel_screens {
class LatheControlPanel;
}
namespace workspace {
class LatheWorkspace;
class ToolLibraries;
class JawPresetStore;
class ProgramEditorKeys;
class WorkspaceLifecycle;
}  // namespace workspace
namespace offsets_screens {
class OffsetsSideSlot;
}
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::screens {

// The application-wide slots the open workspace fills after its first frame
// and clears on closing (only while they still hold its machine).
struct OpenLatheWorkspace {
    std::function<void(LatheState*, cnc::ViewSettings*, std::function<void()> measureToggle)> fill;
    std::function<void(LatheState*)> clear;
    // The notifications prompt offered after a guided demo run, given a test
    // of whether the workspace is still shown when its wait is over.
    std::function<void(std::function<bool()> stillShown)> offerNotifications;
    // An analytics action's properties (the guided demo's events).
    cnc::DemoEventSink track;
};

// What the operator panel takes from the application beyond the services
// record; both must outlive the screen. Unset: a silent panel whose cloud
// entries do nothing.
struct LathePanelServices {
    core::AudioService* audio = nullptr;
    panel::PanelCloudServices cloud;
};

class ChannelReadoutPanel;
class LatheMeasuring;
class LatheViewToggle;
class LatheWorkspaceKeeper;
class LatheMeasurePanel;
class WorkholdingLibrariesPanel;
class RightPanelTab;
class ScreenEditorPort;
class EditorTextField;

// The desktop lathe workspace: the 3D lathe page with its readouts and
// overlays, the side menu, and the collapsible right column with the
// programs of both channels and the workspace's own cycle keys.
class DesktopLatheScreen : public QWidget {
    Q_OBJECT
public:
    DesktopLatheScreen(const core::Services& services, viewer::ViewerContext& viewerContext,
                       std::optional<workspace::LatheControlTarget> control,
                       OpenLatheWorkspace openSlots = {}, QWidget* parent = nullptr);
    ~DesktopLatheScreen() override;

    // After the first frame, on the models provided above the screen.
    void startUp();
    bool started() const { return m_started; }
    workspace::LatheWorkspace* workspace() { return m_ws.get(); }
    ProgramRunner* runner() { return m_runner.get(); }
    LatheState* latheState() { return m_state; }
    viewer::WorkViewerView* viewer3d() { return m_viewer; }
    LatheViewSync* viewSync() { return m_sync.get(); }
    LatheMeasuring* measuring() { return m_measuring.get(); }
    // Writes the library file of a turret (the launcher's libraries).
    void setLibrarySaver(std::function<void(int turret)> saver) { m_saveLibrary = std::move(saver); }
    // What the launcher put into channel 1, before startUp.
    void setStartupProgram(workspace::StartupProgram origin) { m_startupProgram = origin; }
    // Before startUp, which builds the panel.
    void setPanelServices(LathePanelServices services) { m_panelServices = std::move(services); }
    LatheWorkspaceKeeper* keeper() { return m_keeper.get(); }
    void loadDemo();
    // The guided-demo offer, until the user accepted it, refused it or put it off three times.
    void offerLatheDemo();
    // MEM on (the panel loads the editors into the runner), then CYCLE START.
    void memLoad();
    void cycleStart();
    // The operator panel of the right column, once started; the pages of
    // the panel built elsewhere fill its slots and keys from here.
    panel_screens::LatheControlPanel* controlPanel() { return m_panel; }
    panel::LatheControlPanelController* panelController() { return m_panelController.get(); }
    int monitorPage() const { return m_monitorPage; }
    // The workspace's program editors of channel 1 and 2.
    QPlainTextEdit* programEditor(int channel) { return channel == 2 ? m_editor2 : m_editor1; }

    // The CNC keyboard's side (DesktopLatheScreenEditing.cpp): its keys edit
    // the editor of the active channel, the MDI text on the MDI page.
    workspace::ProgramEditorKeys* editorKeys() { return m_editorKeys.get(); }
    QPlainTextEdit* mdiEditor(int channel) { return channel == 2 ? m_mdi2 : m_mdi1; }
    void openKeyboard();
    void closeKeyboard();
    // The on-screen CNC keyboard over the panel's keys while it is open.
    QWidget* keyboard() const { return m_keyboard; }
    void onKeyboardKey(const QString& key);
    void replaceSelectedWord(const QString& text);
    void setActiveEditChannel(int channel);
    void setPanelMode(int page);
    // Application life cycle: pause of the 3D page, save, the demo offer.
    workspace::WorkspaceLifecycle* lifecycle() { return m_lifecycle.get(); }
    void setDemoOffer(std::function<void()> offer) { m_offerDemo = std::move(offer); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void bindViewer();
    void refresh();
    void placeOverlays();
    void rebuildMenu();
    // Text and bars in the theme's colours (light or dark).
    void applyColours();
    std::optional<bool> m_colouredDark;
    void updateRightWidth(bool animate);
    void setEditorsFromState();
    void copyEditorsToState();
    void runPageScript(const std::string& script);
    void buildControlPanel();
    void installPanelPages();
    panel::PanelInputs panelInputs();
    void setMonitorPage(int page);
    void startEditingAndLifecycle();
    void syncKeyboard();
    void stopEditingAndLifecycle();
    void alignTurret();
    int m_alignAttempts = 0;
    bool m_turretAligned = false;

    const core::Services& m_services;
    // Texts of the menu, which is built before the route's machine model is known.
    LatheText m_text;
    viewer::ViewerContext& m_viewerContext;
    std::optional<workspace::LatheControlTarget> m_control;
    OpenLatheWorkspace m_slots;
    LatheState* m_state = nullptr;
    cnc::ViewSettings* m_settings = nullptr;
    std::unique_ptr<workspace::LatheWorkspace> m_ws;
    std::unique_ptr<ProgramRunner> m_runner;
    std::unique_ptr<LatheStatePersistence> m_persistence;
    std::unique_ptr<LatheWorkspaceKeeper> m_keeper;
    std::unique_ptr<workspace::JawPresetStore> m_jawPresets;
    WorkholdingLibrariesPanel* m_workholding = nullptr;
    workspace::StartupProgram m_startupProgram = workspace::StartupProgram::none;
    std::unique_ptr<LatheOperatorHooks> m_hooks;
    std::unique_ptr<cnc::FrameThrottle> m_repaint;
    std::unique_ptr<WorkViewerPort> m_port;
    std::unique_ptr<LatheMeasuring> m_measuring;
    std::unique_ptr<LatheViewSync> m_sync;
    std::unique_ptr<panel::LatheControlPanelController> m_panelController;
    LathePanelServices m_panelServices;
    panel::SharedValue<int> m_panelChannel{1};
    panel::SharedValue<bool> m_panelJog{false};
    int m_monitorPage = 0;
    // A demo with a program for each channel asks the panel for SYNC, so that MEM loads both.
    int m_syncRequest = 0;
    int m_demoLoadsSeen = 0;
    LatheMeasurePanel* m_measurePanel = nullptr;
    int m_measureChannel = 1;
    // Edits of the two program editors, counted for the panel's line cache.
    std::uint64_t m_programRevisions[2] = {0, 0};
    std::vector<core::Subscription> m_subs;
    std::unique_ptr<ScreenEditorPort> m_editorPort;
    std::unique_ptr<EditorTextField> m_mdiField1, m_mdiField2;
    std::unique_ptr<workspace::ProgramEditorKeys> m_editorKeys;
    QPointer<QWidget> m_keyboard;
    std::unique_ptr<workspace::WorkspaceLifecycle> m_lifecycle;
    std::unique_ptr<viewer::WindowLifecycle> m_windowLifecycle;
    std::function<void()> m_offerDemo;
    bool m_started = false;
    std::set<int> m_heldKeys;
    // The viewer's web-view and page events, for the 3D synchronisation.
    std::function<void()> m_onWebViewCreated, m_onPageReady;
    std::function<void(int)> m_saveLibrary;

    QWidget* m_menuBar = nullptr;
    QLabel* m_machineLabel = nullptr;
    QWidget* m_workArea = nullptr;
    viewer::WorkViewerView* m_viewer = nullptr;
    QLabel* m_cadCamNote = nullptr;
    ChannelReadoutPanel* m_readout1 = nullptr;
    ChannelReadoutPanel* m_readout2 = nullptr;
    LatheViewToggle* m_toggle = nullptr;
    QWidget* m_alarmPanel = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    RightPanelTab* m_tab = nullptr;
    QWidget* m_rightBox = nullptr;
    QWidget* m_rightInner = nullptr;
    QStackedWidget* m_rightStack = nullptr;
    QLabel* m_sidePageTitle = nullptr;
    offsets_screens::OffsetsSideSlot* m_offsetsSlot = nullptr;
    QPlainTextEdit* m_editor1 = nullptr;
    QPlainTextEdit* m_editor2 = nullptr;
    QWidget* m_editorsMonitor = nullptr;
    QWidget* m_controlBox = nullptr;
    panel_screens::LatheControlPanel* m_panel = nullptr;
    QPlainTextEdit* m_mdi1 = nullptr;
    QPlainTextEdit* m_mdi2 = nullptr;
    QVariantAnimation* m_widthAnim = nullptr;
    double m_rightWidth = 0.0;
    std::vector<QPushButton*> m_menuButtons;
};

// The page every road into the lathe opens: shows the workspace at once and
// prepares the machine after its first frame.
class TornioLauncherPage : public QWidget {
    Q_OBJECT
public:
    TornioLauncherPage(const core::Services& services, viewer::ViewerContext& viewerContext,
                       std::optional<workspace::LatheControlTarget> config, OpenLatheWorkspace openSlots = {},
                       QWidget* parent = nullptr);
    ~TornioLauncherPage() override;
    DesktopLatheScreen* screen() { return m_screen; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFirstFrame();

    const core::Services& m_services;
    std::optional<workspace::LatheControlTarget> m_config;
    DesktopLatheScreen* m_screen;
    std::unique_ptr<workspace::ToolLibraries> m_libraries;
    LatheState* m_state = nullptr;
    bool m_firstFrameDone = false;
};

}  // namespace dorvilex::lathe::screens
