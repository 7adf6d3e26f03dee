/*
 * Builds the desktop work screen of the mill, with a menu bar over a 3D view and a folding column
 * at its right, and ties these widgets to one machining session. The constructor only lays out
 * widgets; startUp() then creates the session, gives it callbacks from sessionHooks() and swaps
 * the placeholder editor and keys for the control's pages and panel. User actions go into the
 * session or its workspace, and refresh() reads the result back into menu, header, setup page and
 * column width. Because widgets exist before the session does, handlers test m_session first. The
 * destructor removes what listens to the session before the session itself.
 */
#include "app/milling/screens/DesktopMillingScreen.h"

#include "app/cad/sketcher_view/CadCamSketchScreen.h"

#include "app/core/services/Services.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/panel/screens/MillingCncKeyboard.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/panel/screens/MillingPanelPages.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs/ProgramFolders.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/screens/MillingMeasurePanel.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/screens/MillingScreenWidgets.h"
#include "app/milling/screens/MillingViewModePicker.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/milling/workspace/EditorKeys.h"
#include "app/milling/workspace/MachineIdentity.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/share/ShareFile.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/DarknessChange.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/QueuedOnce.h"
#include "app/ui/widgets/StyledPanel.h"
#include "app/ui/widgets/WorkScreenFrame.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"
#include "app/viewer/web/WorkScreenPause.h"

#include <QClipboard>
#include <QDialog>
#include <QEasingCurve>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::milling {
namespace {

// QString::fromStdString() reads the bytes as UTF-8, so accented program and folder names keep
// their letters on the way into widgets.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// `id` does three jobs: it ends the button's object name, keys m_menuButtons and is the string
// handed to the workspace, so it has to stay the same in all three. `label` is a translation key,
// not the text shown.
struct MenuEntry {
    const char* id;
    const char* icon;
    const char* label;
};
// The order here is the order of the buttons in the bar, as buildMenuBar() walks the table once.
// The sketch and drawing buttons are added after it by hand: they open screens of their own and
// carry no checked state.
constexpr MenuEntry kMenu[] = {
    {"home_fresa", "icons/navbar/fresa/mill.svg", "controls.milling"},
    {"tools", "icons/navbar/fresa/tools.svg", "fresa.menu_tools"},
    {"vises", "icons/navbar/fresa/vise_parts.svg", "fresa.menu_vises"},
    {"axis_config", "icons/navbar/fresa/axes_setup.svg", "fresa.mm_axisSetup"},
    {"work_offset", "icons/navbar/fresa/work_origin.svg", "fresa.menu_workOffset"},
    {"projects", "icons/navbar/fresa/projects.svg", "fresa.mm_myProjects"},
    {"gm_codes", "icons/navbar/fresa/gm_codes.svg", "fresa.menu_gmCodes"},
    {"measure", "icons/navbar/fresa/measure_3d.svg", "fresa.measure_title"},
    {"info", "icons/navbar/fresa/info.svg", "fresa.menu_machineInfo"},
    {"settings", "icons/navbar/fresa/settings.svg", "common.settings"},
    {"support", "icons/navbar/fresa/support.svg", "account.trial_supporto"},
    {"back_to_dorvilex", "icons/navbar/fresa/home_back.svg", "ui.mm_backToDorvilex"},
};

// Three linear axes plus one for each rotary axis configured: A alone gives 4, A and B give 5.
// refreshHeader() uses the count to find the machine's identity.
int axisCount(const MillingState& s)
{
    return 3 + (s.machineConfig().hasAAxis ? 1 : 0) + (s.machineConfig().hasBAxis ? 1 : 0);
}

// The border is 2 px wide from the start and merely transparent, so turning the `coach` property
// on colours it without moving the text. A property selector is evaluated when the widget is
// polished, which is why refresh() polishes the key again after changing it.
QPushButton* keyButton(QWidget* parent, const QString& name, const QString& text, const QString& colour)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                                    " border-radius: 6px; border: 2px solid transparent; padding: 4px 8px; }"
                                    "QPushButton[coach=\"true\"] { border: 2px solid #F39C12; }")
                         .arg(colour));
    return b;
}

// A button of the menu bar: raised on hover, its icon drawn in the bar's
// theme (applyMenuBarTheme) from `icon`.
QToolButton* menuBarButton(QWidget* bar, const QString& name, const QString& tooltip, const QString& icon)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tooltip);
    b->setIconSize(QSize(22, 22));
    // The asset path stays on the button as a property because the icon is drawn later, and again
    // at each theme change; applyMenuBarTheme() skips a button that has none.
    b->setProperty("menuIcon", icon);
    return b;
}

}  // namespace

