#include "app/lathe/screens/DesktopLatheScreen.h"

#include "app/cad/documents/DrawingFolders.h"
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"

#include "app/lathe/tooling_screens/ToolTableScreen.h"

#include "app/lathe/machine/LatheServices.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/offsets_screens/OffsetsSideSlot.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/CamPostDialog.h"
#include "app/lathe/screens/DemoOfferDialog.h"
#include "app/lathe/screens/LatheMeasurePanel.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe/screens/ScreenEditorPort.h"
#include "app/lathe/screens/WorkholdingLibraries.h"
#include "app/lathe/session/LatheMeasuring.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/setup_screens/LatheAxesDialog.h"
#include "app/lathe/setup_screens/LatheSettingsPage.h"
#include "app/lathe/setup_screens/WorkholdingSetupPanel.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/WorkViewerPort.h"
#include "app/lathe/workspace/CadCamActions.h"
#include "app/lathe/workspace/CamExportJob.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/WorkspaceLifecycle.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cam/cad_port/LatheCadPost.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/DarknessChange.h"
#include "app/ui/widgets/FirstShow.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/StyledPanel.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::screens {

namespace {

// The programs' date line is the application clock's day; their comments
// are Italian where the application is.
lathe_cam::PostDate postDateOn(core::Scheduler& clock)
{
    const QDate day = clock.now().date();
    return lathe_cam::PostDate{day.year(), day.month(), day.day()};
}

dialects::PostLanguage postLanguage()
{
    return core::isItalianLanguage() ? dialects::PostLanguage::italian : dialects::PostLanguage::english;
}

// The menu row scrolls sideways when its entries are wider than the window,
// so that on a narrow screen they never push the side panel off its right edge.
// The support entry of the menu: it keeps room on each side of its label
// for the unread badge, which sits at the label's top trailing corner beside
// its last letter (the badge on the label's own corner hid that letter).
// Where the unread badge sits against the rect it is given: its right edge
// this far past the rect's right, its top this far above the rect's top.
constexpr double kSupportBadgeRight = 8.8;
constexpr double kSupportBadgeAbove = 7.2;

class BadgedMenuButton final : public QPushButton {
public:
    // The widest badge ("9+") and the gap before it.
    static constexpr double kBadgeRoom = 22;

    BadgedMenuButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

    QSize sizeHint() const override
    {
        QSize s = QPushButton::sizeHint();
        s.rwidth() += 2 * static_cast<int>(kBadgeRoom);
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The rect the badge is placed on: its right edge `kRight` inside this
    // rect's right edge, its top `kAbove` above this rect's top. Chosen so the
    // badge starts after the label (before it in right to left) at the top.
    QRectF badgeAnchor(double badgeRight, double badgeAbove) const
    {
        const double words = QFontMetricsF(font()).horizontalAdvance(text());
        const double centre = width() / 2.0;
        const double gap = 2;
        const double right = isRightToLeft() ? centre - words / 2 - gap - badgeRight
                                             : centre + words / 2 + kBadgeRoom - badgeRight;
        const double top = badgeAbove + 1;
        return {right - 1, top, 1, std::max(1.0, height() - 2 * top)};
    }
};

class MenuStrip final : public QScrollArea {
public:
    MenuStrip(QWidget* row, QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setWidget(row);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const QWidget* row = widget();
        const bool scrolls = row->minimumSizeHint().width() > width();
        setFixedHeight(row->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
    }
};

}  // namespace
namespace {

QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

std::optional<workspace::JogKey> jogKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return workspace::JogKey::up;
    case Qt::Key_Down:
        return workspace::JogKey::down;
    case Qt::Key_Left:
        return workspace::JogKey::left;
    case Qt::Key_Right:
        return workspace::JogKey::right;
    default:
        return std::nullopt;
    }
}

// The channel colours of the panel.
constexpr const char* kChannel1 = "#2A6FBF";
constexpr const char* kChannel2 = "#2EAA6E";
// Around the 3D view and the right column.
constexpr int kBodyMargin = 8;
// However wide a side page asks to be, the 3D view keeps half the screen and
// never less than this.
constexpr double kViewMinimum = 480.0;

}  // namespace

