#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"
#include "app/lathe_cad/drawing/LatheCamPort.h"
#include "app/lathe_cad/editing/LatheCadController.h"
#include "app/lathe_cad/store/LatheCadSession.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

namespace dorvilex::core {
struct Services;
class Jobs;
}  // namespace dorvilex::core

namespace dorvilex::ui {
class JobProgressBar;
}

namespace dorvilex::lathe_cad {

class LatheCadCanvasWidget;
class LatheLayersPanel;

// The drawing tools, in their fixed order; their names are also the values
// of the editor's menu.
enum class DrawingTool {
    select,
    line,
    obliqueLine,
    arc,
    circle,
    chamfer,
    groove,
    thread,
    dimension,
    freehand,
    eraser,
    tracer,
    fillet,
    trim,
    extend,
    offset,
    scissors,
    snapPoint,
    marquee,
    pan
};
std::string_view drawingToolName(DrawingTool tool);

// The editing gestures of a tool on the canvas (pointer events in canvas
// pixels). The editor routes its canvas to the active tool's handler; the
// tools themselves plug in here.
class LatheCadToolHandler {
public:
    virtual ~LatheCadToolHandler() = default;
    virtual void press(LatheDrawing& drawing, CanvasPoint at) = 0;
    virtual void move(LatheDrawing& drawing, CanvasPoint at) = 0;
    virtual void release(LatheDrawing& drawing, CanvasPoint at) = 0;
};

struct LatheCadEditorArgs {
    double rawDiameter = 50.0;
    double rawLength = 100.0;
    std::optional<LatheRecoveryRecord> initialDrawing;
    bool fromWizard = false;
    std::vector<CadAxis> axes{{"X", "radiale", true}, {"Z", "longitudinale", true}};
    QString controlBrand;
    QString controlModel;
    std::shared_ptr<LatheCamPort> postProcessor;  // none: the generator is missing
};

// The lathe CAD editor's screen: header with its menu, info bar, tools bar,
// the canvas with the zoom control and the stock chip, and the coordinate bar.
class LatheCadEditor : public QWidget {
public:
    LatheCadEditor(const core::Services& services, LatheCadEditorArgs args, QWidget* parent = nullptr);
    ~LatheCadEditor() override;

    LatheCadSession& session() { return *m_session; }
    LatheDrawing& drawing() { return m_session->drawing(); }
    LatheCadController& controller() { return *m_controller; }
    LatheCadCanvasWidget& canvas() { return *m_canvas; }
    DrawingTool tool() const { return m_tool; }
    void setTool(DrawingTool tool);
    void setToolHandler(DrawingTool tool, std::shared_ptr<LatheCadToolHandler> handler);

    // Where the drawing sheet's PDF goes, from the proposed path; empty
    // cancels. Unset: the system's save dialog.
    std::function<QString(const QString& proposed)> choosePdfPath;

    // Leaves the editor (back to the lathe); `result` after a save.
    std::function<void(std::optional<LatheRecoveryRecord> result)> onClose;

    // Menu and header commands, by the menu's values.
    void runCommand(const QString& id);
    bool commandEnabled(const QString& id) const;
    QStringList commandIds() const;
    // The back action: asks when there are unsaved changes.
    void requestExit();
    // Shows or hides the layers column beside the canvas (hidden at first).
    void toggleProfilePanel();
    bool profilePanelShown() const { return m_showPanel; }
    // The drawing as the canvas shows it, off-screen at `ratio`, on a white
    // sheet without the pointer's marks (the print and the previews).
    QImage renderCanvas(qreal ratio) const;
    // Runs the recovery offer (after the first frame when opened empty).
    void offerRecovery();

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Scrolls the tools bar to the chosen tool.
    void showChosenTool();
    QString text(const char* key, const core::TrArgs& args = {}) const;
    void toast(const QString& message, std::uint32_t color, int ms) const;
    void buildHeader(QWidget* header);
    void rebuildMenu();
    // A menu row's text, with the drawing's values where the row shows them.
    QString menuLabel(const QString& id) const;
    void eraserShapeRow();
    void retranslate();
    void saveCurrentDrawing();
    void saveDrawingAs();
    void writeDrawing(const std::optional<std::string>& id, const std::string& name);
    void openDrawingList();
    void newDrawing();
    void editRawStock();
    void editTitleBlock();
    void editDrawingSetting(const QString& id);
    void generateProgram();
    void printDrawing(bool toFile);
    void printJob(std::function<std::optional<QString>(const std::function<bool(double)>&)> write,
                  const QString& path);
    void showProgram(const QString& program, const QStringList& warnings = {});
    void confirmClearAll();
    void close(std::optional<LatheRecoveryRecord> result);

    const core::Services& m_services;
    LatheCadEditorArgs m_args;
    std::unique_ptr<LatheCadSession> m_session;
    std::unique_ptr<LatheCadDialogHost> m_dialogHost;
    NoHaptics m_haptics;
    std::unique_ptr<LatheCadController> m_controller;
    DrawingTool m_tool = DrawingTool::line;
    std::map<DrawingTool, std::shared_ptr<LatheCadToolHandler>> m_handlers;
    bool m_offered = false;
    std::unique_ptr<core::Jobs> m_printJobs;
    ui::JobProgressBar* m_printBar = nullptr;

    QLabel* m_title = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_hint = nullptr;
    QToolButton* m_panelButton = nullptr;
    QWidget* m_tracerBar = nullptr;
    bool m_showPanel = false;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    QWidget* m_tools = nullptr;
    QScrollArea* m_toolScroll = nullptr;
    LatheCadCanvasWidget* m_canvas = nullptr;
    LatheLayersPanel* m_layers = nullptr;
    QLabel* m_stockChip = nullptr;
    QWidget* m_zoom = nullptr;
    QToolButton* m_fit = nullptr;
    QLabel* m_zoomText = nullptr;
    QLabel* m_coordinates = nullptr;
    friend class LatheCadCanvasWidget;
};

}  // namespace dorvilex::lathe_cad
