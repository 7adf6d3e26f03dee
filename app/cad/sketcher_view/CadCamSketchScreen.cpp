/*
 * Puts the sketcher on a screen of its own under a back bar and supplies the application's side:
 * toasts, file dialogs, the format chooser and the optional STEP, PDF and generate actions. The
 * STEP and PDF hooks sit in two process-wide slots, which the constructor reads to decide what
 * this screen offers. It fills the viewer's callbacks first and then moves them into the sketcher.
 * An imported profile goes from importStepFile to the viewer's importDocument, and a toast follows
 * once the page has taken it.
 */
#include "app/cad/sketcher_view/CadCamSketchScreen.h"

#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamSidePanel.h"
#include "app/cad/step/StepUploadClient.h"
#include "app/cad/step_screens/StepImportDialogs.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::cad {

namespace {

SketchStepImport& stepImport()
{
    static SketchStepImport import;
    return import;
}

SketchPdfExport& pdfExport()
{
    static SketchPdfExport pdf;
    return pdf;
}

// The export chooser: one row per format; closing it gives nothing.
std::optional<SaveFormat> chooseFormat(QWidget* owner, const core::Services& services, bool withPdf)
{
    // exec() blocks until the dialog closes, so the click handlers may refer to the locals dialog
    // and chosen. Closing without a click leaves chosen unset.
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("cadCamFormatChooser"));
    dialog.setWindowTitle(services.tr(QStringLiteral("lathe.cads_chooseFormat")));
    auto* column = new QVBoxLayout(&dialog);
    std::optional<SaveFormat> chosen;
    auto row = [&](SaveFormat f, const char* label, const char* sub, const char* name) {
        auto* b = new QPushButton(services.tr(QString::fromLatin1(label)) + QLatin1Char('\n')
                                      + services.tr(QString::fromLatin1(sub)),
                                  &dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
        QObject::connect(b, &QPushButton::clicked, &dialog, [&, f] {
            chosen = f;
            dialog.accept();
        });
        column->addWidget(b);
    };
    if (withPdf)
        row(SaveFormat::pdf, "lathe.cads_fmtPdf", "lathe.cads_fmtPdfSub", "formatPdf");
    row(SaveFormat::dxf, "lathe.cads_fmtDxf", "lathe.cads_fmtDxfSub", "formatDxf");
    row(SaveFormat::project, "lathe.cads_fmtJson", "lathe.cads_fmtJsonSub", "formatJson");
    dialog.exec();
    return chosen;
}

// Joins extensions given without their dot into one filter: "dxf" and "json" give "*.dxf *.json",
// and an empty list gives an empty string.
QString filters(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& e : extensions)
        patterns << QStringLiteral("*.") + e;
    return patterns.join(QLatin1Char(' '));
}

}  // namespace

void installSketchStepImport(SketchStepImport import) { stepImport() = std::move(import); }

void installSketchPdfExport(SketchPdfExport pdf) { pdfExport() = std::move(pdf); }

CadCamServices CadCamSketchScreen::applicationServices(const core::Services& services,
                                                       viewer::ViewerContext& viewerContext, QWidget* owner)
{
    // The callbacks hold the owner through a QPointer: once it is gone, a toast is dropped and a
    // file dialog opens without a parent. services and viewerContext are held by reference or
    // pointer and must outlive the returned value.
    QPointer<QWidget> guard(owner);
    return CadCamServices{
        services.scheduler,
        viewerContext.assets,
        services.preferences,
        [&services](const QString& key) { return services.tr(key); },
        [&services](const QString& action) { services.breadcrumb(action); },
        [guard](const QString& text, core::MessageKind kind, int ms) {
            // A duration of zero or less becomes 2000 ms, while 3500 stays 3500.
            if (guard)
                ui::showTopToast(guard, text, std::nullopt, kind, core::Milliseconds(ms > 0 ? ms : 2000));
        },
        [guard](const QString& title, const QStringList& extensions, const QString& folder) {
            return QFileDialog::getOpenFileName(guard, title, folder, filters(extensions));
        },
        [guard](const QString& title, const QStringList& extensions, const QString& name,
                const QString& folder) {
            // Folder and suggested name make the start path: "/jobs" and "a.dxf" give
            // "/jobs/a.dxf". Without a folder the bare name is passed, with no leading slash.
            return QFileDialog::getSaveFileName(guard, title,
                                                folder.isEmpty() ? name : folder + QLatin1Char('/') + name,
                                                filters(extensions));
        },
        [guard, &services](bool withPdf) { return chooseFormat(guard, services, withPdf); },
        [] { return cadDrawingsFolder(); },
        &viewerContext.spaceMouse,
        &viewerContext.spaceMouseSettings,
    };
}