DesktopLatheScreen::DesktopLatheScreen(const core::Services& services, viewer::ViewerContext& viewerContext,
                                       std::optional<workspace::LatheControlTarget> control,
                                       OpenLatheWorkspace openSlots, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_text(latheServices(services).text),
      m_viewerContext(viewerContext),
      m_slots(std::move(openSlots))
{
    setObjectName(QStringLiteral("desktopLatheScreen"));
    m_setup.control = std::move(control);
    buildLayout();
    qApp->installEventFilter(this);
}

DesktopLatheScreen::~DesktopLatheScreen()
{
    qApp->removeEventFilter(this);
    // The panel listens to the runner and the machine: it goes first. The
    // editors it shows are the workspace's and stay for the save below.
    m_editorsMonitor->hide();
    m_editorsMonitor->setParent(this);
    delete m_panel;
    m_panel = nullptr;
    // The page's actions must not reach the session once it has gone.
    m_pageActions.callbacks = {};
    // The measuring bar listens to the measuring state: it goes first.
    delete m_measurePanel;
    m_measurePanel = nullptr;
    m_windowLifecycle.reset();
    m_subs.clear();
    if (m_session && m_slots.clear)
        m_slots.clear(&m_session->state());
    if (m_session)
        m_session->close();  // the closing save
    stopEditingAndLifecycle();
    m_session.reset();
    // The 3D view, a child widget, goes after the page actions it reads into.
    if (m_viewer)
        removeLathePageActions(m_viewer->viewer());
}

void DesktopLatheScreen::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The workspace menu along the top.
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("latheSideMenu"));
    auto* menu = new QHBoxLayout(m_menuBar);
    menu->setContentsMargins(12, 6, 12, 6);
    auto* logo = new QLabel(QStringLiteral("DORVILEX"), m_menuBar);
    logo->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
    menu->addWidget(logo);
    m_machineLabel = new QLabel(m_menuBar);
    m_machineLabel->setObjectName(QStringLiteral("latheMachineLabel"));
    m_machineLabel->setTextFormat(Qt::PlainText);
    menu->addWidget(m_machineLabel);
    menu->addSpacing(16);
    for (const workspace::MenuItem& item : workspace::latheMenuItems(m_text)) {
        const bool badged = item.key == "support" && ui::headerHooks().supportBadge;
        auto* b = badged ? new BadgedMenuButton(qs(item.label), m_menuBar)
                         : new QPushButton(qs(item.label), m_menuBar);
        b->setObjectName(QStringLiteral("menu_") + qs(item.key));
        b->setProperty("menuKey", qs(item.key));
        b->setCheckable(true);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, key = item.key] {
            if (!workspace()) {
                rebuildMenu();
                return;
            }
            if (workspace()->onMenuTap(key)) {
                if (ui::Navigator* nav = ui::Navigator::rootOf(this))
                    nav->maybePop();
            }
        });
        if (badged) {
            auto* badgedButton = static_cast<BadgedMenuButton*>(b);
            ui::headerHooks().supportBadge(b, [badgedButton] {
                return badgedButton->badgeAnchor(kSupportBadgeRight, kSupportBadgeAbove);
            });
        }
        menu->addWidget(b);
        m_menuButtons.push_back(b);
    }
    // The CAD-CAM sketch opens as a screen of its own over the lathe.
    auto* sketch = new QPushButton(cad::sketchEntryLabel(m_services), m_menuBar);
    sketch->setObjectName(QStringLiteral("latheCadCamSketch"));
    sketch->setFlat(true);
    sketch->setCursor(Qt::PointingHandCursor);
    connect(sketch, &QPushButton::clicked, this, [this] { openSketch(); });
    menu->addWidget(sketch);
    menu->addStretch(1);
    column->addWidget(new MenuStrip(m_menuBar, this));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(kBodyMargin, kBodyMargin, 0, kBodyMargin);
    body->setSpacing(0);
    column->addLayout(body, 1);

    m_workArea = ui::styledPanel(QStringLiteral("latheWorkArea"),
                                 QStringLiteral("#latheWorkArea { border: 1px solid rgba(128,128,128,0.35);"
                                                " border-radius: 10px; background: #101418; }"),
                                 this);
    auto* stack = new QVBoxLayout(m_workArea);
    stack->setContentsMargins(1, 1, 1, 1);
    viewer::WorkViewerHost host = viewer::screenViewerHost(this);
    QPointer<DesktopLatheScreen> self = this;
    host.onWebViewCreated = [self] {
        if (self && self->m_session)
            self->m_session->onWebViewCreated();
    };
    host.onPageReady = [self] {
        if (self && self->m_session)
            self->m_session->onPageLoaded();
    };
    m_viewer = new viewer::WorkViewerView(lathe::latheViewerProfile(), m_viewerContext, std::move(host),
                                          m_workArea);
    installLathePageActions(m_viewer->viewer(), m_pageActions);
    stack->addWidget(m_viewer);
    // The CAD-CAM view is the lathe drawing editor; leaving it returns to the lathe.
    lathe_cad::LatheCadEditorArgs cadArgs;
    if (m_setup.control) {
        cadArgs.controlBrand = QString::fromStdString(m_setup.control->brandName);
        cadArgs.controlModel = QString::fromStdString(m_setup.control->controlName);
    }
    core::Scheduler* clock = &m_services.scheduler;
    cadArgs.postProcessor
        = std::make_shared<lathe_cam::LatheCadPost>([clock] { return postDateOn(*clock); }, postLanguage);
    auto* cadEditor = new lathe_cad::LatheCadEditor(m_services, std::move(cadArgs), m_workArea);
    cadEditor->onClose = [self](const std::optional<lathe_cad::LatheRecoveryRecord>& result) {
        // The program sheet's "load into the active program" hands its
        // program back with the drawing's bar: both go to the lathe.
        if (self && result && result->programText)
            self->loadPostedProgram(result->rawDiameter, result->rawLength, *result->programText);
        if (self && self->workspace())
            self->workspace()->setViewMode(workspace::ViewMode::lathe3d);
        if (self)
            self->refresh();
    };
    m_cadCamNote = cadEditor;
    m_cadCamNote->hide();
    stack->addWidget(m_cadCamNote);

    m_readout1 = new ChannelReadoutPanel(m_workArea);
    m_readout2 = new ChannelReadoutPanel(m_workArea);
    m_readout2->hide();
    m_toggle = new LatheViewToggle(m_workArea);
    m_toggle->onSelect = [this](workspace::ViewMode mode) {
        if (workspace())
            workspace()->setViewMode(mode);
    };
    m_alarmPanel = new AlarmPanelView(m_workArea);
    m_alarmPanel->hide();
    m_banner = new QWidget(m_workArea);
    m_banner->setObjectName(QStringLiteral("jawBoringBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    m_banner->setStyleSheet(
        QStringLiteral("#jawBoringBanner { background: rgba(230,126,34,0.92); border-radius: 8px; }"
                       " QLabel { color: white; font-weight: 600; }"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->addWidget(new QLabel(QStringLiteral("🛠"), m_banner));
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setTextFormat(Qt::PlainText);
    bannerRow->addWidget(m_bannerText, 1);
    auto* saveJaws = new QPushButton(text("lathe.ls_saveJawsCaps"), m_banner);
    auto* cancelJaws = new QPushButton(text("lathe.ts_cancelCaps"), m_banner);
    connect(saveJaws, &QPushButton::clicked, this, [this] {
        if (workspace())
            workspace()->saveBoredJaws();
    });
    connect(cancelJaws, &QPushButton::clicked, this, [this] {
        if (workspace())
            workspace()->cancelJawBoring();
    });
    bannerRow->addWidget(saveJaws);
    bannerRow->addWidget(cancelJaws);
    m_banner->hide();
    body->addWidget(m_workArea, 2);

    // The right column: its grip tab, then the clipped panel.
    m_tab = new RightPanelTab(this);
    m_tab->onTap = [this] {
        if (workspace())
            workspace()->setRightPanelCollapsed(!workspace()->rightPanelCollapsed());
    };
    m_tab->onDragStart = [this] {
        if (workspace())
            workspace()->tabDragStart();
    };
    m_tab->onDragUpdate = [this](double dx) {
        if (workspace())
            workspace()->tabDragUpdate(dx);
    };
    m_tab->onDragEnd = [this](double v) {
        if (workspace())
            workspace()->tabDragEnd(v);
    };
    body->addWidget(m_tab);
    m_rightBox = new QWidget(this);
    m_rightBox->setObjectName(QStringLiteral("latheRightColumn"));
    body->addWidget(m_rightBox);
    m_rightInner = new QWidget(m_rightBox);
    m_rightInner->setObjectName(QStringLiteral("latheRightInner"));
    auto* inner = new QVBoxLayout(m_rightInner);
    inner->setContentsMargins(4, 0, 8, 0);
    m_rightStack = new QStackedWidget(m_rightInner);
    inner->addWidget(m_rightStack);

    // Page 0: the operator panel (built once the machine is known), with
    // the workspace's program editors in its monitor until its pages come.
    auto* control = new QWidget(m_rightStack);
    control->setObjectName(QStringLiteral("latheControlBox"));
    m_controlBox = control;
    auto* cv = new QVBoxLayout(control);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(4);
    m_editorsMonitor = new QWidget(control);
    m_editorsMonitor->setObjectName(QStringLiteral("panelEditorsMonitor"));
    auto* mv = new QVBoxLayout(m_editorsMonitor);
    mv->setContentsMargins(4, 2, 4, 2);
    mv->setSpacing(2);
    auto editor = [&](const char* title, const char* colour, QPlainTextEdit*& out, const char* name) {
        auto* label = new QLabel(text(title), m_editorsMonitor);
        label->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(QLatin1String(colour)));
        mv->addWidget(label);
        out = new QPlainTextEdit(m_editorsMonitor);
        out->setObjectName(QLatin1String(name));
        out->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Programs read left to right in every language.
        out->setLayoutDirection(Qt::LeftToRight);
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        out->setFont(mono);
        out->setStyleSheet(
            QStringLiteral("QPlainTextEdit { border: 2px solid %1; border-radius: 6px; background: #0B1018;"
                           " color: #E8EEF4; }")
                .arg(QLatin1String(colour)));
        mv->addWidget(out, 1);
    };
    editor("lathe.ws_programCh1", kChannel1, m_editor1, "programEditor1");
    editor("lathe.ws_programCh2", kChannel2, m_editor2, "programEditor2");
    // The MDI texts of both channels, for the control panel's MDI page.
    for (auto [mdi, name] : {std::pair{&m_mdi1, "mdiEditor1"}, std::pair{&m_mdi2, "mdiEditor2"}}) {
        *mdi = new QPlainTextEdit(control);
        (*mdi)->setObjectName(QLatin1String(name));
        (*mdi)->setLayoutDirection(Qt::LeftToRight);
        (*mdi)->hide();
    }
    m_mdiField1 = std::make_unique<EditorTextField>(m_mdi1);
    m_mdiField2 = std::make_unique<EditorTextField>(m_mdi2);
    cv->addWidget(m_editorsMonitor, 1);
    m_rightStack->addWidget(control);

    // Page 1: a side page of the menu.
    auto* side = new QWidget(m_rightStack);
    auto* sv = new QVBoxLayout(side);
    m_sidePageTitle = new QLabel(side);
    m_sidePageTitle->setObjectName(QStringLiteral("sidePageTitle"));
    m_sidePageTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    sv->addWidget(m_sidePageTitle);
    auto* pending = new QLabel(text("lathe.ws_sidePagePending"), side);
    pending->setObjectName(QStringLiteral("sidePagePending"));
    pending->setWordWrap(true);
    sv->addWidget(pending);
    m_offsetsSlot = new offsets_screens::OffsetsSideSlot(pending, m_services.scheduler, side);
    // The offsets tables are wider than the column: it widens while they show.
    connect(m_offsetsSlot, &offsets_screens::OffsetsSideSlot::wantedWidthChanged, this, [this] {
        if (std::lround(fullRightWidth()) != std::lround(m_rightFull))
            updateRightWidth(true);
    });
    sv->addWidget(m_offsetsSlot, 100);
    m_setupScroll = new QScrollArea(side);
    m_setupScroll->setObjectName(QStringLiteral("setupSideSlot"));
    m_setupScroll->setWidgetResizable(true);
    m_setupScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_setupScroll->setFrameShape(QFrame::NoFrame);
    m_setupScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport,"
                       " #latheAxesDialog, #latheSettingsPage { background: transparent; }"));
    m_setupScroll->setVisible(false);
    sv->addWidget(m_setupScroll, 100);
    sv->addStretch(1);
    m_rightStack->addWidget(side);

    m_widthAnim = new QVariantAnimation(this);
    m_widthAnim->setDuration(220);
    m_widthAnim->setEasingCurve(QEasingCurve(QEasingCurve::OutCubic));
    connect(m_widthAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_rightWidth = v.toDouble();
        m_rightBox->setFixedWidth(static_cast<int>(m_rightWidth));
    });
    updateRightWidth(false);
    rebuildMenu();
    // "Cambia tema" reaches the menu strip and the side page's texts at once,
    // not only at the workspace's next change.
    new ui::ThemeFollower(this, [this] { applyColours(); });
}