// No session exists after construction, and the screen stays passive until startUp() is called.
// The program storage is made already here, since startUp() lends its raw pointer to the session.
DesktopMillingScreen::DesktopMillingScreen(const core::Services& services,
                                           viewer::ViewerContext& viewerContext,
                                           std::optional<MillingControlSelection> selection, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_viewerContext(viewerContext),
      m_selection(std::move(selection)),
      m_storage(std::make_unique<MillingProgramStorage>(services))
{
    setObjectName(QStringLiteral("desktopMillingScreen"));
    buildLayout();
}

// Qt would delete the child widgets only in the base class's destructor, after this body and after
// the members are gone. Widgets that read the session are therefore detached or deleted by hand
// here, while it is still alive.
DesktopMillingScreen::~DesktopMillingScreen()
{
    // The window watcher and the pause act on the viewer, so they end before the page lets go of
    // it below.
    m_windowLifecycle.reset();
    if (m_pause)
        m_pause->close();
    m_pause.reset();
    if (m_session) {
        // The owner gets the session while it is still whole: the viewer is attached and nothing
        // has been closed yet.
        if (onSessionClosing)
            onSessionClosing(*m_session);
        m_session->page().detachViewer();
        m_session->close();
    }
    // These callbacks read the session through refreshHeader() and followProgramsFolder(), so they
    // are dropped before it goes.
    m_subs.clear();
    // The readout is a child of the view area and outlives the session by a moment; it must not
    // keep a pointer to the machine's state.
    if (m_readout)
        m_readout->setState(nullptr);
    delete m_setupPage;
    // It follows the page's measures, which go with the session.
    delete m_measurePanel;
    m_measurePanel = nullptr;
    // The panel, its pages and the keyboard listen to the session's machine: they go first.
    delete m_keyboardWidget;
    delete m_panel;
    delete m_pages;
    // The CAD/CAM mode follows the machine too.
    delete m_cadCamMode;
    m_cadCamMode = nullptr;
    // The session holds a raw pointer to m_editorPort and another to m_storage. Both are members,
    // destroyed only after this body, so they still exist while the session goes.
    m_session.reset();
}

// Lays out a row of three: the view, the tab and the right panel. It runs once, from the
// constructor, so its callbacks look up m_session when they are called rather than when they are
// made.
void DesktopMillingScreen::buildLayout()
{
    QHBoxLayout* body = ui::menuBarOverBody(this, [this] { return buildMenuBar(); });

    m_viewArea = ui::styledPanel(
        QStringLiteral("millingViewArea"),
        QStringLiteral("#millingViewArea { border-radius: 10px; background: #101418; }"), this);
    // The 3D page and, later, the CAD/CAM mode share this stack. The readout, the measure slot and
    // the view switch are children of m_viewArea outside its layout, so they float over whichever
    // page is in front and placeOverlays() has to position them.
    auto* stack = new QStackedWidget(m_viewArea);
    m_viewStack = stack;
    auto* areaLayout = new QVBoxLayout(m_viewArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(stack);
    // The page can report ready at any time; a QPointer turns null once the screen is destroyed,
    // so a late report does nothing.
    QPointer<DesktopMillingScreen> self = this;
    viewer::WorkViewerHost host = viewer::screenViewerHost(this);
    host.onPageReady = [self] {
        if (self && self->m_session)
            self->m_session->onPageReady();
        // A page loaded while covered or hidden starts paused.
        if (self && self->m_pause)
            self->m_pause->sync();
    };
    m_viewer
        = new viewer::WorkViewerView(millingViewerProfile(), m_viewerContext, std::move(host), m_viewArea);
    stack->addWidget(m_viewer);
    m_readout = new MillingPositionReadout(m_viewArea);
    // The measuring panel of the page's tool sits across the top.
    m_measureSlot = new QWidget(m_viewArea);
    m_measureSlot->setObjectName(QStringLiteral("millingMeasureSlot"));
    m_measureSlot->hide();
    // The view switch between the machine and its CAD/CAM mode, over the view.
    if (millingCadCamMode()) {
        // Made only when a CAD/CAM mode is registered, so other methods test m_viewPicker before
        // using it.
        m_viewPicker = new MillingViewModePicker(m_services, m_viewArea);
        m_viewPicker->changed
            = [this](MillingViewMode mode) { setCadCamView(mode == MillingViewMode::cadcam); };
    }
    // The view is the one item with a stretch factor: it takes whatever width the right panel
    // gives up while folding.
    body->addWidget(m_viewArea, 1);

    m_tab = new MillingPanelTab(this);
    body->addWidget(m_tab);
    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("millingRightPanel"));
    // This widget is deliberately in no layout of m_rightPanel. A layout would squeeze it to the
    // panel's width during a fold; updateRightWidth() and resizeEvent() set its geometry by hand
    // instead.
    m_rightContent = new QWidget(m_rightPanel);
    m_rightStack = new QStackedWidget(m_rightContent);
    auto* contentLayout = new QVBoxLayout(m_rightContent);
    contentLayout->setContentsMargins(0, 0, 8, 0);
    contentLayout->addWidget(m_rightStack);
    body->addWidget(m_rightPanel);

    // Needs m_rightStack to exist, as the control side is created as its child.
    buildControlSide();
    m_setupHolder = new QWidget(m_rightStack);
    m_setupHolder->setObjectName(QStringLiteral("millingSetupHolder"));
    // The layout installs itself on the holder through its parent argument and is reached again
    // through layout(), both on the next line and in refreshSetupPage().
    new QVBoxLayout(m_setupHolder);
    m_setupHolder->layout()->setContentsMargins(8, 0, 0, 0);
    m_rightStack->addWidget(m_controlSide);
    m_rightStack->addWidget(m_setupHolder);

    // A tap only flips the workspace's flag. The width is not touched here: updateRightWidth()
    // reads the flag back, so the workspace stays the one place that knows whether the column is
    // folded.
    m_tab->onTap = [this] {
        if (m_session)
            m_session->workspace().setRightPanelCollapsed(!m_session->workspace().rightPanelCollapsed());
    };
    m_tab->onDragStart = [this] {
        if (m_session)
            m_session->workspace().beginPanelDrag();
    };
    m_tab->onDragUpdate = [this](double dx) {
        if (m_session)
            m_session->workspace().updatePanelDrag(dx);
    };
    m_tab->onDragEnd = [this](double speed) {
        if (m_session)
            m_session->workspace().endPanelDrag(speed);
    };

    // Without animation, so the column has its width before the screen is first shown.
    updateRightWidth(false);
}

// Fills the bar from kMenu, then adds the two buttons that open other screens. The theme is
// applied last because it draws icons for the buttons it finds in the bar; one added after that
// would stay blank until the next theme change.
QWidget* DesktopMillingScreen::buildMenuBar()
{
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("millingMenuBar"));
    m_menuBar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_menuBar);
    row->setContentsMargins(8, 4, 8, 4);
    auto* logo = new QLabel(QStringLiteral("DORVILEX"), m_menuBar);
    logo->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px; letter-spacing: 1px;"));
    row->addWidget(logo);
    row->addSpacing(12);
    auto* title = new QLabel(m_services.tr(QStringLiteral("controls.milling")), m_menuBar);
    title->setStyleSheet(QStringLiteral("font-size: 13px;"));
    row->addWidget(title);
    m_modelLabel = new QLabel(m_menuBar);
    m_modelLabel->setObjectName(QStringLiteral("millingModelLabel"));
    m_modelLabel->setTextFormat(Qt::PlainText);
    m_modelLabel->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600;"));
    row->addWidget(m_modelLabel);
    row->addStretch(1);
    for (const MenuEntry& e : kMenu) {
        const QString id = QString::fromLatin1(e.id);
        auto* b = menuBarButton(m_menuBar, QStringLiteral("millMenu_") + id,
                                m_services.tr(QString::fromLatin1(e.label)), QString::fromLatin1(e.icon));
        b->setProperty("menuKey", id);
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, id = std::string(e.id)] {
            if (m_session)
                m_session->workspace().onMenuEntry(id);
            // A checkable button flips itself when clicked. Reading the marks back from the
            // workspace corrects that, so an entry the workspace did not select does not stay lit.
            refreshMenu();
        });
        // The badge hook is optional. It gets the button's rectangle less 6 px on each side,
        // computed at each call so that it follows the button's size: 34 by 34 gives 22 by 22.
        if (id == QLatin1String("support") && ui::headerHooks().supportBadge)
            ui::headerHooks().supportBadge(b, [b] { return QRectF(b->rect()).adjusted(6, 6, -6, -6); });
        row->addWidget(b);
        m_menuButtons[id] = b;
    }
    // The CAD/CAM sketch opens as a screen of its own over the machine.
    auto* sketch
        = menuBarButton(m_menuBar, QStringLiteral("millCadCamSketch"), cad::sketchEntryLabel(m_services),
                        QStringLiteral("icons/cadcam/duotone/pocket.svg"));
    // The button shows an icon and no text, so a screen reader needs the tooltip's words as its
    // name.
    sketch->setAccessibleName(sketch->toolTip());
    connect(sketch, &QToolButton::clicked, this,
            [this] { cad::openCadCamSketch(this, cad::SketchHost::milling, m_services, m_viewerContext); });
    row->addWidget(sketch);
    // Beside it, the two-dimensional drawing editor on the stock's plate.
    auto* drawing = menuBarButton(m_menuBar, QStringLiteral("millCadDrawing"),
                                  milling_cad::millingCadEntryLabel(m_services),
                                  QStringLiteral("icons/cadcam/04_linea.svg"));
    drawing->setAccessibleName(drawing->toolTip());
    connect(drawing, &QToolButton::clicked, this, [this] {
        // The plate is 100 by 100 by 20 until there is a session, then the current stock's size,
        // read at the click. The names shift on the way: the stock's depth becomes `h` of the flat
        // drawing and its height becomes the thickness `d`.
        double w = 100.0, h = 100.0, d = 20.0;
        if (m_session) {
            const auto& wp = m_session->state().workpiece();
            w = wp.width;
            h = wp.depth;
            d = wp.height;
        }
        milling_cad::openMillingCadEditor(this, m_services, w, h, d);
    });
    row->addWidget(drawing);
    applyMenuBarTheme();
    new ui::ThemeFollower(m_menuBar, [this] { applyMenuBarTheme(); });
    return m_menuBar;
}

