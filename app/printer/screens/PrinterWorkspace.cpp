/*
 * Builds the printer's work screen: a menu bar, the 3D page or the CAD sketch, and a folding panel
 * that holds either the machine controls or a page chosen from the menu. Program text reaches the
 * interpreter through loadProgram or loadEditorProgram, which also store the session. Keys and
 * page actions go to the HMI panel, and changes of program, machine and settings come back through
 * subscriptions. The constructor only builds and wires; startUp binds the machine and restores
 * what was stored, and the destructor takes the parts down in a fixed order.
 */
#include "app/printer/screens/PrinterWorkspace.h"

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/printer/machine/PrinterCounters.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/printer/screens/LeaveToHomeDialog.h"
#include "app/printer/screens/PrinterCadView.h"
#include "app/printer/screens/PrinterControlPages.h"
#include "app/printer/screens/PrinterDroOverlay.h"
#include "app/printer/screens/PrinterInfoSheet.h"
#include "app/printer/screens/PrinterMenuButton.h"
#include "app/printer/screens/PrinterPanelKey.h"
#include "app/printer/screens/PrinterSettingsScreen.h"
#include "app/printer/screens/PrinterViewPills.h"
#include "app/printer/storage/PrinterSessionStore.h"
#include "app/printer/view_sync/PrinterHmiPanel.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/printer/view_sync/PrinterSettingsModel.h"
#include "app/printer/view_sync/PrinterViewSync.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/PlainTextLabel.h"
#include "app/ui/widgets/StyledPanel.h"
#include "app/ui/widgets/WorkScreenFrame.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/settings_cards/ViewerSettingsCards.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"
#include "app/viewer/web/WorkScreenPause.h"

#include <QButtonGroup>
#include <QEasingCurve>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace dorvilex::printer {

// The workspace's viewer as the page sync sees it: scripts go only to a page
// that has loaded, so extrusions wait in the program until it can draw them.
class PrinterViewerPort final : public cnc::ViewerPort {
public:
    // Borrowed, not owned: set once the viewer widget exists and cleared in the workspace's
    // destructor. While it is null the three queries answer false and runJs drops its script.
    viewer::WorkViewer* viewer = nullptr;

    bool available() const override { return viewer && viewer->hasController() && viewer->pageReady(); }
    bool hasController() const override { return viewer && viewer->hasController(); }
    bool pageReady() const override { return viewer && viewer->pageReady(); }
    void runJs(std::string_view script) override
    {
        // The size is passed along because a string_view need not end in a null character.
        if (viewer)
            viewer->runJs(QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())));
    }
    // The port interface requires these three calls; for the printer they do nothing.
    void setSelectedTool(int) override {}
    void setCoolantShown(bool) override {}
    void setLiveToolShown(int) override {}
};

namespace {

// The text key of each state of the program, for its state line.
constexpr std::pair<PrinterExecState, const char*> kStateKeys[] = {
    {PrinterExecState::empty, "stampante.state_empty"},
    {PrinterExecState::loaded, "stampante.state_loaded"},
    {PrinterExecState::running, "stampante.state_running"},
    {PrinterExecState::paused, "stampante.state_paused"},
    {PrinterExecState::completed, "stampante.state_completed"},
};

// These names are the keys of values already stored for the user; renaming one would make the
// stored value unreachable.
constexpr const char* kPanelPreference = "desktop_printer_right_panel_collapsed";
constexpr const char* kCountersPreference = "printer_counters_v1";
constexpr const char* kDemoAsset = "assets/gcode_examples/demo_stampante_kwp800.gcode";

struct MenuItem {
    // Also part of the button's object name and the value that tapMenu and showPage compare, so a
    // change here has to be made there too.
    const char* key;
    // A text key, except for cad_cam, whose label buildMenuBar shows untranslated.
    const char* label;
    const char* icon;  // an asset, or empty for the glyph
    const char* glyph;
};

// The buttons stand on the bar in the order of this table.
const MenuItem kMenu[] = {
    {"home_printer", "stampante.menu_home", "assets/icons/navbar/print3d.svg", ""},
    {"tornio", "appheader.tornioAbl", "assets/icons/navbar/lathe.svg", ""},
    {"fresa", "appheader.fresatrice", "assets/icons/navbar/mill.svg", ""},
    {"cad_cam", "CAD CAM", "assets/icons/navbar/stampante/cad.svg", ""},
    {"projects", "stampante.menu_projects", "assets/icons/navbar/fresa/projects.svg", ""},
    {"codes", "stampante.menu_codes", "assets/icons/navbar/fresa/gm_codes.svg", ""},
    {"settings", "stampante.menu_settings", "assets/icons/navbar/fresa/settings.svg", ""},
    {"info", "stampante.menu_info", "assets/icons/navbar/stampante/info.svg", ""},
    {"support", "stampante.menu_support", "assets/icons/navbar/fresa/support.svg", ""},
    {"user_manual", "appheader.manuale", "assets/icons/navbar/manual.svg", ""},
    {"tutorial", "ui.videoTutorials", "", "▶"},
    {"back_to_dorvilex", "stampante.menu_backToHome", "assets/icons/navbar/fresa/home_back.svg", ""},
};

// The keys that open a page inside the right panel. buildMenuBar makes their buttons checkable,
// and tapMenu lets them toggle their page; the other keys act at once.
bool isPageKey(const QString& key)
{
    return key == QLatin1String("projects") || key == QLatin1String("codes")
           || key == QLatin1String("settings") || key == QLatin1String("info")
           || key == QLatin1String("support");
}

// The tab at the panel's edge: a tap folds or unfolds, a horizontal drag
// reports its distance and speed when it ends.
class PanelTab final : public QToolButton {
public:
    // Both values are in screen pixels and positive to the right. The distance runs from press to
    // release, while the velocity, per second, is the one computed at the last mouse move.
    std::function<void(double distance, double velocity)> onDragEnd;
    using QToolButton::QToolButton;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        m_start = e->globalPosition().x();
        m_last = m_start;
        m_lastMs = m_clock.isValid() ? m_clock.elapsed() : 0;
        m_clock.start();
        m_dragging = false;
        QToolButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const double x = e->globalPosition().x();
        // A movement of up to 4 pixels still counts as a tap. Once it is exceeded the press stays
        // a drag, even if the pointer returns to its start.
        if (std::abs(x - m_start) > 4)
            m_dragging = true;
        // For example, 12 pixels in 16 ms give 12 * 1000 / 16 = 750 pixels per second. Two moves
        // within the same millisecond give 0 instead of a division by zero.
        m_velocity
            = m_clock.elapsed() > m_lastMs ? (x - m_last) * 1000.0 / double(m_clock.elapsed() - m_lastMs) : 0;
        m_last = x;
        m_lastMs = m_clock.elapsed();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_dragging) {
            // The release of a drag is kept from QToolButton, because its clicked signal would
            // toggle the panel on top of onDragEnd. The pressed look, which the base class would
            // have cleared, is therefore cleared by hand.
            setDown(false);
            if (onDragEnd)
                onDragEnd(e->globalPosition().x() - m_start, m_velocity);
            m_dragging = false;
            return;
        }
        QToolButton::mouseReleaseEvent(e);
    }