double DesktopLatheScreen::fullRightWidth() const
{
    const double normal = std::max(240.0, width() / 4.0);
    const int wanted = m_offsetsSlot ? m_offsetsSlot->wantedWidth() : 0;
    if (wanted <= 0)
        return normal;
    // The page's own need plus the padding of every box between it and the column.
    int chrome = 0;
    for (QWidget* w = m_offsetsSlot->parentWidget(); w && w != m_rightBox; w = w->parentWidget())
        if (const QLayout* l = w->layout()) {
            const QMargins m = l->contentsMargins();
            chrome += m.left() + m.right();
        }
    const double room = width() - kBodyMargin - m_tab->width() - std::max(kViewMinimum, width() / 2.0);
    return std::max(normal, std::min<double>(wanted + chrome, room));
}

void DesktopLatheScreen::updateRightWidth(bool animate)
{
    const bool collapsed = workspace() && workspace()->rightPanelCollapsed();
    const double full = fullRightWidth();
    m_rightFull = full;
    const double target = collapsed ? 0.0 : full;
    // The content keeps the full width and is clipped, so it slides instead of reflowing.
    m_rightInner->setGeometry(0, 0, static_cast<int>(full), std::max(0, m_rightBox->height()));
    if (animate) {
        m_widthAnim->stop();
        m_widthAnim->setStartValue(m_rightWidth);
        m_widthAnim->setEndValue(target);
        m_widthAnim->start();
    } else {
        m_rightWidth = target;
        m_rightBox->setFixedWidth(static_cast<int>(target));
    }
    m_tab->setCollapsed(collapsed);
}