// Reached while the bar is built, from the theme follower and from changeEvent(). The early return
// makes repeated calls cheap: the style sheet and icons are redone only when light turns to dark
// or back. What follows relies on m_menuBarDark being filled once darknessChanged() returns true.
void DesktopMillingScreen::applyMenuBarTheme()
{
    if (!ui::darknessChanged(this, m_menuBarDark))
        return;
    const bool dark = *m_menuBarDark;
    // Dark: the machine's navy bar. Light: the theme's surface with its ink,
    // the selected entry on the primary's pale container.
    const ui::ThemeColors& c = ui::themeColors(false);
    // `c` is the light palette even in the dark theme; the dark branches use fixed colours and do
    // not read it.
    const QColor ground = dark ? QColor(0x0A, 0x16, 0x28) : c.surface;
    const QColor text = dark ? QColor(Qt::white) : c.onSurface;
    const QColor idle = dark ? QColor(0xB0, 0xC4, 0xD8) : c.secondary;
    const QColor lit = dark ? QColor(Qt::white) : c.primary;
    const QString hover = dark ? QStringLiteral("#1E2D45") : QStringLiteral("rgba(25,118,210,0.10)");
    const QString selected = dark ? QStringLiteral("#1E3A5F") : c.primaryContainer.name();
    m_menuBar->setStyleSheet(
        QStringLiteral(
            "#millingMenuBar { background: %1; }"
            "#millingMenuBar QLabel { color: %2; }"
            "#millingMenuBar QToolButton { background: transparent; border-radius: 6px; padding: 5px;"
            " border: 1px solid transparent; }"
            "#millingMenuBar QToolButton:hover { background: %3; }"
            "#millingMenuBar QToolButton:checked { background: %4;"
            " border: 1px solid rgba(59,130,246,0.5); }")
            .arg(ground.name(), text.name(), hover, selected));
    // The icons are rasterised in the theme's colours, so a change of theme has to draw them anew.
    // The screen's pixel ratio goes along to keep them sharp on dense displays.
    const qreal ratio = devicePixelRatioF();
    for (auto* b : m_menuBar->findChildren<QToolButton*>()) {
        const QString asset = b->property("menuIcon").toString();
        if (asset.isEmpty())
            continue;
        QIcon icon;
        icon.addPixmap(ui::renderSvg(asset, idle, 22, ratio), QIcon::Normal, QIcon::Off);
        // Entries that can be checked are lit when checked and also while hovered (Active, Off).
        // The sketch and drawing buttons cannot be checked and keep the idle colour.
        if (b->isCheckable()) {
            icon.addPixmap(ui::renderSvg(asset, lit, 22, ratio), QIcon::Normal, QIcon::On);
            icon.addPixmap(ui::renderSvg(asset, lit, 22, ratio), QIcon::Active, QIcon::Off);
        }
        b->setIcon(icon);
    }
}

// Stacks the header, the control's screen and the keys. m_controlScreen and m_controlPanel name
// whatever fills those two slots at the moment: first the plain editor and four keys made here,
// later what startUp() or hostPanel() puts in their place.
void DesktopMillingScreen::buildControlSide()
{
    m_controlSide = new QWidget(m_rightStack);
    m_controlSide->setObjectName(QStringLiteral("millingControlSide"));
    auto* col = new QVBoxLayout(m_controlSide);
    col->setContentsMargins(8, 0, 0, 0);
    col->setSpacing(6);
    auto* header = new QWidget(m_controlSide);
    header->setObjectName(QStringLiteral("millingMachineHeader"));
    // On the panel's own dark ground in both themes.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#millingMachineHeader { background: #0A1628; border-radius: 6px; }"
                                         "#millingMachineHeader QLabel { color: white; }"));
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(4, 2, 4, 2);
    // Brand and model are one left-to-right run ("FANUC 0i-MF") in every
    // language; a right-to-left page only puts the run at its own start.
    auto* plate = new QWidget(header);
    plate->setObjectName(QStringLiteral("millingNameplate"));
    plate->setLayoutDirection(Qt::LeftToRight);
    auto* prow = new QHBoxLayout(plate);
    prow->setContentsMargins(0, 0, 0, 0);
    m_headerLogo = new QLabel(plate);
    m_headerLogo->setObjectName(QStringLiteral("millingHeaderBrand"));
    m_headerLogo->setTextFormat(Qt::PlainText);
    m_headerLogo->setStyleSheet(QStringLiteral("font-weight: 800;"));
    m_headerControl = new QLabel(plate);
    m_headerControl->setObjectName(QStringLiteral("millingHeaderControl"));
    m_headerControl->setTextFormat(Qt::PlainText);
    m_headerControl->setStyleSheet(QStringLiteral("font-weight: 700;"));
    prow->addWidget(m_headerLogo);
    prow->addWidget(m_headerControl);
    hrow->addWidget(plate);
    hrow->addStretch(1);
    col->addWidget(header);

    // The screen of the control: the program editor until the control's own screen is there.
    m_editor = new QPlainTextEdit(m_controlSide);
    m_editor->setObjectName(QStringLiteral("millingProgramEditor"));
    QFont mono(QStringLiteral("monospace"));
    // The hint makes Qt fall back to another fixed-width font where no family called monospace
    // exists, so columns of code stay aligned.
    mono.setStyleHint(QFont::Monospace);
    m_editor->setFont(mono);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Programs read left to right in every language.
    m_editor->setLayoutDirection(Qt::LeftToRight);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0B1220; color: #9FE870;"
                                           " border-radius: 6px; padding: 4px; }"));
    // textChanged also fires when code sets the text. m_settingProgram is up while showProgram()
    // writes, so a program coming from the session is not reported back to it as a user's edit.
    // onKeyboardKey() leaves the flag down, so its changes do count as edits.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingProgram && m_session)
            m_session->onProgramEdited();
    });
    m_controlScreen = m_editor;
    col->addWidget(m_editor, 2);

    // The cycle keys until the control panel is there.
    auto* keys = new QWidget(m_controlSide);
    // hostPanel() compares this name to tell whether the placeholder keys are still in place. If
    // it is changed here alone, the control panel is no longer installed.
    keys->setObjectName(QStringLiteral("millingCycleKeys"));
    auto* grid = new QHBoxLayout(keys);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    // Kept as a member, unlike the other three keys, because refresh() switches the guided demo's
    // highlight on it.
    m_memKey = keyButton(keys, QStringLiteral("millMem"), QStringLiteral("MEM"), QStringLiteral("#34495E"));
    auto* start = keyButton(keys, QStringLiteral("millCycleStart"), QStringLiteral("CYCLE START"),
                            QStringLiteral("#1E8449"));
    auto* hold = keyButton(keys, QStringLiteral("millFeedHold"), QStringLiteral("FEED HOLD"),
                           QStringLiteral("#B9770E"));
    auto* reset
        = keyButton(keys, QStringLiteral("millReset"), QStringLiteral("RESET"), QStringLiteral("#2E4053"));
    connect(m_memKey, &QPushButton::clicked, this, [this] { memLoad(); });
    connect(start, &QPushButton::clicked, this, [this] { cycleStart(); });
    connect(hold, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->feedHold();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->reset();
    });
    for (QPushButton* b : {m_memKey, start, hold, reset})
        grid->addWidget(b);
    m_controlPanel = keys;
    col->addWidget(keys);
    col->addStretch(0);
}

