#include "app/milling_cam/flow_screens/MillingCadCamMode.h"

#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/services/Services.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStateParts.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/workspace/MachineIdentity.h"
#include "app/milling/workspace/MillingWorkspace.h"
#include "app/milling_cam/flow/CamFlowText.h"
#include "app/milling_cam/flow_screens/CamGenerateDialog.h"
#include "app/milling_cam/flow_screens/MillingCadCamSheet.h"
#include "app/milling_cam/flow_screens/MillingCamPost.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/bridge/SketcherExports.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace dorvilex::milling_cam::screens {

namespace {

using Json = nlohmann::ordered_json;
using milling::MillingState;
using milling::MillingToolType;

constexpr double kThicknessStep = 0.01;

CamToolKind kindOf(MillingToolType type)
{
    switch (type) {
    case MillingToolType::endMill:
        return CamToolKind::endMill;
    case MillingToolType::ballEndMill:
        return CamToolKind::ballEndMill;
    case MillingToolType::faceMill:
        return CamToolKind::faceMill;
    case MillingToolType::chamferMill:
        return CamToolKind::chamferMill;
    case MillingToolType::tap:
        return CamToolKind::tap;
    default:
        return CamToolKind::other;
    }
}

milling::MillingWorkZero machineZero(CamWorkZero zero)
{
    switch (zero) {
    case CamWorkZero::backRight:
        return milling::MillingWorkZero::backRight;
    case CamWorkZero::center:
        return milling::MillingWorkZero::center;
    case CamWorkZero::frontLeft:
        break;
    }
    return milling::MillingWorkZero::frontLeft;
}

std::string plainNumber(double v)
{
    // The page reads a plain JavaScript number.
    return QString::number(v, 'g', 12).toStdString();
}

}  // namespace

