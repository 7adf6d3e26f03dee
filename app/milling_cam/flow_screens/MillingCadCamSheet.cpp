#include "app/milling_cam/flow_screens/MillingCadCamSheet.h"

#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/screens/LatheCadDialogs.h"
#include "app/lathe_cad/screens/LatheCadPrint.h"
#include "app/lathe_cad/screens/SketchSheetPdf.h"
#include "app/projects/files/SafeNames.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/pdf/DrawingSheet.h"
#include "app/ui/pdf/PdfPage.h"
#include "app/viewer/bridge/SketcherExports.h"

#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <utility>
#include <vector>

namespace dorvilex::milling_cam::screens {

namespace {

using lathe_cad::Cartiglio;
using Json = nlohmann::ordered_json;

// What the sheet gathers from the page before the title block is asked.
struct SheetJob {
    QPointer<QWidget> parent;
    const core::Services* services = nullptr;
    MillingSheetHost host;
    viewer::SheetImages images;
    std::vector<viewer::MachiningSection> sections;

    bool shown() const { return parent && (!host.stillShown || host.stillShown()); }
    void toast(const QString& text, core::MessageKind kind, int ms) const
    {
        ui::showTopToast(parent, text, std::nullopt, kind, core::Milliseconds(ms));
    }
};

ui::pdf::DrawingSheetRequest sheetRequest(const std::shared_ptr<SheetJob>& job, const Cartiglio& titleBlock)
{
    const core::Services& s = *job->services;
    const QByteArray logo = ui::pdf::loadPdfLogo(
        titleBlock.logoPath ? std::optional(QString::fromStdString(*titleBlock.logoPath)) : std::nullopt,
        s.folders.applicationSupport + QStringLiteral("/cartiglio"),
        ui::assetFile(QStringLiteral("assets/images/logo.png")));
    // A plate's sheet: its section beside the top view, no end views.
    viewer::SheetImages images = job->images;
    images.endViews.reset();
    auto request = lathe_cad::sketchSheetRequest(
        images, images.plate ? job->sections : std::vector<viewer::MachiningSection>{}, titleBlock,
        projects::drawingPdfFileName(sheetName(titleBlock, s)), s.scheduler.now().date(), logo);
    request.translate = s.translator;
    return request;
}

void writeSheet(const std::shared_ptr<SheetJob>& job, const Cartiglio& titleBlock, QString path)
{
    const core::Services& s = *job->services;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    s.breadcrumb(QStringLiteral("cad.print"));
    const auto request = sheetRequest(job, titleBlock);
    if (const auto error = lathe_cad::writeDrawingSheetFile(request, path, {})) {
        job->toast(*error, core::MessageKind::error, 4000);
        return;
    }
    job->toast(s.tr(QStringLiteral("lathe.cads_savedTo"), {{QStringLiteral("path"), path}}),
               core::MessageKind::success, 4000);
}

void askPath(const std::shared_ptr<SheetJob>& job, const Cartiglio& titleBlock)
{
    const core::Services& s = *job->services;
    const QString folder = cad::cadDrawingsFolder().value_or(s.folders.documents);
    auto* dialog
        = new QFileDialog(job->parent, s.tr(QStringLiteral("lathe.cads_saveDialogTitle")),
                          folder + QLatin1Char('/') + projects::drawingPdfFileName(sheetName(titleBlock, s)),
                          QStringLiteral("PDF (*.pdf)"));
    dialog->setObjectName(QStringLiteral("millingSheetSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [job, titleBlock](const QString& path) {
        if (job->shown() && !path.isEmpty())
            writeSheet(job, titleBlock, path);
    });
    dialog->open();
}

// The sheet on the printer the user picks in the system's print dialog.
void printSheet(const std::shared_ptr<SheetJob>& job, const Cartiglio& titleBlock)
{
    const core::Services& s = *job->services;
    const auto request = sheetRequest(job, titleBlock);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(request.fileName);
    printer.setPageLayout(ui::pdf::pdfPageLayout(request.paper, request.orientation, 10));
    const bool printed = job->host.askPrinter ? job->host.askPrinter(job->parent, printer) : [&] {
        QPrintDialog dialog(&printer, job->parent);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!printed || !job->shown())
        return;
    s.breadcrumb(QStringLiteral("cad.print"));
    if (const auto error = ui::pdf::paintDrawingSheet(request, printer))
        job->toast(*error, core::MessageKind::error, 4000);
}

void askTitleBlock(const std::shared_ptr<SheetJob>& job, const QString& notes)
{
    const Cartiglio start = sheetTitleBlock(job->host.titleBlock ? job->host.titleBlock() : Cartiglio{},
                                            job->images.scaleLabel, notes);
    lathe_cad::editSheetTitleBlock(job->parent, *job->services, start, false,
                                   [job](const Cartiglio& edited, bool share) {
                                       if (!job->shown())
                                           return;
                                       if (job->host.keepTitleBlock)
                                           job->host.keepTitleBlock(edited);
                                       if (share)
                                           askPath(job, edited);
                                       else
                                           printSheet(job, edited);
                                   });
}

}  // namespace

std::optional<Cartiglio> storedMillingTitleBlock(const core::PreferencesStore& preferences)
{
    const QString key = QString::fromLatin1(kMillingTitleBlockKey);
    std::optional<Json> json;
    if (const auto text = preferences.getString(key)) {
        const QByteArray bytes = text->toUtf8();
        Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (!parsed.is_discarded())
            json = std::move(parsed);
    }
    if (!json || !json->is_object())
        return std::nullopt;
    auto read = Cartiglio::fromJson(*json);
    if (!read)
        return std::nullopt;
    return read.value();
}

void storeMillingTitleBlock(core::PreferencesStore& preferences, const Cartiglio& titleBlock)
{
    preferences.setString(QString::fromLatin1(kMillingTitleBlockKey),
                          QString::fromStdString(titleBlock.toJson().dump()));
}

Cartiglio sheetTitleBlock(const Cartiglio& kept, const QString& scaleLabel, const QString& pageNotes)
{
    Cartiglio out = kept;
    out.scala = scaleLabel.toStdString();
    if (QString::fromStdString(kept.note).trimmed().isEmpty())
        out.note = pageNotes.toStdString();
    return out;
}

QString sheetName(const Cartiglio& titleBlock, const core::Services& services)
{
    const QString title = QString::fromStdString(titleBlock.titolo).trimmed();
    return title.isEmpty() ? services.tr(QStringLiteral("lathe.cadcam_menuDisegno")) : title;
}

void printMillingDrawingSheet(QWidget* parent, cad::CadCamViewer& viewer, const core::Services& services,
                              MillingSheetHost host)
{
    auto job = std::make_shared<SheetJob>();
    job->parent = parent;
    job->services = &services;
    job->host = std::move(host);
    viewer::SketcherQueries queries(viewer.scriptSender());
    queries.exportSheetImages([job, queries](std::optional<viewer::SheetImages> images) mutable {
        if (!job->shown())
            return;
        if (!images || images->printImage.isEmpty()) {
            job->toast(job->services->tr(QStringLiteral("fresa.cad_sheetEmpty")), core::MessageKind::warning,
                       2000);
            return;
        }
        job->images = std::move(*images);
        queries.machiningNotes([job, queries](QString notes) mutable {
            if (!job->shown())
                return;
            queries.machiningSections([job, notes](std::vector<viewer::MachiningSection> sections) {
                if (!job->shown())
                    return;
                job->sections = std::move(sections);
                askTitleBlock(job, notes);
            });
        });
    });
}

}  // namespace dorvilex::milling_cam::screens