void DesktopLatheScreen::rebuildMenu()
{
    const std::optional<std::string> open = workspace() ? workspace()->selectedMenu() : std::nullopt;
    for (QPushButton* b : m_menuButtons)
        b->setChecked(open && b->property("menuKey").toString() == qs(*open));
    QString model = QStringLiteral("KWL 2AX");
    if (m_session)
        model = qs(workspace::machineModelLabel(m_session->state()));
    m_machineLabel->setText(text("codes.tornioLabel") + QStringLiteral(" · VEXMOR · ") + model);
}

namespace {

// The page's answer (a map or a list from the web channel) as JSON.
std::optional<nlohmann::ordered_json> pageJson(const viewer::ScriptValue& value)
{
    if (!value)
        return std::nullopt;
    const QJsonValue v = QJsonValue::fromVariant(*value);
    if (!v.isObject())
        return std::nullopt;
    const QByteArray text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    auto parsed
        = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

}  // namespace

cad::CadCamSketchScreen* DesktopLatheScreen::openSketch()
{
    QPointer<DesktopLatheScreen> self = this;
    return cad::openCadCamSketch(this, cad::SketchHost::lathe, m_services, m_viewerContext,
                                 [self](cad::CadCamSketchScreen& sketch) {
                                     if (self)
                                         self->generateFromSketch(sketch);
                                 });
}

void DesktopLatheScreen::importStepFile(const QString& path)
{
    if (cad::CadCamSketchScreen* sketch = openSketch())
        sketch->importStep(path);
}

void DesktopLatheScreen::generateFromSketch(cad::CadCamSketchScreen& sketch)
{
    LatheState* state = latheState();
    if (!state || !sketch.sketcher() || !sketch.sketcher()->viewer())
        return;
    QPointer<DesktopLatheScreen> self = this;
    QPointer<cad::CadCamSketchScreen> screen = &sketch;
    const core::Services& services = m_services;
    workspace::CadCamHooks hooks;
    hooks.open = [self, screen] { return self && screen && self->latheState(); };
    hooks.toast = [self, &services](const std::string& key, const TextArgs& args, core::MessageKind kind,
                                    int ms) {
        if (!self)
            return;
        core::TrArgs filled;
        for (const auto& [name, value] : args)
            filled.push_back({qs(name), qs(value)});
        ui::showTopToast(self, services.tr(qs(key), filled), std::nullopt, kind, core::Milliseconds(ms));
    };
    hooks.exportForPost = [screen](std::function<void(std::optional<nlohmann::ordered_json>)> done) {
        if (!screen || !screen->sketcher() || !screen->sketcher()->viewer()) {
            done(std::nullopt);
            return;
        }
        screen->sketcher()->viewer()->callPage("exportForPost", nlohmann::ordered_json::array(),
                                               [done](viewer::ScriptValue value) { done(pageJson(value)); });
    };
    workspace::installCamExportHooks(
        hooks, [screen, &services](const workspace::CamPostDialogInputs& inputs, auto done) {
            if (!screen) {
                done(std::nullopt);
                return;
            }
            showCamPostDialog(screen, services, inputs, std::move(done));
        });
    // The programs are in the lathe's state already: the editors follow it
    // and the sketch makes way for the lathe.
    hooks.loadEditors = [self, screen](const std::string&, const std::optional<std::string>&) {
        if (!self)
            return;
        self->setEditorsFromState();
        if (screen)
            if (ui::Navigator* nav = ui::Navigator::rootOf(screen))
                nav->maybePop();
        self->refresh();
    };
    core::Scheduler* clock = &m_services.scheduler;
    hooks.today = [clock] { return postDateOn(*clock); };
    hooks.language = postLanguage;
    m_sketchCam = std::make_shared<workspace::CadCamActions>(*state, std::move(hooks));
    m_sketchCam->generateCamFromExport();
}

session::LatheSessionHooks DesktopLatheScreen::sessionHooks()
{
    QPointer<DesktopLatheScreen> self = this;
    session::LatheSessionHooks h;
    h.editorText = [self](int channel) {
        QPlainTextEdit* e = self ? self->programEditor(channel) : nullptr;
        return e ? e->toPlainText().toStdString() : std::string();
    };
    h.loadEditors = [self] {
        if (self)
            self->setEditorsFromState();
    };
    h.showPrograms = [self](const std::string& channel1, const std::string& channel2) {
        if (!self)
            return;
        // Texts put in by the session are not edits of the user's.
        for (auto [editor, text] :
             {std::pair{self->m_editor1, &channel1}, std::pair{self->m_editor2, &channel2}}) {
            const QSignalBlocker quiet(editor);
            editor->setPlainText(qs(*text));
        }
    };
    h.writeProgram = [self](int channel, const std::string& text) {
        if (self)
            self->programEditor(channel)->setPlainText(qs(text));
    };
    h.refresh = [self] {
        if (self)
            self->refresh();
    };
    h.shown = [self] { return self && self->isVisible(); };
    h.dialogOnTop = [self] {
        if (!self)
            return false;
        ui::Navigator* nav = ui::Navigator::rootOf(self);
        return nav && nav->indexOfRouteHolding(self) != nav->depth() - 1;
    };
    h.toast = [self](const std::string& message, core::Milliseconds duration) {
        if (self)
            ui::showTopToast(self, qs(message), std::nullopt, std::nullopt, duration);
    };
    h.panelToast = [self](const std::string& message, core::MessageKind type) {
        if (self)
            ui::showTopToast(self, qs(message), std::nullopt, type);
    };
    h.offerDemo = [self] {
        if (!self)
            return;
        if (self->m_offerDemo)
            self->m_offerDemo();
        else
            self->offerLatheDemo();
    };
    if (m_slots.offerNotifications)
        h.offerNotifications
            = [offer = m_slots.offerNotifications, self] { offer([self] { return !self.isNull(); }); };
    h.track = m_slots.track;
    return h;
}

void DesktopLatheScreen::startUp(bool launch)
{
    if (m_session)
        return;
    LatheState* state = ui::findProvider<LatheState>(this);
    lathe::ViewSettings* settings = ui::findProvider<lathe::ViewSettings>(this);
    if (!state)
        return;
    m_setup.assetRoot = ui::assetRoot();
    m_setup.audio = m_panelServices.audio;
    m_session = std::make_unique<session::LatheSession>(
        m_services, *state, settings,
        std::make_unique<WorkViewerPort>(&m_viewer->viewer(), &m_pageActions.values), m_setup,
        sessionHooks());
    if (launch)
        m_session->launch();
    m_mdiField1 = std::make_unique<EditorTextField>(m_mdi1);
    m_mdiField2 = std::make_unique<EditorTextField>(m_mdi2);
    m_session->setMdiFields(m_mdiField1.get(), m_mdiField2.get());
    m_session->start(m_pageActions.callbacks);
    // The user's edits reach the saving and the panel's line cache.
    for (int channel : {1, 2})
        connect(programEditor(channel), &QPlainTextEdit::textChanged, this, [this, channel] {
            if (m_session)
                m_session->onProgramEdited(channel);
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive && m_session)
            m_session->onApplicationInactive();
    });
    // The right column follows the workspace's choice with its animation.
    m_subs.emplace_back(*workspace(), [this] {
        const bool collapsed = workspace()->rightPanelCollapsed();
        if (collapsed != (m_rightWidth < 1.0))
            updateRightWidth(true);
    });
    buildControlPanel();
    buildMeasurePanel();
    QPointer<DesktopLatheScreen> self = this;
    WorkholdingLibrariesPanel::Hooks libraryHooks;
    libraryHooks.toast = [self](const QString& message) {
        if (self)
            ui::showTopToast(self, message);
    };
    libraryHooks.blankSelected = [self](const workspace::BlankDrawing& b) {
        if (self && self->m_setupPanel)
            self->m_setupPanel->setSelectedBlank(
                setup::BlankMeasures{b.name, b.diameter() / 2.0, b.length(), {}, {}}, b.id);
    };
    m_workholding
        = new WorkholdingLibrariesPanel(*state, workspace::BlankLibrary(m_services), *m_session->jawPresets(),
                                        libraryHooks, m_sidePageTitle->parentWidget());
    setup_screens::WorkholdingSetupPanel::Hooks setupHooks;
    setupHooks.toast = libraryHooks.toast;
    setupHooks.openWorkOffsets = [self] {
        if (self)
            self->workspace()->selectMenu(std::string("work_offset"));
    };
    // The jaws tab lists and keeps the presets through the libraries' store.
    setupHooks.presets
        = [self]() -> std::optional<std::vector<setup_screens::WorkholdingSetupPanel::PresetRow>> {
        if (!self || !self->m_workholding || !self->m_workholding->presetsLoaded())
            return std::nullopt;
        std::vector<setup_screens::WorkholdingSetupPanel::PresetRow> rows;
        for (const workspace::JawPreset& p : self->m_workholding->presets())
            rows.push_back({p.id, QString::fromStdString(p.name), p.configuration});
        return rows;
    };
    setupHooks.deletePreset = [self](const std::string& id) {
        if (!self || !self->m_workholding)
            return;
        const std::vector<workspace::JawPreset> presets = self->m_workholding->presets();
        for (const workspace::JawPreset& p : presets)
            if (p.id == id) {
                self->m_workholding->deleteJawPreset(p);
                return;
            }
    };
    setupHooks.savePreset = [self](JawBoreMode mode, const JawConfiguration& configuration, double diameter) {
        if (self && self->m_workholding)
            self->m_workholding->saveJawPreset(mode == JawBoreMode::internal ? GripMode::internal
                                                                             : GripMode::external,
                                               configuration, diameter);
    };
    // What the set-up tabs change at once reaches the 3D page as single calls.
    auto sync = [self]() -> LatheViewSync* { return self ? self->viewSync() : nullptr; };
    setupHooks.jawKitChanged = [sync](int kit) {
        if (LatheViewSync* s = sync())
            s->previewJawKit(1, kit);
    };
    setupHooks.jawKit2Changed = [sync](int kit) {
        if (LatheViewSync* s = sync())
            s->previewJawKit(2, kit);
    };
    setupHooks.gripDiameterChanged = [sync](double d) {
        if (LatheViewSync* s = sync())
            s->previewGripDiameter(d);
    };
    setupHooks.chuck2GripDiameterChanged = [sync](double d) {
        if (LatheViewSync* s = sync())
            s->previewChuck2WorkpieceDiameter(d);
    };
    setupHooks.workpieceZOffsetChanged = [sync](double z) {
        if (LatheViewSync* s = sync())
            s->previewWorkpieceZOffset(1, z);
    };
    setupHooks.workpieceZOffset2Changed = [sync](double z) {
        if (LatheViewSync* s = sync())
            s->previewWorkpieceZOffset(2, z);
    };
    setupHooks.clearGripMemory = [sync] {
        if (LatheViewSync* s = sync())
            s->previewClearGripMemory();
    };
    setupHooks.workpieceRemoved = [sync] {
        if (LatheViewSync* s = sync())
            s->previewWorkpieceRemoved();
    };
    m_setupPanel = new setup_screens::WorkholdingSetupPanel(*state, setupHooks, m_workholding,
                                                            m_sidePageTitle->parentWidget());
    m_setupPanel->setVisible(false);
    static_cast<QVBoxLayout*>(m_sidePageTitle->parentWidget()->layout())->insertWidget(1, m_setupPanel);
    updateRightWidth(false);
    refresh();
    if (m_slots.fill)
        m_slots.fill(state, settings, [self] {
            if (self && self->measuring())
                self->measuring()->measureTool().toggle();
        });
    startEditingAndLifecycle();
}

