#include "app/lathe/screens/DesktopLatheScreen.h"

#include "app/lathe/machine/LatheServices.h"

#include "app/cnc/view_settings/ViewSettings.h"
#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheOperatorHooks.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/offsets_screens/OffsetsSideSlot.h"
#include "app/lathe/panel/LatheControlPanelController.h"
#include "app/lathe/panel_screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DemoOfferDialog.h"
#include "app/lathe/screens/LatheMeasurePanel.h"
#include "app/lathe/screens/LatheMeasuring.h"
#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe/screens/LatheWorkspaceKeeper.h"
#include "app/lathe/screens/ScreenEditorPort.h"
#include "app/lathe/screens/WorkholdingLibraries.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/tool_measure/ToolMeasurer.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/WorkViewerPort.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/lathe/workspace/WorkspaceLifecycle.h"
#include "app/support/tickets/SupportTickets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/SupportUnreadBadge.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace dorvilex::lathe::screens {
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

}  // namespace

DesktopLatheScreen::DesktopLatheScreen(const core::Services& services, viewer::ViewerContext& viewerContext,
                                       std::optional<workspace::LatheControlTarget> control,
                                       OpenLatheWorkspace openSlots, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_text(latheServices(services).text),
      m_viewerContext(viewerContext),
      m_control(std::move(control)),
      m_slots(std::move(openSlots))
{
    setObjectName(QStringLiteral("desktopLatheScreen"));
    m_runner = std::make_unique<ProgramRunner>(services.scheduler);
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
    m_panelController.reset();
    // The page's actions must not reach the synchronisation once it has gone.
    if (m_viewer)
        m_viewer->viewer().latheCallbacks = {};
    m_onWebViewCreated = {};
    m_onPageReady = {};
    if (m_sync)
        m_sync->unbind();
    m_sync.reset();
    // The measuring bar listens to the measuring state: it goes first.
    delete m_measurePanel;
    m_measurePanel = nullptr;
    m_measuring.reset();
    if (m_port)
        m_port->setViewer(nullptr);
    m_subs.clear();
    stopEditingAndLifecycle();
    m_repaint.reset();
    if (m_ws)
        m_ws->teardown();
    if (m_state && m_slots.clear)
        m_slots.clear(m_state);
    if (m_state) {
        if (m_keeper)
            m_keeper->close();  // the closing save
        copyEditorsToState();
        m_runner->reset();
        if (m_persistence)
            m_persistence->detach();
    }
    m_keeper.reset();
    m_ws.reset();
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
        auto* b = new QPushButton(qs(item.label), m_menuBar);
        b->setObjectName(QStringLiteral("menu_") + qs(item.key));
        b->setProperty("menuKey", qs(item.key));
        b->setCheckable(true);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, key = item.key] {
            if (!m_ws) {
                rebuildMenu();
                return;
            }
            if (m_ws->onMenuTap(key)) {
                if (shell::Navigator* nav = shell::Navigator::rootOf(this))
                    nav->maybePop();
            }
        });
        if (item.key == "support")
            new shell::SupportUnreadBadge(support::SupportTicketStore::shared(), b,
                                          [b] { return QRectF(b->rect()).adjusted(10, 10, -10, -10); });
        menu->addWidget(b);
        m_menuButtons.push_back(b);
    }
    menu->addStretch(1);
    column->addWidget(m_menuBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 0, 8);
    body->setSpacing(0);
    column->addLayout(body, 1);

    m_workArea = new QWidget(this);
    m_workArea->setObjectName(QStringLiteral("latheWorkArea"));
    m_workArea->setAttribute(Qt::WA_StyledBackground);
    m_workArea->setStyleSheet(QStringLiteral("#latheWorkArea { border: 1px solid rgba(128,128,128,0.35);"
                                             " border-radius: 10px; background: #101418; }"));
    auto* stack = new QVBoxLayout(m_workArea);
    stack->setContentsMargins(1, 1, 1, 1);
    viewer::WorkViewerHost host;
    QPointer<DesktopLatheScreen> self = this;
    host.inFront = [self] { return self && self->isVisible(); };
    host.rebuild = [self] {
        if (self)
            self->update();
    };
    host.onWebViewCreated = [self] {
        if (self && self->m_onWebViewCreated)
            self->m_onWebViewCreated();
    };
    host.onPageReady = [self] {
        if (self && self->m_onPageReady)
            self->m_onPageReady();
    };
    m_viewer = new viewer::WorkViewerView(viewer::WorkViewer::Family::lathe, m_viewerContext, std::move(host),
                                          m_workArea);
    stack->addWidget(m_viewer);
    m_cadCamNote = new QLabel(text("lathe.ws_cadcamPending"), m_workArea);
    m_cadCamNote->setObjectName(QStringLiteral("cadCamPending"));
    m_cadCamNote->setAlignment(Qt::AlignCenter);
    m_cadCamNote->setWordWrap(true);
    m_cadCamNote->setStyleSheet(QStringLiteral("color: #ddd; font-size: 16px;"));
    m_cadCamNote->hide();
    stack->addWidget(m_cadCamNote);

    m_readout1 = new ChannelReadoutPanel(m_workArea);
    m_readout2 = new ChannelReadoutPanel(m_workArea);
    m_readout2->hide();
    m_toggle = new LatheViewToggle(m_workArea);
    m_toggle->onSelect = [this](workspace::ViewMode mode) {
        if (m_ws)
            m_ws->setViewMode(mode);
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
        if (m_ws)
            m_ws->saveBoredJaws();
    });
    connect(cancelJaws, &QPushButton::clicked, this, [this] {
        if (m_ws)
            m_ws->cancelJawBoring();
    });
    bannerRow->addWidget(saveJaws);
    bannerRow->addWidget(cancelJaws);
    m_banner->hide();
    body->addWidget(m_workArea, 2);

    // The right column: its grip tab, then the clipped panel.
    m_tab = new RightPanelTab(this);
    m_tab->onTap = [this] {
        if (m_ws)
            m_ws->setRightPanelCollapsed(!m_ws->rightPanelCollapsed());
    };
    m_tab->onDragStart = [this] {
        if (m_ws)
            m_ws->tabDragStart();
    };
    m_tab->onDragUpdate = [this](double dx) {
        if (m_ws)
            m_ws->tabDragUpdate(dx);
    };
    m_tab->onDragEnd = [this](double v) {
        if (m_ws)
            m_ws->tabDragEnd(v);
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
    sv->addWidget(m_offsetsSlot, 100);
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
}

