#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/core/services/Services.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {
class AppFeatures;
}

namespace dorvilex::cad {

class StepUploadClient;

// The STEP import as the application runs it: the remote switch and a new
// backend client for each import.
struct SketchStepImport {
    core::AppFeatures* features = nullptr;
    std::function<std::unique_ptr<StepUploadClient>()> makeClient;
};

// Given once by the application; sketch screens built before it, or without
// it, offer no STEP import.
void installSketchStepImport(SketchStepImport import);

class CadCamViewer;
// The page's PDF export as the application runs it (the drawing sheet lives
// above this library); sketch screens without it offer no PDF.
using SketchPdfExport
    = std::function<void(QWidget* screen, CadCamViewer& viewer, const core::Services& services)>;
void installSketchPdfExport(SketchPdfExport pdf);

class CadCamSketchScreen;
// The machine's generate action over the sketch (the side panel's button and
// the page's shortcut): the host reads the page's export from the screen's
// viewer and makes its programs. Without it the sketch offers none.
using SketchGenerate = std::function<void(CadCamSketchScreen& screen)>;

// The CAD-CAM sketch as a screen of its own, pushed over the machine that
// opened it: a back bar above the page, its palette and its side panel,
// with the application's dialogs, folders and toasts.
class CadCamSketchScreen : public QWidget {
    Q_OBJECT
public:
    CadCamSketchScreen(SketchHost host, const core::Services& services, viewer::ViewerContext& viewerContext,
                       QWidget* parent = nullptr, SketchGenerate generate = {});
    ~CadCamSketchScreen() override;
    CadCamSketcher* sketcher() const { return m_sketcher; }

    // The STEP import over this screen: a file to analyse, or none to pick
    // one; the accepted profile goes into the page.
    void importStep(std::optional<QString> path = std::nullopt);

    // The services the screen gives the sketch: the real dialogs and toasts.
    static CadCamServices applicationServices(const core::Services& services,
                                              viewer::ViewerContext& viewerContext, QWidget* owner);

private:
    void stepImportSwitched();

    const core::Services& m_services;
    CadCamSketcher* m_sketcher;
    core::AppFeatures* m_features = nullptr;
    std::uint64_t m_featuresListener = 0;
};

// Pushes the sketch over the screen `from` lies in; null without a navigator.
CadCamSketchScreen* openCadCamSketch(QWidget* from, SketchHost host, const core::Services& services,
                                     viewer::ViewerContext& viewerContext, SketchGenerate generate = {});

// The text of the entries that open the sketch from a machine's menu.
QString sketchEntryLabel(const core::Services& services);

}  // namespace dorvilex::cad