CadCamSketchScreen::CadCamSketchScreen(SketchHost host, const core::Services& services,
                                       viewer::ViewerContext& viewerContext, QWidget* parent,
                                       SketchGenerate generate)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("cadCamSketchScreen"));
    // A QWidget subclass paints its style sheet background only with this attribute; without it
    // the ground set below would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cadCamSketchBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    auto* back = new QPushButton(QStringLiteral("\u2190"), bar);
    back->setObjectName(QStringLiteral("cadCamSketchBack"));
    back->setFlat(true);
    back->setAccessibleName(services.tr(QStringLiteral("common.back")));
    connect(back, &QPushButton::clicked, this, [this] {
        // The navigator is looked up at the click, because openCadCamSketch builds the screen
        // without a parent and pushes it afterwards. Outside a navigator the button does nothing.
        if (ui::Navigator* nav = ui::Navigator::rootOf(this))
            nav->maybePop();
    });
    row->addWidget(back);
    auto* title = new QLabel(sketchEntryLabel(services), bar);
    row->addWidget(title);
    // The screen's ground and its bar follow the application's theme, as the page does.
    const auto ground = [this, back, title] {
        const SketchGround g = sketchGround(ui::isDarkView(this));
        setStyleSheet(QStringLiteral("#cadCamSketchScreen { background: %1; }").arg(g.ground));
        back->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; padding: 2px 10px;").arg(g.ink));
        title->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;").arg(g.ink));
    };
    ground();
    new ui::ThemeFollower(this, ground);
    row->addStretch(1);
    column->addWidget(bar);
    CadCamViewerOwner owner;
    // The page's PDF export, when the application gave one: the chooser
    // offers PDF only then.
    if (pdfExport())
        owner.onPrintPdf = [this] {
            // The slot is read again when printing, since it is shared and may have been replaced
            // or emptied after this screen was built.
            if (m_sketcher && m_sketcher->viewer() && pdfExport())
                pdfExport()(this, *m_sketcher->viewer(), m_services);
        };
    if (host == SketchHost::lathe)
        // An A4 sheet across, the lathe drawings' sheet.
        owner.onReady = [](CadCamViewer& v) {
            // Width before height in millimetres, so 297 by 210 lays the sheet landscape.
            v.callPage("setSheetBox", nlohmann::ordered_json::array({297, 210}));
        };
    // STEP models give lathe profiles: only the lathe's sketch imports them.
    const bool withStep = host == SketchHost::lathe && stepImport().features && stepImport().makeClient;
    std::function<void()> onImportStep;
    if (withStep)
        onImportStep = [this] { importStep(); };
    std::function<void()> onGenerate;
    if (generate) {
        // The handler keeps its own copy of generate and passes this screen, from which the host
        // reaches the viewer. One action serves both the page through onGcode and the panel's
        // button, so it is copied into owner before either is moved into the sketcher.
        onGenerate = [this, generate] { generate(*this); };
        owner.onGcode = onGenerate;
    }
    m_sketcher = new CadCamSketcher(host, applicationServices(services, viewerContext, this),
                                    std::move(owner), this, std::move(onImportStep), std::move(onGenerate));
    column->addWidget(m_sketcher, 1);
    if (withStep) {
        // Wired after the sketcher exists, because stepImportSwitched reaches its panel through
        // m_sketcher. The direct call applies the switch's present state; the listener follows
        // later changes.
        m_features = stepImport().features;
        m_featuresListener = m_features->addListener([this] { stepImportSwitched(); });
        stepImportSwitched();
    }
}

CadCamSketchScreen::~CadCamSketchScreen()
{
    // The listener captures this, so it must be removed before the screen goes. m_features is null
    // unless the constructor registered one, and the features object has to outlive the screen.
    if (m_features)
        m_features->removeListener(m_featuresListener);
}

void CadCamSketchScreen::stepImportSwitched()
{
    m_sketcher->sidePanel()->setStepImportShown(m_features->stepImport());
}

void CadCamSketchScreen::importStep(std::optional<QString> path)
{
    const SketchStepImport& step = stepImport();
    if (!step.features || !step.makeClient)
        return;
    const core::Services& services = m_services;
    StepImportServices flow{services.scheduler, &services.preferences, step.features->stepImport(),
                            [&services](const QString& action) { services.breadcrumb(action); },
                            step.makeClient};
    QPointer<CadCamSketchScreen> guard(this);
    importStepFile(
        this, std::move(flow),
        [guard](nlohmann::ordered_json document, QString name) {
            // The screen may be closed while the import runs; the document is then dropped. The
            // guard is tested again below, because the page answers importDocument through a
            // callback of its own.
            if (!guard)
                return;
            guard->m_sketcher->viewer()->importDocument(document, name, [guard, name](bool taken) {
                // The toast only for a profile the page really holds.
                if (!taken || !guard)
                    return;
                ui::showTopToast(guard,
                                 guard->m_services.tr(QStringLiteral("lathe.step_importedToast"),
                                                      {{QStringLiteral("name"), name}}),
                                 std::nullopt, core::MessageKind::success, core::Milliseconds(3000));
            });
        },
        std::move(path));
}

CadCamSketchScreen* openCadCamSketch(QWidget* from, SketchHost host, const core::Services& services,
                                     viewer::ViewerContext& viewerContext, SketchGenerate generate)
{
    // Checked before the screen is built, so that no parentless screen is left over when there is
    // nothing to push it on.
    ui::Navigator* nav = ui::Navigator::rootOf(from);
    if (!nav)
        return nullptr;
    auto* screen = new CadCamSketchScreen(host, services, viewerContext, nullptr, std::move(generate));
    nav->push(screen, QStringLiteral("cadcam_sketch"));
    return screen;
}

QString sketchEntryLabel(const core::Services& services)
{
    return services.tr(QStringLiteral("lathe.cadt_sketchOpen"));
}

}  // namespace dorvilex::cad
