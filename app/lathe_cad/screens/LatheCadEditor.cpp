/*
 * Builds the lathe drawing screen and ties the session's drawing, a tool controller, a canvas and
 * a set of dialogs together. Menu commands and the undo and zoom buttons pass an id to runCommand,
 * which asks commandEnabled, changes the drawing or opens a dialog, then invalidates the
 * controller and calls refresh to copy the drawing's state into the widgets. Wording, icons and
 * theme colours are set in retranslate, which ends in refresh. Dialog callbacks hold a QPointer to
 * the editor and test it before use. Saving, printing and program generation start here, and
 * results leave through onClose.
 */
#include "app/lathe_cad/screens/LatheCadEditor.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"
#include "app/lathe_cad/canvas/QPainterCanvas.h"
#include "app/lathe_cad/drawing/PostProfile.h"
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"
#include "app/lathe_cad/screens/LatheCadDialogHost.h"
#include "app/lathe_cad/screens/LatheCadDialogs.h"
#include "app/lathe_cad/screens/LatheCadPrint.h"
#include "app/lathe_cad/screens/LatheLayersPanel.h"
#include "app/projects/files/SafeNames.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/pdf/PdfFonts.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/JobProgressBar.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <array>

namespace dorvilex::lathe_cad {

namespace {

// A tool's name, the controller's tool behind its button (the plug-in tools
// have none) and its menu icon (files under assets/icons/cadcam), in the
// enumeration's order.
struct ToolRow {
    DrawingTool tool;
    // Also the tail of the button's object name ("tool_line") and of the translation keys
    // ("lathe.cadtool_line", "lathe.cadhint_line"), so a rename has to reach the translations too.
    std::string_view name;
    // Decides who gets the pointer: with a value the canvas works through the controller, with
    // nullopt it asks m_handlers for a plug-in.
    std::optional<AdvancedDrawingTool> controller;
    const char* icon;
};
using A = AdvancedDrawingTool;
// The tool bar creates its buttons in this order, and toolEntry indexes the table by the
// enumeration's value, so a new tool needs its row at the matching position.
constexpr ToolRow kTools[] = {
    {DrawingTool::select, "select", A::select, "01_seleziona"},
    {DrawingTool::line, "line", A::line, "04_linea"},
    {DrawingTool::obliqueLine, "obliqueLine", A::obliqueLine, "04_linea"},
    {DrawingTool::arc, "arc", A::arc, "05_arco"},
    {DrawingTool::circle, "circle", A::circle, "06_cerchio"},
    {DrawingTool::chamfer, "chamfer", A::chamfer, "07_smusso"},
    {DrawingTool::groove, "groove", A::groove, "08_gola"},
    {DrawingTool::thread, "thread", A::thread, "09_filettatura"},
    {DrawingTool::dimension, "dimension", A::dimension, "10_quota"},
    {DrawingTool::freehand, "freehand", A::freehand, "30_mano_libera"},
    {DrawingTool::eraser, "eraser", A::eraser, "11_gomma"},
    {DrawingTool::tracer, "tracer", A::profileTracer, "20_profilo"},
    {DrawingTool::fillet, "fillet", std::nullopt, "04_linea"},
    {DrawingTool::trim, "trim", std::nullopt, "04_linea"},
    {DrawingTool::extend, "extend", std::nullopt, "04_linea"},
    {DrawingTool::offset, "offset", std::nullopt, "04_linea"},
    {DrawingTool::scissors, "scissors", A::scissors, "12_taglia"},
    {DrawingTool::snapPoint, "snapPoint", A::snapPoint, "13_punto_snap"},
    {DrawingTool::marquee, "marquee", A::marquee, "02_selezione_area"},
    {DrawingTool::pan, "pan", A::pan, "03_sposta_foglio"},
};
static_assert(core::rowsInEnumOrder(kTools, &ToolRow::tool), "a row's position is its tool's value");

// Indexes without a range check. It relies on the assertion above and on the caller passing a
// declared enumerator.
const ToolRow& toolEntry(DrawingTool tool) { return kTools[static_cast<std::size_t>(tool)]; }

// Holds no state, so one static instance can serve any number of editors.
class IdleToolHandler final : public LatheCadToolHandler {
public:
    void press(LatheDrawing&, CanvasPoint) override {}
    void move(LatheDrawing&, CanvasPoint) override {}
    void release(LatheDrawing&, CanvasPoint) override {}
};

// One command row. The popup menu is laid out by hand in rebuildMenu and takes from here just the
// icon and the plain label.
struct Command {
    // Compared as text in commandEnabled, menuLabel and runCommand, and used as the menu action's
    // object name. A changed id has to change in each of them.
    const char* id;
    // A translation key. For a few ids menuLabel builds a label with current values instead and
    // this one is not used.
    const char* label;
    const char* icon;  // under assets/icons/cadcam, or "set/name" under assets/icons
};

// The menu rows in their order; an empty id is a separator.
constexpr Command kCommands[] = {
    {"new_drawing", "lathe.cadcam_actionNewDrawing", "new"},
    {"open", "lathe.cadcam_actionOpen", "open"},
    {"save", "lathe.cadcam_actionSave", "save"},
    {"save_as", "lathe.cadcam_actionSaveAs", "save_as"},
    {"sample", "lathe.cad_sampleShaft", "sample"},
    {"", "", ""},
    {"undo", "lathe.cadcam_actionUndo", "undo"},
    {"redo", "lathe.cadcam_actionRedo", "redo"},
    {"delete_selected", "lathe.cadcam_actionDeleteSelected", "delete"},
    {"clear_all", "lathe.cadcam_actionClearAll", "clear"},
    {"", "", ""},
    {"rawstock", "lathe.cadcam_rawTitle", "stock"},
    {"bore", "lathe.cadcam_boreTitle", "bore"},
    {"milling_workpiece", "lathe.cad_partDims", "part"},
    {"chamfer_angle", "lathe.cadcam_chamferAngleTitle", "chamfer"},
    {"titleblock", "lathe.cadcam_cartiglioTitle", "titleblock"},
    {"print", "lathe.cadcam_actionPrint", "23_stampa_pdf"},
    {"save_pdf", "lathe.cadcam_actionSavePdf", "23_stampa_pdf"},
    {"zoom_in", "lathe.cadcam_zoomIn", "zoom_in"},
    {"zoom_out", "lathe.cadcam_zoomOut", "zoom_out"},
    {"fit", "lathe.cadcam_zoomFit", "fit"},
    {"", "", ""},
    {"generate", "lathe.x_cadcam_actionGenerate", "generate"},
    {"back", "lathe.cadcam_backToLathe", "back"},
    {"back_to_dorvilex", "appheader.home", "navbar/home"},
    {"back_to_lathe", "lathe.cadcam_backToLathe", "back"},
    {"fresa", "appheader.fresatrice", "navbar/mill"},
    {"tutorial", "lathe.cad_tutorial", "manuals/play"},
    {"clear_manual_chain", "lathe.cadcam_actionRemovePath", "clear"},
    {"delete", "lathe.cadcam_actionClearAll", "19_cancella_tutto"},
};

// A slash in the name chooses the folder: "undo" becomes assets/icons/cadcam/undo.svg, while
// "navbar/home" becomes assets/icons/navbar/home.svg.
QString iconPath(const char* name)
{
    const QLatin1String n(name);
    return n.contains(QLatin1Char('/')) ? QStringLiteral("assets/icons/%1.svg").arg(n)
                                        : QStringLiteral("assets/icons/cadcam/%1.svg").arg(n);
}

// Light grey on a dark view, dark grey on a light one. The colour is painted into the pixmap, so
// icons have to be made again when the theme changes.
QColor iconTint(const QWidget* view)
{
    return ui::isDarkView(view) ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x42, 0x42, 0x42);
}

}  // namespace

// The view refers to a string literal in the table, so it stays valid for the whole run.
std::string_view drawingToolName(DrawingTool tool) { return toolEntry(tool).name; }