MillingCadCamMode::MillingCadCamMode(const core::Services& services, viewer::ViewerContext& viewerContext,
                                     MillingCadCamHost host, const std::vector<CadCamExample>& examples,
                                     QWidget* parent)
    : QWidget(parent), m_services(services), m_host(std::move(host)), m_assets(viewerContext.assets)
{
    setObjectName(QStringLiteral("millingCadCamMode"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("millingCadCamBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    m_examples = new QToolButton(bar);
    m_examples->setObjectName(QStringLiteral("millingCadCamExamples"));
    m_examples->setText(services.tr(QStringLiteral("fresa.cad_examples")));
    m_examples->setPopupMode(QToolButton::InstantPopup);
    m_examples->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The theme's framed look, with room for the menu's arrow beside the label.
    m_examples->setProperty("outlined", true);
    auto* menu = new QMenu(m_examples);
    for (const CadCamExample& e : examples) {
        QAction* a = menu->addAction(services.tr(e.titleKey));
        a->setObjectName(QStringLiteral("millingExample_") + e.id);
        connect(a, &QAction::triggered, this,
                [this, path = e.assetPath, title = e.titleKey] { importExample(path, title); });
    }
    m_examples->setVisible(!examples.empty());
    m_examples->setMenu(menu);
    row->addWidget(m_examples);
    row->addStretch(1);
    column->addWidget(bar);

    cad::CadCamViewerOwner owner;
    owner.onReady = [this](cad::CadCamViewer&) { onReady(); };
    owner.onEntities = [this](const Json&) {
        if (m_sketcher)
            onReport(m_sketcher->report());
    };
    owner.onGcode = [this] { generate(); };
    // The page saves its document with the mode's title block, and a
    // document opened into it brings its own.
    owner.titleBlockProvider = [this]() -> std::optional<Json> { return m_titleBlock.toJson(); };
    owner.onTitleBlock = [this](const Json& map) {
        if (auto read = lathe_cad::Cartiglio::fromJson(map))
            keepTitleBlock(read.value());
    };
    m_sketcher = new cad::CadCamSketcher(
        cad::SketchHost::milling, cad::CadCamSketchScreen::applicationServices(services, viewerContext, this),
        std::move(owner), this, {}, [this] { generate(); }, [this] { printSheet(); });
    column->addWidget(m_sketcher, 1);
    // The panel's open button reads a DXF drawing here.
    if (auto* open = m_sketcher->findChild<QPushButton*>(QStringLiteral("cadCamOpen"))) {
        open->setToolTip(services.tr(QStringLiteral("lathe.wz_pickDxf")));
        disconnect(open, &QPushButton::clicked, nullptr, nullptr);
        connect(open, &QPushButton::clicked, this, [this] { importDxf(); });
    }
    restoreTitleBlock();
    if (MillingState* state = m_host.state ? m_host.state() : nullptr)
        m_stateSub = core::Subscription(*state, [this] { syncPlateThickness(); });
}

MillingCadCamMode::~MillingCadCamMode() = default;

void MillingCadCamMode::onReady()
{
    restoreTitleBlock();
    MillingState* state = m_host.state ? m_host.state() : nullptr;
    if (!state)
        return;
    const double h = state->workpiece().height;
    if (h > 0) {
        m_lastThicknessSent = h;
        m_sketcher->viewer()->runJs(QStringLiteral("window.setPlateThickness && window.setPlateThickness(")
                                    + QString::fromStdString(plainNumber(h)) + QStringLiteral(", true)"));
    }
}

void MillingCadCamMode::syncPlateThickness()
{
    MillingState* state = m_host.state ? m_host.state() : nullptr;
    if (!state || !m_sketcher->viewer()->pageLoaded())
        return;
    const double h = state->workpiece().height;
    if (!(h > 0) || (m_lastThicknessSent && std::abs(*m_lastThicknessSent - h) < kThicknessStep))
        return;
    m_lastThicknessSent = h;
    m_sketcher->viewer()->runJs(QStringLiteral("window.setPlateThickness && window.setPlateThickness(")
                                + QString::fromStdString(plainNumber(h)) + QStringLiteral(", false)"));
}

void MillingCadCamMode::onReport(const cad::CadCamReport& report)
{
    m_report = report;
    MillingState* state = m_host.state ? m_host.state() : nullptr;
    if (!report.plateFromDrawing || !report.plateThickness || !(*report.plateThickness > 0) || !state)
        return;
    const double t = *report.plateThickness;
    const auto& wp = state->workpiece();
    if (std::abs(wp.height - t) >= kThicknessStep)
        state->stock().setWorkpieceSize(wp.width, wp.depth, t);
}

void MillingCadCamMode::importExample(const QString& assetPath, const QString& titleKey)
{
    QPointer<MillingCadCamMode> self(this);
    const auto fail = [self](const QString& why) {
        if (self)
            ui::showTopToast(self->window(), why, std::nullopt, core::MessageKind::warning,
                             core::Milliseconds(3000));
    };
    QString error;
    const std::optional<QByteArray> bytes = m_assets.read(assetPath, &error);
    if (!bytes) {
        fail(error.isEmpty() ? assetPath : error);
        return;
    }
    const Json document = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (!document.is_object()) {
        fail(m_services.tr(QStringLiteral("fresa.cam_exampleUnreadable")));
        return;
    }
    cad::CadCamViewer* v = m_sketcher->viewer();
    v->importDocument(document, m_services.tr(titleKey), [self, document](bool taken) {
        if (!self || !taken)
            return;
        // The example brings its plate: the stock takes the drawing's size.
        viewer::SketcherQueries(self->m_sketcher->viewer()->scriptSender())
            .plateExtents([self, document](std::optional<Json> extents) {
                MillingState* state = self && self->m_host.state ? self->m_host.state() : nullptr;
                if (!state || !extents)
                    return;
                const auto& wp = state->workpiece();
                const std::optional<CamStockSize> size
                    = exampleStockSize(PlateExtents::fromJson(*extents), document,
                                       CamStockNow{wp.width, wp.depth, wp.height, state->vise().jawHeight});
                if (size)
                    state->stock().setWorkpieceSize(size->width, size->depth, size->height);
            });
    });
}

bool MillingCadCamMode::stillShown() const { return !m_host.stillShown || m_host.stillShown(); }

void MillingCadCamMode::restoreTitleBlock()
{
    if (auto stored = storedMillingTitleBlock(m_services.preferences))
        m_titleBlock = std::move(*stored);
}

void MillingCadCamMode::keepTitleBlock(const lathe_cad::Cartiglio& titleBlock)
{
    m_titleBlock = titleBlock;
    storeMillingTitleBlock(m_services.preferences, titleBlock);
}

void MillingCadCamMode::importDxf()
{
    projects::PickFilesOptions options;
    options.title = m_services.tr(QStringLiteral("lathe.wz_pickDxf"));
    options.startFolder = cad::cadDrawingsFolder();
    options.extensions = {QStringLiteral("dxf")};
    QPointer<MillingCadCamMode> self(this);
    const auto picked = projects::pickFiles(this, options, &m_services.crashReporter);
    if (!self || !picked || picked->empty() || !stillShown())
        return;
    readDxfFile(picked->front().path);
}

void MillingCadCamMode::readDxfFile(const QString& path)
{
    QPointer<MillingCadCamMode> self(this);
    const auto toast = [self](const QString& text, core::MessageKind kind, int ms) {
        if (self)
            ui::showTopToast(self->window(), text, std::nullopt, kind, core::Milliseconds(ms));
    };
    // A file gone or shut since it was picked is said as such, not as an
    // empty drawing.
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly)) {
        toast(m_services.tr(QStringLiteral("lathe.wizard_dxfImportError"),
                            {{QStringLiteral("message"),
                              QFileInfo(path).fileName() + QStringLiteral(": ") + probe.errorString()}}),
              core::MessageKind::error, 4000);
        return;
    }
    m_services.breadcrumb(QStringLiteral("cad.dxf"));
    const auto nothing = [self, toast](int ms) {
        if (self)
            toast(self->m_services.tr(QStringLiteral("fresa.mm_dxfNoEntities")), core::MessageKind::warning,
                  ms);
    };
    m_sketcher->viewer()->readDxf(path, [self, toast, nothing](std::optional<Json> doc) {
        if (!self || !self->stillShown())
            return;
        const auto entities = doc ? doc->find("entities") : Json::iterator();
        if (!doc || entities == doc->end() || !entities->is_array() || entities->empty()) {
            nothing(3000);
            return;
        }
        const QString script
            = QStringLiteral("window.importEntities ? window.importEntities(")
              + QString::fromStdString(entities->dump(-1, ' ', false, Json::error_handler_t::replace))
              + QStringLiteral(", {replace: true, center: true}) : 0");
        self->m_sketcher->viewer()->runJs(script, [self, toast, nothing](viewer::ScriptValue answer) {
            if (!self || !self->stillShown())
                return;
            bool ok = false;
            const double n = answer ? answer->toDouble(&ok) : 0.0;
            if (!ok || n < 1) {
                nothing(2000);
                return;
            }
            toast(self->m_services.tr(QStringLiteral("lathe.wizard_dxfImportedSuccess"),
                                      {{QStringLiteral("count"), static_cast<int>(n)}}),
                  core::MessageKind::success, 2000);
        });
    });
}

void MillingCadCamMode::printSheet()
{
    // The page draws a sheet even of an empty sketch: nothing to print then.
    if (m_report.entities.empty()) {
        ui::showTopToast(window(), m_services.tr(QStringLiteral("fresa.cad_sheetEmpty")), std::nullopt,
                         core::MessageKind::warning, core::Milliseconds(2000));
        return;
    }
    QPointer<MillingCadCamMode> self(this);
    MillingSheetHost host;
    host.stillShown = [self] { return self && self->stillShown(); };
    host.titleBlock = [self] { return self ? self->m_titleBlock : lathe_cad::Cartiglio{}; };
    host.keepTitleBlock = [self](const lathe_cad::Cartiglio& edited) {
        if (self)
            self->keepTitleBlock(edited);
    };
    host.askPrinter = askPrinter;
    printMillingDrawingSheet(this, *m_sketcher->viewer(), m_services, std::move(host));
}

SketchCamPage MillingCadCamMode::pagePort()
{
    QPointer<cad::CadCamViewer> v = m_sketcher->viewer();
    const viewer::ScriptSender send = v->scriptSender();
    SketchCamPage page;
    page.toolpath
        = [send](std::optional<Json> options, std::function<void(std::optional<std::string>)> done) {
              viewer::SketcherQueries(send).toolpathGcode(options, [done](std::optional<QString> text) {
                  done(text ? std::optional<std::string>(text->toStdString()) : std::nullopt);
              });
          };
    page.plate = [send](std::function<void(std::optional<PlateExtents>)> done) {
        viewer::SketcherQueries(send).plateExtents([done](std::optional<Json> plate) {
            done(plate ? PlateExtents::fromJson(*plate) : std::nullopt);
        });
    };
    page.sections = [send](std::function<void(std::vector<CamSection>)> done) {
        viewer::SketcherQueries(send).machiningSections([done](std::vector<viewer::MachiningSection> list) {
            std::vector<CamSection> out;
            for (const viewer::MachiningSection& s : list)
                out.push_back({s.depth, s.through});
            done(std::move(out));
        });
    };
    page.tools = [send](std::function<void(std::vector<CamSketchTool>)> done) {
        viewer::SketcherQueries(send).camToolList([done](std::vector<viewer::CamTool> list) {
            std::vector<CamSketchTool> out;
            for (const viewer::CamTool& t : list)
                out.push_back({t.tool.toStdString(), t.dia});
            done(std::move(out));
        });
    };
    page.setMillTool = [v](const std::string& tool, double diameter) {
        if (v)
            v->callPage("setCamMillTool", Json::array({Json{{"tool", tool}, {"dia", diameter}}}));
    };
    page.setTapping = [v](const std::string& tap, int rpm) {
        if (v)
            v->callPage("setCamTapping", Json::array({Json{{"tool", tap}}, rpm}));
    };
    return page;
}

SketchCamMachine MillingCadCamMode::machinePort()
{
    QPointer<MillingCadCamMode> self(this);
    SketchCamMachine m;
    m.stillShown = [self] { return self && (!self->m_host.stillShown || self->m_host.stillShown()); };
    m.now = [self]() -> std::optional<CamMachineNow> {
        MillingState* state = self && self->m_host.state ? self->m_host.state() : nullptr;
        if (!state)
            return std::nullopt;
        CamMachineNow now;
        for (const milling::MillingTool& t : state->toolManager().toolTable())
            now.tools.push_back({t.description, t.diameter, t.number, kindOf(t.type)});
        const auto& wp = state->workpiece();
        now.stock = {wp.width, wp.depth, wp.height, state->vise().jawHeight};
        const auto [brand, control] = self->m_host.control
                                          ? self->m_host.control()
                                          : std::pair<std::optional<std::string>, std::string>();
        const milling::MachineIdentity id = milling::machineIdentityFor(0, brand, control, true);
        const QString b = QString::fromStdString(id.brand);
        const cnc::EngineDialect engine = controllers::controlEngineDialect(
            b, (b + QLatin1Char(' ') + QString::fromStdString(id.controlName)).trimmed(), true);
        now.target = camPostTargetFor(id.brand, id.controlName, engine);
        const cad::CadCamReport& r = self->m_report;
        now.sketchThickness = r.plateThickness.value_or(0.0);
        now.documentName = r.documentName.toStdString();
        now.operationCount = static_cast<int>(r.operations.size());
        return now;
    };
    m.apply = [self](const CamMachineSetup& setup) {
        MillingState* state = self && self->m_host.state ? self->m_host.state() : nullptr;
        if (!state)
            return;
        if (setup.mount) {
            milling::MillingTool tool;
            tool.number = setup.mount->number;
            tool.description = setup.mount->description;
            tool.type = MillingToolType::endMill;
            tool.diameter = setup.mount->diameter;
            tool.length = 90;
            tool.offsetZ = 0;
            tool.offsetRadius = 0;
            tool.flutes = 4;
            tool.cornerRadius = 0;
            tool.tipAngle = 0;
            tool.fluteLength = 45;
            tool.shankDiameter = 0;
            tool.segmentRadius = 0;
            state->toolManager().upsertTool(tool);
        }
        state->stock().setWorkpieceSize(setup.stockX, setup.stockY, setup.stockZ);
        state->stock().setWorkZero(machineZero(setup.workZero));
        state->stock().setViseJawHeight(setup.grip);
        if (self->m_host.handOff)
            self->m_host.handOff(setup.program);
    };
    return m;
}

void MillingCadCamMode::generate()
{
    QPointer<MillingCadCamMode> self(this);
    CamDialogPort dialog = [self](const CamDialogRequest& request,
                                  std::function<void(std::optional<CamGenerateResult>)> done) {
        if (!self) {
            done(std::nullopt);
            return;
        }
        showCamGenerateDialog(self, self->m_services, request, std::move(done));
    };
    SketchCamServices services;
    const core::Services* s = &m_services;
    services.breadcrumb = [s](std::string_view a) { s->breadcrumb(QString::fromUtf8(a.data(), a.size())); };
    services.toast
        = [self, s](const std::string& key, const CamTextArgs& args, core::MessageKind kind, int ms) {
              if (!self)
                  return;
              core::TrArgs tr;
              for (const auto& [k, v] : args)
                  tr.emplace_back(QString::fromStdString(k), QString::fromStdString(v));
              ui::showTopToast(self->window(), s->tr(QString::fromStdString(key), tr), std::nullopt, kind,
                               core::Milliseconds(ms));
          };
    services.log = [s](const std::string& line) { s->debugLog(line); };
    m_flow = SketchCamFlow::start(pagePort(), machinePort(), std::move(dialog), millingCamPost(),
                                  std::move(services));
}

void installMillingCadCamMode(std::vector<CadCamExample> examples)
{
    milling::registerMillingCadCamMode([examples](milling::MillingScreenContext& c) -> QWidget* {
        QPointer<milling::DesktopMillingScreen> screen(&c.screen);
        MillingCadCamHost host;
        host.state = [screen]() -> MillingState* {
            return screen && screen->session() ? &screen->session()->state() : nullptr;
        };
        host.stillShown = [screen] { return screen && screen->isVisible(); };
        host.control = [screen]() -> std::pair<std::optional<std::string>, std::string> {
            if (!screen || !screen->session())
                return {};
            milling::MillingSession& s = *screen->session();
            const auto& selection = s.workspace().selection();
            if (selection)
                return {s.state().brandName(),
                        milling::MillingWorkspace::controlNameOf(selection->brand, selection->control)};
            // A machine never set to a control is the maker's own, as its header names it.
            const std::string& configured = s.state().machineConfig().controlName;
            const bool bare
                = !s.state().brandName()
                  && (configured == "KWM" || QString::fromStdString(configured).trimmed().isEmpty());
            return {s.state().brandName(), bare ? std::string() : configured};
        };
        host.handOff = [screen](const std::string& program) {
            if (screen)
                screen->handOffCamProgram(program);
        };
        return new MillingCadCamMode(c.services, c.screen.viewerContext(), std::move(host), examples);
    });
}

}  // namespace dorvilex::milling_cam::screens