private:
    double m_start = 0, m_last = 0, m_velocity = 0;
    qint64 m_lastMs = 0;
    QElapsedTimer m_clock;
    bool m_dragging = false;
};

}  // namespace

// The order of construction matters: the program exists before the sync, the HMI panel and the
// control panel take references to it, and the overlays and the fold animation exist before the
// subscriptions and updateRightWidth make use of them.
PrinterWorkspace::PrinterWorkspace(const core::Services& services, viewer::ViewerContext& viewerContext,
                                   PrinterMachine& machine, PrinterSettingsModel& settings,
                                   PrinterWorkspaceHooks hooks, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_viewerContext(viewerContext),
      m_machine(machine),
      m_settings(settings),
      m_hooks(std::move(hooks)),
      m_program(std::make_unique<PrinterProgram>(services.scheduler)),
      m_port(std::make_unique<PrinterViewerPort>()),
      m_session(std::make_unique<PrinterSessionStore>(services))
{
    setObjectName(QStringLiteral("printerWorkspace"));
    // Callbacks that might run after the workspace is gone hold this guarded pointer, which turns
    // null with the object's destruction, and test it before use.
    QPointer<PrinterWorkspace> self = this;
    // The interpreter's and the MDI line's notices in the user's language.
    m_program->setTranslator(
        [&services](std::string_view key, const std::map<std::string, std::string>& args) {
            // Keys arrive without their "stampante." prefix. Arguments fill placeholders in
            // braces: with an argument named n of value 12, each {n} in the text becomes 12.
            QString text = services.tr(QStringLiteral("stampante.")
                                       + QString::fromUtf8(key.data(), qsizetype(key.size())));
            for (const auto& [name, value] : args)
                text.replace(QStringLiteral("{%1}").arg(QString::fromStdString(name)),
                             QString::fromStdString(value));
            return text.toStdString();
        });
    // The last argument lets the sync ask whether the workspace is on screen; it answers false
    // once the workspace is hidden or gone.
    m_sync = std::make_unique<PrinterViewSync>(*m_program, *m_port, services.scheduler,
                                               [self] { return self && self->isVisible(); });
    // Through this callback the HMI panel can have the editor's text loaded. The tests run from
    // left to right, so nothing is loaded while a menu page covers the control panel, and the
    // answer is also false for a blank editor. The stack does not exist yet at this point, hence
    // its null test.
    m_hmi = std::make_unique<PrinterHmiPanel>(*m_program, core::LogSink{}, [self] {
        return self && self->m_rightStack && self->m_rightStack->currentWidget() == self->m_controlPanel
               && self->loadEditorProgram();
    });

    QHBoxLayout* body = ui::menuBarOverBody(this, [this] { return buildMenuBar(); });

    m_viewArea = new QWidget(this);
    m_viewArea->setObjectName(QStringLiteral("printerViewArea"));
    m_viewArea->setAttribute(Qt::WA_StyledBackground);
    auto* areaLayout = new QVBoxLayout(m_viewArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    viewer::WorkViewerHost host = viewer::screenViewerHost(this);
    // Scripts are held back from a page that has not loaded, so the sync is repeated as soon as it
    // has. m_pause is only set in startUp, and a page that is ready earlier finds it null.
    host.onPageReady = [self] {
        if (!self)
            return;
        self->m_sync->resync();
        if (self->m_pause)
            self->m_pause->sync();
    };
    m_viewer
        = new viewer::WorkViewerView(printerViewerProfile(), m_viewerContext, std::move(host), m_viewArea);
    areaLayout->addWidget(m_viewer);
    m_port->viewer = &m_viewer->viewer();
    // The page reports its events as URLs; handlePrinterAction reads the URL and calls the
    // matching callback. Names and parameters are converted to standard strings because the HMI
    // panel takes no Qt types.
    m_viewer->viewer().pageActions = [self](const QString& url) {
        PrinterActionCallbacks callbacks;
        callbacks.onPrinterModelReady = [self] {
            if (self)
                self->m_sync->resync();
        };
        callbacks.onPrinterAction = [self](const QString& name, const viewer::ActionParameters& parameters) {
            if (!self)
                return;
            std::map<std::string, std::string> p;
            for (const auto& [k, v] : parameters)
                p[k.toStdString()] = v.toStdString();
            self->m_hmi->onPageAction(name.toStdString(), p);
        };
        handlePrinterAction(url, callbacks);
    };

    const auto translate = [this](const QString& k) { return tr(k); };
    m_dro = new PrinterDroOverlay(m_machine, translate, m_viewArea);
    m_viewSwitch = new PrinterViewPills(
        translate,
        [self](bool cad) {
            if (self)
                self->setViewMode(cad);
        },
        m_viewArea);
    body->addWidget(m_viewArea, 1);

    auto* tab = new PanelTab(this);
    tab->setObjectName(QStringLiteral("printer_right_panel_tab"));
    tab->setFixedSize(18, 72);
    tab->setAutoRaise(true);
    tab->onDragEnd = [this](double d, double v) { endPanelDrag(d, v); };
    // A tap inverts the fold, while a drag sets it by its direction; both end in
    // setRightPanelCollapsed, which stores the choice.
    connect(tab, &QToolButton::clicked, this, [this] { setRightPanelCollapsed(!m_collapsed); });
    m_tabButton = tab;
    auto* tabColumn = new QVBoxLayout;
    tabColumn->addStretch(1);
    tabColumn->addWidget(tab);
    tabColumn->addStretch(1);
    body->addLayout(tabColumn);

    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("printerRightPanel"));
    // Placed by hand rather than by a layout of m_rightPanel, so that the panel can shrink to 0
    // while its content keeps the full width and is not squeezed.
    m_rightContent = new QWidget(m_rightPanel);
    m_rightStack = new QStackedWidget(m_rightContent);
    auto* contentLayout = new QVBoxLayout(m_rightContent);
    contentLayout->setContentsMargins(0, 0, 8, 0);
    contentLayout->addWidget(m_rightStack);
    m_rightStack->addWidget(buildControlPanel());
    m_pageHolder = new QWidget(m_rightStack);
    m_pageHolder->setObjectName(QStringLiteral("printerPageHolder"));
    new QVBoxLayout(m_pageHolder);
    m_pageHolder->layout()->setContentsMargins(8, 0, 0, 0);
    m_rightStack->addWidget(m_pageHolder);
    body->addWidget(m_rightPanel);

    m_fold = new QVariantAnimation(this);
    m_fold->setDuration(kFoldMs);
    m_fold->setEasingCurve(QEasingCurve::OutCubic);
    // The animated value is the panel's width. The view area has the only stretch in the body, so
    // it takes up the pixels the panel gives free. m_shownWidth remembers the width reached, from
    // which a reversed fold goes on.
    connect(m_fold, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shownWidth = v.toInt();
        m_rightPanel->setFixedWidth(m_shownWidth);
    });

    m_rightPanel->setAttribute(Qt::WA_StyledBackground);
    new ui::ThemeFollower(this, [this] { applyThemeColors(); });
    applyThemeColors();

    // A change in the machine can change the size of the readout, so the overlays are measured and
    // placed again.
    m_machineSub = core::Subscription(m_machine, [this] { placeOverlays(); });
    m_programSub = core::Subscription(*m_program, [this] { refreshControlPanel(); });
    m_settingsSub = core::Subscription(m_settings, [this] { m_program->setSpeedFactor(m_settings.speed()); });
    refreshMenu();
    refreshControlPanel();
    updateRightWidth(false);
}