void DesktopLatheScreen::updateRightWidth(bool animate)
{
    const bool collapsed = m_ws && m_ws->rightPanelCollapsed();
    const double full = std::max(240.0, width() / 4.0);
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
    const std::optional<std::string> open = m_ws ? m_ws->selectedMenu() : std::nullopt;
    for (QPushButton* b : m_menuButtons)
        b->setChecked(open && b->property("menuKey").toString() == qs(*open));
    QString model = QStringLiteral("KWL 2AX");
    if (m_state)
        model = qs(workspace::machineModelLabel(*m_state));
    m_machineLabel->setText(text("codes.tornioLabel") + QStringLiteral(" · VEXMOR · ") + model);
}

void DesktopLatheScreen::startUp()
{
    if (m_started)
        return;
    m_state = shell::findProvider<LatheState>(this);
    m_settings = shell::findProvider<cnc::ViewSettings>(this);
    if (!m_state)
        return;
    m_started = true;
    LatheState& s = *m_state;
    m_ws = std::make_unique<workspace::LatheWorkspace>(s, m_services.preferences, m_services.scheduler);
    m_ws->setRunner(m_runner.get());
    m_ws->demoRunTracker().setOnEvent([sink = m_slots.track, machine = m_ws->demoRunTracker().machine()](
                                          const std::string& event, const nlohmann::ordered_json& extra) {
        cnc::trackDemoEvent(sink, machine, event, extra);
    });
    QPointer<DesktopLatheScreen> self = this;
    m_ws->setDialogOnTop([self] {
        if (!self)
            return false;
        shell::Navigator* nav = shell::Navigator::rootOf(self);
        return nav && nav->indexOfRouteHolding(self) != nav->depth() - 1;
    });
    m_runner->attach(s);
    m_persistence = std::make_unique<LatheStatePersistence>(m_services.preferences, m_services.scheduler);
    LatheWorkspaceKeeper::Binding binding{this, m_editor1, m_editor2, std::nullopt, {}, {}, {}};
    if (m_control)
        binding.controlId = m_control->controlId;
    binding.rebuild = [self] {
        if (self && self->m_repaint)
            self->m_repaint->request();
    };
    binding.pageScript = [self](const std::string& script) {
        if (self)
            self->runPageScript(script);
    };
    binding.showOverview = [self] {
        if (!self || !self->m_ws)
            return;
        self->m_ws->selectMenu(std::nullopt);
        self->m_ws->setRightPanelCollapsed(false);
    };
    m_keeper
        = std::make_unique<LatheWorkspaceKeeper>(m_services, s, *m_persistence, *m_ws, *m_runner, binding);
    if (m_slots.offerNotifications)
        m_keeper->setNotificationOffer(
            [offer = m_slots.offerNotifications, self] { offer([self] { return !self.isNull(); }); });
    setEditorsFromState();
    m_keeper->start(m_startupProgram);
    if (!m_control) {
        if (s.brandName() && !s.brandName()->empty() && s.controlName() && !s.controlName()->empty())
            s.setProgramDialect(static_cast<EngineDialect>(
                controllers::controlEngineDialect(qs(*s.brandName()), qs(*s.controlName()), false)));
    }
    m_persistence->attach(s);
    m_runner->selectEngine();
    workspace::openWorkFrames(s);
    m_ws->start();
    m_repaint = std::make_unique<workspace::FrameThrottle>(m_services.scheduler, [this] { refresh(); });
    m_subs.emplace_back(s, [this] { m_repaint->request(); });
    m_subs.emplace_back(*m_ws, [this] { m_repaint->request(); });
    m_subs.emplace_back(*m_runner, [this] { m_repaint->request(); });
    // The right column follows the workspace's choice with its animation.
    m_subs.emplace_back(*m_ws, [this] {
        const bool collapsed = m_ws->rightPanelCollapsed();
        if (collapsed != (m_rightWidth < 1.0))
            updateRightWidth(true);
    });
    bindViewer();
    buildControlPanel();
    // The 3D page follows the machine model.
    m_port = std::make_unique<WorkViewerPort>(&m_viewer->viewer());
    LatheViewSyncHooks hooks;
    hooks.alignTurret = [self] {
        if (self)
            self->alignTurret();
    };
    hooks.rebuildScreen = [self] {
        if (self && self->m_repaint)
            self->m_repaint->request();
    };
    hooks.saveToolLibrary = [self](int turret) {
        if (self && self->m_saveLibrary)
            self->m_saveLibrary(turret);
    };
    LatheMeasuring::Hooks mh;
    mh.closed = [self] { return !self || !self->m_ws || self->m_ws->closed(); };
    mh.activeChannel = [self] { return self && self->m_ws ? self->m_ws->activeChannel() : 1; };
    mh.autoToolGeometry = [self] { return !self || !self->m_settings || self->m_settings->autoToolGeometry; };
    mh.saveToolLibrary = hooks.saveToolLibrary;
    m_measuring = std::make_unique<LatheMeasuring>(s, *m_port, m_services.scheduler, m_text, m_services.log,
                                                   std::move(mh));
    m_measuring->fillSyncHooks(hooks);
    m_sync = std::make_unique<LatheViewSync>(s, *m_port, m_services.scheduler, m_services.log,
                                             std::move(hooks), m_settings);
    installPageActions(m_viewer->viewer().latheCallbacks, *m_sync, [self](double px) {
        if (self && self->m_ws)
            self->m_ws->setHudHeight(px);
    });
    m_measuring->installPageActions(m_viewer->viewer().latheCallbacks);
    m_measurePanel = m_measuring->makePanel(m_workArea);
    m_subs.emplace_back(*m_ws, [this] {
        // The readings follow the edit channel while measuring.
        if (m_ws->activeChannel() != m_measureChannel) {
            m_measureChannel = m_ws->activeChannel();
            m_measuring->measureTool().onActiveChannelChanged();
        }
    });
    m_onWebViewCreated = [self] {
        if (self && self->m_sync)
            self->m_sync->onWebViewCreated();
    };
    m_onPageReady = [self] {
        if (self && self->m_sync)
            self->m_sync->onPageLoaded();
    };
    m_jawPresets = std::make_unique<workspace::JawPresetStore>(m_services.preferences, m_services.scheduler);
    WorkholdingLibrariesPanel::Hooks libraryHooks;
    libraryHooks.toast = [self](const QString& message) {
        if (self)
            shell::showTopToast(self, message);
    };
    m_workholding = new WorkholdingLibrariesPanel(s, workspace::BlankLibrary(m_services), *m_jawPresets,
                                                  libraryHooks, m_sidePageTitle->parentWidget());
    static_cast<QVBoxLayout*>(m_sidePageTitle->parentWidget()->layout())->insertWidget(1, m_workholding);
    m_sync->bind();
    alignTurret();
    m_subs.emplace_back(s.toolTable, [this] { alignTurret(); });
    updateRightWidth(false);
    refresh();
    if (m_slots.fill)
        m_slots.fill(m_state, m_settings, [self] {
            if (self && self->m_measuring)
                self->m_measuring->measureTool().toggle();
        });
    startEditingAndLifecycle();
}

