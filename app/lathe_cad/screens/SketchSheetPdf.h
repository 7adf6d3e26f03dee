#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/ui/pdf/DrawingSheet.h"
#include "app/viewer/bridge/SketcherExports.h"

#include <QDate>
#include <QString>

#include <vector>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::cad {
class CadCamViewer;
}

namespace dorvilex::lathe_cad {

// The common drawing sheet from what the sketch page exported: the main
// picture at the page's scale, the end views (front, and rear mirrored
// unless they are the same) or, for a plate, its section, the 3D picture
// and the title block with the page's scale label.
ui::pdf::DrawingSheetRequest sketchSheetRequest(const viewer::SheetImages& images,
                                                const std::vector<viewer::MachiningSection>& sections,
                                                const Cartiglio& titleBlock, const QString& fileName,
                                                const QDate& date, const QByteArray& logo);

// The page's PDF export: the pictures from the page (none: the toast asking
// for a profile first), the title block the user confirms (kept under
// "cadcam_desktop_cartiglio_v1"), then the sheet saved where the user picks.
void saveSketchSheetPdf(QWidget* parent, cad::CadCamViewer& viewer, const core::Services& services);

}  // namespace dorvilex::lathe_cad
