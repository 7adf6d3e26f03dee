#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/machine/LatheAlarm.h"
#include "app/lathe/panel/controller/PanelTypes.h"
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"
#include "app/lathe/session/LatheSession.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/workspace/TornioLauncher.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QPlainTextEdit;
class QScrollArea;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace dorvilex::core {
class AudioService;
struct Services;
}  // namespace dorvilex::core
namespace dorvilex::lathe {
class ViewSettings;
}
namespace dorvilex::cad {
class CadCamSketchScreen;
}
namespace dorvilex::viewer {
struct ViewerContext;
class WindowLifecycle;
class WorkViewerView;
}  // namespace dorvilex::viewer
namespace dorvilex::lathe {
class LatheState;
class LatheViewSync;
class ProgramRunner;
namespace panel {
class LatheControlPanelController;
class LatheProjectsScreen;
}  // namespace panel
namespace panel_screens {
class LatheControlPanel;
}
namespace workspace {
class CadCamActions;
class LatheWorkspace;
class ProgramEditorKeys;
class WorkspaceLifecycle;
}  // namespace workspace
namespace session {
class LatheMeasuring;
class SessionKeeper;
}  // namespace session
namespace setup_screens {
class WorkholdingSetupPanel;
}
namespace offsets_screens {
class OffsetsSideSlot;
}
namespace tooling_screens {
class ToolTableScreen;
}
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::screens {

// The application-wide slots the open workspace fills after its first frame
// and clears on closing (only while they still hold its machine).
struct OpenLatheWorkspace {
    std::function<void(LatheState*, lathe::ViewSettings*, std::function<void()> measureToggle)> fill;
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
    // The example parts' gallery over the panel (the import menu's entry): a
    // picked part's file goes to `importStep`; unset: no entry.
    std::function<void(QWidget* over, std::function<void(const QString& path)> importStep)> exampleParts;
    // The work cycles' threading generator; unset: the panel's own page.
    std::function<void(QWidget* over, std::function<void(const QStringList&, const QString&)> done)>
        threadGenerator;
    // The work cycles' drilling generator, given the lathe's axial drills;
    // unset: the panel's own page.
    decltype(panel::PanelFilesContext::openDrillGenerator) drillGenerator;
    // The work cycles' turning generator; unset: the panel's own page.
    std::function<void(QWidget* over, std::function<void(const QStringList&, const QString&)> done)>
        turnGenerator;
};

class ChannelReadoutPanel;
class LatheViewToggle;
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

    // After the first frame, on the models provided above the screen. With
    // `launch` the session first reads the tool libraries and applies the
    // control's set-up, as the launcher page does.
    void startUp(bool launch = false);
    bool started() const { return m_session && m_session->started(); }
    // The screen's session, from startUp on.
    session::LatheSession* session() { return m_session.get(); }
    workspace::LatheWorkspace* workspace() { return m_session ? m_session->workspace() : nullptr; }
    ProgramRunner* runner() { return m_session ? &m_session->runner() : nullptr; }
    LatheState* latheState() { return m_session ? &m_session->state() : nullptr; }
    viewer::WorkViewerView* viewer3d() { return m_viewer; }
    LatheViewSync* viewSync() { return m_session ? m_session->viewSync() : nullptr; }
    session::LatheMeasuring* measuring() { return m_session ? m_session->measuring() : nullptr; }
    // What the launcher put into channel 1, before startUp.
    void setStartupProgram(workspace::StartupProgram origin) { m_setup.startupProgram = origin; }
    // Before startUp, which builds the panel.
    void setPanelServices(LathePanelServices services) { m_panelServices = std::move(services); }
    session::SessionKeeper* keeper() { return m_session ? m_session->keeper() : nullptr; }
    void loadDemo();
    // The guided-demo offer, until the user accepted it, refused it or put it off three times.
    void offerLatheDemo();
    // MEM on (the panel loads the editors into the runner), then CYCLE START.
    void memLoad();
    void cycleStart();
    // The operator panel of the right column, once started; the pages of
    // the panel built elsewhere fill its slots and keys from here.
    panel_screens::LatheControlPanel* controlPanel() { return m_panel; }
    panel::LatheControlPanelController* panelController()
    {
        return m_session ? m_session->panelController() : nullptr;
    }
    int monitorPage() const { return m_session ? m_session->monitorPage() : 0; }
    // The workspace's program editors of channel 1 and 2.
    QPlainTextEdit* programEditor(int channel) { return channel == 2 ? m_editor2 : m_editor1; }

    // The CNC keyboard's side (DesktopLatheScreenEditing.cpp): its keys edit
    // the editor of the active channel, the MDI text on the MDI page.
    workspace::ProgramEditorKeys* editorKeys() { return m_session ? m_session->editorKeys() : nullptr; }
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
    workspace::WorkspaceLifecycle* lifecycle() { return m_session ? m_session->lifecycle() : nullptr; }
    void setDemoOffer(std::function<void()> offer) { m_offerDemo = std::move(offer); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    session::LatheSessionHooks sessionHooks();
    void refresh();
    void placeOverlays();
    void rebuildMenu();
    // Text and bars in the theme's colours (light or dark).
    void applyColours();
    void updateRightWidth(bool animate);
    // The right column's open width: a quarter of the screen, or what the
    // offsets page needs while it shows, as far as the 3D view can spare.
    double fullRightWidth() const;
    void setEditorsFromState();
    // A program posted from the lathe's drawing editor, in the active
    // channel, on the drawing's bar.
    void loadPostedProgram(double rawDiameter, double rawLength, const std::string& program);
    void buildControlPanel();
    void buildMeasurePanel();
    void installPanelPages();
    void startEditingAndLifecycle();
    void syncKeyboard();
    void stopEditingAndLifecycle();
    // The sketch's generate: the page's export through the post dialog into
    // the channels, then back to the lathe.
    void generateFromSketch(cad::CadCamSketchScreen& sketch);
    // The sketch over the lathe, as its menu entry opens it; null without a navigator.
    cad::CadCamSketchScreen* openSketch();
    // A file for the lathe's STEP import: the sketch opens and analyses it.
    void importStepFile(const QString& path);

    const core::Services& m_services;
    // Texts of the menu, which is built before the route's machine model is known.
    LatheText m_text;
    viewer::ViewerContext& m_viewerContext;
    OpenLatheWorkspace m_slots;
    LathePanelServices m_panelServices;
    std::function<void()> m_offerDemo;
    // The running generate of the sketch (its dialog may outlive the call).
    std::shared_ptr<workspace::CadCamActions> m_sketchCam;
    // What the session is made with at startUp.
    session::LatheSessionSetup m_setup;
    // What the 3D page last reported and whom its actions reach; it outlives the session.
    LathePageActions m_pageActions;
    std::unique_ptr<session::LatheSession> m_session;
    std::vector<core::Subscription> m_subs;
    // The widgets as the session's editor keys and panel see them.
    std::unique_ptr<ScreenEditorPort> m_editorPort;
    std::unique_ptr<EditorTextField> m_mdiField1, m_mdiField2;
    std::unique_ptr<viewer::WindowLifecycle> m_windowLifecycle;
    // The arrow keys held down, for the keyboard jog.
    std::set<int> m_heldKeys;
    std::optional<bool> m_colouredDark;
    double m_rightWidth = 0.0;
    double m_rightFull = 0.0;

    QPointer<QWidget> m_keyboard;
    WorkholdingLibrariesPanel* m_workholding = nullptr;
    // The "tools" side page; made when the page opens, released when it closes.
    tooling_screens::ToolTableScreen* m_toolTable = nullptr;
    panel::LatheProjectsScreen* m_projects = nullptr;
    setup_screens::WorkholdingSetupPanel* m_setupPanel = nullptr;
    LatheMeasurePanel* m_measurePanel = nullptr;
    QWidget* m_menuBar = nullptr;
    QLabel* m_machineLabel = nullptr;
    QWidget* m_workArea = nullptr;
    viewer::WorkViewerView* m_viewer = nullptr;
    QWidget* m_cadCamNote = nullptr;  // the lathe drawing editor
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
    QScrollArea* m_setupScroll = nullptr;
    std::string m_setupPageKey;
    QPlainTextEdit* m_editor1 = nullptr;
    QPlainTextEdit* m_editor2 = nullptr;
    QWidget* m_editorsMonitor = nullptr;
    QWidget* m_controlBox = nullptr;
    panel_screens::LatheControlPanel* m_panel = nullptr;
    QPlainTextEdit* m_mdi1 = nullptr;
    QPlainTextEdit* m_mdi2 = nullptr;
    QVariantAnimation* m_widthAnim = nullptr;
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
    DesktopLatheScreen* m_screen;
    bool m_firstFrameDone = false;
};

}  // namespace dorvilex::lathe::screens