// These are the session's way back to the screen. Those that touch the screen capture a QPointer
// and test it, so a callback that arrives after the screen is gone does nothing. `track` and `log`
// are assigned once, when startUp() calls this, while offerNotifications is looked up at each
// call.
MillingSessionHooks DesktopMillingScreen::sessionHooks()
{
    QPointer<DesktopMillingScreen> self = this;
    MillingSessionHooks h;
    h.showProgram = [self](const std::string& text) {
        if (self)
            self->showProgram(text);
    };
    h.showPanelPage = [self](int page, int previous) {
        if (self)
            self->showPanelPage(page, previous);
    };
    h.openKeyboard = [self] {
        if (self)
            self->showKeyboard();
    };
    // Only a written program makes the saved lists reload; both false and an empty answer count as
    // not written. The answer itself goes on to `done` unchanged, so the caller can still tell the
    // two apart, and it goes on even if the screen was closed while the question was open.
    h.saveProgram
        = [self](const std::string& name, const std::string& code, panel::MillingPanelInputs::SaveDone done) {
              if (!self)
                  return;
              saveMillingProgramAsking(self, ui::paletteOf(self), *self->m_storage, name, code, std::nullopt,
                                       std::nullopt, [self, done](std::optional<bool> written) {
                                           if (self && written.value_or(false))
                                               self->reloadSavedPrograms();
                                           if (done)
                                               done(written);
                                       });
          };
    // The desktop's share sheet: a copy of the program where the user chooses.
    h.exportProgram = [self](const std::string& baseName, const std::string& code) {
        if (!self)
            return;
        // The suggested name is sanitised before the extension is added: one that comes out as
        // part1 is offered as part1.nc. The file dialog is passed as a function and returns an
        // empty string when the user cancels.
        ui::ShareRequest request{qs(sanitizeMillingFileName(baseName)) + QStringLiteral(".nc"), qs(code),
                                 [](QWidget* parent, const QString& title, const QString& suggested) {
                                     return QFileDialog::getSaveFileName(parent, title, suggested);
                                 }};
        ui::shareTextFile(self, self->m_services.folders, request);
    };
    h.refresh = [self] {
        if (self)
            self->refresh();
    };
    h.toast = [self](const std::string& text, core::Milliseconds d, core::MessageKind k) {
        if (self)
            ui::showTopToast(self, qs(text), std::nullopt, k, d);
    };
    const core::Services* services = &m_services;
    // A string_view need not end in a null byte, so its length is passed along. This callback
    // works on the services alone and so has no test of the screen.
    h.translate = [services](std::string_view key) {
        return services->tr(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
    };
    // False once the screen is gone, and also while it or one of its parents is hidden.
    h.shown = [self] { return self && self->isVisible(); };
    h.showOffer = [self](std::function<void(std::optional<cnc::DemoOfferAnswer>)> done) {
        if (self)
            self->showOffer(std::move(done));
    };
    h.showResume = [self](cnc::DemoStep step, std::function<void(bool)> done) {
        if (self)
            self->showResume(step, std::move(done));
    };
    h.leave = [self] {
        if (self && ui::headerHooks().confirmLeaveToHome)
            ui::headerHooks().confirmLeaveToHome(self);
    };
    h.track = track;
    // The inner function lets the receiver ask again later whether the screen is still there and
    // visible, since time can pass before the offer is made.
    h.offerNotifications = [self] {
        if (self && self->offerNotifications)
            self->offerNotifications([self] { return self && self->isVisible(); });
    };
    h.log = m_services.log;
    return h;
}

// Creates the session once; a second call returns at once. The order matters: viewer, providers,
// subscriptions, control pages, editors and measuring panel are connected before s.start(), so
// whatever the session does on starting finds them in place.
void DesktopMillingScreen::startUp()
{
    if (m_session)
        return;
    MillingSessionSetup setup;
    setup.selection = m_selection;
    setup.assetRoot = ui::assetRoot();
    setup.services = millingServices(m_services);
    setup.storage = m_storage.get();
    m_session = std::make_unique<MillingSession>(m_services.preferences, m_services.scheduler,
                                                 std::move(setup), sessionHooks());
    MillingSession& s = *m_session;
    s.page().attachViewer(&m_viewer->viewer());
    // Pages below the screen find the machine and its runner by type.
    ui::ProviderScope::provide<MillingState>(this, &s.state());
    ui::ProviderScope::provide<MillingProgramRunner>(this, &s.runner());
    m_readout->setState(&s.state());
    // A change of the machine's state redraws only the header and checks the programs folder; it
    // does not go through the full refresh().
    m_subs.emplace_back(s.state(), [this] {
        refreshHeader();
        followProgramsFolder();
    });
    MillingScreenContext context{m_services, s, *this};
    // A registered builder may return null, and then the placeholder stays. replaceWidget() swaps
    // only the layout item: the old editor remains a child of the column and must be hidden by
    // hand. It is not deleted, because m_editor is still used throughout the screen.
    if (const MillingPageBuilder* screen = millingControlScreen())
        if (QWidget* w = (*screen)(context)) {
            m_controlSide->layout()->replaceWidget(m_controlScreen, w);
            m_controlScreen->hide();
            m_controlScreen = w;
        }
    // The same swap for the keys, which stay alive though hidden, so refresh() can go on setting
    // the highlight on m_memKey.
    if (const MillingPageBuilder* panel = millingControlPanel())
        if (QWidget* w = (*panel)(context)) {
            m_controlSide->layout()->replaceWidget(m_controlPanel, w);
            m_controlPanel->hide();
            m_controlPanel = w;
            static_cast<QVBoxLayout*>(m_controlSide->layout())->setStretchFactor(w, 3);
        }
    // Comes after both builders because it fills just the slots they left to the placeholders.
    hostPanel();
    // The measuring toolbar over the 3D view, on the page's measuring tool.
    MillingMeasurePanel::Actions measure;
    // The measuring actions hold this reference directly, without a test. That works because the
    // destructor deletes the measuring panel before it resets the session.
    MillingPageSession& pageSession = s.page();
    measure.setMode
        = [&pageSession](std::optional<std::string> mode) { pageSession.measureTool().setMeasureMode(mode); };
    measure.undo = [&pageSession] { pageSession.measureTool().undo(); };
    measure.clear = [&pageSession] { pageSession.measureTool().clear(); };
    measure.frontView = [&pageSession] { pageSession.measureTool().frontView(); };
    measure.remove = [&pageSession](int id) { pageSession.measureTool().remove(id); };
    measure.translate = [this](const QString& key) { return m_services.tr(key); };
    m_measurePanel = new MillingMeasurePanel(pageSession.measures(), std::move(measure), m_services.scheduler,
                                             m_viewArea);
    s.start();
    // Paused while another work screen is on top or the window is minimised or hidden, as the lathe's.
    QPointer<DesktopMillingScreen> self = this;
    // m_pause and m_windowLifecycle are handed over here to be filled, so there is no pause before
    // this point; that is why the page-ready callback tests it. The getter returns null once the
    // screen or its viewer is gone.
    viewer::pauseWithTheWindow(
        this, millingMachineViewer(), m_services.scheduler,
        [self]() -> viewer::WorkViewer* {
            return self && self->m_viewer ? &self->m_viewer->viewer() : nullptr;
        },
        m_pause, m_windowLifecycle);
    // Records the folder to compare with later, so that followProgramsFolder() reloads the lists
    // on a real change and not merely because nothing was remembered.
    m_programsFolder = m_storage->defaultFolder();
    if (onSessionStarted)
        onSessionStarted(s);
    refresh();
}

// Installs the standard pages and panel where no registered builder took the slot. The two choices
// are independent: a custom screen can sit above the standard panel and the other way round. It
// needs m_session, which it uses without a test.
void DesktopMillingScreen::hostPanel()
{
    MillingSession& s = *m_session;
    auto* layout = static_cast<QVBoxLayout*>(m_controlSide->layout());
    // The control's screen pages, with the workspace's editors on EDIT and MDI.
    if (m_controlScreen == m_editor) {
        // The MDI editor exists only alongside the standard pages. Other methods test m_mdi, and
        // showKeyboard() falls back to m_editor when there is none.
        m_mdi = new QPlainTextEdit(m_controlSide);
        m_mdi->setObjectName(QStringLiteral("millingMdiEditor"));
        m_mdi->setLayoutDirection(Qt::LeftToRight);
        m_pages = new panel_screens::MillingPanelPages(s.state(), s.runner(), m_controlSide);
        m_pages->setObjectName(QStringLiteral("millingPanelPages"));
        layout->replaceWidget(m_editor, m_pages);
        m_pages->setProgramEditor(m_editor);
        m_pages->setMdiEditor(m_mdi);
        m_controlScreen = m_pages;
    }
    // The session reads and fills the editors through this port.
    m_editorPort = std::make_unique<panel_screens::PlainTextEditors>(m_editor, m_mdi);
    s.setEditors(m_editorPort.get());
    if (m_controlPanel->objectName() == QLatin1String("millingCycleKeys")) {
        m_panel = new panel_screens::MillingControlPanel(s.panel(), m_controlSide);
        m_panel->setObjectName(QStringLiteral("millingControlPanel"));
        layout->replaceWidget(m_controlPanel, m_panel);
        m_controlPanel->hide();
        m_controlPanel = m_panel;
        // The screen's share of the free height drops from the placeholder's 2 to 1, against 3 for
        // the panel.
        layout->setStretchFactor(m_controlScreen, 1);
        layout->setStretchFactor(m_panel, 3);
        // Over the application's navigator the name is asked by the themed
        // dialog that shows the machine's folder; without one the panel asks.
        if (ui::Navigator::of(this))
            m_panel->setNameQuestion(
                [self = QPointer<DesktopMillingScreen>(this)](const QString& defaultName,
                                                              std::function<void(bool, QString)> done) {
                    // The question may be put after the screen is gone, and the dialog needs the
                    // screen for its palette, folder and place.
                    if (!self)
                        return;
                    auto* dialog = new SaveProgramDialog(
                        ui::paletteOf(self), defaultName, qs(self->m_storage->defaultFolder()),
                        [done](const QString& name, std::function<void()> finished) {
                            // Closed first: a replace question opens over the workspace, not over it.
                            finished();
                            done(true, name);
                        });
                    dialog->showOver(self, true);
                });
    }
}

// The list is made without a parent, so the caller has to give it a place. A weak pointer to it is
// kept in m_savedLists, which lets reloadSavedPrograms() reach each list still alive. A program
// picked in it goes through the workspace rather than straight into the editor.
MillingSavedProgramsList* DesktopMillingScreen::buildSavedProgramsList(std::function<void()> afterLoad)
{
    QPointer<DesktopMillingScreen> self = this;
    MillingSavedProgramsList::Hooks hooks;
    hooks.onLoadProgram = [self](const QString& code) {
        if (self && self->m_session)
            self->m_session->workspace().onProgramLoaded(code.toStdString());
    };
    hooks.onAfterLoad = std::move(afterLoad);
    auto* list = new MillingSavedProgramsList(*m_storage, ui::paletteOf(this), std::move(hooks));
    list->setObjectName(QStringLiteral("millingSavedPrograms"));
    // Lists deleted since the last call leave null pointers. Clearing them at each build keeps the
    // vector from growing every time the saved page is opened.
    std::erase_if(m_savedLists, [](const QPointer<MillingSavedProgramsList>& l) { return l.isNull(); });
    m_savedLists.emplace_back(list);
    return list;
}

// A list may have been deleted since the last clearing, so each pointer is tested before use.
void DesktopMillingScreen::reloadSavedPrograms()
{
    for (const QPointer<MillingSavedProgramsList>& list : m_savedLists)
        if (list)
            list->reload();
}

// Runs at each change of the machine's state, so the usual case has to be cheap: it compares two
// strings and returns. Until the workspace is initialised it does nothing, and the remembered
// folder stays as it was.
void DesktopMillingScreen::followProgramsFolder()
{
    if (!m_session || !m_session->workspace().initialised())
        return;
    std::string folder = m_storage->defaultFolder();
    if (folder == m_programsFolder)
        return;
    // Remembered before the reload, so a state change set off by reloading finds equal folders and
    // does not start a second one.
    m_programsFolder = std::move(folder);
    reloadSavedPrograms();
}

// Before startUp() there is no session to ask, and the graphic page stands in as the answer.
int DesktopMillingScreen::panelPage() const
{
    return m_session ? m_session->panelPage() : panel::graphicPage;
}

// The way in for a page change: the request goes to the session, which holds the current page, and
// showPanelPage() is the hook through which the widgets follow. Calling showPanelPage() directly
// would leave the session on the old page.
void DesktopMillingScreen::selectPanelPage(int page)
{
    if (m_session)
        m_session->selectPanelPage(page);
}

// Brings the pages and the keyboard to `page`. Choosing the saved page while it is already shown
// keeps the present list; coming from another page builds a new one.
void DesktopMillingScreen::showPanelPage(int page, int previous)
{
    // The saved-programs page lists afresh each time it is shown.
    if (m_pages && page == panel::savedPage && previous != panel::savedPage)
        m_pages->setSavedProgramsView(buildSavedProgramsList([self = QPointer<DesktopMillingScreen>(this)] {
            // After a load the user lands on the program page. It goes through selectPanelPage(),
            // so the session's page and the widgets stay in step.
            if (self)
                self->selectPanelPage(panel::programPage);
        }));
    if (m_pages)
        m_pages->setPage(page);
    if (m_keyboardWidget)
        m_keyboardWidget->setPage(page);
}

// The keyboard is built on first use and then kept, since hideKeyboard() only hides it. Focus goes
// to the MDI editor on the MDI page and to the program editor otherwise.
void DesktopMillingScreen::showKeyboard()
{
    if (!m_session)
        return;
    if (!m_keyboardWidget) {
        m_keyboardWidget = new panel_screens::MillingCncKeyboard(m_session->state(), m_services.scheduler,
                                                                 m_editor, m_mdi ? m_mdi : m_editor, this);
        m_keyboardWidget->setObjectName(QStringLiteral("millingCncKeyboard"));
        m_keyboardWidget->onClose = [self = QPointer<DesktopMillingScreen>(this)] {
            if (self)
                self->hideKeyboard();
        };
    }
    // showPanelPage() can tell the page only to a keyboard that exists, so one just built would
    // not know it.
    m_keyboardWidget->setPage(panelPage());
    placeKeyboard();
    m_keyboardWidget->show();
    m_keyboardWidget->raise();
    (panelPage() == panel::mdiPage && m_mdi ? static_cast<QWidget*>(m_mdi) : m_editor)->setFocus();
}

// Focus is taken from both editors too, so that keys typed afterwards do not go on changing the
// program.
void DesktopMillingScreen::hideKeyboard()
{
    if (m_keyboardWidget)
        m_keyboardWidget->hide();
    m_editor->clearFocus();
    if (m_mdi)
        m_mdi->clearFocus();
}

void DesktopMillingScreen::placeKeyboard()
{
    if (!m_keyboardWidget)
        return;
    // Anchored to the bottom-right corner of the main area, at most 465 px wide.
    const QSize hint = m_keyboardWidget->sizeHint();
    // Both sizes are capped and 8 px are left at the right and bottom. With a hint of 600 by 500
    // on a 1600 by 900 screen under a 40 px bar, the width is 465 and the height min(500, 860) =
    // 500, placed at x = 1600 - 465 - 8 = 1127 and y = 900 - 500 - 8 = 392.
    const int w = std::min(465, hint.width());
    const int h = std::min(hint.height(), height() - m_menuBar->height());
    m_keyboardWidget->setGeometry(width() - w - 8, height() - h - 8, w, h);
}

// setPlainText() emits textChanged before it returns, so raising the flag around it covers exactly
// this change. It also clears the editor's undo history.
void DesktopMillingScreen::showProgram(const std::string& text)
{
    m_settingProgram = true;
    m_editor->setPlainText(qs(text));
    m_settingProgram = false;
}

void DesktopMillingScreen::memLoad()
{
    if (m_session)
        m_session->memLoad();
}

void DesktopMillingScreen::cycleStart()
{
    if (m_session)
        m_session->cycleStart();
}

// Works on a copy: text and selection go to applyMillingEditorKey(), and the result is written
// back. The anchor is passed as well as the position, so a selection made backwards keeps its
// direction.
void DesktopMillingScreen::onKeyboardKey(const QString& key)
{
    QTextCursor cursor = m_editor->textCursor();
    const EditorText before{m_editor->toPlainText(), cursor.anchor(), cursor.position()};
    EditorKeyResult r = applyMillingEditorKey(before, key);
    // Pasting is only signalled by the key function and carried out here, where the clipboard is
    // at hand. With "G1 X10", positions 4 to 6 selected and "25" on the clipboard, the text
    // becomes "G1 X25" and the caret stands at 4 + 2 = 6. An empty clipboard returns before the
    // text or selection is touched.
    if (r.paste) {
        const QString pasted = QGuiApplication::clipboard()->text();
        if (pasted.isEmpty())
            return;
        EditorText& e = r.editor;
        const int at = e.start();
        e.text.replace(at, e.end() - at, pasted);
        e.base = e.extent = at + static_cast<int>(pasted.size());
    }
    if (r.clipboard)
        QGuiApplication::clipboard()->setText(*r.clipboard);
    // Every change of text goes through the editor, so the model's program follows.
    if (r.editor.text != before.text)
        m_editor->setPlainText(r.editor.text);
    // setPlainText() moves the caret to the start, so the selection is rebuilt from the result.
    // The base is set first and the extent second with KeepAnchor; the other order would turn the
    // selection round.
    QTextCursor next = m_editor->textCursor();
    next.setPosition(r.editor.base);
    next.setPosition(r.editor.extent, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(next);
}

// Nothing changes at the call itself: the update is queued and reads the session when it runs, so
// callers may go on changing state after asking for it.
void DesktopMillingScreen::refresh()
{
    // Many notifications of one turn make one rebuild.
    ui::queueOnce(this, m_refreshQueued, [this] {
        refreshMenu();
        refreshHeader();
        refreshSetupPage();
        updateRightWidth(true);
        if (m_session) {
            // Polishing again makes the style sheet see the new property value. It is done only
            // when the value differs, as refresh() runs often.
            const bool coach = m_session->demo().coach() == MillingDemoCoach::mem;
            if (m_memKey->property("coach").toBool() != coach) {
                m_memKey->setProperty("coach", coach);
                m_memKey->style()->unpolish(m_memKey);
                m_memKey->style()->polish(m_memKey);
            }
        }
    });
}

// The workspace alone decides which entries are marked; without a session all of them are cleared.
void DesktopMillingScreen::refreshMenu()
{
    for (auto& [id, b] : m_menuButtons)
        b->setChecked(m_session && m_session->workspace().menuEntrySelected(id.toStdString()));
}

// Two places show the machine and may differ. The menu bar names the control chosen for this
// screen when there is one, while the header plate follows the name in the machine's
// configuration.
void DesktopMillingScreen::refreshHeader()
{
    if (!m_session)
        return;
    const MillingState& s = m_session->state();
    const std::optional<std::string>& brand = s.brandName();
    const std::string control
        = m_selection ? MillingWorkspace::controlNameOf(m_selection->brand, m_selection->control)
                      : s.machineConfig().controlName;
    const MachineIdentity menuIdentity = machineIdentityFor(axisCount(s), brand, control, true);
    m_modelLabel->setText(qs(menuIdentity.modelLabel));
    // The bare model name of a machine never set to a control is the maker's own machine.
    const std::string& configured = s.machineConfig().controlName;
    // The name is bare only if no brand is set and it is either this one model name or blank;
    // spaces alone count as blank. A bare name is passed on as an empty string. With a brand set,
    // the configured name is passed as it is, even if blank.
    const bool bare
        = !brand && (configured == "KWM" || QString::fromStdString(configured).trimmed().isEmpty());
    const MachineIdentity identity
        = machineIdentityFor(axisCount(s), brand, bare ? std::string() : configured, true);
    // A missing or unreadable logo file gives a null pixmap, and the brand's name is shown
    // instead. The label holds either picture or text, each replacing the other. Scaling to 20 px
    // keeps the proportions: 200 by 50 becomes 80 by 20.
    const QPixmap logo(ui::assetFile(qs(brandLogoAsset(identity.brand))));
    if (!logo.isNull())
        m_headerLogo->setPixmap(logo.scaledToHeight(20, Qt::SmoothTransformation));
    else
        m_headerLogo->setText(qs(identity.brand));
    m_headerControl->setText(qs(identity.controlName));
}

// Puts in front the setup page the workspace asks for, or the control side if it asks for none. A
// page is kept as long as its key stays the same, so the many refreshes do not throw away what the
// user is typing.
void DesktopMillingScreen::refreshSetupPage()
{
    if (!m_session)
        return;
    const std::optional<std::string>& key = m_session->workspace().activeSetupPanel();
    if (!key) {
        // A closed page is deleted rather than hidden, so opening the same entry again starts from
        // the machine's current values.
        if (m_setupPage) {
            delete m_setupPage;
            m_setupKey.clear();
        }
        m_rightStack->setCurrentWidget(m_controlSide);
        return;
    }
    if (*key != m_setupKey || !m_setupPage) {
        // Another key: a fresh page, the previous page's unsaved entries go with it.
        delete m_setupPage;
        m_setupKey = *key;
        QWidget* page = nullptr;
        if (const MillingPageBuilder* builder = millingSetupPage(*key)) {
            MillingScreenContext context{m_services, *m_session, *this};
            page = (*builder)(context);
        }
        // Covers both a key without a builder and a builder that returned null, so a menu entry
        // does not open an empty column.
        if (!page) {
            auto* pending = new QLabel(m_services.tr(QStringLiteral("fresa.mm_pagePending")));
            pending->setObjectName(QStringLiteral("millingSetupPending"));
            pending->setAlignment(Qt::AlignCenter);
            pending->setWordWrap(true);
            page = pending;
        }
        page->setProperty("setupKey", qs(*key));
        m_setupHolder->layout()->addWidget(page);
        // A page that hid itself while it was built still shows once placed.
        page->show();
        m_setupPage = page;
    }
    m_rightStack->setCurrentWidget(m_setupHolder);
}

QString DesktopMillingScreen::rightPanelPage() const
{
    return m_rightStack->currentWidget() == m_setupHolder ? qs(m_setupKey) : QStringLiteral("control");
}

int DesktopMillingScreen::rightPanelWidth() const { return m_rightPanel->width(); }

// Null for an id that is not in kMenu. The sketch and drawing buttons are not in the map either
// and are found by object name.
QToolButton* DesktopMillingScreen::menuButton(const QString& id) const
{
    const auto it = m_menuButtons.find(id);
    return it == m_menuButtons.end() ? nullptr : it->second;
}

// The open column is a quarter of the screen: 400 px at a width of 1600, and 0 when folded. The
// tab's state and the content's geometry are set in every case; only the panel's own width can be
// animated.
void DesktopMillingScreen::updateRightWidth(bool animate)
{
    const bool collapsed = m_session && m_session->workspace().rightPanelCollapsed();
    m_tab->setCollapsed(collapsed);
    const double full = width() / 4.0;
    // The content keeps the full width and is clipped, so it slides rather than squeezes.
    m_rightContent->setGeometry(0, 0, static_cast<int>(full), m_rightPanel->height());
    const double target = collapsed ? 0.0 : full;
    // The width jumps when no animation is asked for or nobody can see it. The timer is cancelled
    // first, or a fold under way would overwrite the new width at its next tick.
    if (!animate || !isVisible()) {
        m_fold.tick.cancel();
        m_rightWidth = target;
        m_rightPanel->setFixedWidth(static_cast<int>(std::round(target)));
        return;
    }
    // A fold already heading for this width is left to run. Each refresh() comes through here, and
    // starting over would begin the easing again each time.
    if (m_fold.tick.isActive() && m_fold.to == target)
        return;
    if (std::abs(m_rightWidth - target) < 0.5)
        return;
    core::Scheduler& clock = m_services.scheduler;
    // Starts from the present width, not from an end position, so a fold reversed halfway does not
    // jump: turned round at 150 px, it runs from 150 to 400.
    m_fold.from = m_rightWidth;
    m_fold.to = target;
    m_fold.start = clock.monotonicMs();
    m_fold.tick = core::ScopedTimer(clock, clock.repeating(core::Milliseconds(16), [this] { stepFold(); }));
}

// The width follows from the time elapsed, not from a count of ticks, so late ticks make the
// movement coarser but not longer. At half the time the curve is at 1 - 0.5³ = 0.875, so opening
// from 0 to 400 stands at 350. Capping the progress at 1 makes the last step land on the target.
void DesktopMillingScreen::stepFold()
{
    const double t
        = std::min(1.0, static_cast<double>(m_services.scheduler.monotonicMs() - m_fold.start) / kFoldMs);
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    m_rightWidth = m_fold.from + (m_fold.to - m_fold.from) * curve.valueForProgress(t);
    m_rightPanel->setFixedWidth(static_cast<int>(std::round(m_rightWidth)));
    if (t >= 1.0)
        m_fold.tick.cancel();
}

// The overlays are in no layout, so this has to run after each change of the view's size. Each is
// sized before it is moved, since its position depends on its width and height: a 200 by 60
// readout in a 1200 by 800 view goes to 989, 653.
void DesktopMillingScreen::placeOverlays()
{
    m_readout->adjustSize();
    // The page keeps its program monitor in the bottom-left corner: the readout takes the right one.
    m_readout->move(m_viewArea->width() - m_readout->width() - 11,
                    m_viewArea->height() - m_readout->height() - 87);
    m_readout->raise();
    m_measureSlot->setGeometry(0, 10, m_viewArea->width(), 40);
    if (m_viewPicker) {
        // Centred, 57 px above the view's bottom, as the lathe's switch: clear
        // of the page's status bar below it and of the CAD/CAM mode's own bar
        // at the top.
        m_viewPicker->adjustSize();
        // In a very low view the switch stops at the top edge instead of leaving the view: with 60
        // px of height and a 30 px switch, 60 - 57 - 30 = -27 becomes 0.
        m_viewPicker->move((m_viewArea->width() - m_viewPicker->width()) / 2,
                           std::max(0, m_viewArea->height() - 57 - m_viewPicker->height()));
        m_viewPicker->raise();
    }
}

// Works in two passes. The column's width is set at once and without animation, so it keeps up
// with the window. The rest waits for the event loop, because the view area and the panel get
// their new sizes from the layout only after this event.
void DesktopMillingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateRightWidth(false);
    QTimer::singleShot(0, this, [self = QPointer<DesktopMillingScreen>(this)] {
        if (self) {
            self->m_rightContent->setGeometry(0, 0, self->width() / 4, self->m_rightPanel->height());
            self->placeOverlays();
            self->placeKeyboard();
        }
    });
}

// ActivationChange comes when the window gains focus and when it loses it; the isActiveWindow()
// test lets only the loss through. A palette change can arrive before the menu bar has been built.
void DesktopMillingScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_session)
        m_session->onApplicationInactive();
    if (event->type() == QEvent::PaletteChange && m_menuBar)
        applyMenuBarTheme();
}