void DesktopLatheScreen::bindViewer()
{
    viewer::WorkViewer& v = m_viewer->viewer();
    QPointer<DesktopLatheScreen> self = this;
    m_ws->setPageScript([self](const std::string& script) {
        if (self && self->m_viewer)
            self->m_viewer->viewer().runJs(qs(script));
    });
    m_hooks = std::make_unique<LatheOperatorHooks>(*m_state, [self](const std::string& script) {
        if (self && self->m_viewer)
            self->m_viewer->viewer().runJs(qs(script));
    });
    auto& cb = v.latheCallbacks;
    auto live = [self] { return self && self->m_ws && !self->m_ws->closed() && self->isVisible(); };
    cb.onMachineControl = [self, live](const QString& key) {
        if (live())
            self->m_ws->onMachineControl(key.toStdString());
    };
    cb.onToolCollision = [self, live](int tool, int channel) {
        if (live())
            self->m_ws->onIdleToolCollision(tool, channel);
    };
    cb.onAlarmFreeze = [self, live](double a, double b) {
        if (live())
            self->m_ws->onAlarmFreeze(a, b);
    };
    cb.onAlarmUnfreeze = [self, live] {
        if (live())
            self->m_ws->onAlarmUnfreeze();
    };
    cb.onHudHeight = [self](double h) {
        if (self && self->m_ws)
            self->m_ws->setHudHeight(h);
    };
    cb.onTool = [self](int n) {
        if (self && self->m_hooks)
            self->m_hooks->onTool(1, n);
    };
    cb.onTurret2Tool = [self](int n) {
        if (self && self->m_hooks)
            self->m_hooks->onTool(2, n);
    };
    cb.onSpindle = [self](int rpm) {
        if (self && self->m_hooks)
            self->m_hooks->onManualSpindle(rpm);
    };
    cb.onSpindleDir = [self](int d) {
        if (self && self->m_hooks)
            self->m_hooks->onSpindleDirection(d);
    };
    cb.onChuck = [self](bool close) {
        if (self && self->m_hooks)
            self->m_hooks->onChuck(1, close);
    };
    cb.onChuck2 = [self](bool close) {
        if (self && self->m_hooks)
            self->m_hooks->onChuck(2, close);
    };
    cb.onDoors = [self](bool open) {
        if (self && self->m_hooks)
            self->m_hooks->onDoors(open);
    };
    cb.onCoolant = [self](bool on) {
        if (self && self->m_hooks)
            self->m_hooks->onCoolant(on);
    };
    cb.onLiveTool = [self](int rpm) {
        if (self && self->m_hooks)
            self->m_hooks->onLiveToolRpm(rpm);
    };
    cb.onChuckGap = [self](double mm) {
        if (self && self->m_hooks)
            self->m_hooks->onChuckGap(mm);
    };
}