// The measuring bar over the work area, on the session's measuring tool.
void DesktopLatheScreen::buildMeasurePanel()
{
    session::LatheMeasuring& measuring = *m_session->measuring();
    LatheMeasureTool* tool = &measuring.measureTool();
    LatheMeasurePanel::Actions a;
    a.setMode = [tool](std::optional<std::string> mode) { tool->setMeasureMode(mode); };
    a.remove = [tool](int index) { tool->remove(index); };
    a.frontView = [tool] { tool->frontView(); };
    a.clear = [tool] { tool->clear(); };
    a.undo = [tool] { tool->undo(); };
    m_measurePanel
        = new LatheMeasurePanel(measuring.state(), measuring.text(), a, m_services.scheduler, m_workArea);
    QPointer<LatheMeasurePanel> guard = m_measurePanel;
    m_measurePanel->setCopyHandler([guard](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        if (guard && guard->isVisible())
            guard->showCopied();
    });
}

void DesktopLatheScreen::loadPostedProgram(double rawDiameter, double rawLength, const std::string& program)
{
    LatheState* state = latheState();
    if (!state || !workspace())
        return;
    state->mounting.setWorkpiece(rawDiameter, rawLength);
    state->setProgramText(workspace()->activeChannel(), program);
    setEditorsFromState();
}