PrinterWorkspace::~PrinterWorkspace()
{
    // Released in this order: the window's life cycle, the speed listener,
    // the counters (saved at once), the page sync, the program with its run
    // timer, and the viewer's place in the focus stack. A homing move goes on
    // in the machine and ends on its own.
    m_windowLifecycle.reset();
    // The control panel's pages listen to the program and the machine, which go before the child widgets.
    delete std::exchange(m_mdiPage, nullptr);
    // The member is already null while the page is being deleted, so code reached from the page's
    // destructor cannot find it there.
    delete std::exchange(m_positionPage, nullptr);
    m_settingsSub.reset();
    m_machineSub.reset();
    m_programSub.reset();
    // Null when startUp never ran or the machine could not be bound; the stored counters then stay
    // as they were.
    if (m_counters)
        m_counters->save();
    m_counters.reset();
    m_sync->unbind();
    m_program->detachMachine();
    if (m_pause)
        m_pause->close();
    m_pause.reset();
    // The viewer widget is a child and is deleted only after this class's members. From here on
    // nothing the members do while they are destroyed can run a script through the port.
    m_port->viewer = nullptr;
}

// Hides QObject::tr, so texts in this class come from the services by key and not from Qt's
// translation files.
QString PrinterWorkspace::tr(const QString& key) const { return m_services.tr(key); }

void PrinterWorkspace::applyThemeColors()
{
    const bool dark = ui::isDarkView(this);
    const ui::ThemeColors& c = ui::themeColors(dark);
    // The work area's frame around the 3D or the sketch page takes the
    // theme's ground: dark navy stood around the light sketch page.
    m_viewArea->setStyleSheet(QStringLiteral("#printerViewArea { border-radius: 10px; background: %1; }")
                                  .arg(dark ? QStringLiteral("#0d1520") : c.pageBackground.name()));
    // A key's label is written on the key, not on the panel: in the dark
    // theme the panel's light ink stood on the light key.
    m_rightPanel->setStyleSheet(
        QStringLiteral("#printerRightPanel { background: %1; } #printerRightPanel QLabel { color: %2; }"
                       " #printerRightPanel QPushButton QLabel { color: palette(button-text); }")
            .arg(c.pageBackground.name(), c.onSurface.name()));
}

