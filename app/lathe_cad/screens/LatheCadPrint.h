#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/Cartiglio.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/ui/pdf/DrawingSheet.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace dorvilex::lathe_cad {

// The title block as the PDF kit prints it.
ui::pdf::TitleBlockFields pdfTitleBlock(const Cartiglio& cartiglio);

// The capture cut to the drawing: `bounds` in logical canvas pixels times
// `ratio`, each edge held inside the image; the whole capture when the cut
// would be empty or there are no bounds. PNG bytes, empty when encoding fails.
QByteArray cropCanvasImage(const QImage& capture, const std::optional<LatheDrawing::Box>& bounds,
                           double ratio);

// What the lathe drawing gives the common sheet: A4 landscape, the cut
// canvas as the main picture (fitted), the end view from the raw and bore
// diameters, the logo only from the folder of logos the user picked.
struct LatheSheetInput {
    Cartiglio titleBlock;
    QString title;
    QByteArray drawingPng;
    double rawDiameter = 50.0;
    std::optional<double> boreDiameter;
    QDate date;
    QString pickedLogoFolder;
    QString defaultLogoPath;
};
ui::pdf::DrawingSheetRequest latheDrawingSheet(const LatheSheetInput& input);

// The sheet written to `path` in one step (a failure leaves any old file as
// it was); an error text, or none. `progress` as the kit's.
std::optional<QString> writeDrawingSheetFile(const ui::pdf::DrawingSheetRequest& request, const QString& path,
                                             const std::function<bool(double)>& progress);

}  // namespace dorvilex::lathe_cad