void DesktopLatheScreen::setEditorsFromState()
{
    if (!m_session)
        return;
    m_editor1->setPlainText(qs(m_session->state().programText(1)));
    m_editor2->setPlainText(qs(m_session->state().programText(2)));
    if (m_editorPort)
        m_editorPort->forgetSelections();
}

void DesktopLatheScreen::offerLatheDemo()
{
    if (!workspace())
        return;
    const std::string machine = workspace()->demoRunTracker().machine();
    QPointer<DesktopLatheScreen> self = this;
    const auto track
        = [sink = m_slots.track, machine](const std::string& event, const nlohmann::ordered_json& extra) {
              cnc::trackDemoEvent(sink, machine, event, extra);
          };
    // A demo left unfinished is offered again first; after a no, the plain offer may follow.
    const auto offer = [self, track, machine] {
        if (!self || !cnc::canOfferDemo(self->m_services.preferences, machine))
            return;
        track("offered", nlohmann::ordered_json::object());
        showDemoOffer(self, self->m_services,
                      [self, track, machine](std::optional<cnc::DemoOfferAnswer> answer) {
                          if (!self || !answer)
                              return;
                          using cnc::DemoOfferAnswer;
                          cnc::recordDemoOfferAnswer(self->m_services.preferences, machine, *answer);
                          track(*answer == DemoOfferAnswer::yes     ? "accepted"
                                : *answer == DemoOfferAnswer::later ? "later"
                                                                    : "never",
                                nlohmann::ordered_json::object());
                          if (*answer == DemoOfferAnswer::yes)
                              self->loadDemo();
                      });
    };
    const auto marker = cnc::demoResumeDue(m_services.preferences, machine, m_services.scheduler.now());
    if (!marker) {
        offer();
        return;
    }
    cnc::saveNextDemoResumeMarker(m_services.preferences, machine, *marker);
    const nlohmann::ordered_json step{{"step", cnc::wireName(marker->step)}};
    track("resume_offered", step);
    showDemoResume(this, m_services, marker->step, [self, track, step, offer](bool resume) {
        track(resume ? "resume_yes" : "resume_no", step);
        if (!self)
            return;
        if (resume)
            self->loadDemo();
        else
            offer();
    });
}

void DesktopLatheScreen::loadDemo()
{
    if (m_session)
        m_session->loadDemo();
}

void DesktopLatheScreen::memLoad()
{
    if (m_session)
        m_session->memLoad();
}

void DesktopLatheScreen::cycleStart()
{
    if (m_session)
        m_session->cycleStart();
}