// The session is built from m_args because args has already been moved from. Members are
// initialised in the order the class declares them, so m_args has to be declared before m_session.
LatheCadEditor::LatheCadEditor(const core::Services& services, LatheCadEditorArgs args, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_args(std::move(args)),
      m_session(std::make_unique<LatheCadSession>(services, m_args.rawDiameter, m_args.rawLength))
{
    // The style sheet in retranslate selects the editor and its bars by object name. A renamed
    // widget would silently lose its colours.
    setObjectName(QStringLiteral("LatheCadEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("latheCadHeader"));
    buildHeader(header);
    column->addWidget(header);

    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("latheCadInfoBar"));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 4, 12, 4);
    m_hint = new QLabel(info);
    m_hint->setObjectName(QStringLiteral("toolHint"));
    // Translated hints are shown literally, so a "<" in one is not taken for markup.
    m_hint->setTextFormat(Qt::PlainText);
    infoRow->addWidget(m_hint, 1);
    // Makes a button without a picture. The icon's name goes into the "cadIcon" property, and
    // retranslate finds the buttons carrying it and paints them in the current theme's tint. A
    // button made without the property is passed over there.
    const auto iconButton = [this](QWidget* parentWidget, const char* icon, const char* name) {
        auto* b = new QToolButton(parentWidget);
        b->setObjectName(QString::fromUtf8(name));
        b->setProperty("cadIcon", QString::fromUtf8(icon));
        b->setAutoRaise(true);
        return b;
    };
    // The profile panel's switch: the layers column beside the canvas.
    m_panelButton = iconButton(info, "layers", "profilePanel");
    m_panelButton->setFixedSize(32, 32);
    connect(m_panelButton, &QToolButton::clicked, this, [this] { toggleProfilePanel(); });
    infoRow->addWidget(m_panelButton);
    m_undo = iconButton(info, "undo", "undo");
    m_redo = iconButton(info, "redo", "redo");
    // Goes through runCommand rather than to the drawing, so that a tool's pending step is undone
    // first and the controller's index is invalidated afterwards.
    connect(m_undo, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("undo")); });
    connect(m_redo, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("redo")); });
    infoRow->addWidget(m_undo);
    infoRow->addWidget(m_redo);
    column->addWidget(info);

    // A narrow editor (the lathe's page beside its panel) scrolls its tools
    // sideways instead of squeezing their names.
    m_toolScroll = new QScrollArea(this);
    m_toolScroll->setObjectName(QStringLiteral("latheCadToolsScroll"));
    m_toolScroll->setFrameShape(QFrame::NoFrame);
    m_toolScroll->setWidgetResizable(true);
    m_toolScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed by retranslate, once the buttons have their names and the row's height
    // is known.
    m_toolScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolScroll->setStyleSheet(QStringLiteral(
        "#latheCadToolsScroll, #latheCadToolsScroll > QWidget, #latheCadTools { background: transparent; }"
        " QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
        " QScrollBar::handle:horizontal { background: rgba(128,128,128,0.45); border-radius: 4px;"
        " min-width: 24px; }"
        " QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        " QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_tools = new QWidget;
    m_tools->setObjectName(QStringLiteral("latheCadTools"));
    auto* toolRow = new QHBoxLayout(m_tools);
    toolRow->setContentsMargins(8, 2, 8, 2);
    for (const ToolRow& row : kTools) {
        const DrawingTool tool = row.tool;
        auto* b = new QToolButton(m_tools);
        // setTool and retranslate look the button up by this name, and retranslate uses the result
        // without a null check.
        b->setObjectName(QStringLiteral("tool_") + QString::fromUtf8(row.name.data(), row.name.size()));
        // A click on the button already chosen would toggle it off. The clicked handler calls
        // setTool, which sets the state of each button again and so leaves the chosen one checked.
        b->setCheckable(true);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, tool] { setTool(tool); });
        toolRow->addWidget(b);
    }
    toolRow->addStretch();
    // The chosen tool in the theme's own highlight: the style's checked
    // raised button was white under light text in the dark themes.
    m_tools->setStyleSheet(QStringLiteral(
        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
        " border-radius: 4px; }"));
    m_toolScroll->setWidget(m_tools);
    // Lets eventFilter see the viewport change size, which is when the chosen tool can slip out of
    // sight.
    m_toolScroll->viewport()->installEventFilter(this);
    column->addWidget(m_toolScroll);

    auto* area = new QWidget(this);
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(8, 8, 8, 8);
    auto host = std::make_unique<DesktopLatheCadDialogHost>(this, m_services, drawing());
    // Taken before the move below, which leaves host empty. The reference still reaches the same
    // object, now owned by m_dialogHost, so that its callbacks can be set.
    DesktopLatheCadDialogHost& desktopHost = *host;
    m_dialogHost = std::move(host);
    // Built from the drawing and the dialog host, so the session and the host both have to exist
    // by now.
    m_controller = std::make_unique<LatheCadController>(drawing(), *m_dialogHost, m_haptics);
    // A dialog may have replaced or altered elements, so the controller's index is dropped before
    // the widgets are brought up to date.
    desktopHost.onChanged = [this] {
        m_controller->invalidate();
        refresh();
    };
    // This is the controller's remembered angle for the chamfer tool. The drawing's own
    // chamferAngle is a separate value, set in editDrawingSetting.
    desktopHost.onChamferAngle = [this](double angle) { m_controller->state().lastChamferAngle = angle; };
    desktopHost.onMessage = [this](const QString& message) { toast(message, 0xFF455A64, 2000); };
    // The controller sends a translation key with named values and knows nothing of Qt's strings,
    // so the conversion and the translation happen here.
    m_controller->onSnack = [this](const SnackMessage& m) {
        core::TrArgs args;
        for (const auto& [name, value] : m.args)
            args.push_back({QString::fromStdString(name), QString::fromStdString(value)});
        toast(text(m.key.c_str(), args), 0xFF455A64, m.milliseconds);
    };
    // The key arrives as a string_view, which need not end in a zero, so its length is passed on.
    // The lambda keeps a reference to services, which therefore has to outlive the canvas.
    m_canvas = new LatheCadCanvasWidget(
        *m_controller,
        [&services](std::string_view key) {
            return services.tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))
                .toStdString();
        },
        area);
    m_canvas->axes = m_args.axes;
    m_canvas->onChanged = [this] { refresh(); };
    // Tells the canvas who handles the pointer for the chosen tool. A null answer means the
    // controller; otherwise it is a borrowed pointer, to the registered plug-in or to the idle
    // handler.
    m_canvas->pluginTool = [this]() -> LatheCadToolHandler* {
        if (toolEntry(m_tool).controller)
            return nullptr;
        // A plug-in tool not installed takes the pointer and does nothing,
        // rather than letting the last drawing tool act under its name.
        static IdleToolHandler idle;
        const auto it = m_handlers.find(m_tool);
        return it == m_handlers.end() ? &idle : it->second.get();
    };
    areaLayout->addWidget(m_canvas);
    // The layers column at the canvas's right-hand side.
    m_layers = new LatheLayersPanel(m_services, drawing(), area);
    m_layers->onChanged = [this] { refresh(); };
    m_layers->setVisible(false);  // until the panel button shows it
    areaLayout->addWidget(m_layers);
    // The stretch factor gives this row the spare height, while the bars above and below keep
    // their own.
    column->addWidget(area, 1);

    // A child of the canvas and in no layout, so it floats over the drawing. refresh writes its
    // text, sizes it and puts it in the corner.
    m_stockChip = new QLabel(m_canvas);
    m_stockChip->setObjectName(QStringLiteral("rawStockChip"));
    m_stockChip->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,0.92); color: #1565C0; "
                                              "border-radius: 12px; padding: 4px 10px; }"));
    m_stockChip->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal. eventFilter catches the mouse release and opens the stock
    // dialog.
    m_stockChip->installEventFilter(this);

    // Also floats over the canvas without a layout of its own in it. refresh keeps it in the
    // bottom right corner.
    m_zoom = new QWidget(m_canvas);
    m_zoom->setObjectName(QStringLiteral("zoomControl"));
    m_zoom->setAttribute(Qt::WA_StyledBackground);
    m_zoom->setStyleSheet(
        QStringLiteral("#zoomControl { background: rgba(255,255,255,0.92); border-radius: 10px; }"));
    auto* zoomColumn = new QVBoxLayout(m_zoom);
    zoomColumn->setContentsMargins(4, 4, 4, 4);
    // Kept as a member, unlike the other two buttons, because refresh hides it while the view is
    // at its reset state.
    m_fit = iconButton(m_zoom, "fit", "zoomFit");
    auto* in = iconButton(m_zoom, "zoom_in", "zoomIn");
    m_zoomText = new QLabel(m_zoom);
    m_zoomText->setObjectName(QStringLiteral("zoomText"));
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setStyleSheet(QStringLiteral("color: #424242;"));
    auto* out = iconButton(m_zoom, "zoom_out", "zoomOut");
    zoomColumn->addWidget(m_fit);
    zoomColumn->addWidget(in);
    zoomColumn->addWidget(m_zoomText);
    zoomColumn->addWidget(out);
    connect(m_fit, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("fit")); });
    connect(in, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("zoom_in")); });
    connect(out, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("zoom_out")); });

    // The tracer's actions for the mouse (the canvas also takes Enter,
    // Backspace and Escape), over the canvas while the tracer is chosen.
    m_tracerBar = new QWidget(m_canvas);
    m_tracerBar->setObjectName(QStringLiteral("tracerBar"));
    m_tracerBar->setAttribute(Qt::WA_StyledBackground);
    m_tracerBar->setStyleSheet(
        QStringLiteral("#tracerBar { background: rgba(255,255,255,0.92); border-radius: 10px; }"
                       " #tracerBar QPushButton { color: #212121; padding: 4px 10px; }"));
    auto* tracerRow = new QHBoxLayout(m_tracerBar);
    tracerRow->setContentsMargins(6, 4, 6, 4);
    // These names are looked up again below and in retranslate, which writes the texts, and
    // neither lookup checks for null. The order here is the order on screen.
    for (const char* name : {"tracerStepBack", "tracerCancel", "tracerConfirm"}) {
        auto* b = new QPushButton(m_tracerBar);
        b->setObjectName(QString::fromUtf8(name));
        tracerRow->addWidget(b);
    }
    // Takes a controller method by pointer, so the three buttons share one handler. The refresh
    // after it is also what notices that a confirmed trace has moved the controller on to the
    // select tool.
    const auto tracerAction = [this](const char* name, void (LatheCadController::*action)()) {
        connect(m_tracerBar->findChild<QPushButton*>(QString::fromUtf8(name)), &QPushButton::clicked, this,
                [this, action] {
                    (m_controller.get()->*action)();
                    refresh();
                });
    };
    tracerAction("tracerStepBack", &LatheCadController::stepBackTrace);
    tracerAction("tracerCancel", &LatheCadController::resetTrace);
    tracerAction("tracerConfirm", &LatheCadController::confirmTrace);
    // Hidden until refresh finds the tracer chosen.
    m_tracerBar->setVisible(false);

    m_coordinates = new QLabel(this);
    m_coordinates->setObjectName(QStringLiteral("coordinateBar"));
    m_coordinates->setStyleSheet(
        QStringLiteral("font-family: monospace; font-size: 10px; padding: 2px 12px;"));
    column->addWidget(m_coordinates);

    // Done before the first retranslate below, so that the title, the stock chip and the layers
    // column already show the handed-in drawing.
    if (m_args.initialDrawing) {
        drawing().importSegments(*m_args.initialDrawing);
        // The layer records are made from the elements, so they follow the import.
        drawing().rebuildLayers();
        m_offered = true;  // a handed-in drawing never offers a restore
    }
    // Runs only once the header, the tool row, the tracer bar and the canvas exist, because it
    // uses most of them without a null check.
    retranslate();
    // Sets m_tool, the controller's tool and the checked button together, so the three agree from
    // the start.
    setTool(DrawingTool::line);
    // A switch of theme while the editor is open reaches no palette event of
    // its own: the bars, icons and canvas are restyled from the provider.
    new ui::ThemeFollower(this, [this] {
        retranslate();
        refresh();
    });
}

