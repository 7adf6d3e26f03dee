#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/pdf/PdfPage.h"

#include <QByteArray>
#include <QDate>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace dorvilex::ui::pdf {

// The title block's eighteen fields, in their order; `logoPath` is the only
// one not printed as text.
struct TitleBlockFields {
    QString titolo, numeroDis, progetto, disegnatoDa, scala, materiale, revisione, note;
    std::optional<QString> logoPath;
    QString azienda, cliente, numeroDisCliente, controllato, approvato, trattamento, tolleranze,
        descrizioneRevisione, zonaRevisione;
    // All eighteen values in field order (an absent logo path as empty).
    std::vector<QString> inOrder() const;
};

// The sheet's geometry, in points from the corner of the usable area, for
// any usable width W and height H.
struct DrawingSheetLayout {
    double W = 0;
    double H = 0;
    QRectF frame() const { return {12, 12, W - 24, H - 24}; }
    double titleBlockWidth() const { return std::min(frame().width() / 2, 380.0); }
    QRectF titleBlock() const;
    QRectF revisionTable() const;
    QRectF tolerancesStrip() const;
    QRectF notesBox() const;
    double sideWidth() const { return std::min(titleBlockWidth() * 0.66, 250.0); }
    QRectF drawingArea() const;
    QRectF sideColumn() const;
    QRectF view3dBox() const;
};

// A picture of the sheet with the pixels it has per millimetre of the part
// (0: no scale, always fitted to its box).
struct SheetPicture {
    QByteArray png;
    double pxPerMm = 0;
};

// Vector content of the drawing area. The painter's unit is one millimetre
// on paper, its origin the area's top-left corner and the area clipped;
// `progress` (0 … 1) answers false once the work should stop. Answers
// false when it stopped.
using SheetContent
    = std::function<bool(QPainter& painter, QSizeF areaMm, const std::function<bool(double)>& progress)>;

struct DrawingSheetRequest {
    PdfPaper paper = PdfPaper::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    TitleBlockFields titleBlock;
    QString fileName;
    QString scaleText;  // empty: the title block's scale
    double drawingScale = 1.0;  // paper mm per part mm
    SheetPicture main;  // used when there is no `content`
    SheetContent content;
    SheetPicture side;
    std::optional<QByteArray> secondSide;
    std::optional<QByteArray> view3d;
    QString firstLetter = QStringLiteral("A");
    QString secondLetter = QStringLiteral("B");
    QByteArray logo;  // PNG; see loadPdfLogo
    QDate date;  // from the injected clock
    QString language;  // the interface language; empty: pdfLanguageCode()
    // The sheet's own labels; unset: the global translation service.
    std::function<QString(const QString& key, const core::TrArgs& args)> translate;
};

// Paints the one-page sheet on `device` (a PDF writer or a printer), whose
// page layout it sets. `progress` as below.
std::optional<QString> paintDrawingSheet(const DrawingSheetRequest& request, QPagedPaintDevice& device,
                                         const std::function<bool(double)>& progress = {});
// Writes the one-page sheet as PDF into `out`. `progress` (0 … 1, may be
// empty) answers false to stop; an error text, or none when written.
std::optional<QString> writeDrawingSheet(const DrawingSheetRequest& request, QIODevice& out,
                                         const std::function<bool(double)>& progress = {});
// The same into memory; empty on failure.
QByteArray drawingSheetPdf(const DrawingSheetRequest& request);

// "Marco de Luca Rossi" → "M.D.L.R"; one word stays as it is.
QString drawerInitials(const QString& name);

// The text printed when the title block names no company.
QString defaultCompanyText();

}  // namespace dorvilex::ui::pdf