void DesktopLatheScreen::refresh()
{
    if (!workspace() || workspace()->closed())
        return;
    LatheState& s = m_session->state();
    LatheViewSync* sync = m_session->viewSync();
    const bool lathe3d = workspace()->viewMode() == workspace::ViewMode::lathe3d;
    m_viewer->setVisible(lathe3d);
    m_cadCamNote->setVisible(!lathe3d);
    workspace::PageReadings page;
    page.viewerExists = m_viewer->viewer().hasController();
    const LathePageValues& values = m_pageActions.values;
    page.spindleRpm1 = values.pageSpindleRpm;
    // The page shows the speed it was last sent; its own report comes only
    // from a click on its head-up display, which the machine then follows.
    if (sync)
        if (const auto shown = sync->spindleSpeedShown())
            page.spindleRpm1 = static_cast<int>(std::lround(*shown));
    page.spindleRpm2 = values.pageSpindle2Rpm;
    m_readout1->setReadout(workspace()->readout(1, page));
    const bool sub = s.workholding().tailstockType() == TailstockType::subSpindle;
    m_readout1->setVisible(lathe3d);
    m_readout2->setVisible(lathe3d && sub);
    if (sub)
        m_readout2->setReadout(workspace()->readout(2, page));
    m_toggle->setMode(workspace()->viewMode());
    static_cast<AlarmPanelView*>(m_alarmPanel)
        ->setPanel(lathe3d ? workspace()->alarmPanel() : std::nullopt, workspace()->blinkOn());
    const auto banner = workspace()->jawBoringBannerText();
    m_banner->setVisible(lathe3d && banner.has_value());
    if (banner)
        m_bannerText->setText(qs(*banner));
    const auto& open = workspace()->selectedMenu();
    m_rightStack->setCurrentIndex(open ? 1 : 0);
    const bool offsetsOpen = open && *open == "work_offset";
    m_offsetsSlot->setOpen(offsetsOpen ? &s : nullptr, m_session->librarySaver());
    const bool toolsOpen = open && *open == "tools";
    if (toolsOpen && !m_toolTable) {
        m_toolTable = new tooling_screens::ToolTableScreen(s, m_sidePageTitle->parentWidget());
        static_cast<QVBoxLayout*>(m_sidePageTitle->parentWidget()->layout())
            ->insertWidget(1, m_toolTable, 100);
    } else if (!toolsOpen && m_toolTable) {
        m_toolTable->hide();
        m_toolTable->deleteLater();
        m_toolTable = nullptr;
    }
    // "My Projects": made on opening, so each visit reads the folders afresh.
    const bool projectsOpen = open && *open == "projects" && m_session->keeper();
    if (projectsOpen && !m_projects) {
        m_projects = new panel::LatheProjectsScreen(m_session->keeper()->projects(), s,
                                                    m_sidePageTitle->parentWidget());
        // The examples and the cloud beside the saved projects; the cloud
        // goes through the same sign-in and space as the panel's.
        panel::LatheProjectsTabs tabs;
        tabs.assetRoot = ui::assetRoot();
        tabs.cloud.readToken = m_panelServices.cloud.readToken;
        tabs.cloud.showLoginDialog = m_panelServices.cloud.showLoginDialog;
        tabs.cloud.cloud = m_panelServices.cloud.cloud;
        tabs.cloud.drawingsFolder = [] { return cad::cadDrawingsFolder(); };
        m_projects->enableTabs(std::move(tabs));
        static_cast<QVBoxLayout*>(m_sidePageTitle->parentWidget()->layout())
            ->insertWidget(1, m_projects, 100);
    } else if (!projectsOpen && m_projects) {
        m_projects->hide();
        m_projects->deleteLater();
        m_projects = nullptr;
    }
    // The axes and settings pages: made on opening, dropped on closing (the
    // axes page edits a working copy that closing discards).
    const std::string setupKey
        = open && (*open == "axes_config" || *open == "settings") ? *open : std::string();
    if (setupKey != m_setupPageKey) {
        delete m_setupScroll->takeWidget();
        m_setupPageKey = setupKey;
        if (setupKey == "axes_config") {
            m_setupScroll->setWidget(new setup_screens::LatheAxesDialog(s, m_services.scheduler));
        } else if (setupKey == "settings") {
            setup_screens::LatheSettingsServices pageServices;
            pageServices.clock = &m_services.scheduler;
            pageServices.viewSettings = m_session->viewSettings();
            pageServices.preferences = &m_services.preferences;
            pageServices.audio = m_panelServices.audio;
            pageServices.viewer = &m_viewerContext.settings;
            pageServices.spaceMouse = &m_viewerContext.spaceMouseSettings;
            m_setupScroll->setWidget(new setup_screens::LatheSettingsPage(s, pageServices));
        }
    }
    const bool setupOpen = !setupKey.empty();
    m_setupScroll->setVisible(setupOpen);
    const bool chucks = m_setupPanel && open && *open == "chucks";
    if (m_setupPanel) {
        // Each opening starts from the machine's set-up.
        if (chucks && !m_setupPanel->isVisibleTo(m_setupPanel->parentWidget()))
            m_setupPanel->reopen();
        m_setupPanel->setVisible(chucks);
    }
    // The support page in place of the side page, built when its entry first opens.
    const bool supportOpen = open && *open == "support";
    auto* supportPage
        = m_sidePageTitle->parentWidget()->findChild<QWidget*>(QStringLiteral("supportRequestForm"));
    if (supportOpen && !supportPage) {
        const auto page = ui::headerHooks().pages.find(QStringLiteral("support"));
        if (page != ui::headerHooks().pages.end() && page->second) {
            supportPage = page->second();
            static_cast<QVBoxLayout*>(m_sidePageTitle->parentWidget()->layout())->addWidget(supportPage, 1);
        }
    }
    if (supportPage)
        supportPage->setVisible(supportOpen);
    if (auto* pending = findChild<QLabel*>(QStringLiteral("sidePagePending")))
        pending->setVisible(!chucks && !offsetsOpen && !toolsOpen && !setupOpen && !m_projects
                            && !(supportOpen && supportPage));
    if (open) {
        for (const workspace::MenuItem& item : workspace::latheMenuItems(m_text))
            if (item.key == *open)
                m_sidePageTitle->setText(qs(item.label));
    }
    rebuildMenu();
    applyColours();
    placeOverlays();
}