// --- the guided demo's questions ------------------------------------------------------

namespace {

// Builds the part both questions share and hands back an empty button row through `buttons` for
// the caller to fill. The dialog deletes itself when closed, so nobody may keep or delete it. It
// blocks only the window it belongs to and is shown without waiting, so answers arrive by
// callback.
QDialog* demoDialog(QWidget* parent, const core::Services& services, const QString& name,
                    const QString& titleKey, const QString& bodyKey, QHBoxLayout*& buttons)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(services.tr(titleKey));
    // A window of its own: it takes the theme of the mill it opens over, and follows a switch.
    ui::followTheme(dialog, [](bool dark) {
        return QStringLiteral("QLabel#demoBody { color: %1; }").arg(ui::themeColors(dark).onSurface.name());
    });
    auto* col = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("▶  ") + services.tr(titleKey), dialog);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: #F39C12;"));
    auto* body = new QLabel(services.tr(bodyKey), dialog);
    body->setObjectName(QStringLiteral("demoBody"));
    body->setWordWrap(true);
    body->setTextFormat(Qt::PlainText);
    body->setMinimumWidth(380);
    col->addWidget(title);
    col->addWidget(body);
    buttons = new QHBoxLayout;
    col->addLayout(buttons);
    return dialog;
}

// `start` marks the main answer: it gets the raised style and becomes the default button, which
// Enter presses.
QPushButton* answerButton(QDialog* dialog, const QString& name, const QString& text, bool start)
{
    auto* b = new QPushButton(text, dialog);
    b->setObjectName(name);
    b->setProperty(start ? "raised" : "outlined", true);
    if (start)
        b->setDefault(true);
    return b;
}

