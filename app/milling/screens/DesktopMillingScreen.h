#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/session/MillingSession.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::viewer {
struct ViewerContext;
class ViewerPauseSync;
class WindowLifecycle;
class WorkViewerView;
}  // namespace dorvilex::viewer

namespace dorvilex::milling {
namespace panel_screens {
class MillingControlPanel;
class MillingPanelPages;
class MillingCncKeyboard;
class PlainTextEditors;
}  // namespace panel_screens

class MillingMeasurePanel;
class MillingPositionReadout;
class MillingPanelTab;
class MillingProgramStorage;
class MillingSavedProgramsList;
class MillingViewModePicker;

// The desktop milling workspace: the menu bar, the 3D page with the position
// readout and the measuring panel's place, and the folding right panel with
// the machine header, the screen of the control and the control panel, or a
// setup page of the menu. It builds and binds widgets only; the session holds
// the workspace.
class DesktopMillingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldMs = 220;

    DesktopMillingScreen(const core::Services& services, viewer::ViewerContext& viewerContext,
                         std::optional<MillingControlSelection> selection, QWidget* parent = nullptr);
    ~DesktopMillingScreen() override;

    // After the first frame: the session made and started.
    void startUp();
    bool started() const { return m_session && m_session->started(); }
    MillingSession* session() { return m_session.get(); }
    viewer::ViewerContext& viewerContext() { return m_viewerContext; }
    viewer::WorkViewerView* viewer3d() { return m_viewer; }
    // The 3D page's pause: its token on the viewers' focus stack and the window's state.
    viewer::ViewerPauseSync* pauseSync() { return m_pause.get(); }
    MillingMeasurePanel* measurePanel() { return m_measurePanel; }
    QPlainTextEdit* programEditor() { return m_editor; }
    QWidget* rightPanel() { return m_rightPanel; }
    // The shown width of the right panel (animated).
    int rightPanelWidth() const;
    // The page the right panel shows: a setup page's key, or "control".
    QString rightPanelPage() const;
    QToolButton* menuButton(const QString& id) const;
    MillingPositionReadout* readout() { return m_readout; }
    // Called whenever a run of the open workspace should be started from the keys.
    void memLoad();
    void cycleStart();
    // One key of the CNC keyboard on the program editor.
    void onKeyboardKey(const QString& key);
    // The operator panel and the control's screen pages, from startUp on.
    panel_screens::MillingControlPanel* controlPanel() { return m_panel; }
    panel_screens::MillingPanelPages* panelPages() { return m_pages; }
    int panelPage() const;
    void selectPanelPage(int page);
    // The saved programs; their default folder is the open machine's.
    MillingProgramStorage& programStorage() { return *m_storage; }
    // A fresh list of the machine's saved programs: an entry opened from it
    // goes into the editor and the runner as a chosen program does, then
    // `afterLoad` runs. It reloads after every save from the panel and when
    // the machine's folder changes.
    MillingSavedProgramsList* buildSavedProgramsList(std::function<void()> afterLoad);
    void showKeyboard();
    void hideKeyboard();
    // The view switch: the machine's 3D view or the CAD/CAM mode (built on
    // its first showing and kept while the workspace lives).
    bool cadCamShown() const { return m_cadCamView; }
    void setCadCamView(bool cadcam);
    QWidget* cadCamMode() const { return m_cadCamMode; }
    // A program the CAD/CAM mode made, into the machine: a running program
    // stopped, the editor's text, the 3D view and the EDIT page, the model's
    // program with its cuts cleared, loaded and the 3D page brought up to date.
    void handOffCamProgram(const std::string& program);
    QWidget* keyboard() const;
    // Runs when the screen's session is made (route slots) and before it goes.
    std::function<void(MillingSession&)> onSessionStarted;
    std::function<void(MillingSession&)> onSessionClosing;
    // The guided demo's analytics and the notifications prompt after its run; before startUp.
    cnc::DemoEventSink track;
    std::function<void(std::function<bool()> stillShown)> offerNotifications;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildMenuBar();
    void buildControlSide();
    MillingSessionHooks sessionHooks();
    void refresh();
    void refreshMenu();
    // The top bar's ground, texts and icons for the theme in force.
    void applyMenuBarTheme();
    void refreshHeader();
    void refreshSetupPage();
    void placeOverlays();
    void updateRightWidth(bool animate);
    void showProgram(const std::string& text);
    void hostPanel();
    // The widgets' part of a page change the session made.
    void showPanelPage(int page, int previous);
    void placeKeyboard();
    void reloadSavedPrograms();
    // The machine's folder changed (brand, control, axes): the lists show the new one.
    void followProgramsFolder();
    void showOffer(std::function<void(std::optional<cnc::DemoOfferAnswer>)> done);
    void showResume(cnc::DemoStep step, std::function<void(bool)> done);

    const core::Services& m_services;
    viewer::ViewerContext& m_viewerContext;
    std::optional<MillingControlSelection> m_selection;
    // Before the session, which holds it until it goes.
    std::unique_ptr<MillingProgramStorage> m_storage;
    std::string m_programsFolder;
    std::vector<QPointer<MillingSavedProgramsList>> m_savedLists;
    std::unique_ptr<MillingSession> m_session;
    std::unique_ptr<viewer::ViewerPauseSync> m_pause;
    std::unique_ptr<viewer::WindowLifecycle> m_windowLifecycle;
    std::vector<core::Subscription> m_subs;
    bool m_settingProgram = false;
    bool m_refreshQueued = false;
    double m_rightWidth = 0.0;

    QWidget* m_menuBar = nullptr;
    std::optional<bool> m_menuBarDark;
    QLabel* m_modelLabel = nullptr;
    std::map<QString, QToolButton*> m_menuButtons;
    QWidget* m_viewArea = nullptr;
    QStackedWidget* m_viewStack = nullptr;
    QWidget* m_cadCamMode = nullptr;
    bool m_cadCamView = false;
    viewer::WorkViewerView* m_viewer = nullptr;
    MillingPositionReadout* m_readout = nullptr;
    QWidget* m_measureSlot = nullptr;
    MillingViewModePicker* m_viewPicker = nullptr;
    MillingMeasurePanel* m_measurePanel = nullptr;
    MillingPanelTab* m_tab = nullptr;
    QWidget* m_rightPanel = nullptr;
    QWidget* m_rightContent = nullptr;
    QStackedWidget* m_rightStack = nullptr;
    QWidget* m_controlSide = nullptr;
    QLabel* m_headerLogo = nullptr;
    QLabel* m_headerControl = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_controlScreen = nullptr;
    QWidget* m_controlPanel = nullptr;
    QPushButton* m_memKey = nullptr;
    QPlainTextEdit* m_mdi = nullptr;
    panel_screens::MillingControlPanel* m_panel = nullptr;
    panel_screens::MillingPanelPages* m_pages = nullptr;
    panel_screens::MillingCncKeyboard* m_keyboardWidget = nullptr;
    std::unique_ptr<panel_screens::PlainTextEditors> m_editorPort;
    QWidget* m_setupHolder = nullptr;
    QPointer<QWidget> m_setupPage;
    std::string m_setupKey;
    // The fold runs on the injected clock, as every other timed thing here.
    struct Fold {
        double from = 0.0, to = 0.0;
        std::int64_t start = 0;
        core::ScopedTimer tick;
    };
    Fold m_fold;
    void stepFold();
};

}  // namespace dorvilex::milling