void DesktopLatheScreen::alignTurret()
{
    if (m_turretAligned || !m_ws || m_ws->closed() || !m_state || !m_sync)
        return;
    viewer::WorkViewer& v = m_viewer->viewer();
    const bool hasTools = m_state->toolTable.hasTools();
    const int position = m_state->toolTable.turret(1).currentToolNumber();
    auto b = [](bool x) { return std::string(x ? "true" : "false"); };
    core::debugLog("[TurretAlign] hasTools=" + b(hasTools)
                   + " currentTool=" + std::to_string(m_state->toolTable.activeToolNumber())
                   + " turretPos=" + std::to_string(position) + " viewer=true ready=" + b(v.pageReady())
                   + " glb=" + b(m_sync->glbReady()) + " retry=" + std::to_string(m_alignAttempts));
    if (!hasTools || !v.pageReady() || !m_sync->glbReady()) {
        if (m_alignAttempts < 60) {
            ++m_alignAttempts;
            QPointer<DesktopLatheScreen> self = this;
            m_services.scheduler.singleShot(core::Milliseconds(500), [self] {
                if (self)
                    self->alignTurret();
            });
        }
        return;
    }
    m_turretAligned = true;
    m_state->selectTool(position);
    runPageScript("if(window.selectTool) window.selectTool(" + std::to_string(position) + ")");
    v.lathePageValues().pageTool = position;
    const int kit = m_state->workholding().jawConfiguration().jawKitIndex;
    if (kit > 0)
        runPageScript("if(window.setJawKit) window.setJawKit(" + std::to_string(kit + 1) + ")");
    m_sync->resyncIfSetupChanged();
    core::debugLog("[TurretAlign] ALLINEATO su T" + std::to_string(position)
                   + " (notifier=" + std::to_string(v.lathePageValues().pageTool) + ")");
    m_sync->scheduleSync();
    m_measuring->tools().measureToolEnvelope(1);
}