// Called by the page after its first frame; m_started turns further calls into nothing. The
// machine is bound before the session is restored, so the program is loaded with its machine in
// place, and the closing sync comes last to pass on the state reached by then.
void PrinterWorkspace::startUp()
{
    if (m_started)
        return;
    m_started = true;
    QPointer<PrinterWorkspace> self = this;
    // Fills m_pause and m_windowLifecycle, which are null before this call. The viewer is passed
    // as a function, so it is looked up anew on each use and is null once the workspace is gone.
    viewer::pauseWithTheWindow(
        this, printerMachineViewer(), m_services.scheduler,
        [self]() -> viewer::WorkViewer* {
            return self && self->m_viewer ? &self->m_viewer->viewer() : nullptr;
        },
        m_pause, m_windowLifecycle);
    // Applied directly, not through setRightPanelCollapsed, which would animate the fold and write
    // the value just read back to the preferences.
    if (const auto stored = m_services.preferences.getBool(QString::fromLatin1(kPanelPreference));
        stored && *stored != m_collapsed) {
        m_collapsed = *stored;
        updateRightWidth(false);
    }
    // The page sync binds the program to the machine; the counters follow it.
    m_hmi->setMachine(&m_machine);
    // Without a successful binding no counters are created, and so none are loaded here or saved
    // in the destructor.
    if (m_sync->bindMachine(m_machine)) {
        core::PreferencesStore& prefs = m_services.preferences;
        m_counters = std::make_unique<PrinterCounters>(
            m_machine, m_services.scheduler, [&prefs](const std::string& t) {
                prefs.setString(QString::fromLatin1(kCountersPreference), QString::fromStdString(t));
                return true;
            });
        const auto stored = prefs.getString(QString::fromLatin1(kCountersPreference));
        m_counters->load(stored ? std::optional<std::string>(stored->toStdString()) : std::nullopt);
    }
    restoreSession();
    // Settings that an earlier page already loaded are applied at once. Otherwise the speed
    // reaches the program through m_settingsSub when the load reports its change.
    if (m_settings.loaded())
        m_program->setSpeedFactor(m_settings.speed());
    else
        m_settings.load();
    m_sync->sync();
    refreshControlPanel();
}

QWidget* PrinterWorkspace::buildMenuBar()
{
    m_menuBar = ui::styledPanel(QStringLiteral("printerMenuBar"),
                                QStringLiteral("#printerMenuBar { background: #0A1628; }"
                                               "#printerMenuBar QLabel { color: white; }"),
                                this);
    auto* row = new QHBoxLayout(m_menuBar);
    row->setContentsMargins(8, 4, 8, 4);
    auto* icon = new QLabel(m_menuBar);
    // An unreadable logo gives a null pixmap; the printer icon then takes its place at the same
    // height of 28.
    const QPixmap logo(ui::assetFile(QStringLiteral("assets/tornio_images/logo_color.png")));
    if (!logo.isNull())
        icon->setPixmap(logo.scaledToHeight(28, Qt::SmoothTransformation));
    else
        icon->setPixmap(ui::renderSvg(QStringLiteral("assets/icons/navbar/print3d.svg"),
                                      QColor(0x2f, 0x7d, 0xe1), 28, devicePixelRatioF()));
    row->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* brand = new QLabel(QStringLiteral("DORVILEX"), m_menuBar);
    brand->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px; letter-spacing: 1px;"));
    names->addWidget(brand);
    auto* title
        = new QLabel(tr(QStringLiteral("stampante.menu_title")) + QStringLiteral(" · KWP-800"), m_menuBar);
    title->setObjectName(QStringLiteral("printerMenuTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 12px;"));
    names->addWidget(title);
    row->addLayout(names);
    row->addStretch(1);
    for (const MenuItem& item : kMenu) {
        const QString key = QString::fromLatin1(item.key);
        const QString label = key == QLatin1String("cad_cam") ? QStringLiteral("CAD CAM")
                                                              : tr(QString::fromLatin1(item.label));
        // Both stay null for an item without an icon asset, which is shown by its glyph instead.
        QPixmap muted, lit;
        if (*item.icon) {
            muted = ui::renderSvg(QString::fromLatin1(item.icon), QColor(0xB0, 0xC4, 0xD8), 22,
                                  devicePixelRatioF());
            lit = ui::renderSvg(QString::fromLatin1(item.icon), Qt::white, 22, devicePixelRatioF());
        }
        auto* b = new PrinterMenuButton(m_services.scheduler, label, muted, lit,
                                        QString::fromUtf8(item.glyph), m_menuBar);
        b->setObjectName(QStringLiteral("printer_menu_") + key);
        b->setCheckable(isPageKey(key));
        connect(b, &QToolButton::clicked, this, [this, key] { tapMenu(key); });
        row->addWidget(b);
    }
    return m_menuBar;
}

// Finds a button by the object name given in buildMenuBar. The result is null for a key that is
// not in the table, so callers test it.
QToolButton* PrinterWorkspace::menuButton(const QString& key) const
{
    return m_menuBar->findChild<QToolButton*>(QStringLiteral("printer_menu_") + key);
}

