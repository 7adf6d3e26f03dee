#include "app/cad/sketcher_view/CadCamSketcher.h"

#include "app/cad/sketcher_view/CadCamSidePanel.h"
#include "app/cad/sketcher_view/CadSketchToolbar.h"
#include "app/ui/widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QResizeEvent>

namespace dorvilex::cad {

namespace {

using Json = nlohmann::ordered_json;

Json args(std::initializer_list<Json> list) { return Json(list); }

}  // namespace

CadCamSketcher::CadCamSketcher(SketchHost host, CadCamServices services, CadCamViewerOwner owner,
                               QWidget* parent, std::function<void()> onImportStep,
                               std::function<void()> onGenerate, std::function<void()> onPrint)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("cadCamSketcher"));
    const auto tr = services.tr;
    const viewer::AssetBundle assets = services.assets;
    const bool milling = host != SketchHost::lathe;

    // The host's own callbacks run after the sketch's own wiring.
    auto ready = owner.onReady;
    owner.onReady = [this, host, ready](CadCamViewer& v) {
        if (host != SketchHost::lathe)
            v.callPage("setSketchMode", args({"mill"}));
        v.setTool(m_tool);
        // The loaded page came to the front of the view: the palette goes back over it.
        placeToolbar(m_toolbar, m_viewer->rect());
        if (ready)
            ready(v);
    };
    auto entities = owner.onEntities;
    owner.onEntities = [this, entities](const Json& list) {
        m_report = readCadCamReport(list);
        if (m_panel)
            m_panel->setReport(m_report);
        if (entities)
            entities(list);
    };
    m_viewer = new CadCamViewer(std::move(services), std::move(owner), this);

    SidePanelActions a;
    CadCamViewer* v = m_viewer;
    a.onSelectEntity = [v](int id) { v->callPage("selectEntityFromPanel", args({id, false})); };
    a.onDeleteEntity = [v](int id) { v->callPage("deleteEntityFromPanel", args({id})); };
    a.onOpenFile = [v] { v->openFile(); };
    a.onImportStep = std::move(onImportStep);
    a.onGenerate = std::move(onGenerate);
    a.onPrint = std::move(onPrint);
    if (milling) {
        auto name = [](const QString& s) { return Json(s.toStdString()); };
        a.onSetActiveLayer = [v, name](const QString& l) { v->callPage("setActiveLayer", args({name(l)})); };
        a.onSetLayerHidden = [v, name](const QString& l, bool on) {
            v->callPage("setLayerHidden", args({name(l), on}));
        };
        a.onSetLayerLocked = [v, name](const QString& l, bool on) {
            v->callPage("setLayerLocked", args({name(l), on}));
        };
        a.onDuplicateLayer = [v, name](const QString& l) { v->callPage("duplicateLayer", args({name(l)})); };
        a.onDeleteLayer = [v, name](const QString& l) { v->callPage("deleteLayer", args({name(l)})); };
        a.onRenameLayer = [v, name](const QString& f, const QString& t) {
            v->callPage("renameLayer", args({name(f), name(t)}));
        };
        a.onMoveSelectionToLayer
            = [v, name](const QString& l) { v->callPage("moveSelectionToLayer", args({name(l)})); };
        a.onNewLayer = [v, name](const QString& l) { v->callPage("newLayer", args({name(l)})); };
        a.onAskPlateThickness = [v] { v->callPage("askPlateThickness"); };
        a.promptLayerName = [this](const QString& title, const QString& initial) {
            QInputDialog ask(this);
            ask.setWindowTitle(title);
            ask.setTextValue(initial);
            ui::followTheme(&ask);
            return ask.exec() == QDialog::Accepted ? ask.textValue().trimmed() : QString();
        };
    }
    if (host == SketchHost::milling) {
        auto id = [](const QString& s) { return Json(s.toStdString()); };
        a.onEditOperation = [v, id](const QString& o) { v->callPage("editOperation", args({id(o)})); };
        a.onSetOperationDepth = [v, id](const QString& o, double mm) {
            v->callPage("setOperationDepth", args({id(o), mm}));
        };
        a.onSetOperationSuppressed = [v, id](const QString& o, bool on) {
            v->callPage("setOperationSuppressed", args({id(o), on}));
        };
        a.onDeleteOperation = [v, id](const QString& o) { v->callPage("deleteOperation", args({id(o)})); };
        a.onToggleToolpath = [this, v](bool on) {
            m_showToolpath = on;
            v->callPage("setShowToolpath", args({on}));
        };
        a.promptDepth = [this](const QString& title, double initial) -> std::optional<double> {
            QInputDialog ask(this);
            ask.setWindowTitle(title);
            ask.setInputMode(QInputDialog::DoubleInput);
            ask.setDoubleRange(0.0, 1000.0);
            ask.setDoubleDecimals(3);
            ask.setDoubleValue(initial);
            ui::followTheme(&ask);
            return ask.exec() == QDialog::Accepted ? std::optional<double>(ask.doubleValue()) : std::nullopt;
        };
    }
    m_panel = new CadCamSidePanel(assets, tr, milling, std::move(a), this);
    m_panel->setShowToolpath(m_showToolpath);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_viewer, 1);
    row->addWidget(m_panel);

    SketchToolbarOptions options;
    options.selectedTool = m_tool;
    options.latheIcons = host == SketchHost::lathe;
    options.duotoneIcons = milling;
    options.hiddenTools = host == SketchHost::lathe     ? latheHiddenTools()
                          : host == SketchHost::milling ? millingHiddenTools()
                                                        : printerHiddenTools();
    options.onToolSelected = [this](const QString& key) { selectTool(key); };
    m_toolbar = new CadSketchToolbar(assets, tr, std::move(options), m_viewer);
    m_viewer->installEventFilter(this);
}

void CadCamSketcher::selectTool(const QString& key)
{
    m_tool = key;
    m_toolbar->setSelectedTool(key);
    m_viewer->setTool(key);
}

bool CadCamSketcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeToolbar(m_toolbar, m_viewer->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace dorvilex::cad