void DesktopLatheScreen::runPageScript(const std::string& script)
{
    if (m_viewer)
        m_viewer->viewer().runJs(qs(script));
}

void DesktopLatheScreen::setEditorsFromState()
{
    if (!m_state)
        return;
    m_editor1->setPlainText(qs(m_state->programText(1)));
    m_editor2->setPlainText(qs(m_state->programText(2)));
    if (m_editorPort)
        m_editorPort->forgetSelections();
}

void DesktopLatheScreen::copyEditorsToState()
{
    if (!m_state)
        return;
    m_state->setProgramText(1, m_editor1->toPlainText().toStdString());
    m_state->setProgramText(2, m_editor2->toPlainText().toStdString());
}

void DesktopLatheScreen::offerLatheDemo()
{
    if (!m_ws)
        return;
    const std::string machine = m_ws->demoRunTracker().machine();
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
    if (!m_state)
        return;
    if (m_keeper) {
        m_keeper->coach().loadDemo();
        core::debugLog("[LatheWorkspace] demo caricata");
        return;
    }
    m_runner->reset();
    m_state->loadDemo(m_state->workholding().tailstockType() == TailstockType::subSpindle);
    setEditorsFromState();
    core::debugLog("[LatheWorkspace] demo caricata");
}

void DesktopLatheScreen::memLoad()
{
    if (!m_panelController)
        return;
    if (m_panelController->state().memMode)
        m_panelController->loadPanelProgram();
    else
        m_panelController->memKey();
}

void DesktopLatheScreen::cycleStart()
{
    if (!m_panelController)
        return;
    if (m_runner->state() == ExecutionState::idle || m_runner->state() == ExecutionState::completed)
        memLoad();
    m_panelController->cycleStart();
}