void PrinterWorkspace::refreshMenu()
{
    const auto enable = [this](const char* key, bool on) {
        if (auto* b = menuButton(QString::fromLatin1(key)))
            b->setEnabled(on);
    };
    // An item whose hook is not set is disabled. The keys left out here, such as settings, info
    // and cad_cam, are handled in this class and need no hook.
    enable("tornio", bool(m_hooks.openLathe));
    enable("fresa", bool(m_hooks.openMill));
    enable("projects", bool(m_hooks.openProjects));
    enable("codes", bool(m_hooks.openReference));
    enable("support", bool(m_hooks.openSupport));
    enable("user_manual", bool(m_hooks.openManual));
    enable("tutorial", bool(m_hooks.openTutorials));
    // Qt flips a checkable button on each click by itself, so the checked state is set again from
    // m_openPage, which alone decides it.
    for (const MenuItem& item : kMenu)
        if (auto* b = menuButton(QString::fromLatin1(item.key)); b && b->isCheckable())
            b->setChecked(m_openPage && *m_openPage == QLatin1String(item.key));
    // The arrow shows which way the panel's edge will move: left to unfold, right to fold.
    if (m_tabButton)
        m_tabButton->setArrowType(m_collapsed ? Qt::LeftArrow : Qt::RightArrow);
}

void PrinterWorkspace::tapMenu(const QString& key)
{
    if (isPageKey(key)) {
        if (m_collapsed) {
            // The page may still be open behind the fold, in which case showPage returns at once.
            // The click has then already unchecked the button, and the refreshMenu call in
            // setRightPanelCollapsed checks it again.
            showPage(key);
            setRightPanelCollapsed(false);
        } else {
            // A tap on the button of the page already open closes it and brings the control panel
            // back.
            showPage(m_openPage == key ? std::nullopt : std::optional<QString>(key));
        }
    } else if (key == QLatin1String("home_printer")) {
        showPage(std::nullopt);
        setRightPanelCollapsed(false);
    } else if (key == QLatin1String("tornio") && m_hooks.openLathe) {
        // Calling an empty std::function throws, so the hooks are tested in these branches as well
        // as in refreshMenu.
        m_hooks.openLathe(this);
    } else if (key == QLatin1String("fresa") && m_hooks.openMill) {
        m_hooks.openMill(this);
    } else if (key == QLatin1String("cad_cam")) {
        setViewMode(true);
    } else if (key == QLatin1String("user_manual") && m_hooks.openManual) {
        m_hooks.openManual(this);
    } else if (key == QLatin1String("tutorial") && m_hooks.openTutorials) {
        m_hooks.openTutorials(this);
    } else if (key == QLatin1String("back_to_dorvilex")) {
        confirmLeaveToHome(this, [this](const QString& k) { return tr(k); });
    }
}

// Gives hook pages and the slicer a few functions instead of the workspace itself. They may be
// kept longer than the workspace lives: programText then returns an empty string and the other
// three do nothing.
PrinterWorkspaceAccess PrinterWorkspace::access()
{
    QPointer<PrinterWorkspace> self = this;
    PrinterWorkspaceAccess a;
    a.programText = [self] { return self ? self->m_editor->toPlainText() : QString(); };
    a.loadProgram = [self](const QString& text, const QString& name) {
        if (self)
            self->loadProgram(text, name);
    };
    a.closePage = [self] {
        if (self)
            self->showPage(std::nullopt);
    };
    a.notify = [self](const QString& message, bool failure) {
        if (self)
            ui::showTopToast(self, message, std::nullopt,
                             failure ? core::MessageKind::error : core::MessageKind::success,
                             core::Milliseconds(4000));
    };
    return a;
}

// Replaces the page in the right panel; nullopt brings back the control panel. At most one page
// exists at a time, and asking for the one already open neither rebuilds it nor loses its state.
void PrinterWorkspace::showPage(const std::optional<QString>& key)
{
    if (m_openPage == key)
        return;
    m_openPage = key;
    if (m_page) {
        // The request can come from the page itself, through closePage or loadProgram, so its code
        // may still be running and its strings still in use: the deletion waits for the event
        // loop. Hiding it now keeps it from showing beside its successor until then.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = nullptr;
    if (key) {
        QWidget* page = nullptr;
        const PrinterWorkspaceAccess a = access();
        if (*key == QLatin1String("settings")) {
            // The slicer dialog keeps the values it ran with in the same
            // preference: the page starts from what is stored now.
            m_settings.load();
            auto* settings
                = new PrinterSettingsScreen(m_settings, [this](const QString& k) { return tr(k); });
            // The 3D view's own options, shared with the lathe and the mill.
            const ui::ThemeColors& c = ui::themeColors(ui::isDarkView(this));
            const viewer::SettingsCardConfig config{[this](const QString& k) { return tr(k); },
                                                    QStringLiteral("stampante."), c.primary, c.onSurface,
                                                    c.secondary};
            // The panel is narrow: the cards wrap to its width rather than widen it.
            const auto fit = [settings](QWidget* card) {
                card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                settings->addCard(card);
            };
            fit(new viewer::SpaceMouseSettingsCard(config, m_viewerContext.spaceMouseSettings));
            fit(new viewer::GraphicsSettingsCard(config, m_viewerContext.settings.quality));
            fit(new viewer::MachineViewSettingsCard(config, m_viewerContext.settings.machineView));
            page = settings;
        } else if (*key == QLatin1String("info")) {
            page = new PrinterInfoSheet([this](const QString& k) { return tr(k); });
        } else if (*key == QLatin1String("projects") && m_hooks.openProjects) {
            page = m_hooks.openProjects(a);
        } else if (*key == QLatin1String("codes") && m_hooks.openReference) {
            page = m_hooks.openReference(a);
        } else if (*key == QLatin1String("support") && m_hooks.openSupport) {
            page = m_hooks.openSupport(a);
        }
        if (page) {
            // From here the holder owns the page, including one returned by a hook, and the next
            // page change deletes it. setParent hides a widget, so show has to follow.
            page->setParent(m_pageHolder);
            m_pageHolder->layout()->addWidget(page);
            page->show();
            m_page = page;
        }
    }
    // The control panel is also what appears when a hook returned no page.
    m_rightStack->setCurrentWidget(m_page ? m_pageHolder : m_controlPanel);
    refreshMenu();
}

int PrinterWorkspace::rightPanelWidth() const { return m_shownWidth; }

// The choice is stored as soon as it is made, and startUp reads it back. A call that changes
// nothing neither writes the preference nor restarts the animation.
void PrinterWorkspace::setRightPanelCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_services.preferences.setBool(QString::fromLatin1(kPanelPreference), collapsed);
    updateRightWidth(true);
    refreshMenu();
}