LatheCadEditor::~LatheCadEditor() = default;

QString LatheCadEditor::text(const char* key, const core::TrArgs& args) const
{
    return m_services.tr(QString::fromUtf8(key), args);
}

void LatheCadEditor::toast(const QString& message, std::uint32_t color, int ms) const
{
    ui::showTopToast(this, message, color, std::nullopt, core::Milliseconds(ms));
}

// Creates the header's widgets without wording or icons, which retranslate adds. The constructor
// calls it first, since later code there and in refresh counts on m_title and m_back.
void LatheCadEditor::buildHeader(QWidget* header)
{
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("backToLathe"));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, [this] { requestExit(); });
    row->addWidget(m_back);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("drawingTitle"));
    // A drawing's name is free text: a name such as "<b>shaft" has to appear as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 15px;"));
    row->addWidget(m_title, 1);
    m_menuButton = new QToolButton(header);
    m_menuButton->setObjectName(QStringLiteral("latheCadMenu"));
    // The button has no action of its own, so one press opens the menu at once.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menu = new QMenu(m_menuButton);
    m_menu->setObjectName(QStringLiteral("latheCadMenuPopup"));
    // The menu is built anew each time it opens. Its labels, enabled rows and marked tool are
    // therefore current without refresh having to touch it.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { rebuildMenu(); });
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);
}

// Gives the ids in table order and skips the separators. The list also holds ids that the popup
// does not show, such as "clear_all" and "back".
QStringList LatheCadEditor::commandIds() const
{
    QStringList ids;
    for (const Command& c : kCommands)
        if (*c.id)
            ids << QString::fromUtf8(c.id);
    return ids;
}

// The one rule for whether a command may run. rebuildMenu uses it to grey out rows and runCommand
// asks it again, so a call that does not come from the menu meets the same test. An id without a
// rule here counts as enabled.
bool LatheCadEditor::commandEnabled(const QString& id) const
{
    const LatheDrawing& d = m_session->drawing();
    const bool hasElements = !d.elements.empty();
    // Save stays offered: with nothing drawn it says so.
    if (id == QLatin1String("save_as") || id == QLatin1String("generate"))
        return hasElements;
    // A tool's half-finished step counts as something to undo, even while the undo stack is empty.
    // refresh repeats this test for the undo button, so the two have to stay alike.
    if (id == QLatin1String("undo"))
        return !d.undoStack.empty() || m_controller->hasPendingStep();
    if (id == QLatin1String("redo"))
        return !d.redoStack.empty();
    // The selected indexes are checked against the current sizes. With two dimensions left, a
    // selected index of 2 counts as no selection rather than reaching past the end.
    if (id == QLatin1String("delete_selected"))
        return (d.selectedDimension && *d.selectedDimension < d.dimensions.size()) || !d.selectedSet.empty()
               || (d.selectedIndex && *d.selectedIndex < d.elements.size());
    if (id == QLatin1String("clear_all"))
        return hasElements || !d.dimensions.empty() || !d.threads.empty();
    // Wider than "delete_selected": with elements present and nothing selected the row stays
    // enabled, because runCommand then offers to clear the drawing.
    if (id == QLatin1String("delete"))
        return hasElements || (d.selectedDimension && *d.selectedDimension < d.dimensions.size());
    // Matches rebuildMenu, which shows the row only while the chain has something in it.
    if (id == QLatin1String("clear_manual_chain"))
        return !d.profile.manualChain.empty();
    // Nothing to do at the reset view. refresh hides the zoom card's fit button by the same test.
    if (id == QLatin1String("fit"))
        return !d.view.isReset();
    // m_printJobs is created by the first print, so a null pointer means that nothing is running.
    if (id == QLatin1String("print") || id == QLatin1String("save_pdf"))
        return hasElements && (!m_printJobs || m_printJobs->runningCount() == 0);  // one sheet at a time
    // The rows that leave for other sections, once the application has them.
    const ui::HeaderHooks& hooks = ui::headerHooks();
    // The hooks are callbacks set from outside this class. An empty one converts to false and
    // greys out its row.
    if (id == QLatin1String("back_to_dorvilex"))
        return bool(hooks.confirmLeaveToHome);
    if (id == QLatin1String("fresa"))
        return hooks.simulator(QStringLiteral("fresa")) != nullptr;
    if (id == QLatin1String("tutorial"))
        return bool(hooks.tutorialTopic);
    // Commands without a condition of their own end here, among them "save", "open", "sample" and
    // the zoom steps.
    return true;
}

void LatheCadEditor::eraserShapeRow()
{
    // The eraser's shape, switched from the menu without choosing the tool.
    auto* row = new QWidgetAction(m_menu);
    row->setObjectName(QStringLiteral("eraserShapeRow"));
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(28, 0, 12, 0);
    auto* shape = new QToolButton(holder);
    shape->setObjectName(QStringLiteral("eraserShape"));
    shape->setAutoRaise(true);
    // Read while the menu is being built, so the sign shows the shape in use at that moment.
    const bool round = m_controller->state().roundEraser;
    shape->setText(round ? QStringLiteral("◯") : QStringLiteral("□"));
    if (m_tool == DrawingTool::eraser)
        shape->setStyleSheet(QStringLiteral("color: #FB8C00;"));
    line->addStretch(1);
    line->addWidget(shape);
    row->setDefaultWidget(holder);
    // The button sits inside the row and does not trigger the row's action, so the menu would stay
    // open after a click. It is closed by hand, and the next opening shows the new shape.
    connect(shape, &QToolButton::clicked, this, [this] {
        m_controller->state().roundEraser = !m_controller->state().roundEraser;
        m_menu->close();
        refresh();
    });
    m_menu->addAction(row);
}

// Gives a row its text, with current values where they help. A 50 by 120 stock puts " Ø50×120"
// after the raw stock label. An id found nowhere gives an empty string.
QString LatheCadEditor::menuLabel(const QString& id) const
{
    const LatheDrawing& d = m_session->drawing();
    // Millimetres without decimals, for the labels only. The drawing keeps its exact value.
    const auto whole = [](double v) { return QString::fromStdString(core::formatFixed(v, 0)); };
    if (id == QLatin1String("rawstock"))
        return text("lathe.cadcam_menuRawItem") + QStringLiteral(" Ø") + whole(d.rawDiameter)
               + QStringLiteral("×") + whole(d.rawLength);
    // Shows the bore with one decimal when there is one. Otherwise the plain title gets an
    // ellipsis, as a row that opens a question.
    if (id == QLatin1String("bore"))
        return d.boreDiameter ? m_services.tr(
                   QStringLiteral("lathe.cad_boreLabel"),
                   {{QStringLiteral("v1"), QString::fromStdString(core::formatFixed(*d.boreDiameter, 1))}})
                              : text("lathe.cadcam_boreTitle") + QStringLiteral("…");
    if (id == QLatin1String("milling_workpiece"))
        return m_services.tr(QStringLiteral("lathe.cad_blockLabel"),
                             {{QStringLiteral("v1"), whole(d.partWidthL)},
                              {QStringLiteral("v2"), whole(d.partDepthP)},
                              {QStringLiteral("v3"), whole(d.partHeightH)}});
    // The ellipsis tells that a name will be asked for: a drawing without an id goes from
    // saveCurrentDrawing to saveDrawingAs.
    if (id == QLatin1String("save"))
        return text("lathe.cadcam_actionSave") + (d.drawingId ? QString() : QStringLiteral("…"));
    // The label names what the command will do: delete the dimension, delete elements, or clear
    // everything. runCommand tests the same conditions for "delete", so both have to change
    // together or the label would announce the wrong action.
    if (id == QLatin1String("delete")) {
        const bool dimension = d.selectedDimension && *d.selectedDimension < d.dimensions.size();
        const bool element
            = (d.selectedIndex && *d.selectedIndex < d.elements.size()) || !d.selectedSet.empty();
        return text(dimension ? "lathe.cadcam_actionDeleteDimension"
                    : element ? "lathe.cadcam_actionDeleteMultiple"
                              : "lathe.cadcam_actionClearAll");
    }
    for (const Command& c : kCommands)
        if (id == QLatin1String(c.id))
            return text(c.label);
    return {};
}