void DesktopLatheScreen::refresh()
{
    if (!m_ws || m_ws->closed())
        return;
    LatheState& s = *m_state;
    const bool lathe3d = m_ws->viewMode() == workspace::ViewMode::lathe3d;
    m_viewer->setVisible(lathe3d);
    m_cadCamNote->setVisible(!lathe3d);
    workspace::PageReadings page;
    page.viewerExists = m_viewer->viewer().hasController();
    viewer::LathePageValues& values = m_viewer->viewer().lathePageValues();
    page.spindleRpm1 = values.pageSpindleRpm;
    // The page shows the speed it was last sent; its own report comes only
    // from a click on its head-up display, which the machine then follows.
    if (m_sync)
        if (const auto shown = m_sync->spindleSpeedShown())
            page.spindleRpm1 = static_cast<int>(std::lround(*shown));
    page.spindleRpm2 = values.pageSpindle2Rpm;
    m_readout1->setReadout(m_ws->readout(1, page));
    const bool sub = s.workholding().tailstockType() == TailstockType::subSpindle;
    m_readout1->setVisible(lathe3d);
    m_readout2->setVisible(lathe3d && sub);
    if (sub)
        m_readout2->setReadout(m_ws->readout(2, page));
    m_toggle->setMode(m_ws->viewMode());
    static_cast<AlarmPanelView*>(m_alarmPanel)
        ->setPanel(lathe3d ? m_ws->alarmPanel() : std::nullopt, m_ws->blinkOn());
    const auto banner = m_ws->jawBoringBannerText();
    m_banner->setVisible(lathe3d && banner.has_value());
    if (banner)
        m_bannerText->setText(qs(*banner));
    const auto& open = m_ws->selectedMenu();
    m_rightStack->setCurrentIndex(open ? 1 : 0);
    const bool offsetsOpen = open && *open == "work_offset";
    m_offsetsSlot->setOpen(offsetsOpen ? m_state : nullptr, m_saveLibrary);
    if (m_workholding) {
        const bool chucks = open && *open == "chucks";
        m_workholding->setVisible(chucks);
        if (auto* pending = findChild<QLabel*>(QStringLiteral("sidePagePending")))
            pending->setVisible(!chucks && !offsetsOpen);
    }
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
    const bool dark = shell::isDarkView(this);
    if (m_colouredDark && *m_colouredDark == dark)
        return;
    m_colouredDark = dark;
    const shell::ThemeColors& c = shell::themeColors(dark);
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
    const double reserve = m_ws ? m_ws->hudReserve(m_settings ? m_settings->hudScale : 1.0) : 86.7;
    const int bottom = area.height() - static_cast<int>(reserve);
    m_readout1->adjustSize();
    m_readout1->move(11, std::max(0, bottom - m_readout1->height()));
    m_readout2->adjustSize();
    m_readout2->move(area.width() - 11 - m_readout2->width(), std::max(0, bottom - m_readout2->height()));
    m_toggle->adjustSize();
    const bool lathe3d = !m_ws || m_ws->viewMode() == workspace::ViewMode::lathe3d;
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
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !m_ws || !isVisible())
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
            return m_ws->jogging();
        phase = workspace::KeyPhase::up;
        m_heldKeys.erase(ke->key());
    }
    std::set<workspace::JogKey> held;
    for (int k : m_heldKeys)
        if (auto j = jogKeyOf(k))
            held.insert(*j);
    const bool shift = ke->modifiers().testFlag(Qt::ShiftModifier);
    return m_ws->onKeyEvent(*key, phase, held, shift);
}

// --- the launcher page -----------------------------------------------------------

TornioLauncherPage::TornioLauncherPage(const core::Services& services, viewer::ViewerContext& viewerContext,
                                       std::optional<workspace::LatheControlTarget> config,
                                       OpenLatheWorkspace openSlots, QWidget* parent)
    : QWidget(parent), m_services(services), m_config(std::move(config))
{
    setObjectName(QStringLiteral("tornioLauncher"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen = new DesktopLatheScreen(services, viewerContext, m_config, std::move(openSlots), this);
    column->addWidget(m_screen);
}

TornioLauncherPage::~TornioLauncherPage()
{
    delete m_screen;
    if (m_state)
        m_state->setToolLibraryWriter({});
}

void TornioLauncherPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    QPointer<TornioLauncherPage> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->onFirstFrame();
    });
}

void TornioLauncherPage::onFirstFrame()
{
    LatheState* state = shell::findProvider<LatheState>(this);
    cnc::ViewSettings* settings = shell::findProvider<cnc::ViewSettings>(this);
    m_state = state;
    if (!state || !settings) {
        m_screen->startUp();
        return;
    }
    m_libraries
        = std::make_unique<workspace::ToolLibraries>(*state, m_services.folders, m_services.scheduler);
    m_libraries->installWriter();
    workspace::TornioLauncher::Env env{
        m_services.preferences, m_services.scheduler, m_services.folders, {}, {}, {}, {}};
    env.readAsset = [](const std::string& path, std::string* error) -> std::optional<std::string> {
        QFile f(QStringLiteral(":/") + qs(path));
        if (!f.exists())
            f.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + qs(path));
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = f.errorString().toStdString();
            return std::nullopt;
        }
        return f.readAll().toStdString();
    };
    env.dialectOf = [](const std::string& brand, const std::string& control) {
        return static_cast<EngineDialect>(controllers::controlEngineDialect(qs(brand), qs(control), false));
    };
    workspace::ToolLibraries* libraries = m_libraries.get();
    m_screen->setLibrarySaver([libraries](int turret) { libraries->saveLibrary(turret); });
    workspace::TornioLauncher launcher(*state, *settings, *m_libraries, env);
    launcher.onFirstFrame(m_config);
    m_screen->setStartupProgram(launcher.startupProgram());
    m_screen->startUp();
}

}  // namespace dorvilex::lathe::screens
