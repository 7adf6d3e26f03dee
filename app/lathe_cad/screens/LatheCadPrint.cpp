#include "app/lathe_cad/screens/LatheCadPrint.h"

#include "app/projects/files/SafeNames.h"
#include "app/ui/pdf/SheetViews.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cad {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ui::pdf::TitleBlockFields pdfTitleBlock(const Cartiglio& c)
{
    ui::pdf::TitleBlockFields t;
    t.titolo = qs(c.titolo);
    t.numeroDis = qs(c.numeroDis);
    t.progetto = qs(c.progetto);
    t.disegnatoDa = qs(c.disegnatoDa);
    t.scala = qs(c.scala);
    t.materiale = qs(c.materiale);
    t.revisione = qs(c.revisione);
    t.note = qs(c.note);
    if (c.logoPath)
        t.logoPath = qs(*c.logoPath);
    t.azienda = qs(c.azienda);
    t.cliente = qs(c.cliente);
    t.numeroDisCliente = qs(c.numeroDisCliente);
    t.controllato = qs(c.controllato);
    t.approvato = qs(c.approvato);
    t.trattamento = qs(c.trattamento);
    t.tolleranze = qs(c.tolleranze);
    t.descrizioneRevisione = qs(c.descrizioneRevisione);
    t.zonaRevisione = qs(c.zonaRevisione);
    return t;
}

QByteArray cropCanvasImage(const QImage& capture, const std::optional<LatheDrawing::Box>& bounds,
                           double ratio)
{
    QImage image = capture;
    if (bounds) {
        const double w = capture.width(), h = capture.height();
        const double left = std::clamp(bounds->left * ratio, 0.0, w);
        const double right = std::clamp(bounds->right * ratio, 0.0, w);
        const double top = std::clamp(bounds->top * ratio, 0.0, h);
        const double bottom = std::clamp(bounds->bottom * ratio, 0.0, h);
        const int cw = int(right - left), ch = int(bottom - top);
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
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace dorvilex::lathe_cad