// Empties the popup and fills it again from the current state. The order of the calls below is the
// order on screen, not that of kCommands. Freehand and the four plug-in tools have no row here and
// are reached from the tool bar.
void LatheCadEditor::rebuildMenu()
{
    // Also deletes the actions the menu owns, so rows and their connections do not pile up from
    // one opening to the next.
    m_menu->clear();
    themeCadMenu(m_menu, this);
    const QColor tint = iconTint(this);
    const QColor orange(0xFB, 0x8C, 0x00);
    const QColor red(0xD3, 0x2F, 0x2F);
    const auto icon = [this](const char* file, const QColor& colour) {
        // A disabled row's icon at 30 %, as its label.
        const QPixmap shown = ui::assetIconPixmap(iconPath(file), colour, 18, devicePixelRatioF());
        QPixmap faint(shown.size());
        // The size above is in device pixels. Without the same ratio here, a 36 pixel pixmap at
        // ratio 2 would be drawn 18 units wide and fill only a quarter of the copy.
        faint.setDevicePixelRatio(shown.devicePixelRatio());
        faint.fill(Qt::transparent);
        QPainter p(&faint);
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, shown);
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        QIcon both(shown);
        // Qt picks this picture by itself when the action is disabled, so the row needs no further
        // care.
        both.addPixmap(faint, QIcon::Disabled);
        return both;
    };
    const auto section = [this](const char* key) {
        QAction* a = m_menu->addSection(text(key));
        a->setObjectName(QStringLiteral("section_") + QString::fromUtf8(key));
    };
    // Adds a row that chooses a tool. The tool is captured by value, because the action fires long
    // after this function has returned.
    const auto toolRow = [&](DrawingTool tool) {
        const QString name = QString::fromUtf8(drawingToolName(tool).data(), drawingToolName(tool).size());
        const bool active = tool == m_tool;
        // The active tool: orange icon, bold label and a check mark at the
        // row's end (after a tab, where a menu puts its shortcuts).
        QAction* a = m_menu->addAction(icon(toolEntry(tool).icon, active ? orange : tint),
                                       m_services.tr(QStringLiteral("lathe.cadtool_") + name)
                                           + (active ? QStringLiteral("\t✓") : QString()));
        a->setObjectName(QStringLiteral("menuTool_") + name);
        if (active) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        connect(a, &QAction::triggered, this, [this, tool] { setTool(tool); });
    };
    // Adds a row that runs a command. The icon comes from kCommands, the label from menuLabel and
    // the enabled state from commandEnabled. A colour passed in replaces the theme's tint.
    const auto actionRow = [&](const char* id, const QColor* colour = nullptr) {
        const QString name = QString::fromUtf8(id);
        const char* file = "";
        for (const Command& c : kCommands)
            if (name == QLatin1String(c.id))
                file = c.icon;
        QAction* a = m_menu->addAction(icon(file, colour ? *colour : tint), menuLabel(name));
        a->setObjectName(name);
        a->setEnabled(commandEnabled(name));
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    };

    QAction* title = m_menu->addAction(icon("menu", orange), text("lathe.cadcam_menuTitle"));
    title->setObjectName(QStringLiteral("menuTitle"));
    // Disabled, so that it serves as a heading and cannot be chosen.
    title->setEnabled(false);
    m_menu->addSeparator();
    actionRow("back_to_dorvilex");
    actionRow("back_to_lathe");
    actionRow("fresa");
    // Marks the section the user is in: checked, and disabled because there is nowhere to go.
    QAction* here = m_menu->addAction(QStringLiteral("CAD CAM"));
    here->setObjectName(QStringLiteral("menuCurrentSection"));
    here->setCheckable(true);
    here->setChecked(true);
    here->setEnabled(false);
    section("lathe.cadcam_menuVista");
    for (DrawingTool t : {DrawingTool::select, DrawingTool::marquee, DrawingTool::pan})
        toolRow(t);
    for (const char* id : {"zoom_in", "zoom_out", "fit"})
        actionRow(id);
    section("lathe.cadcam_menuDisegno");
    for (DrawingTool t :
         {DrawingTool::line, DrawingTool::arc, DrawingTool::circle, DrawingTool::chamfer,
          DrawingTool::obliqueLine, DrawingTool::groove, DrawingTool::thread, DrawingTool::dimension})
        toolRow(t);
    section("lathe.cadcam_menuModifica");
    toolRow(DrawingTool::eraser);
    // Placed right after the eraser's own row, because it belongs to that tool.
    eraserShapeRow();
    for (DrawingTool t : {DrawingTool::scissors, DrawingTool::snapPoint, DrawingTool::tracer})
        toolRow(t);
    // Only while a traced path stands.
    if (!m_session->drawing().profile.manualChain.empty())
        actionRow("clear_manual_chain", &orange);
    actionRow("undo");
    actionRow("redo");
    section("lathe.cadcam_menuPezzo");
    for (const char* id : {"rawstock", "bore", "milling_workpiece", "chamfer_angle", "titleblock"})
        actionRow(id);
    section("lathe.cadcam_menuFile");
    for (const char* id :
         {"new_drawing", "open", "save", "save_as", "sample", "generate", "print", "save_pdf"})
        actionRow(id);
    m_menu->addSeparator();
    actionRow("tutorial");
    m_menu->addSeparator();
    // Red marks the two rows that remove work. They stand last, behind a separator.
    actionRow("delete_selected", &red);
    actionRow("delete", &red);
}

// Sets everything that depends on language, theme or reading direction, and can be called any
// number of times. The constructor, showEvent, changeEvent, the theme follower and the panel
// switch use it. A new text or tinted icon belongs here, or it would stay in the old language or
// colour.
void LatheCadEditor::retranslate()
{
    if (m_canvas)
        m_canvas->invalidateFrame();
    // The bars take the theme's text colour; the canvas keeps its own.
    const bool dark = ui::isDarkView(this);
    // Its own ground under that text: inside the lathe's page the editor
    // stood on the page's dark ground in the light theme too.
    setAttribute(Qt::WA_StyledBackground);
    // The first argument below fills %1, the text colour, and the second fills %2, the background,
    // although %2 comes first in the sheet.
    const QString sheet
        = QStringLiteral("#LatheCadEditor { background: %2; }"
                         " #latheCadHeader QLabel, #latheCadHeader QToolButton, #latheCadInfoBar QLabel,"
                         " #latheCadTools QToolButton, #coordinateBar { color: %1; }")
              .arg(dark ? QStringLiteral("#E6E6E6") : QStringLiteral("#212121"),
                   ui::themeColors(dark).pageBackground.name());
    // Setting the sheet changes the editor's own palette, which calls this
    // again: set it only when it changes.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    m_back->setText(text("lathe.cadcam_backToLathe"));
    // The arrow points to where the line of text begins, so right-to-left layouts take the
    // opposite picture. changeEvent brings a change of direction here.
    m_back->setIcon(
        QIcon(ui::assetIconPixmap(iconPath(layoutDirection() == Qt::RightToLeft ? "forward" : "back"),
                                  iconTint(this), 20, devicePixelRatioF())));
    // The theme's ground and ink, those of the icon's tint, whatever palette
    // the editor was built under. The menu icon says it opens a menu; the
    // arrow covered the label's first letter from right to left.
    m_menuButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 4px; padding: 2px 6px; }"
                       " QToolButton::menu-indicator { image: none; width: 0px; }")
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.10)") : QStringLiteral("rgba(0,0,0,0.06)"),
                 dark ? QStringLiteral("#E6E6E6") : QStringLiteral("#212121")));
    m_menuButton->setText(text("lathe.cadcam_menuDisegno"));
    m_menuButton->setIcon(
        QIcon(ui::assetIconPixmap(iconPath("menu"), iconTint(this), 20, devicePixelRatioF())));
    // Searches the whole tree below the editor, so it also reaches the zoom buttons that are
    // children of the canvas.
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const QString icon = b->property("cadIcon").toString();
        // The back, menu and tool bar buttons carry no such property and are handled elsewhere in
        // this method.
        if (icon.isEmpty())
            continue;
        // The zoom card stays light in both themes; the panel button is
        // orange while its panel shows.
        const QColor tint = b->parentWidget() == m_zoom         ? QColor(0x42, 0x42, 0x42)
                            : b == m_panelButton && m_showPanel ? QColor(0xFB, 0x8C, 0x00)
                                                                : iconTint(this);
        b->setIcon(
            QIcon(ui::assetIconPixmap(iconPath(icon.toUtf8().constData()), tint, 20, devicePixelRatioF())));
    }
    m_panelButton->setToolTip(text("lathe.cad_layers"));
    // The sign is added outside the translated text, so translations hold just the word.
    m_tracerBar->findChild<QPushButton*>(QStringLiteral("tracerConfirm"))
        ->setText(QStringLiteral("✓ ") + text("lathe.pt_barConfirm"));
    m_tracerBar->findChild<QPushButton*>(QStringLiteral("tracerStepBack"))
        ->setText(text("lathe.pt_barStepBack"));
    m_tracerBar->findChild<QPushButton*>(QStringLiteral("tracerCancel"))->setText(text("lathe.pt_barCancel"));
    m_undo->setToolTip(text("lathe.cadcam_actionUndo"));
    m_redo->setToolTip(text("lathe.cadcam_actionRedo"));
    // The names decide how wide and high the row is, so this loop has to come before the height is
    // fixed below.
    for (const ToolRow& row : kTools) {
        const QString name = QString::fromUtf8(row.name.data(), row.name.size());
        auto* b = m_tools->findChild<QToolButton*>(QStringLiteral("tool_") + name);
        b->setText(m_services.tr(QStringLiteral("lathe.cadtool_") + name));
    }
    // Room for the bar's scroll bar under the names, shown or not.
    m_toolScroll->setFixedHeight(m_tools->sizeHint().height() + 8);
    // The title, the hint and the stock chip hold translated or formatted text too, and refresh is
    // where they are written.
    refresh();
}