// The dialog's answer: the first closes it and reaches `done`; any after it,
// the close's own "finished" among them, is dropped.
template <typename Answer>
std::function<void(Answer)> answerOnce(QDialog* dialog, std::function<void(Answer)> done)
{
    // The function is copied into each button's handler. A shared flag is needed so that all
    // copies see the first answer; a plain bool would be copied along with them.
    auto answered = std::make_shared<bool>(false);
    return [dialog, done = std::move(done), answered](Answer a) {
        if (*answered)
            return;
        *answered = true;
        // Closing emits "finished" before close() returns, which calls this function again; the
        // flag is already up by then, so that call is dropped. `done` runs last, with the dialog
        // closed, and may open another.
        dialog->close();
        done(a);
    };
}

}  // namespace

// Asks whether to run the demo. Escape or the window's close button gives an empty answer, which
// the caller can tell from a deliberate "later" or "never".
void DesktopMillingScreen::showOffer(std::function<void(std::optional<cnc::DemoOfferAnswer>)> done)
{
    QHBoxLayout* row = nullptr;
    QDialog* dialog = demoDialog(this, m_services, QStringLiteral("demoOfferDialog"),
                                 QStringLiteral("ui.demo_title"), QStringLiteral("ui.demo_body_mill"), row);
    const auto answer = answerOnce(dialog, std::move(done));
    auto* never = answerButton(dialog, QStringLiteral("demoNever"),
                               m_services.tr(QStringLiteral("ui.demo_never")), false);
    auto* later = answerButton(dialog, QStringLiteral("demoLater"),
                               m_services.tr(QStringLiteral("ui.demo_later")), false);
    auto* yes
        = answerButton(dialog, QStringLiteral("demoYes"), m_services.tr(QStringLiteral("ui.demo_yes")), true);
    row->addWidget(never);
    row->addStretch(1);
    row->addWidget(later);
    row->addWidget(yes);
    connect(never, &QPushButton::clicked, dialog, [answer] { answer(cnc::DemoOfferAnswer::never); });
    connect(later, &QPushButton::clicked, dialog, [answer] { answer(cnc::DemoOfferAnswer::later); });
    connect(yes, &QPushButton::clicked, dialog, [answer] { answer(cnc::DemoOfferAnswer::yes); });
    connect(dialog, &QDialog::finished, dialog, [answer] { answer(std::nullopt); });
    dialog->show();
}

