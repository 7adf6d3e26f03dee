/*
 * Takes a lathe drawing to a PDF sheet in separate steps: the canvas capture is cut to the drawing
 * and encoded as PNG, the PNG bytes and the title block are gathered into a sheet request, and the
 * request is written to a file. The steps share no state, so the caller carries the result of one
 * into the next, the picture through LatheSheetInput. Failure comes back as a value: empty bytes
 * from the cut, an error text from the writing.
 */
#include "app/lathe_cad/screens/LatheCadPrint.h"

#include "app/projects/files/SafeNames.h"
#include "app/ui/pdf/SheetViews.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dorvilex::lathe_cad {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ui::pdf::TitleBlockFields pdfTitleBlock(const Cartiglio& c)
{
    using Sheet = ui::pdf::TitleBlockFields;
    using Text = std::string Cartiglio::*;
    // Each text and the sheet's field it prints in.
    static constexpr std::pair<Text, QString Sheet::*> kFields[] = {
        {&Cartiglio::titolo, &Sheet::titolo},
        {&Cartiglio::numeroDis, &Sheet::numeroDis},
        {&Cartiglio::progetto, &Sheet::progetto},
        {&Cartiglio::disegnatoDa, &Sheet::disegnatoDa},
        {&Cartiglio::scala, &Sheet::scala},
        {&Cartiglio::materiale, &Sheet::materiale},
        {&Cartiglio::revisione, &Sheet::revisione},
        {&Cartiglio::note, &Sheet::note},
        {&Cartiglio::azienda, &Sheet::azienda},
        {&Cartiglio::cliente, &Sheet::cliente},
        {&Cartiglio::numeroDisCliente, &Sheet::numeroDisCliente},
        {&Cartiglio::controllato, &Sheet::controllato},
        {&Cartiglio::approvato, &Sheet::approvato},
        {&Cartiglio::trattamento, &Sheet::trattamento},
        {&Cartiglio::tolleranze, &Sheet::tolleranze},
        {&Cartiglio::descrizioneRevisione, &Sheet::descrizioneRevisione},
        {&Cartiglio::zonaRevisione, &Sheet::zonaRevisione},
    };
    Sheet t;
    for (const auto& [text, field] : kFields)
        t.*field = qs(c.*text);
    if (c.logoPath)
        t.logoPath = qs(*c.logoPath);
    return t;
}

QByteArray cropCanvasImage(const QImage& capture, const std::optional<LatheDrawing::Box>& bounds,
                           double ratio)
{
    QImage image = capture;
    if (bounds) {
        const double w = capture.width(), h = capture.height();
        // Clamping handles a drawing that runs past the capture: at ratio 2, bounds from 100 to
        // 500 on an 800 pixel wide image become 200 to 800, not 1000.
        const double left = std::clamp(bounds->left * ratio, 0.0, w);
        const double right = std::clamp(bounds->right * ratio, 0.0, w);
        const double top = std::clamp(bounds->top * ratio, 0.0, h);
        const double bottom = std::clamp(bounds->bottom * ratio, 0.0, h);
        const int cw = int(right - left), ch = int(bottom - top);
        // Bounds wholly outside the image clamp to one edge and give zero, and a sliver under one
        // pixel truncates to zero; both keep the full capture.
        if (cw > 0 && ch > 0)
            image = capture.copy(int(left), int(top), cw, ch);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

ui::pdf::DrawingSheetRequest latheDrawingSheet(const LatheSheetInput& in)
{
    ui::pdf::DrawingSheetRequest r;
    r.titleBlock = pdfTitleBlock(in.titleBlock);
    r.fileName = projects::drawingPdfFileName(in.title);
    r.scaleText = qs(in.titleBlock.scala);
    r.main = {in.drawingPng, 0};
    r.side = ui::pdf::renderEndView({}, {}, in.rawDiameter, false, in.boreDiameter);
    r.date = in.date;
    // Reads the logo path from the request, so the title block must be filled in before this.
    r.logo = ui::pdf::loadPdfLogo(r.titleBlock.logoPath, in.pickedLogoFolder, in.defaultLogoPath);
    return r;
}

std::optional<QString> writeDrawingSheetFile(const ui::pdf::DrawingSheetRequest& request, const QString& path,
                                             const std::function<bool(double)>& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (auto error = ui::pdf::writeDrawingSheet(request, file, progress)) {
        // Until commit() the bytes sit in a temporary file, which this throws away.
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace dorvilex::lathe_cad