// The way to change tools: it keeps m_tool, the controller and the checked button in step. Setting
// one of them alone would let the bar show one tool while another acts.
void LatheCadEditor::setTool(DrawingTool tool)
{
    m_tool = tool;
    // Must come before refresh. On a change from select to tracer, refresh would otherwise find
    // the controller still on select, take the trace for finished and switch straight back. A
    // plug-in tool leaves the controller's tool as it was, and pluginTool steers the pointer away
    // from it.
    if (const auto mapped = toolEntry(tool).controller)
        m_controller->setTool(*mapped);
    for (auto* b : m_tools->findChildren<QToolButton*>())
        b->setChecked(b->objectName()
                      == QStringLiteral("tool_")
                             + QString::fromUtf8(drawingToolName(tool).data(), drawingToolName(tool).size()));
    // Looks for the checked button, so it follows the loop above.
    showChosenTool();
    refresh();
}

// Registers a plug-in for a tool or replaces the one before. It is only consulted for tools
// without a controller entry in kTools, since pluginTool answers for the others before looking in
// the map.
void LatheCadEditor::setToolHandler(DrawingTool tool, std::shared_ptr<LatheCadToolHandler> handler)
{
    m_handlers[tool] = std::move(handler);
}

// Copies the state of the drawing, the view and the controller into the widgets. It is called
// after each change and on canvas events, so it should stay cheap. It edits no elements, but it
// does update the viewport and may change the tool.
void LatheCadEditor::refresh()
{
    if (!m_title)
        return;
    // A confirmed trace hands over to the select tool: the bars follow.
    if (m_tool == DrawingTool::tracer && m_controller->tool() == AdvancedDrawingTool::select) {
        // setTool calls refresh again. By then m_tool is no longer the tracer, so the inner call
        // does the full update and this one returns.
        setTool(DrawingTool::select);
        return;
    }
    // Every rebuild fits the view again, so it follows the stock a restore,
    // a load or a dialog set, and only zoom and pan carry over.
    if (m_session->drawing().view.canvasSize)
        m_session->drawing().updateViewport(*m_session->drawing().view.canvasSize);
    const LatheDrawing& d = m_session->drawing();
    // A drawing that has no name yet shows the general word for a drawing.
    m_title->setText(d.drawingName ? QString::fromStdString(*d.drawingName)
                                   : text("lathe.cadcam_menuDisegno"));
    const QString toolKey
        = QStringLiteral("lathe.cadhint_")
          + QString::fromUtf8(drawingToolName(m_tool).data(), drawingToolName(m_tool).size());
    m_hint->setText(m_services.tr(toolKey));
    // The same tests as in commandEnabled, repeated here because these two buttons are always in
    // view while the menu is built on opening.
    m_undo->setEnabled(!d.undoStack.empty() || m_controller->hasPendingStep());
    m_redo->setEnabled(!d.redoStack.empty());
    const double step = d.view.gridStep;
    // Steps of 1 mm and more are written in millimetres, without decimals when whole: 5 gives
    // "5mm" and 2.5 gives "2.5mm". Smaller ones count tenths, so 0.5 gives "5×0.1mm". The
    // tolerance lets a step that rounding has moved slightly off a whole number still count as
    // whole.
    const QString grid
        = step >= 1
              ? QString::fromStdString(std::abs(step - std::round(step)) < 1e-9 ? core::formatFixed(step, 0)
                                                                                : core::formatFixed(step, 1))
                    + QStringLiteral("mm")
              : QString::fromStdString(core::formatFixed(step * 10, 0)) + QStringLiteral("×0.1mm");
    m_stockChip->setText(QStringLiteral("Ø%1 × %2 mm   ▦ %3")
                             .arg(QString::fromStdString(core::formatFixed(d.rawDiameter, 0)),
                                  QString::fromStdString(core::formatFixed(d.rawLength, 0)), grid));
    // A child outside any layout keeps its old size when its text changes, so it has to be resized
    // by hand.
    m_stockChip->adjustSize();
    m_stockChip->move(16, 16);
    // Decided before the card is measured below, because a hidden button makes the card shorter.
    m_fit->setVisible(!d.view.isReset());
    m_zoomText->setText(QString::fromStdString(core::formatFixed(d.view.zoom * 100, 0))
                        + QStringLiteral("%"));
    m_zoom->adjustSize();
    // Counted from the right and bottom edges with a margin of 16, so the size has to be final
    // first. On a canvas 800 wide, a card 40 wide stands at x = 744.
    m_zoom->move(m_canvas->width() - m_zoom->width() - 16, m_canvas->height() - m_zoom->height() - 16);
    if (m_tracerBar) {
        // Each action leaves a trace with nothing to take back as it is.
        m_tracerBar->setVisible(m_tool == DrawingTool::tracer);
        m_tracerBar->adjustSize();
        m_tracerBar->move((m_canvas->width() - m_tracerBar->width()) / 2, 16);
        // Keeps the bar above the chip and the zoom card where a narrow canvas makes them overlap.
        m_tracerBar->raise();
    }
    // Passed on at each refresh, because the canvas is told its theme here and paints with its own
    // colours.
    m_canvas->isDark = ui::isDarkView(this);
    // The pointer's place is optional. Without one the bar is emptied rather than left with the
    // last position.
    if (const auto pointer = m_canvas->pointer()) {
        // Turns screen pixels into lathe coordinates, using the viewport brought up to date above.
        const MachinePoint m = d.view.screenToModel(*pointer);
        m_coordinates->setText(QStringLiteral("Ø %1  Z %2")
                                   .arg(QString::fromStdString(core::formatFixed(m.x, 2)),
                                        QString::fromStdString(core::formatFixed(m.z, 2))));
    } else {
        m_coordinates->setText(QString());
    }
    if (m_layers)
        m_layers->refresh();
    m_canvas->update();
}

void LatheCadEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    retranslate();  // the theme and direction of the place it is shown in
    if (m_offered)
        return;
    // Set before the timer starts, so hiding and showing the editor again does not queue a second
    // question.
    m_offered = true;
    // After the first frame, as the screen appears.
    QPointer<LatheCadEditor> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->offerRecovery();
    });
}

// Scrolls the tool row just far enough to show the checked button with 8 pixels to spare, and
// leaves it alone when the button is already in sight.
void LatheCadEditor::showChosenTool()
{
    // The bar's value counts from the row's start edge in either direction
    // (the right one from right to left), which ensureWidgetVisible does not.
    QScrollBar* bar = m_toolScroll->horizontalScrollBar();
    const int view = m_toolScroll->viewport()->width();
    for (auto* b : m_tools->findChildren<QToolButton*>()) {
        if (!b->isChecked())
            continue;
        // The button's distance from the edge where reading starts. From right to left, in a row
        // 1000 wide, a button whose last pixel is at 959 starts at 1000 - 959 - 1 = 40.
        const int from
            = m_toolScroll->isRightToLeft() ? m_tools->width() - b->geometry().right() - 1 : b->x();
        const int to = from + b->width();
        // With a view 300 wide, the bar at 0 and a button from 400 to 460, the first test asks for
        // 460 + 8 - 300 = 168. The second leaves that, as 392 is not below it. The second test
        // comes last so that a button wider than the view shows its beginning.
        int value = bar->value();
        if (to + 8 > value + view)
            value = to + 8 - view;
        if (from - 8 < value)
            value = from - 8;
        // The bar limits the value to its own range, so results past either end do no harm.
        bar->setValue(value);
    }
}

// Watches two objects: the tool row's viewport for changes of size, and the stock chip for clicks.
bool LatheCadEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Laid out anew (shown, resized, turned right to left): the chosen tool
    // stays in sight.
    if (watched == m_toolScroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [self = QPointer<LatheCadEditor>(this)] {
            if (self)
                self->showChosenTool();
        });
    // Returning true ends the event here. Other events of the chip go on to the label as usual.
    if (watched == m_stockChip && event->type() == QEvent::MouseButtonRelease) {
        editRawStock();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A palette change can come from retranslate itself, through setStyleSheet. The comparison there
// stops the loop.
void LatheCadEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}

// Asks about a recovery copy left by an earlier session. recoveryOffer gives its age, or nothing
// when there is no question to ask.
void LatheCadEditor::offerRecovery()
{
    const auto age = m_session->recoveryOffer();
    if (!age)
        return;
    QPointer<LatheCadEditor> self = this;
    askRestore(this, m_services, drawingAgeLabel(*age, m_services), [self](bool yes) {
        // The dialog goes with the editor and answers nothing then, so a
        // closed editor keeps the copy for the next start.
        if (!self)
            return;
        // Both answers go to the session, so a refusal is recorded as well. Only after that is the
        // screen refreshed, to show the restored drawing.
        self->m_session->answerRecovery(yes ? LatheCadSession::RecoveryAnswer::restore
                                            : LatheCadSession::RecoveryAnswer::decline);
        self->refresh();
    });
}