// Asks whether to resume the demo, with a text that depends on the step reached; a step other than
// the two named gets the text for a loaded program. Unlike the offer, there is no third outcome:
// dismissing the dialog counts as no.
void DesktopMillingScreen::showResume(cnc::DemoStep step, std::function<void(bool)> done)
{
    const QString body = step == cnc::DemoStep::memoria   ? QStringLiteral("ui.demo_resumeMemory")
                         : step == cnc::DemoStep::avviata ? QStringLiteral("ui.demo_resumeRunning")
                                                          : QStringLiteral("ui.demo_resumeLoaded");
    QHBoxLayout* row = nullptr;
    QDialog* dialog = demoDialog(this, m_services, QStringLiteral("demoResumeDialog"),
                                 QStringLiteral("ui.demo_resumeTitle"), body, row);
    const auto answer = answerOnce(dialog, std::move(done));
    auto* no = answerButton(dialog, QStringLiteral("demoResumeNo"),
                            m_services.tr(QStringLiteral("ui.demo_resumeNo")), false);
    auto* yes = answerButton(dialog, QStringLiteral("demoResumeYes"),
                             m_services.tr(QStringLiteral("ui.demo_resumeYes")), true);
    row->addStretch(1);
    row->addWidget(no);
    row->addWidget(yes);
    connect(no, &QPushButton::clicked, dialog, [answer] { answer(false); });
    connect(yes, &QPushButton::clicked, dialog, [answer] { answer(true); });
    connect(dialog, &QDialog::finished, dialog, [answer] { answer(false); });
    dialog->show();
}

}  // namespace dorvilex::milling

