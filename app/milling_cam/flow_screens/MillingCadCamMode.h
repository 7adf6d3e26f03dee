#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/milling_cam/flow/SketchCamFlow.h"
#include "app/viewer/server/AssetBundle.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QToolButton;

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::viewer {
struct ViewerContext;
}
namespace dorvilex::cad {
class CadCamSketcher;
}
namespace dorvilex::milling {
class MillingState;
}
class QPrinter;

namespace dorvilex::milling_cam::screens {

// What the mill's workspace gives its CAD/CAM mode.
struct MillingCadCamHost {
    // The machine, while the workspace has one.
    std::function<milling::MillingState*()> state;
    std::function<bool()> stillShown;
    // Brand and control as the workspace was opened with them.
    std::function<std::pair<std::optional<std::string>, std::string>()> control;
    // The workspace's part of the hand-off: a running program stopped, the
    // program in the editor, the 3D view, the EDIT page, the program in the
    // model with its cuts cleared, loaded and the 3D page brought up to date.
    std::function<void(const std::string& program)> handOff;
};

// One example drawing the mode offers.
struct CadCamExample {
    QString id;
    QString assetPath;  // "assets/examples/cnccad/…"
    QString titleKey;
};

// The mode behind the milling workspace's view switch, with these examples.
void installMillingCadCamMode(std::vector<CadCamExample> examples);

// The mill's CAD/CAM mode: the sketch page in its milling mode with its
// palette and side panel, the example drawings and DXF files opened into
// it, the drawing sheet with its title block (kept between sheets), the
// plate thickness kept in step with the stock, and the program generation
// into the machine.
class MillingCadCamMode : public QWidget {
    Q_OBJECT
public:
    MillingCadCamMode(const core::Services& services, viewer::ViewerContext& viewerContext,
                      MillingCadCamHost host, const std::vector<CadCamExample>& examples,
                      QWidget* parent = nullptr);
    ~MillingCadCamMode() override;

    cad::CadCamSketcher* sketcher() const { return m_sketcher; }
    // The generate action of the side panel and the page.
    void generate();
    // One of the milling examples into the page; the stock takes its plate.
    void importExample(const QString& assetPath, const QString& titleKey);
    // The stock height changed: the page's plate follows.
    void syncPlateThickness();
    // The side panel's open button: a DXF file the user picks, read as a
    // job into the page, replacing the sketch; a file that cannot be read
    // or holds nothing to draw leaves the sketch as it was and says so.
    void importDxf();
    // The side panel's print button: the drawing sheet printed, or saved
    // as a PDF file where the user picks.
    void printSheet();
    const lathe_cad::Cartiglio& titleBlock() const { return m_titleBlock; }
    // The system's print dialog on the sheet's printer; true when the user
    // printed. Unset: the platform's own dialog.
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;

private:
    void onReady();
    void onReport(const cad::CadCamReport& report);
    void restoreTitleBlock();
    void keepTitleBlock(const lathe_cad::Cartiglio& titleBlock);
    void readDxfFile(const QString& path);
    bool stillShown() const;
    SketchCamPage pagePort();
    SketchCamMachine machinePort();

    const core::Services& m_services;
    MillingCadCamHost m_host;
    viewer::AssetBundle m_assets;
    cad::CadCamSketcher* m_sketcher = nullptr;
    QToolButton* m_examples = nullptr;
    cad::CadCamReport m_report;
    lathe_cad::Cartiglio m_titleBlock;
    std::optional<double> m_lastThicknessSent;
    std::shared_ptr<SketchCamFlow> m_flow;
    core::Subscription m_stateSub;
};

}  // namespace dorvilex::milling_cam::screens