// To the right folds, to the left unfolds; either more than 40 pixels or more than 500 pixels per
// second is enough. A flick of 10 pixels at 600 folds the panel, while 30 pixels at 200 change
// nothing. The fold is tested first, so 50 pixels to the right that end in a quick move back still
// fold it.
void PrinterWorkspace::endPanelDrag(double distance, double velocity)
{
    if (distance > 40 || velocity > 500)
        setRightPanelCollapsed(true);
    else if (distance < -40 || velocity < -500)
        setRightPanelCollapsed(false);
}

void PrinterWorkspace::updateRightWidth(bool animate)
{
    // A quarter of the workspace but at least 260: a width of 1600 gives 400, while 900 would give
    // 225 and so gets 260.
    const int full = std::max(260, width() / 4);
    // The content keeps its full width and is clipped at the left edge.
    m_rightContent->setGeometry(0, 0, full, std::max(0, m_rightPanel->height()));
    const int target = m_collapsed ? 0 : full;
    // A fold still running would overwrite the width set below with its next step.
    m_fold->stop();
    // A workspace that is not on screen gets its final width at once, as there is no fold to be
    // seen.
    if (!animate || !isVisible()) {
        m_shownWidth = target;
        m_rightPanel->setFixedWidth(target);
        return;
    }
    // Starting from the width now shown lets a fold that is reversed halfway turn round without a
    // jump.
    m_fold->setStartValue(m_shownWidth);
    m_fold->setEndValue(target);
    m_fold->start();
}

void PrinterWorkspace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While a fold runs, the panel's width belongs to the animation; setting it here would stop
    // the fold and jump to its end.
    if (m_fold->state() != QAbstractAnimation::Running)
        updateRightWidth(false);
    const int full = std::max(260, width() / 4);
    m_rightContent->setGeometry(m_shownWidth - full, 0, full, m_rightPanel->height());
    placeOverlays();
}

void PrinterWorkspace::placeOverlays()
{
    // The readout at the lower left above the pills, only in the 3D view; the
    // pills centred near the bottom in both.
    m_dro->setVisible(!m_sketchMode);
    // The sizes are brought up to date first, because both positions are counted from the lower
    // edge of the view area and depend on them.
    m_dro->adjustSize();
    m_dro->move(11, m_viewArea->height() - m_dro->height() - 87);
    m_viewSwitch->adjustSize();
    // In an area of 800 by 600, pills of 200 by 34 go to x = (800 - 200) / 2 = 300 and y = 600 -
    // 34 - 57 = 509.
    m_viewSwitch->move((m_viewArea->width() - m_viewSwitch->width()) / 2,
                       m_viewArea->height() - m_viewSwitch->height() - 57);
    // A CAD view is created after the overlays and so lies above them among its siblings, until
    // they are raised again.
    m_dro->raise();
    m_viewSwitch->raise();
}

void PrinterWorkspace::setViewMode(bool sketch)
{
    // The pills also report a press on the segment already selected. Without this test a second
    // press on CAD would create another CAD view on top of the first.
    if (sketch == m_sketchMode)
        return;
    m_sketchMode = sketch;
    m_viewSwitch->setCad(sketch);
    QPointer<PrinterWorkspace> self = this;
    if (sketch) {
        PrinterCadHost host;
        // The plate thickness is kept in the workspace because the CAD view is deleted on each
        // return to the 3D view; the next one reads the value back from here.
        host.plateThickness = [self] { return self ? self->m_plateThickness : 0.0; };
        host.onPlateThickness = [self](double mm) {
            if (self)
                self->m_plateThickness = mm;
        };
        host.showSnack = [self](const QString& text) {
            if (self)
                self->showSnack(text);
        };
        host.slice = [self](Mesh mesh, QString name) {
            if (self)
                self->sliceIntoMachine(std::move(mesh), name);
        };
        host.pickDxf = m_hooks.pickDxf;
        m_cadView = new PrinterCadView(m_services, m_viewerContext, std::move(host), m_viewArea);
        m_viewArea->layout()->addWidget(m_cadView);
        // The 3D page stays loaded off stage, paused.
        m_viewer->hide();
        m_cadView->show();
    } else {
        // The sketch page goes with the CAD view; its summary stays here.
        delete m_cadView;
        m_cadView = nullptr;
        m_viewer->show();
    }
    // Null before startUp; the pause logic is told which of the two views is on stage.
    if (m_pause)
        m_pause->setShowing3d(!sketch);
    placeOverlays();
}

// Does nothing without a slicer hook. The mesh is moved on to the hook rather than copied, and the
// slicer can deliver its program through the loadProgram function in access().
void PrinterWorkspace::sliceIntoMachine(Mesh mesh, const QString& name)
{
    if (!m_hooks.openSlicer)
        return;
    QPointer<PrinterWorkspace> self = this;
    m_hooks.openSlicer(this, access(), std::move(mesh), name, [self] {
        // Back to the 3D view once the printer holds a program, whatever the slicer's outcome.
        if (self && self->m_program->lineCount() > 0)
            self->setViewMode(false);
    });
}