// Carries out a command by its id, whether it comes from the menu, a button or another method.
// Commands that change the drawing fall through to the shared end of the method, while those that
// leave the screen return early.
void LatheCadEditor::runCommand(const QString& id)
{
    if (!commandEnabled(id)) {
        // "save_as" is disabled while there are no elements. Since the command can also arrive
        // from outside the menu, it gets an answer, and other disabled commands are ignored
        // silently.
        if (id == QLatin1String("save_as"))
            toast(text("lathe.cadcam_snackNothingToSave"), 0xFFFF9800, 4000);
        return;
    }
    LatheDrawing& d = drawing();
    // "save" counts as enabled even without elements, so its empty case is caught here and not
    // above.
    if (id == QLatin1String("save") && d.elements.empty()) {
        toast(text("lathe.cadcam_snackNothingToSave"), 0xFFFF9800, 4000);
        return;
    }
    if (id == QLatin1String("new_drawing"))
        newDrawing();
    else if (id == QLatin1String("open"))
        openDrawingList();
    else if (id == QLatin1String("save"))
        saveCurrentDrawing();
    else if (id == QLatin1String("save_as"))
        saveDrawingAs();
    else if (id == QLatin1String("sample")) {
        m_session->loadSample();
        toast(text("lathe.cad_sampleLoaded"), 0xFF4CAF50, 2000);
    } else if (id == QLatin1String("undo")) {
        // A tool's own pending step goes first, one per undo.
        if (!m_controller->undoPendingStep())
            d.applyUndo();
    } else if (id == QLatin1String("redo"))
        d.applyRedo();
    else if (id == QLatin1String("delete_selected"))
        d.deleteSelection();
    else if (id == QLatin1String("clear_all"))
        confirmClearAll();
    else if (id == QLatin1String("rawstock"))
        editRawStock();
    else if (id == QLatin1String("titleblock"))
        editTitleBlock();
    else if (id == QLatin1String("bore") || id == QLatin1String("milling_workpiece")
             || id == QLatin1String("chamfer_angle"))
        editDrawingSetting(id);
    else if (id == QLatin1String("zoom_in") || id == QLatin1String("zoom_out")) {
        // Each step multiplies or divides by 1.2, so one step in and one out return to the same
        // zoom. From 100 % a step in shows 120 %. The focus is the point the zoom is applied
        // around.
        d.view.zoomAt(d.zoomFocus(), id == QLatin1String("zoom_in") ? d.view.zoom * 1.2 : d.view.zoom / 1.2);
        if (d.view.canvasSize)
            d.updateViewport(*d.view.canvasSize);
    } else if (id == QLatin1String("fit")) {
        // The viewport is computed again from the reset view. canvasSize has no value until the
        // canvas has been given a size, and then there is nothing to compute.
        d.view.reset();
        if (d.view.canvasSize)
            d.updateViewport(*d.view.canvasSize);
    } else if (id == QLatin1String("generate"))
        generateProgram();
    else if (id == QLatin1String("print") || id == QLatin1String("save_pdf"))
        printDrawing(id == QLatin1String("save_pdf"));
    else if (id == QLatin1String("back"))
        requestExit();
    else if (id == QLatin1String("back_to_dorvilex")) {
        // The question is the shell's; the editor's recovery copy stays.
        if (ui::headerHooks().confirmLeaveToHome)
            ui::headerHooks().confirmLeaveToHome(this);
        return;
    } else if (id == QLatin1String("fresa")) {
        // commandEnabled only asked whether the entry exists. Its open callback may still be
        // empty, so it is tested separately.
        if (const ui::HeaderHooks::Simulator* mill = ui::headerHooks().simulator(QStringLiteral("fresa"));
            mill && mill->open)
            mill->open(this);
        return;
    } else if (id == QLatin1String("tutorial")) {
        // Needs both the hook and a navigator above this widget. Without either, the command does
        // nothing.
        if (ui::headerHooks().tutorialTopic)
            if (ui::Navigator* nav = ui::Navigator::rootOf(this))
                nav->push(ui::headerHooks().tutorialTopic(QStringLiteral("cadcam_tornio"),
                                                          QStringLiteral("lathe.cad_tutorialLathe")),
                          QStringLiteral("tutorial"));
        return;
    } else if (id == QLatin1String("back_to_lathe")) {
        // At once: no question, and the recovery copy stays.
        close(std::nullopt);
        return;
    } else if (id == QLatin1String("clear_manual_chain"))
        m_controller->clearManualChain();
    else if (id == QLatin1String("delete")) {
        // The same choice as in menuLabel: a live selection is deleted at once, otherwise the user
        // is asked about clearing everything.
        const bool dimension = d.selectedDimension && *d.selectedDimension < d.dimensions.size();
        const bool element
            = (d.selectedIndex && *d.selectedIndex < d.elements.size()) || !d.selectedSet.empty();
        if (dimension || element)
            d.deleteSelection();
        else
            confirmClearAll();
    }
    // Undo, a load or a sample replace the elements: the index follows.
    m_controller->invalidate();
    // Commands that ask a question change the drawing in their callback, and those callbacks
    // refresh on their own where the screen depends on the answer.
    refresh();
}

// A drawing with an id is written back under it without a question. One without an id has to be
// given a name first.
void LatheCadEditor::saveCurrentDrawing()
{
    const LatheDrawing& d = drawing();
    if (d.drawingId)
        writeDrawing(d.drawingId, d.drawingName.value_or(""));
    else
        saveDrawingAs();
}

void LatheCadEditor::saveDrawingAs()
{
    // The date comes from the scheduler's clock, the same source as the date on the printed sheet.
    const QDate today = m_services.scheduler.now().date();
    // Offers the current name, or else one made of day and month: on 7 March v1 is 7 and v2 is 3.
    const QString proposed = drawing().drawingName
                                 ? QString::fromStdString(*drawing().drawingName)
                                 : text("lathe.cad_profileDate", {{QStringLiteral("v1"), today.day()},
                                                                  {QStringLiteral("v2"), today.month()}});
    QPointer<LatheCadEditor> self = this;
    // Passes no id, even when the drawing has one, so the session is asked for a new entry rather
    // than for the existing one.
    askDrawingName(this, m_services, proposed, [self](const QString& name) {
        if (self)
            self->writeDrawing(std::nullopt, name.toStdString());
    });
}

// Paints the canvas's scene into an image of its own, for previews and for printing. A canvas of
// 800 by 600 at ratio 2 gives 1600 by 1200 pixels. The image is null when it could not be created,
// and writeDrawing tests for that.
QImage LatheCadEditor::renderCanvas(qreal ratio) const
{
    const QSize size = m_canvas->size();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Has to be set before the painter starts. It lets the painting below use the canvas's own
    // units while the image holds more pixels.
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    QPainterCanvas canvas(p);
    // A copy, so the changes below do not reach the scene on screen.
    CanvasScene scene = m_canvas->scene();
    // An element that is hidden on screen at the moment still belongs on the sheet.
    scene.hiddenElement.reset();
    // A sheet for paper and for the saved drawings' previews: white in
    // either theme, without the pointer's snap marks.
    scene.isDark = false;
    scene.snapPoint.reset();
    scene.snapTarget.reset();
    scene.snapLabel.reset();
    scene.hoverPoint.reset();
    LatheCadCanvasPainter(scene).paint(canvas, {double(size.width()), double(size.height())});
    return image;
}

