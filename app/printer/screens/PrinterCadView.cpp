#include "app/printer/screens/PrinterCadView.h"

#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/services/Services.h"
#include "app/printer/cad/SketchExtrusion.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::printer {

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json> decodeExport(const viewer::ScriptValue& answer)
{
    if (!answer || answer->typeId() != QMetaType::QString)
        return std::nullopt;
    const QByteArray text = answer->toString().toUtf8();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

}  // namespace

PrinterCadView::PrinterCadView(const core::Services& services, viewer::ViewerContext& viewerContext,
                               PrinterCadHost host, QWidget* parent)
    : QWidget(parent), m_services(services), m_host(std::move(host))
{
    setObjectName(QStringLiteral("printerCadView"));
    QPointer<PrinterCadView> self = this;
    cad::CadCamViewerOwner owner;
    owner.onReady = [self](cad::CadCamViewer& v) {
        if (self && self->m_host.plateThickness)
            v.callPage("setPlateThickness", Json::array({self->m_host.plateThickness(), false}));
    };
    owner.onEntities = [self](const Json&) {
        if (self)
            self->onEntities();
    };
    // The page's own "generate" shortcut extrudes as the panel's button does.
    owner.onGcode = [self] {
        if (self)
            self->extrudeFromDrawing();
    };
    m_sketcher = new cad::CadCamSketcher(
        cad::SketchHost::printer, cad::CadCamSketchScreen::applicationServices(services, viewerContext, this),
        std::move(owner), this, {}, [self] {
            if (self)
                self->extrudeFromDrawing();
        });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_sketcher);
    // The panel's buttons say what they do here: extrude into a print, and
    // open a DXF drawing to extrude.
    if (auto* extrude = m_sketcher->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"))) {
        extrude->setText(m_services.tr(QStringLiteral("stampante.extrude_title")));
        extrude->setVisible(false);
    }
    if (auto* open = m_sketcher->findChild<QPushButton*>(QStringLiteral("cadCamOpen"))) {
        open->setText(m_services.tr(QStringLiteral("stampante.extrude_importDxf")));
        disconnect(open, &QPushButton::clicked, nullptr, nullptr);
        connect(open, &QPushButton::clicked, this, [this] { importDxfForExtrude(); });
    }
}

void PrinterCadView::onEntities()
{
    const cad::CadCamReport& report = m_sketcher->report();
    if (report.plateThickness && *report.plateThickness > 0 && m_host.onPlateThickness)
        m_host.onPlateThickness(*report.plateThickness);
    // Extrude is offered only while the sketch holds something.
    if (auto* extrude = m_sketcher->findChild<QPushButton*>(QStringLiteral("cadCamGenerate")))
        extrude->setVisible(!report.entities.empty());
}

void PrinterCadView::extrudeFromDrawing()
{
    QPointer<PrinterCadView> self = this;
    m_sketcher->viewer()->runJs(
        QStringLiteral("window.exportForPrint ? JSON.stringify(window.exportForPrint()) : \"null\""),
        [self](viewer::ScriptValue answer) {
            if (!self)
                return;
            const std::optional<Json> exported = decodeExport(answer);
            self->m_services.breadcrumb(QStringLiteral("extrude.sketch"));
            const double height = self->m_host.plateThickness ? self->m_host.plateThickness() : 0.0;
            ExtrudeResult request = validateExtrudeRequest(
                exported, self->m_services.tr(QStringLiteral("stampante.extrude_defaultName")).toStdString(),
                height);
            if (!request.mesh) {
                if (self->m_host.showSnack)
                    self->m_host.showSnack(self->m_services.tr(QString::fromStdString(*request.errorKey)));
                return;
            }
            if (request.blindHoles > 0 && self->m_host.showSnack)
                self->m_host.showSnack(self->m_services.tr(QStringLiteral("stampante.extrude_blindHoles"),
                                                           {{QStringLiteral("n"), request.blindHoles}}));
            if (self->m_host.slice)
                self->m_host.slice(std::move(*request.mesh), QString::fromStdString(request.name));
        });
}

void PrinterCadView::importDxfForExtrude(std::optional<QString> path)
{
    QPointer<PrinterCadView> self = this;
    if (!path)
        path = m_host.pickDxf ? m_host.pickDxf(this)
                              : QFileDialog::getOpenFileName(
                                  this, m_services.tr(QStringLiteral("stampante.extrude_importDxf")),
                                  QString(), QStringLiteral("DXF (*.dxf)"));
    if (!self || path->isEmpty())
        return;
    // A large drawing reads as the sketch page's job, with its bar and
    // Cancel; a Cancel leaves the sketch as it was. The reader finds the
    // file's code page itself, so accented texts come out right either way.
    m_sketcher->viewer()->readDxf(*path, [self](std::optional<Json> doc) {
        if (!self)
            return;
        if (!doc) {
            if (self->m_host.showSnack)
                self->m_host.showSnack(self->m_services.tr(QStringLiteral("stampante.extrude_noDrawing")));
            return;
        }
        self->importEntities((*doc)["entities"]);
    });
}

void PrinterCadView::importEntities(const Json& entities, std::function<void(int)> done)
{
    // Through the page's own call form: the records JSON-encoded, a page
    // without the function answering nothing.
    const Json args = Json::array({entities, Json{{"replace", true}, {"center", true}}});
    m_sketcher->viewer()->callPage("importEntities", args,
                                   [done = std::move(done)](viewer::ScriptValue answer) {
                                       if (!done)
                                           return;
                                       bool ok = false;
                                       const double n = answer ? answer->toDouble(&ok) : 0.0;
                                       done(ok ? static_cast<int>(n) : 0);
                                   });
}

}  // namespace dorvilex::printer
