#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/printer/mesh/MeshImport.h"
#include "app/printer/screens/SavePrinterProgramDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace dorvilex::core {
struct Services;
class PreferencesStore;
}  // namespace dorvilex::core
namespace dorvilex::viewer {
struct ViewerContext;
class ViewerPauseSync;
class WindowLifecycle;
class WorkViewerView;
}  // namespace dorvilex::viewer

namespace dorvilex::printer {

class PrinterCadView;
class PrinterCounters;
class PrinterDroOverlay;
class PrinterViewPills;
class PrinterHmiPanel;
class PrinterMachine;
class PrinterProgram;
class PrinterSessionStore;
class PrinterSettingsModel;
class PrinterViewSync;
class PrinterViewerPort;

// What a page of the right panel gets from the workspace.
struct PrinterWorkspaceAccess {
    // The program editor's current text.
    std::function<QString()> programText;
    // Loads a text under a name into the editor and the program.
    std::function<void(const QString& text, const QString& name)> loadProgram;
    // Closes the page shown in the right panel.
    std::function<void()> closePage;
    // A 4 s notice over the workspace, which outlives the page that asks
    // (the slicer's "done" comes as its page closes).
    std::function<void(const QString& message, bool failure)> notify;
};

// What the application plugs into the workspace. An unset hook leaves its
// menu entry or button disabled.
struct PrinterWorkspaceHooks {
    // The pages of the menu shown in the right panel ("projects", "codes", "support").
    std::function<QWidget*(const PrinterWorkspaceAccess& access)> openProjects;
    std::function<QWidget*(const PrinterWorkspaceAccess& access)> openReference;
    std::function<QWidget*(const PrinterWorkspaceAccess& access)> openSupport;
    // The mini-slicer over the workspace for a mesh and its name (an empty
    // mesh: the user picks a file there); the sliced program becomes the
    // printer's. `finished` runs when it closes, unless the workspace is gone.
    std::function<void(QWidget* over, const PrinterWorkspaceAccess& access, Mesh mesh, QString name,
                       std::function<void()> finished)>
        openSlicer;
    // The DXF file the CAD view imports (empty: none). Unset: the open-file dialog.
    std::function<QString(QWidget* parent)> pickDxf;
    // The other simulators and the manuals.
    std::function<void(QWidget*from)> openLathe, openMill, openManual, openTutorials;
    // Stores the editor's program under a name.
    PrinterProgramSaver saveProgram;
};

// The 3D printer's workspace: the menu bar, the work area with the printer's
// 3D page, its readout and the view switch, and the folding right panel with
// the control panel or the page chosen in the menu. It owns the program and
// keeps the 3D page in step with the machine it is given.
class PrinterMdiPage;
class PrinterPositionPage;

class PrinterWorkspace : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldMs = 220;

    PrinterWorkspace(const core::Services& services, viewer::ViewerContext& viewerContext,
                     PrinterMachine& machine, PrinterSettingsModel& settings, PrinterWorkspaceHooks hooks,
                     QWidget* parent = nullptr);
    ~PrinterWorkspace() override;

    // After the first frame: the page sync, the pause token, the stored panel state.
    void startUp();
    bool started() const { return m_started; }

    PrinterMachine& machine() { return m_machine; }
    PrinterProgram& program() { return *m_program; }
    PrinterHmiPanel& hmiPanel() { return *m_hmi; }
    viewer::WorkViewerView* viewer3d() { return m_viewer; }
    viewer::ViewerPauseSync* pauseSync() { return m_pause.get(); }
    QPlainTextEdit* programEditor() { return m_editor; }
    QToolButton* menuButton(const QString& key) const;
    // The control panel's pages, in the order of its tabs.
    enum class MonitorPage { program, mdi, position };
    void showMonitorPage(MonitorPage page);
    MonitorPage monitorPage() const;
    PrinterMdiPage* mdiPage() const { return m_mdiPage; }
    PrinterPositionPage* positionPage() const { return m_positionPage; }
    const std::optional<QString>& openPage() const { return m_openPage; }
    const std::optional<QString>& programName() const { return m_programName; }
    bool rightPanelCollapsed() const { return m_collapsed; }
    int rightPanelWidth() const;