QWidget* PrinterWorkspace::buildControlPanel()
{
    m_controlPanel = new QWidget(m_rightStack);
    m_controlPanel->setObjectName(QStringLiteral("printerControlPanel"));
    auto* column = new QVBoxLayout(m_controlPanel);
    column->setContentsMargins(8, 0, 0, 0);
    column->addWidget(new PrinterMachineBadge([this](const QString& k) { return tr(k); }, m_controlPanel));
    m_programLabel = new QLabel(m_controlPanel);
    m_programLabel->setObjectName(QStringLiteral("printerProgramName"));
    m_programLabel->setTextFormat(Qt::PlainText);
    m_programLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    column->addWidget(m_programLabel);
    m_stateLabel = ui::wrappedPlainLabel(QStringLiteral("printerProgramState"), m_controlPanel);
    column->addWidget(m_stateLabel);
    // The program, MDI and position pages under one row of tabs.
    m_monitorTabs = new QWidget(m_controlPanel);
    auto* tabs = new QHBoxLayout(m_monitorTabs);
    tabs->setContentsMargins(0, 4, 0, 4);
    tabs->setSpacing(4);
    auto* group = new QButtonGroup(m_monitorTabs);
    // The order program, MDI, position is shared by these tabs, their button ids, the pages added
    // to m_monitor and the values of MonitorPage. The code casts freely between them, so a new
    // page has to take the same place in all of them.
    const std::pair<const char*, const char*> tabKeys[] = {{"program", "stampante.tab_program"},
                                                           {"mdi", "stampante.tab_mdi"},
                                                           {"position", "stampante.tab_position"}};
    int tabIndex = 0;
    for (const auto& [name, label] : tabKeys) {
        auto* b = new QPushButton(tr(QString::fromLatin1(label)), m_monitorTabs);
        b->setObjectName(QStringLiteral("printer_tab_") + QString::fromLatin1(name));
        b->setCheckable(true);
        b->setChecked(tabIndex == 0);
        group->addButton(b, tabIndex++);
        tabs->addWidget(b);
    }
    column->addWidget(m_monitorTabs);
    m_monitor = new QStackedWidget(m_controlPanel);
    column->addWidget(m_monitor, 1);
    auto* programPage = new QWidget(m_monitor);
    programPage->setObjectName(QStringLiteral("printer_program_page"));
    auto* programColumn = new QVBoxLayout(programPage);
    programColumn->setContentsMargins(0, 0, 0, 0);
    m_monitor->addWidget(programPage);
    const auto translate = [this](const QString& k) { return tr(k); };
    m_mdiPage = new PrinterMdiPage(*m_program, translate, m_monitor);
    m_monitor->addWidget(m_mdiPage);
    m_positionPage = new PrinterPositionPage(m_machine, translate, m_monitor);
    m_monitor->addWidget(m_positionPage);
    // idClicked comes only from a click, so the setChecked calls in showMonitorPage do not lead
    // back here.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { showMonitorPage(static_cast<MonitorPage>(id)); });

    m_editor = new QPlainTextEdit(programPage);
    m_editor->setObjectName(QStringLiteral("printer_program_editor"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // G-code reads left to right in every language.
    m_editor->setLayoutDirection(Qt::LeftToRight);
    m_editor->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 12px;"));
    m_editor->setPlaceholderText(tr(QStringLiteral("stampante.editor_hint")));
    programColumn->addWidget(m_editor, 1);

    auto button = [this](const char* name, const QString& text, auto slot) {
        auto* b = new PrinterPanelKey(text, m_controlPanel);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* files = new QHBoxLayout;
    files->addWidget(
        button("printer_btn_demo", tr(QStringLiteral("stampante.load_demo")), [this] { loadDemo(); }));
    files->addWidget(button("printer_btn_load", tr(QStringLiteral("stampante.load_editor")),
                            [this] { loadEditorProgram(); }));
    m_saveButton = button("printer_btn_save", tr(QStringLiteral("stampante.save")),
                          [this] { saveProgramFromDialog(); });
    // Without a hook to save through, the key stays visible but disabled.
    m_saveButton->setEnabled(bool(m_hooks.saveProgram));
    files->addWidget(m_saveButton);
    programColumn->addLayout(files);
    auto* keys = new QHBoxLayout;
    // The first string is sent to the HMI panel as the key's name and also ends the object name,
    // so CYCLE_START becomes printer_key_CYCLE_START.
    const std::pair<const char*, const char*> runKeys[] = {{"CYCLE_START", "stampante.key_start"},
                                                           {"PAUSE", "stampante.key_pause"},
                                                           {"RESET", "stampante.key_reset"}};
    for (const auto& [key, label] : runKeys) {
        const QString k = QString::fromLatin1(key);
        // The temporary string lives until the end of this statement, and button copies its text
        // into the object name before that.
        keys->addWidget(button((std::string("printer_key_") + key).c_str(), tr(QString::fromLatin1(label)),
                               [this, k] { m_hmi->pressKey(k.toStdString()); }));
    }
    // These keys are added to the panel's own column and stay in reach on every tab, unlike the
    // file keys, which belong to the program page.
    column->addLayout(keys);
    // Two by two: four names such as "Interruttore generale" do not share one row of a narrow panel.
    auto* machineKeys = new QGridLayout;
    machineKeys->setColumnStretch(0, 1);
    machineKeys->setColumnStretch(1, 1);
    const std::pair<const char*, const char*> more[] = {{"HOME", "stampante.key_home"},
                                                        {"PREHEAT", "stampante.key_preheat"},
                                                        {"DOOR", "stampante.key_door"},
                                                        {"MAIN_SWITCH", "stampante.key_power"}};
    int place = 0;
    for (const auto& [key, label] : more) {
        const QString k = QString::fromLatin1(key);
        // The quotient is the row and the remainder the column: DOOR, the third key, has place 2
        // and goes to row 1, column 0.
        machineKeys->addWidget(button((std::string("printer_key_") + key).c_str(),
                                      tr(QString::fromLatin1(label)),
                                      [this, k] { m_hmi->pressKey(k.toStdString()); }),
                               place / 2, place % 2);
        ++place;
    }
    column->addLayout(machineKeys);
    return m_controlPanel;
}

// Switches the page and its tab together, for a click on a tab as well as for calls from code such
// as loadEditorProgram.
void PrinterWorkspace::showMonitorPage(MonitorPage page)
{
    const int index = static_cast<int>(page);
    m_monitor->setCurrentIndex(index);
    const auto buttons = m_monitorTabs->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        b->setChecked(m_monitorTabs->layout()->indexOf(b) == index);
    // The focus goes to the MDI line, so the user can type a command straight away.
    if (page == MonitorPage::mdi)
        m_mdiPage->lineEdit()->setFocus();
}

PrinterWorkspace::MonitorPage PrinterWorkspace::monitorPage() const
{
    return static_cast<MonitorPage>(m_monitor->currentIndex());
}

void PrinterWorkspace::refreshControlPanel()
{
    if (!m_programLabel)
        return;
    m_programLabel->setText(m_programName.value_or(tr(QStringLiteral("stampante.no_program_name"))));
    QString state;
    for (const auto& [shown, key] : kStateKeys)
        if (shown == m_program->state())
            state = tr(QString::fromLatin1(key));
    state += QStringLiteral(" · ") + QString::number(m_program->currentLine()) + QStringLiteral("/")
             + QString::number(m_program->lineCount());
    if (m_program->error())
        state += QStringLiteral("\n") + QString::fromStdString(*m_program->error());
    m_stateLabel->setText(state);
}

void PrinterWorkspace::restoreSession()
{
    // A program the user typed or opened before the start wins over the stored one.
    if (!m_editor->toPlainText().trimmed().isEmpty())
        return;
    const std::optional<PrinterSessionStore::Session> session = m_session->load();
    if (!session)
        return;
    // Goes through loadProgram and so also fills the editor and saves the session again; a session
    // stored without a name gets the translated text as its name.
    loadProgram(session->code, session->name.value_or(tr(QStringLiteral("stampante.session_restored"))));
}

// Takes a program from outside the editor and brings the editor, the name, the interpreter and the
// stored session into step. Any text in the editor is replaced.
void PrinterWorkspace::loadProgram(const QString& text, const QString& name)
{
    m_editor->setPlainText(text);
    m_programName = name;
    // The name is set before this call, because a change notice from the program redraws the label
    // through refreshControlPanel.
    m_program->load(text.toStdString());
    // An empty name is stored as no name, so restoreSession puts its own text in its place.
    m_session->save(text, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    // Opening a project closes the projects page, so that the control panel with the loaded
    // program comes into view.
    if (m_openPage && *m_openPage == QLatin1String("projects"))
        showPage(std::nullopt);
    // The name can change without any notice from the program, so the label is refreshed here in
    // any case.
    refreshControlPanel();
}

// Loads what the user has typed and keeps the current program name. A blank editor changes nothing
// and gives false, which the HMI panel receives through its callback. On success the program tab
// is brought to the front.
bool PrinterWorkspace::loadEditorProgram()
{
    const QString text = m_editor->toPlainText();
    if (text.trimmed().isEmpty())
        return false;
    m_program->load(text.toStdString());
    m_session->save(text, m_programName);
    showPage(std::nullopt);
    showMonitorPage(MonitorPage::program);
    refreshControlPanel();
    return true;
}

void PrinterWorkspace::loadDemo()
{
    QFile file(ui::assetFile(QString::fromLatin1(kDemoAsset)));
    // An asset that cannot be opened leads to a message and leaves the current program and session
    // untouched.
    if (!file.open(QIODevice::ReadOnly)) {
        showSnack(tr(QStringLiteral("stampante.demo_missing")));
        return;
    }
    loadProgram(QString::fromUtf8(file.readAll()), QStringLiteral("Demo KWP-800"));
}

void PrinterWorkspace::saveProgramFromDialog()
{
    const SavePrinterProgramDialog::Translate t = [this](const QString& k) { return tr(k); };
    // Tested before the dialog, so the user is not asked for a name when there is nothing to save.
    if (m_editor->toPlainText().trimmed().isEmpty()) {
        showSnack(tr(QStringLiteral("stampante.noProgram")));
        return;
    }
    const std::optional<QString> name = SavePrinterProgramDialog::ask(this, t);
    // No name means the dialog gave none: nothing is saved and no message appears.
    if (!name)
        return;
    // The program takes the new name, without surrounding spaces, only after the save succeeded;
    // until then the label keeps the old one.
    if (savePrinterProgramGuarded(this, *name, m_editor->toPlainText(), m_hooks.saveProgram, t)) {
        m_programName = name->trimmed();
        refreshControlPanel();
        showSnack(tr(QStringLiteral("stampante.saved")));
    }
}

void PrinterWorkspace::showSnack(const QString& text)
{
    // Shown for 4 seconds like the messages sent through access(), but without marking it as an
    // error or a success.
    ui::showTopToast(this, text, std::nullopt, std::nullopt, core::Milliseconds(4000));
}

}  // namespace dorvilex::printer