// Asks for the title block, renders the drawing and prepares a sheet. It then chooses a target, a
// PDF file or a printer, and hands the writing to printJob as a function, so both targets share
// the progress bar and the messages.
void LatheCadEditor::printDrawing(bool toFile)
{
    // A canvas without an area would give no picture to put on the sheet.
    if (!m_canvas || m_canvas->size().isEmpty())
        return;
    m_services.breadcrumb(QStringLiteral("cad.print"));
    QPointer<LatheCadEditor> self(this);
    // Saving asks in save mode; printing also offers to share the sheet.
    lathe_cad::editSheetTitleBlock(
        this, m_services, drawing().titleBlock, toFile, [self, toFile](const Cartiglio& edited, bool share) {
            if (!self)
                return;
            LatheDrawing& d = self->drawing();
            // Kept in the drawing, so the next sheet starts from the same entries. Unlike
            // editTitleBlock, this path records no undo step.
            d.titleBlock = edited;
            // The title block's own title comes first, then the drawing's name, then the general
            // word for a drawing.
            const QString title = !edited.titolo.empty() ? QString::fromStdString(edited.titolo)
                                  : d.drawingName        ? QString::fromStdString(*d.drawingName)
                                                         : self->text("lathe.cadcam_menuDisegno");
            // The canvas at three times its size, cut to the drawing.
            constexpr double kRatio = 3.0;
            // The ratio goes to both calls because the bounds are in canvas units and the image is
            // in pixels: a point at 100 lies at pixel 300.
            const QByteArray png = cropCanvasImage(self->renderCanvas(kRatio), d.drawingBounds(), kRatio);
            if (png.isEmpty())
                return;
            LatheSheetInput input{edited,
                                  title,
                                  png,
                                  d.rawDiameter,
                                  d.boreDiameter,
                                  self->m_services.scheduler.now().date(),
                                  self->m_services.folders.applicationSupport + QStringLiteral("/cartiglio"),
                                  ui::assetFile(QStringLiteral("assets/images/logo.png"))};
            auto request = latheDrawingSheet(input);
            // Fonts are registered here, on the UI thread; the job finds them cached.
            ui::pdf::PdfFonts::instance().themeForTexts(request.titleBlock.inOrder(),
                                                        ui::pdf::pdfLanguageCode());
            // Language and translator travel inside the request, so the writing function needs
            // nothing from the editor.
            request.language = ui::pdf::pdfLanguageCode();
            request.translate = self->m_services.translator;

            // The shared form of both targets: the function reports progress through its argument
            // and returns an error text, or nothing on success.
            std::function<std::optional<QString>(const std::function<bool(double)>&)> write;
            QString path;
            // path is filled only on this branch. It stays empty for a printer, and printJob uses
            // that to tell the two apart.
            if (toFile || share) {
                // The desktop has no share sheet: a shared sheet is a copy written where the user picks.
                const QString proposed = QDir(self->m_services.folders.documents).filePath(request.fileName);
                // choosePdfPath, when set, takes the place of the file dialog.
                path = self->choosePdfPath
                           ? self->choosePdfPath(proposed)
                           : QFileDialog::getSaveFileName(
                               self,
                               self->text(share ? "lathe.cadcam_btnShare" : "lathe.cads_saveDialogTitle"),
                               proposed, QStringLiteral("PDF (*.pdf)"));
                // The dialog runs an event loop of its own, in which the editor can be destroyed,
                // so self is tested again before the next use. An empty path means the user
                // cancelled.
                if (!self || path.isEmpty())
                    return;
                // The test ignores case: "shaft" becomes "shaft.pdf", while "shaft.PDF" is left as
                // it is.
                if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                    path += QStringLiteral(".pdf");
                // Request and path are captured by value, because the function runs after this
                // callback has returned.
                write = [request, path](const std::function<bool(double)>& progress) {
                    return writeDrawingSheetFile(request, path, progress);
                };
            } else {
                // std::function needs something it can copy and a QPrinter cannot be copied, so it
                // is shared. The captured pointer also keeps the printer alive until the job is
                // done.
                auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
                printer->setDocName(request.fileName);
                // Set before the dialog opens, so the user finds the sheet's paper and orientation
                // already chosen.
                printer->setPageLayout(ui::pdf::pdfPageLayout(request.paper, request.orientation, 10));
                QPrintDialog dialog(printer.get(), self);
                // exec also runs an event loop, hence the second look at self.
                if (dialog.exec() != QDialog::Accepted || !self)
                    return;
                write = [request, printer](const std::function<bool(double)>& progress) {
                    return ui::pdf::paintDrawingSheet(request, *printer, progress);
                };
            }
            self->printJob(std::move(write), path);
        });
}

// Runs the writing function as a job with a progress bar, then reports the outcome in a toast. An
// empty path means paper, where success needs no message about a file.
void LatheCadEditor::printJob(std::function<std::optional<QString>(const std::function<bool(double)>&)> write,
                              const QString& path)
{
    // Created by the first print. commandEnabled asks it for the running count to keep print and
    // save as PDF disabled in the meantime.
    if (!m_printJobs)
        m_printJobs = std::make_unique<core::Jobs>(m_services.scheduler, 1);
    // The bar is made once, below the coordinate bar, and used again for later jobs.
    if (!m_printBar) {
        m_printBar = new ui::JobProgressBar(this);
        m_printBar->setObjectName(QStringLiteral("printProgress"));
        if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
            column->addWidget(m_printBar);
    }
    // Translated before the job starts, so that the job carries a plain string and does not call
    // the editor.
    const std::string label = text("lathe.cadcam_printing").toStdString();
    QPointer<LatheCadEditor> self(this);
    // Captures the writing function and the label but not the editor, so the job does not depend
    // on the editor still being there.
    auto work = [write = std::move(write), label](core::JobControl& control) -> std::optional<QString> {
        control.report(0.0, label);
        return write([&](double f) {
            // Each progress step also carries the answer to a cancel: the function gets false as
            // soon as the user has asked to stop.
            control.report(f, label);
            return !control.cancelled();
        });
    };
    auto callbacks = m_printBar->callbacks<std::optional<QString>>([self,
                                                                    path](std::optional<QString> error) {
        if (!self)
            return;
        // A value is the error text. Without one the work has succeeded, and a message follows
        // only if there is a file to name.
        if (error)
            self->toast(self->text("lathe.cadcam_printFailed", {{QStringLiteral("error"), *error}}),
                        0xFFF44336, 4000);
        else if (!path.isEmpty())
            self->toast(self->text("lathe.cads_savedTo", {{QStringLiteral("path"), path}}), 0xFF4CAF50, 4000);
    });
    const auto id = m_printJobs->start<std::optional<QString>>(this, std::move(work), std::move(callbacks));
    // Needs the id that start returns, so the bar is tied to the job after the start.
    m_printBar->track(*m_printJobs, id);
}