namespace dorvilex::milling {
// Null until showKeyboard() has been called once.
QWidget* DesktopMillingScreen::keyboard() const { return m_keyboardWidget; }

// The drawing mode is built when first entered and then kept in the stack, so going back to the
// machine and returning finds the drawing as it was left. If it cannot be built, because no
// builder, session or widget is there, the method returns and the view stays as it is.
void DesktopMillingScreen::setCadCamView(bool cadcam)
{
    if (cadcam && !m_cadCamMode) {
        const MillingPageBuilder* build = millingCadCamMode();
        if (!build || !m_session)
            return;
        MillingScreenContext context{m_services, *m_session, *this};
        m_cadCamMode = (*build)(context);
        if (!m_cadCamMode)
            return;
        m_viewStack->addWidget(m_cadCamMode);
    }
    // Going back to the machine before the mode was ever built is fine: `cadcam` is false and the
    // 3D page is simply selected again.
    m_cadCamView = cadcam && m_cadCamMode;
    // The sketch's side panel needs the right column open.
    if (m_cadCamView && m_session && m_session->workspace().rightPanelCollapsed())
        m_session->workspace().setRightPanelCollapsed(false);
    m_viewStack->setCurrentWidget(m_cadCamView ? m_cadCamMode : static_cast<QWidget*>(m_viewer));
    m_readout->setVisible(!m_cadCamView);
    // The switch is set here as well because the view also changes without it, as in
    // handOffCamProgram(). It is raised to stay above the page just brought forward.
    if (m_viewPicker) {
        m_viewPicker->setMode(m_cadCamView ? MillingViewMode::cadcam : MillingViewMode::milling3d);
        m_viewPicker->raise();
    }
    // The 3D page rests while the drawing is in front.
    if (m_pause)
        m_pause->setShowing3d(!m_cadCamView);
}

// Takes a program made in the CAD/CAM mode to the machine: the editor shows it, the view returns
// to 3D on the edit page, and state, workspace and viewer receive it on an uncut stock.
void DesktopMillingScreen::handOffCamProgram(const std::string& program)
{
    if (!m_session)
        return;
    MillingSession& s = *m_session;
    // A run in progress is stopped before its program and its stock are replaced underneath it.
    if (s.runner().state() == cnc::ExecutionState::running)
        s.runner().stop();
    showProgram(program);
    setCadCamView(false);
    selectPanelPage(panel::editPage);
    // showProgram() keeps the editor's change from being reported, so the machine's state has to
    // be given the new text explicitly.
    s.state().setProgramCode(program);
    s.state().clearCuts();
    s.workspace().loadProgram(program);
    // Comes after the cuts are cleared and the program is loaded, so one pass brings the page both
    // the fresh stock and the new program.
    s.page().sync().resyncViewer();
    refresh();
}
}  // namespace dorvilex::milling