    void loadProgram(const QString& text, const QString& name);
    // The control panel's load: the editor's text into the program; false when blank.
    bool loadEditorProgram();
    void loadDemo();
    void setRightPanelCollapsed(bool collapsed);
    void tapMenu(const QString& key);
    // The panel tab's drag: its distance (to the right positive) and release speed.
    void endPanelDrag(double distance, double velocity);
    void saveProgramFromDialog();
    void showSnack(const QString& text);

    // The CAD view (the sketcher) or the 3D view; the same mode again does nothing.
    void setViewMode(bool sketch);
    bool sketchMode() const { return m_sketchMode; }
    // The sketcher of the CAD view; none in the 3D view.
    PrinterCadView* cadView() const { return m_cadView; }
    PrinterDroOverlay* droOverlay() const { return m_dro; }
    PrinterViewPills* viewPills() const { return m_viewSwitch; }
    // The extrusion height when the sketch names none.
    double plateThickness() const { return m_plateThickness; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildMenuBar();
    QWidget* buildControlPanel();
    void showPage(const std::optional<QString>& key);
    // The program open at the last run, when the editor is still empty.
    void restoreSession();
    void refreshMenu();
    void refreshControlPanel();
    void placeOverlays();
    void sliceIntoMachine(Mesh mesh, const QString& name);
    void updateRightWidth(bool animate);
    PrinterWorkspaceAccess access();
    QString tr(const QString& key) const;
    void applyThemeColors();

    const core::Services& m_services;
    viewer::ViewerContext& m_viewerContext;
    PrinterMachine& m_machine;
    PrinterSettingsModel& m_settings;
    PrinterWorkspaceHooks m_hooks;
    std::unique_ptr<PrinterProgram> m_program;
    std::unique_ptr<PrinterViewerPort> m_port;
    std::unique_ptr<PrinterSessionStore> m_session;
    std::unique_ptr<PrinterViewSync> m_sync;
    std::unique_ptr<PrinterHmiPanel> m_hmi;
    std::unique_ptr<PrinterCounters> m_counters;
    std::unique_ptr<viewer::ViewerPauseSync> m_pause;
    std::unique_ptr<viewer::WindowLifecycle> m_windowLifecycle;
    core::Subscription m_settingsSub, m_machineSub, m_programSub;
    bool m_started = false;

    std::optional<QString> m_openPage;
    std::optional<QString> m_programName;
    bool m_collapsed = false;

    QWidget* m_menuBar = nullptr;
    QWidget* m_viewArea = nullptr;
    viewer::WorkViewerView* m_viewer = nullptr;
    PrinterDroOverlay* m_dro = nullptr;
    PrinterViewPills* m_viewSwitch = nullptr;
    PrinterCadView* m_cadView = nullptr;
    bool m_sketchMode = false;
    double m_plateThickness = 20.0;
    QWidget* m_tab = nullptr;
    QToolButton* m_tabButton = nullptr;
    QWidget* m_rightPanel = nullptr;
    QWidget* m_rightContent = nullptr;
    QStackedWidget* m_rightStack = nullptr;
    QWidget* m_controlPanel = nullptr;
    QWidget* m_pageHolder = nullptr;
    QPointer<QWidget> m_page;
    QPlainTextEdit* m_editor = nullptr;
    QStackedWidget* m_monitor = nullptr;
    QWidget* m_monitorTabs = nullptr;
    PrinterMdiPage* m_mdiPage = nullptr;
    PrinterPositionPage* m_positionPage = nullptr;
    QLabel* m_programLabel = nullptr;
    QLabel* m_stateLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QVariantAnimation* m_fold = nullptr;
    int m_shownWidth = 0;
};

}  // namespace dorvilex::printer
