#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling_cad/store/MillingCadSession.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class QPushButton;

class QPrinter;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cad {

class MillingCadCanvasView;

// Where the editor leads outside itself; every entry may be left empty.
struct MillingCadScreenEnv {
    // The editor goes (after the unsaved-changes check).
    std::function<void()> close;
    std::function<void()> openLathe;
    std::function<void()> openHome;
    std::function<void()> openTutorial;
    // The printout's bytes and file name, handed on instead of printing.
    std::function<void(const QByteArray& pdf, const QString& fileName)> sharePdf;
    // The print dialog over the printer set up for the page; true to print.
    // None: the system's print dialog.
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
};

class MillingCadScreen;

// What the milling CAM adds to the editor, filled by the application: the
// program generation sheet and the layer panel at the right of the canvas.
// Left empty, generate only rebuilds the layers and the panel stays away.
struct MillingCadCamHooks {
    std::function<void(MillingCadScreen& screen)> openGeneration;
    // The panel for the screen's project, and what brings it up to date
    // with the editor (its selection, its rebuilt layers).
    struct LayerPanel {
        QWidget* widget = nullptr;
        std::function<void()> refresh;
    };
    std::function<LayerPanel(MillingCadScreen& screen, QWidget* parent)> makeLayerPanel;
};
MillingCadCamHooks& millingCadCamHooks();

// The two-dimensional milling editor's screen: header with logo, title and
// menu; the status bar with the selection readout and the layers, undo and
// redo buttons; the canvas with the stock readout, the zoom column and the
// coordinate readout.
class MillingCadScreen : public QWidget {
public:
    MillingCadScreen(const core::Services& services, double stockWidth, double stockHeight, double stockDepth,
                     MillingCadScreenEnv env = {}, QWidget* parent = nullptr);
    ~MillingCadScreen() override;

    MillingCadSession& session() { return *m_session; }
    void setEnvironment(MillingCadScreenEnv env) { m_env = std::move(env); }
    MillingCadEditor& editor() { return m_session->editor(); }

    // The menu's values ("line", "save", "delete" …).
    void runCommand(const QString& value);
    bool commandEnabled(const QString& value) const;
    // Leaving by back, the header logo or the menu: asks when there is
    // unsaved work.
    void requestExit();
    void offerRecovery();
    void openPreciseEntry();
    QImage renderCanvas(qreal ratio) const;
    QMenu* buildMenu();
    QWidget* canvas() const;
    // The layer panel while the editor shows it, else none.
    QWidget* layerPanel() const;
    const core::Services& services() const { return m_services; }
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text(const char* key, const core::TrArgs& args = {}) const;
    void toast(const QString& message, int ms) const;
    void saveDrawing(bool asCopy);
    void openDrawingList();
    void newDrawing();
    void printDrawing();
    void close();
    // The unsaved-changes check, then `leave`.
    void leaveThen(std::function<void()> leave);
    void retranslate();

    const core::Services& m_services;
    MillingCadScreenEnv m_env;
    std::unique_ptr<MillingCadSession> m_session;
    bool m_offered = false;

    QToolButton* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_menuButton = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_layers = nullptr;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    MillingCadCanvasView* m_canvas = nullptr;
    QLabel* m_stockChip = nullptr;
    QLabel* m_gridChip = nullptr;
    QToolButton* m_fit = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QLabel* m_zoomText = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QPushButton* m_readout = nullptr;
    MillingCadCamHooks::LayerPanel m_layerPanel;

    friend class MillingCadCanvasView;
};

// Opens the editor as a page over `from` with the stock's sizes in mm (the
// plate's width along X, height along Y, depth its thickness). A back
// request (Escape) runs the editor's unsaved-changes check. False when
// `from` has no navigator.
bool openMillingCadEditor(QWidget* from, const core::Services& services, double stockWidth,
                          double stockHeight, double stockDepth);
// The text of the entry that opens it.
QString millingCadEntryLabel(const core::Services& services);

}  // namespace dorvilex::milling_cad
