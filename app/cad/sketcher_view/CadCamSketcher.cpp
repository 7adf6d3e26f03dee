/*
 * Joins the page's viewer, the side panel and the floating tool palette into one widget. Panel
 * actions become callPage calls on the viewer; the page's entity list comes back through
 * onEntities, is parsed into m_report and refreshes the panel. The host kind decides which panel
 * actions are filled and which tools are hidden. The viewer is built first, since the panel's
 * actions and the palette both need it.
 */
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

// Arguments travel as one JSON array, so a single value is wrapped too: args({7, false}) gives
// [7,false] and args({true}) gives [true].
Json args(std::initializer_list<Json> list) { return Json(list); }

// A panel action that hands the page the name of a layer or the id of an
// operation: the page's `function` called with it.
std::function<void(const QString&)> textCall(CadCamViewer* v, const char* function)
{
    // Only the pointers are kept: function must be a string literal or live as long as the action,
    // and so must the viewer. toStdString gives UTF-8, which the JSON library expects.
    return [v, function](const QString& text) { v->callPage(function, args({Json(text.toStdString())})); };
}

// The same with a switch turned on or off.
std::function<void(const QString&, bool)> textAndSwitchCall(CadCamViewer* v, const char* function)
{
    return [v, function](const QString& text, bool on) {
        v->callPage(function, args({Json(text.toStdString()), on}));
    };
}

}  // namespace

CadCamSketcher::CadCamSketcher(SketchHost host, CadCamServices services, CadCamViewerOwner owner,
                               QWidget* parent, std::function<void()> onImportStep,
                               std::function<void()> onGenerate, std::function<void()> onPrint)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("cadCamSketcher"));
    // Copied now because services is moved into the viewer below, while the panel and the palette
    // still need both.
    const auto tr = services.tr;
    const viewer::AssetBundle assets = services.assets;
    // True for every host but the lathe, so a host that is neither lathe nor milling gets the
    // layer actions too; the operation actions test for milling itself.
    const bool milling = host != SketchHost::lathe;

    // The host's own callbacks run after the sketch's own wiring.
    auto ready = owner.onReady;
    owner.onReady = [this, host, ready](CadCamViewer& v) {
        if (host != SketchHost::lathe)
            v.callPage("setSketchMode", args({"mill"}));
        // Sent again here, as a tool may have been picked while the page was still loading.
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
        a.onSetActiveLayer = textCall(v, "setActiveLayer");
        a.onSetLayerHidden = textAndSwitchCall(v, "setLayerHidden");
        a.onSetLayerLocked = textAndSwitchCall(v, "setLayerLocked");
        a.onDuplicateLayer = textCall(v, "duplicateLayer");
        a.onDeleteLayer = textCall(v, "deleteLayer");
        a.onRenameLayer = [v](const QString& f, const QString& t) {
            v->callPage("renameLayer", args({Json(f.toStdString()), Json(t.toStdString())}));
        };
        a.onMoveSelectionToLayer = textCall(v, "moveSelectionToLayer");
        a.onNewLayer = textCall(v, "newLayer");
        a.onAskPlateThickness = [v] { v->callPage("askPlateThickness"); };
        a.promptLayerName = [this](const QString& title, const QString& initial) {
            QInputDialog ask(this);
            ask.setWindowTitle(title);
            ask.setTextValue(initial);
            ui::followTheme(&ask);
            // Cancel and a name of blanks both give an empty string; " Top " comes back as "Top".
            return ask.exec() == QDialog::Accepted ? ask.textValue().trimmed() : QString();
        };
    }
    if (host == SketchHost::milling) {
        a.onEditOperation = textCall(v, "editOperation");
        a.onSetOperationDepth = [v](const QString& o, double mm) {
            v->callPage("setOperationDepth", args({Json(o.toStdString()), mm}));
        };
        a.onSetOperationSuppressed = textAndSwitchCall(v, "setOperationSuppressed");
        a.onDeleteOperation = textCall(v, "deleteOperation");
        a.onToggleToolpath = [this, v](bool on) {
            m_showToolpath = on;
            v->callPage("setShowToolpath", args({on}));
        };
        a.promptDepth = [this](const QString& title, double initial) -> std::optional<double> {
            QInputDialog ask(this);
            ask.setWindowTitle(title);
            ask.setInputMode(QInputDialog::DoubleInput);
            // Range and decimals come before the value, because the field clamps and rounds to the
            // limits in force at that moment: 1200 opens as 1000 and 2.34567 as 2.346. Cancel
            // gives nullopt, distinct from an accepted depth of 0.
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
    // A child of the viewer and in no layout, so the palette floats over the page and eventFilter
    // has to place it. The filter is installed last, when m_toolbar exists.
    m_toolbar = new CadSketchToolbar(assets, tr, std::move(options), m_viewer);
    m_viewer->installEventFilter(this);
}

void CadCamSketcher::selectTool(const QString& key)
{
    // The member, the palette and the page each hold the tool; all three are set here so that they
    // agree.
    m_tool = key;
    m_toolbar->setSelectedTool(key);
    m_viewer->setTool(key);
}

bool CadCamSketcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeToolbar(m_toolbar, m_viewer->rect());
    // The event is only watched: the base class's answer is passed on, so the viewer still handles
    // its own resize and show.
    return QWidget::eventFilter(watched, event);
}

}  // namespace dorvilex::cad