// Renders a preview, hands it to the session with the drawing, and tells the user how it went. An
// empty id asks for a new entry.
void LatheCadEditor::writeDrawing(const std::optional<std::string>& id, const std::string& name)
{
    // The preview is drawn off-screen, not grabbed from the window, so a
    // hidden or covered editor still saves one; a failure is said.
    const QImage preview = renderCanvas(2.0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Checked before the session is called, so a failed preview stops the save with nothing
    // written.
    if (preview.isNull() || !preview.save(&buffer, "PNG")) {
        toast(text("lathe.cad_errorE", {{QStringLiteral("e"), text("lathe.cad_previewFailed")}}), 0xFFF44336,
              4000);
        return;
    }
    const auto saved = m_session->writeDrawing(id, name, png);
    // The session returns either the stored record or an error text, which is shown inside the
    // general error message.
    if (!saved) {
        toast(text("lathe.cad_errorE", {{QStringLiteral("e"), QString::fromStdString(saved.error())}}),
              0xFFF44336, 4000);
        return;
    }
    toast(QStringLiteral("\"%1\" — %2").arg(QString::fromStdString(name), text("lathe.cadcam_snackSaved")),
          0xFF4CAF50, 4000);
    // Opened from the wizard, the editor ends with a successful save, and the record goes back to
    // the caller.
    if (m_args.fromWizard)
        close(saved.value());
}

// Shows the saved drawings with three actions. The list is read from the store once, when the
// dialog is opened.
void LatheCadEditor::openDrawingList()
{
    QPointer<LatheCadEditor> self = this;
    SavedDrawingsActions actions;
    actions.openSample = [self] {
        // Uses the command, so the sample gets the same toast, invalidation and refresh as from
        // the menu.
        if (self)
            self->runCommand(QStringLiteral("sample"));
    };
    actions.open = [self](const LatheCadDrawing& entry) {
        if (!self)
            return;
        const QString name = QString::fromStdString(entry.name);
        // On failure the message is shown and the method stops before the success toast.
        if (!self->m_session->openDrawing(entry.id, entry.name)) {
            self->toast(self->text("lathe.cad_loadDrawingError"), 0xFFF44336, 4000);
            return;
        }
        self->toast(QStringLiteral("\"%1\" — %2").arg(name, self->text("lathe.cadcam_snackLoaded")),
                    0xFF4CAF50, 1000);
        self->refresh();
    };
    actions.remove = [self](const LatheCadDrawing& entry) {
        if (!self)
            return;
        self->m_session->store().remove(entry.id);
        self->toast(QStringLiteral("\"%1\" — %2")
                        .arg(QString::fromStdString(entry.name), self->text("lathe.cadcam_snackDeleted")),
                    0xFF607D8B, 4000);
    };
    showSavedDrawings(this, m_services, m_session->store().readIndex().drawings, std::move(actions));
}

// An empty drawing has nothing to lose, so the question is skipped and the user goes straight to
// the stock size.
void LatheCadEditor::newDrawing()
{
    const LatheDrawing& d = drawing();
    if (d.elements.empty() && d.dimensions.empty() && d.threads.empty()) {
        editRawStock();
        return;
    }
    QPointer<LatheCadEditor> self = this;
    // The user has to agree first. Then the drawing is replaced, the line tool is chosen and the
    // stock size is asked for.
    confirm(this, m_services, "lathe.cadcam_actionNewDrawing", "lathe.cadcam_newDrawingContent",
            "lathe.cadcam_btnNew", [self] {
                if (!self)
                    return;
                self->m_session->newDrawing();
                self->setTool(DrawingTool::line);
                self->editRawStock();
            });
}

// Asks for the stock's diameter and length and applies both. The stock chip, the menu and
// newDrawing all lead here.
void LatheCadEditor::editRawStock()
{
    QPointer<LatheCadEditor> self = this;
    askRawStock(this, m_services, drawing().rawDiameter, drawing().rawLength, [self](double d, double l) {
        if (!self)
            return;
        LatheDrawing& drawing = self->drawing();
        drawing.rawDiameter = d;
        drawing.rawLength = l;
        // A bore as wide as the stock or wider would leave no material, so it is dropped: with a
        // bore of 40, a new diameter of 40 removes it and 41 keeps it.
        if (drawing.boreDiameter && *drawing.boreDiameter >= d)
            drawing.boreDiameter.reset();
        // The view is fitted to the stock, so it has to be computed again for the new size.
        if (drawing.view.canvasSize)
            drawing.updateViewport(*drawing.view.canvasSize);
        self->refresh();
    });
}

// Handles exactly the three ids that runCommand sends here. Whatever is not the bore or the part
// is taken for the chamfer angle, so a further setting needs a branch of its own before the last
// one.
void LatheCadEditor::editDrawingSetting(const QString& id)
{
    // Settings of the drawing: no undo step, no change mark.
    QPointer<LatheCadEditor> self = this;
    LatheDrawing& d = drawing();
    if (id == QLatin1String("bore")) {
        // The current diameter goes along with the bore. An answer without a value means a drawing
        // without a bore.
        askBore(this, m_services, d.boreDiameter, d.rawDiameter, [self](std::optional<double> bore) {
            if (!self)
                return;
            self->drawing().boreDiameter = bore;
            self->refresh();
        });
    } else if (id == QLatin1String("milling_workpiece")) {
        askPartDimensions(this, m_services, d.partWidthL, d.partDepthP, d.partHeightH,
                          [self](double l, double p, double h) {
                              if (!self)
                                  return;
                              LatheDrawing& drawing = self->drawing();
                              drawing.partWidthL = l;
                              drawing.partDepthP = p;
                              drawing.partHeightH = h;
                              // The part's size also sets the stock: a part 100 long and 50 deep
                              // gives a stock 100 long with a diameter of 50. The height has no
                              // counterpart there.
                              drawing.rawLength = l;
                              drawing.rawDiameter = p;
                              if (drawing.view.canvasSize)
                                  drawing.updateViewport(*drawing.view.canvasSize);
                              self->refresh();
                          });
    } else {
        askChamferAngle(this, m_services, d.chamferAngle, [self](double angle) {
            if (self)
                self->drawing().chamferAngle = angle;
        });
    }
}

void LatheCadEditor::editTitleBlock()
{
    QPointer<LatheCadEditor> self = this;
    lathe_cad::editTitleBlock(this, m_services, drawing().titleBlock, [self](const Cartiglio& edited) {
        if (!self)
            return;
        // Must come before the assignment, so that the recorded state still holds the old title
        // block.
        self->drawing().pushUndo();
        self->drawing().titleBlock = edited;
    });
}

// Turns the drawing into a request for the post-processor: the contour, the stock, the bore, the
// control and the threads. It asks for the cutting data, generates and shows the result. The
// request is prepared before the question, so it describes the drawing as it was then.
void LatheCadEditor::generateProgram()
{
    const LatheDrawing& d = drawing();
    ContourBuild contour = d.buildContourSegments();
    if (!contour.arcsAcrossAxis.empty()) {
        // Left out of the profile, the arc would leave a gap in it: refuse
        // and name the arc instead.
        const CadElement& arc = d.elements[contour.arcsAcrossAxis.front()];
        // Falls back on the element's position counted from 1, so index 2 is called "3". The loop
        // below replaces it when the arc's layer has a name to offer.
        QString name = QString::number(contour.arcsAcrossAxis.front() + 1);
        for (const CadLayer& layer : d.profile.layers)
            if (arc.layerId && layer.id == *arc.layerId)
                name = QString::fromStdString(layer.name);
        // Names only the first such arc. If there are more, the next attempt reports the next one.
        toast(text("lathe.cad_arcAcrossAxis", {{QStringLiteral("name"), name}}), 0xFFF44336, 5000);
        return;
    }
    // The post takes the outer half-profile from the front face, in lathe
    // coordinates; the bore's segments and the threads move with it.
    const PostProfile post = postProfileFromContour(contour.segments);
    // The full contour, moved by the same shift as the outer profile. It is kept apart because
    // post.segments holds just the outer half, and the bore's segments are picked from here later.
    std::vector<ContourSegment> wholeContour;
    wholeContour.reserve(contour.segments.size());
    for (const ContourSegment& s : contour.segments)
        wholeContour.push_back(shiftedZ(s, post.zShift));
    LatheCamRequest request;
    request.outerProfile = post.segments;
    request.rawDiameter = d.rawDiameter;
    request.rawLength = d.rawLength;
    request.boreDiameter = d.boreDiameter;
    // The dialect key depends on brand and model. An empty brand falls back on a default, so a key
    // can still be formed.
    request.dialect = controlDialectKey(
        m_args.controlBrand.isEmpty() ? QStringLiteral("fanuc") : m_args.controlBrand, m_args.controlModel);
    request.controlName = m_args.controlModel.toStdString();
    // Threads are ordinary elements in the drawing. They are collected here as features with their
    // own start and end.
    for (const CadElement& e : d.elements)
        if (isThreadElement(e))
            request.threads.push_back(threadFeatureFromElement(e));
    // Has to use the shift of the profile, or the threads would be cut in the wrong place. With a
    // shift of -60, a thread from 20 to 50 runs from -40 to -10.
    for (ThreadFeature& t : request.threads) {
        t.zStart += post.zShift;
        t.zEnd += post.zShift;
    }
    QPointer<LatheCadEditor> self = this;
    // The dialog learns whether there is a bore and whether a post-processor is present.
    // wholeContour is captured by value, since this method has returned by the time of the answer.
    askGenerate(this, m_services, request, d.boreDiameter.has_value(), m_args.postProcessor != nullptr,
                [self, wholeContour](LatheCamRequest filled) {
                    if (!self || !self->m_args.postProcessor)
                        return;
                    // Only when internal turning was chosen and a bore is given are the segments
                    // within the bore's limit added, in the order of the contour.
                    if (filled.internalTurning && filled.boreDiameter)
                        for (const auto& s : wholeContour)
                            if (withinBoreLimit(s, *filled.boreDiameter))
                                filled.internalProfile.push_back(s);
                    const LatheCamPort::Outcome outcome = self->m_args.postProcessor->generate(filled);
                    // A result without a program carries an error text instead. Warnings do not
                    // stop anything and are shown beside the program.
                    if (!outcome.program) {
                        self->toast(self->text("lathe.cad_errorE", {{QStringLiteral("e"),
                                                                     QString::fromStdString(outcome.error)}}),
                                    0xFFF44336, 4000);
                        return;
                    }
                    QStringList warnings;
                    for (const std::string& w : outcome.warnings)
                        warnings << QString::fromStdString(w);
                    self->showProgram(QString::fromStdString(*outcome.program), warnings);
                });
}

void LatheCadEditor::showProgram(const QString& program, const QStringList& warnings)
{
    QPointer<LatheCadEditor> self = this;
    // The program is captured by value, because the reference given to this method may be gone
    // when the user accepts.
    showProgramSheet(this, m_services, program, warnings, [self, program] {
        if (!self)
            return;
        // The record is filled when the program is accepted, from the drawing as it is at that
        // time, with the program's text beside it.
        LatheRecoveryRecord r;
        const LatheDrawing& d = self->drawing();
        r.segments = d.buildContourSegments().segments;
        r.dimensions = d.dimensions;
        r.threads = d.threads;
        r.rawDiameter = d.rawDiameter;
        r.rawLength = d.rawLength;
        r.programText = program.toStdString();
        r.boreDiameter = d.boreDiameter;
        // Hands contour, stock and program to whoever opened the editor.
        self->close(r);
    });
}

void LatheCadEditor::confirmClearAll()
{
    QPointer<LatheCadEditor> self = this;
    confirm(this, m_services, "lathe.cadcam_actionClearAll", "lathe.cadcam_clearAllContent",
            "lathe.cadcam_btnClearConfirm", [self] {
                if (!self)
                    return;
                self->drawing().clearAll();
                self->refresh();
            });
}

// Shows or hides the layers column. m_showPanel is the state that counts: the visibility and the
// button's colour both follow it.
void LatheCadEditor::toggleProfilePanel()
{
    m_showPanel = !m_showPanel;
    // The layer records follow every edit already; built anew they would
    // take new ids, and a traced path and the rows' eyes and locks would
    // be lost.
    m_layers->setVisible(m_showPanel);
    if (m_showPanel)
        m_layers->refresh();
    // Needed because the panel button's tint depends on m_showPanel and icons are painted in
    // retranslate.
    retranslate();
}

// Leaves at once if the session sees nothing to ask about, otherwise after the user's answer.
// Unlike "back_to_lathe", this way out tells the session that the drawing is given up.
void LatheCadEditor::requestExit()
{
    if (!m_session->mustAskBeforeLeaving()) {
        // The session is told before close, because the owner may take the editor away in onClose.
        m_session->leaveWithoutSaving();
        close(std::nullopt);
        return;
    }
    QPointer<LatheCadEditor> self = this;
    // The answer is a word, not a translated text. One that is neither "save" nor "discard"
    // changes nothing and the editor stays open.
    askExit(this, m_services, [self](const QString& answer) {
        if (!self)
            return;
        if (answer == QLatin1String("save")) {
            self->saveCurrentDrawing();
        } else if (answer == QLatin1String("discard")) {
            self->m_session->leaveWithoutSaving();
            self->close(std::nullopt);
        }
    });
}

// Only reports the end: the owner decides in onClose what happens to the widget. An empty result
// means there is nothing to take over. The name hides QWidget::close(), so calls inside this class
// need an argument.
void LatheCadEditor::close(std::optional<LatheRecoveryRecord> result)
{
    if (onClose)
        onClose(std::move(result));
}

}  // namespace dorvilex::lathe_cad
