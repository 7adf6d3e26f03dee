#include "app/lathe_cad/screens/SketchSheetPdf.h"

#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/screens/LatheCadDialogs.h"
#include "app/lathe_cad/screens/LatheCadPrint.h"
#include "app/projects/files/SafeNames.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/pdf/SheetViews.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

namespace dorvilex::lathe_cad {
namespace {

const QString kTitleBlockKey = QStringLiteral("cadcam_desktop_cartiglio_v1");

std::vector<ui::pdf::MachiningSection> sectionsOf(const std::vector<viewer::MachiningSection>& given)
{
    std::vector<ui::pdf::MachiningSection> out;
    for (const auto& s : given) {
        ui::pdf::MachiningSection m{s.x0, s.x1, s.depth, s.through, s.global, {}};
        for (const auto& i : s.islands)
            m.islands.push_back({i.x0, i.x1, i.round});
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

ui::pdf::DrawingSheetRequest sketchSheetRequest(const viewer::SheetImages& images,
                                                const std::vector<viewer::MachiningSection>& sections,
                                                const Cartiglio& titleBlock, const QString& fileName,
                                                const QDate& date, const QByteArray& logo)
{
    ui::pdf::DrawingSheetRequest r;
    r.titleBlock = pdfTitleBlock(titleBlock);
    r.fileName = fileName;
    r.scaleText = images.scaleLabel;
    r.drawingScale = images.scale;
    r.main = {images.printImage, images.pxPerMm};
    if (images.image3d)
        r.view3d = *images.image3d;
    r.date = date;
    r.logo = logo;
    const auto views = images.endViews ? ui::pdf::DrawingViewSet::fromJson(*images.endViews) : std::nullopt;
    if (images.plate) {
        r.side = ui::pdf::renderPlateSection(sectionsOf(sections), images.dimFontMm, images.plate->x0,
                                             images.scale, images.plate->thickness, images.plate->width);
    } else {
        r.side = ui::pdf::renderEndView(views ? views->front : std::vector<ui::pdf::EndViewCircle>{},
                                        views ? views->radialHoles : std::vector<ui::pdf::RadialHole>{},
                                        images.maxDiameter);
    }
    if (views && !views->same)
        r.secondSide = ui::pdf::renderEndView(views->rear, views->radialHoles, images.maxDiameter, true).png;
    if (views) {
        r.firstLetter = views->letters[0];
        r.secondLetter = views->letters[1];
    }
    return r;
}

void saveSketchSheetPdf(QWidget* parent, cad::CadCamViewer& viewer, const core::Services& services)
{
    QPointer<QWidget> guard(parent);
    viewer::SketcherQueries queries(viewer.scriptSender());
    queries.exportSheetImages([guard, queries, &services](std::optional<viewer::SheetImages> images) mutable {
        if (!guard)
            return;
        if (!images) {
            ui::showTopToast(guard, services.tr(QStringLiteral("lathe.ls_drawProfileFirst")), std::nullopt,
                             core::MessageKind::info, core::Milliseconds(2000));
            return;
        }
        auto withSections = [guard, &services,
                             images = *images](std::vector<viewer::MachiningSection> sections) {
            if (!guard)
                return;
            Cartiglio stored;
            if (const auto json = services.preferences.getJson(kTitleBlockKey))
                if (auto read = Cartiglio::fromJson(*json))
                    stored = read.value();
            stored.scala = images.scaleLabel.toStdString();
            lathe_cad::editSheetTitleBlock(
                guard, services, stored, true,
                [guard, &services, images, sections](const Cartiglio& edited, bool) {
                    if (!guard)
                        return;
                    services.preferences.setJson(kTitleBlockKey, edited.toJson());
                    const QString name = projects::drawingPdfFileName(QString::fromStdString(edited.titolo));
                    const QString folder = cad::cadDrawingsFolder().value_or(services.folders.documents);
                    QString path = QFileDialog::getSaveFileName(
                        guard, services.tr(QStringLiteral("lathe.cads_saveDialogTitle")),
                        folder + QLatin1Char('/') + name, QStringLiteral("PDF (*.pdf)"));
                    if (!guard || path.isEmpty())
                        return;
                    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                        path += QStringLiteral(".pdf");
                    const QByteArray logo = ui::pdf::loadPdfLogo(
                        edited.logoPath ? std::optional(QString::fromStdString(*edited.logoPath))
                                        : std::nullopt,
                        services.folders.applicationSupport + QStringLiteral("/cartiglio"),
                        ui::assetFile(QStringLiteral("assets/images/logo.png")));
                    auto request = sketchSheetRequest(images, sections, edited, name,
                                                      services.scheduler.now().date(), logo);
                    request.translate = services.translator;
                    if (const auto error = writeDrawingSheetFile(request, path, {})) {
                        ui::showTopToast(guard, *error, std::nullopt, core::MessageKind::error,
                                         core::Milliseconds(4000));
                        return;
                    }
                    ui::showTopToast(
                        guard,
                        services.tr(QStringLiteral("lathe.cads_savedTo"), {{QStringLiteral("path"), path}}),
                        std::nullopt, core::MessageKind::success, core::Milliseconds(4000));
                });
        };
        if (images->plate)
            queries.machiningSections(std::move(withSections));
        else
            withSections({});
    });
}

}  // namespace dorvilex::lathe_cad