void DesktopLatheScreen::applyColours()
{
    if (!ui::darknessChanged(this, m_colouredDark))
        return;
    const bool dark = *m_colouredDark;
    const ui::ThemeColors& c = ui::themeColors(dark);
    const QString text = c.onSurface.name();
    m_menuBar->setStyleSheet(
        QStringLiteral("#latheSideMenu { background: %1; }"
                       " #latheSideMenu QLabel { color: %2; }"
                       " #latheSideMenu QPushButton { color: %2; background: transparent; border: none;"
                       " padding: 6px 10px; border-radius: 6px; }"
                       " #latheSideMenu QPushButton:hover { background: rgba(128,128,128,0.18); }"
                       " #latheSideMenu QPushButton:checked { background: %3; color: %4; }")
            .arg(c.surface.name(), text, c.primary.name(), c.onPrimary.name()));
    m_rightBox->setStyleSheet(QStringLiteral("#latheRightColumn QLabel#runState, #latheRightColumn "
                                             "QLabel#sidePageTitle, #latheRightColumn QLabel { color: %1; }")
                                  .arg(text));
}

void DesktopLatheScreen::placeOverlays()
{
    const QRect area = m_workArea->rect();
    const double reserve
        = workspace()
              ? workspace()->hudReserve(m_session->viewSettings() ? m_session->viewSettings()->hudScale : 1.0)
              : 86.7;
    const int bottom = area.height() - static_cast<int>(reserve);
    m_readout1->adjustSize();
    m_readout1->move(11, std::max(0, bottom - m_readout1->height()));
    m_readout2->adjustSize();
    m_readout2->move(area.width() - 11 - m_readout2->width(), std::max(0, bottom - m_readout2->height()));
    m_toggle->adjustSize();
    const bool lathe3d = !workspace() || workspace()->viewMode() == workspace::ViewMode::lathe3d;
    const int toggleBottom = lathe3d ? area.height() - static_cast<int>(reserve) - 5 : area.height() - 57;
    m_toggle->move((area.width() - m_toggle->width()) / 2, std::max(0, toggleBottom - m_toggle->height()));
    if (m_measurePanel) {
        m_measurePanel->setAllowed(lathe3d);
        m_measurePanel->move((area.width() - m_measurePanel->width()) / 2, 8);
        m_measurePanel->raise();
    }
    m_banner->setGeometry(140, 8, std::max(100, area.width() - 280), m_banner->sizeHint().height());
    auto* alarms = static_cast<AlarmPanelView*>(m_alarmPanel);
    const int alarmBottom = alarms->emergency() ? 160 : 110;
    const int w = std::max(100, area.width() - 280);
    alarms->setFixedWidth(w);
    alarms->adjustSize();
    alarms->move(140, std::max(0, area.height() - alarmBottom - alarms->height()));
    for (QWidget* w2 : {static_cast<QWidget*>(m_readout1), static_cast<QWidget*>(m_readout2),
                        static_cast<QWidget*>(m_toggle), m_banner, m_alarmPanel})
        w2->raise();
}

void DesktopLatheScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateRightWidth(false);
    placeOverlays();
}

void DesktopLatheScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

bool DesktopLatheScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The clipped content keeps the column's height as the column settles.
    if (watched == m_rightBox && event->type() == QEvent::Resize)
        m_rightInner->resize(m_rightInner->width(), m_rightBox->height());
    // The view narrows and widens with the right column's slide, not only
    // with the window: the overlays over it follow.
    if (watched == m_workArea && event->type() == QEvent::Resize && m_alarmPanel)
        placeOverlays();
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !workspace()
        || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const auto key = jogKeyOf(ke->key());
    if (!key)
        return QWidget::eventFilter(watched, event);
    // A program editor keeps its arrows unless the jog is on.
    workspace::KeyPhase phase = workspace::KeyPhase::down;
    if (event->type() == QEvent::KeyPress) {
        phase = ke->isAutoRepeat() ? workspace::KeyPhase::repeat : workspace::KeyPhase::down;
        m_heldKeys.insert(ke->key());
    } else {
        if (ke->isAutoRepeat())
            return workspace()->jogging();
        phase = workspace::KeyPhase::up;
        m_heldKeys.erase(ke->key());
    }
    std::set<workspace::JogKey> held;
    for (int k : m_heldKeys)
        if (auto j = jogKeyOf(k))
            held.insert(*j);
    const bool shift = ke->modifiers().testFlag(Qt::ShiftModifier);
    return workspace()->onKeyEvent(*key, phase, held, shift);
}

// --- the launcher page -----------------------------------------------------------

TornioLauncherPage::TornioLauncherPage(const core::Services& services, viewer::ViewerContext& viewerContext,
                                       std::optional<workspace::LatheControlTarget> config,
                                       OpenLatheWorkspace openSlots, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tornioLauncher"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen = new DesktopLatheScreen(services, viewerContext, std::move(config), std::move(openSlots), this);
    column->addWidget(m_screen);
}

TornioLauncherPage::~TornioLauncherPage() { delete m_screen; }

void TornioLauncherPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ui::startAfterFirstShow(this, m_firstFrameDone, [screen = QPointer<DesktopLatheScreen>(m_screen)] {
        if (screen)
            screen->startUp(true);
    });
}

}  // namespace dorvilex::lathe::screens
