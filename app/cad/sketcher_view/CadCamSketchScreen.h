#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/core/services/Services.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QWidget>

namespace dorvilex::cad {

// The CAD-CAM sketch as a screen of its own, pushed over the machine that
// opened it: a back bar above the page, its palette and its side panel,
// with the application's dialogs, folders and toasts.
class CadCamSketchScreen : public QWidget {
    Q_OBJECT
public:
    CadCamSketchScreen(SketchHost host, const core::Services& services, viewer::ViewerContext& viewerContext,
                       QWidget* parent = nullptr);
    CadCamSketcher* sketcher() const { return m_sketcher; }

    // The services the screen gives the sketch: the real dialogs and toasts.
    static CadCamServices applicationServices(const core::Services& services,
                                              viewer::ViewerContext& viewerContext, QWidget* owner);

private:
    CadCamSketcher* m_sketcher;
};

// Pushes the sketch over the screen `from` lies in; false without a navigator.
bool openCadCamSketch(QWidget* from, SketchHost host, const core::Services& services,
                      viewer::ViewerContext& viewerContext);

// The text of the entries that open the sketch from a machine's menu.
QString sketchEntryLabel(const core::Services& services);

}  // namespace dorvilex::cad
