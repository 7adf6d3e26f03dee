/*
 * Builds a window's title bar, with drop-down menus on the left, window buttons on the right and
 * an empty stretch between them that moves the window. Menu data is made first by buildMenus(),
 * rebuild() turns it into title buttons, and toggleMenu() creates a QMenu from that data on a
 * click. Window commands go through a WindowControls object, which can be supplied from outside.
 * Menus stay disabled until the consents are accepted. When first shown inside a larger window,
 * the bar removes the system frame, and an application-wide event filter then provides the resize
 * borders.
 */
#include "app/shell/desktop/DesktopMenuBar.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace dorvilex::shell {
namespace {

// Translates at the moment of the call, so a label keeps its language until the menus are rebuilt.
// Inside MenuButton the name text() means the button's own caption, not this function.
QString text(const char* key) { return core::tr(QString::fromLatin1(key)); }

constexpr char kManualAsset[] = "assets/panel/manuale_pannello_operatore.pdf";

// Finds the top-level window again on each call instead of storing it, so the bar may be created
// first and placed in its final window later. Once the view is gone, the commands do nothing and
// isMaximised() answers false.
class TopLevelControls final : public WindowControls {
public:
    explicit TopLevelControls(QWidget* view) : m_view(view) {}
    bool isMaximised() const override { return top() && top()->isMaximized(); }
    void maximise() override { onTop(&QWidget::showMaximized); }
    void unmaximise() override { onTop(&QWidget::showNormal); }
    void minimise() override { onTop(&QWidget::showMinimized); }
    void close() override
    {
        if (top())
            top()->close();
    }
    void startDrag() override
    {
        // A full-screen window is not moved. The window handle exists only after the native window
        // has been created, hence the second check.
        if (QWidget* w = top(); w && !w->isFullScreen())
            if (QWindow* handle = w->windowHandle())
                handle->startSystemMove();
    }

private:
    QWidget* top() const { return m_view ? m_view->window() : nullptr; }
    // `show` on the window the view stands in, while the view is there.
    void onTop(void (QWidget::*show)()) const
    {
        if (QWidget* w = top())
            (w->*show)();
    }
    QPointer<QWidget> m_view;
};

// A menu title: white at 70 % (white when hovered) on a 10 % white hover.
class MenuButton final : public QAbstractButton {
public:
    MenuButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        QFont f = font();
        f.setPixelSize(12);
        setFont(f);
    }
    QSize sizeHint() const override
    {
        // Leaves 10 px on either side of the title and 7 px above and below it.
        return {fontMetrics().horizontalAdvance(text()) + 20, fontMetrics().height() + 14};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse() || isDown();
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 26));
            p.drawRoundedRect(rect(), 4, 4);
        }
        p.setPen(hot ? QColor(Qt::white) : QColor(255, 255, 255, 179));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

enum class WindowGlyph { minimise, maximise, restore, close };

// 46 × 32 with a 14 px white glyph; red under the pointer for close.
class WindowButton final : public QAbstractButton {
public:
    WindowButton(WindowGlyph glyph, bool isClose, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_isClose(isClose)
    {
        setFixedSize(46, 32);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    void setGlyph(WindowGlyph glyph)
    {
        m_glyph = glyph;
        update();
    }
    WindowGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (underMouse())
            p.fillRect(rect(), m_isClose ? QColor(0xE8, 0x11, 0x23) : QColor(255, 255, 255, 26));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(Qt::NoBrush);
        // A 10 × 10 box centred in the button: at 46 × 32 it runs from (18, 11) to (28, 21). All
        // four glyphs are drawn from it.
        const QRectF box(width() / 2.0 - 5, height() / 2.0 - 5, 10, 10);
        switch (m_glyph) {
        case WindowGlyph::minimise:
            p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
            break;
        case WindowGlyph::maximise:
            p.drawRoundedRect(box, 1.5, 1.5);
            break;
        case WindowGlyph::restore:
            // The front window is a 7.5 px square at the lower left, from (18, 13.5) to (25.5,
            // 21). The polyline then draws just the part of the rear window that shows behind it,
            // so the two outlines do not cross.
            p.drawRoundedRect(box.adjusted(0, 2.5, -2.5, 0), 1.5, 1.5);
            p.drawPolyline(
                QPolygonF({QPointF(box.left() + 2.5, box.top() + 1), QPointF(box.left() + 2.5, box.top()),
                           QPointF(box.right(), box.top()), QPointF(box.right(), box.bottom() - 2.5),
                           QPointF(box.right() - 1, box.bottom() - 2.5)}));
            break;
        case WindowGlyph::close:
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
            break;
        }
    }

private:
    WindowGlyph m_glyph;
    bool m_isClose;
};

QString menuStyle()
{
    return QStringLiteral(
        "QMenu { background: #2A2A2A; padding: 4px 0; border: none; }"
        "QMenu::item { min-width: 156px; min-height: 20px; padding: 8px 12px; color: rgba(255,255,255,179);"
        " font-size: 13px; background: transparent; }"
        "QMenu::item:selected { background: rgba(255,255,255,20); }"
        // Items waiting for their feature look it (they read like the working ones).
        "QMenu::item:disabled { color: rgba(255,255,255,97); }"
        "QMenu::separator { height: 1px; background: #3A3A3A; margin: 0; }");
}

}  // namespace

std::unique_ptr<WindowControls> WindowControls::of(QWidget* view)
{
    return std::make_unique<TopLevelControls>(view);
}

// Adds the extension when the chosen name lacks it: "Manuale" becomes "Manuale.pdf", while
// "Manuale.pdf" stays as it is.
QString panelManualTarget(const QString& chosen)
{
    return chosen.endsWith(QLatin1String(".pdf")) ? chosen : chosen + QStringLiteral(".pdf");
}

DesktopMenuBar::DesktopMenuBar(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("desktopMenuBar"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_StyledBackground);
    // With a default in place, savePanelManualPdf() can call saveFile without checking it. A
    // caller that supplies its own function replaces the file dialog.
    if (!m_options.saveFile)
        m_options.saveFile = [](QWidget* p, const QString& title, const QString& suggested) {
            return QFileDialog::getSaveFileName(p, title, suggested, QStringLiteral("PDF (*.pdf)"));
        };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 0, 0);
    row->setSpacing(0);
    auto* mark = new ui::AssetIcon(QStringLiteral("assets/icons/os_windows.svg"), Qt::white, 16, this);
    row->addWidget(mark);
    row->addSpacing(8);
    auto* name = new QLabel(QStringLiteral("DORVILEX"), this);
    name->setObjectName(QStringLiteral("desktopMenuBarName"));
    QFont f = name->font();
    f.setPixelSize(12);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    name->setFont(f);
    name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(name);
    row->addSpacing(16);
    m_menuRow = new QWidget(this);
    auto* menus = new QHBoxLayout(m_menuRow);
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setSpacing(0);
    row->addWidget(m_menuRow);
    row->addStretch(1);  // the area that moves the window
    auto* minimise = new WindowButton(WindowGlyph::minimise, false, this);
    minimise->setObjectName(QStringLiteral("windowMinimise"));
    connect(minimise, &QAbstractButton::clicked, this, [this] { controls().minimise(); });
    row->addWidget(minimise);
    auto* maximise = new WindowButton(WindowGlyph::restore, false, this);
    maximise->setObjectName(QStringLiteral("windowMaximise"));
    // refreshMaximised() casts this pointer back to WindowButton, so it must keep pointing to one.
    // It also has to be set before the refreshMaximised() call further down.
    m_maximiseButton = maximise;
    connect(maximise, &QAbstractButton::clicked, this, [this] { toggleMaximise(); });
    row->addWidget(maximise);
    auto* close = new WindowButton(WindowGlyph::close, true, this);
    close->setObjectName(QStringLiteral("windowClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { controls().close(); });
    row->addWidget(close);
    rebuild();
    refreshMaximised();
    // The one shortcut whose item works: "Esci" closes the window as its label says.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    // Connected directly to the window and not to the menu item, so it works while the menus are
    // still disabled for lack of consent.
    connect(quit, &QShortcut::activated, this, [this] { controls().close(); });
    // A change in any watched notifier rebuilds all the menus, which is how translated labels and
    // conditional entries get updated. Null entries in the list are allowed and skipped.
    for (core::ChangeNotifier* n : m_options.watch)
        if (n)
            m_subs.emplace_back(*n, [this] { rebuild(); });
}

DesktopMenuBar::~DesktopMenuBar() = default;

// Creates the default controls on first use and keeps them in the options, which own them.
// Controls passed in by the caller are used instead.
WindowControls& DesktopMenuBar::controls()
{
    if (!m_options.window)
        m_options.window = WindowControls::of(this);
    return *m_options.window;
}

void DesktopMenuBar::refreshMaximised()
{
    m_maximised = controls().isMaximised();
    static_cast<WindowButton*>(m_maximiseButton)
        ->setGlyph(m_maximised ? WindowGlyph::restore : WindowGlyph::maximise);
}

// Asks the window for its state instead of relying on m_maximised, which is only as fresh as the
// last refreshMaximised(): the system can maximise or restore the window without going through
// this button.
void DesktopMenuBar::toggleMaximise()
{
    if (controls().isMaximised())
        controls().unmaximise();
    else
        controls().maximise();
    refreshMaximised();
}

// Rebuilds the menu data from scratch; no widgets are made here. Labels and the school and machine
// conditions are evaluated now and hold until the next rebuild(), whereas pages and navigators are
// looked up when an item is chosen. The actions hold the bar through a QPointer, so they can tell
// when it has been destroyed.
void DesktopMenuBar::buildMenus()
{
    ToolWindows* tools = m_options.tools;
    QPointer<DesktopMenuBar> self = this;
    // A page registered by its section, pushed on the window's navigator.
    auto page = [self](QString id) {
        return [self, id] {
            // Looked up at click time, so a section may register its page after the menus were
            // built. An unknown id, an empty page factory or no navigator makes the item do
            // nothing.
            const auto& pages = ui::headerHooks().pages;
            const auto it = pages.find(id);
            ui::Navigator* nav = pageNavigatorFor(self);
            if (it != pages.end() && it->second && nav)
                nav->push(it->second(), id);
        };
    };
    // Without a ToolWindows object these items are still listed, but choosing one has no effect.
    auto tool = [tools, self](ui::ToolWindowKind kind) {
        return [tools, self, kind] {
            if (tools && self)
                tools->menuAction(kind, self);
        };
    };
    m_menus.clear();
    // The item fields are label, shortcut text, action, divider flag and pending tip, in that
    // order. A non-empty tip makes toggleMenu() show the item disabled with that tip, so the empty
    // action is not a mistake there.
    m_menus.push_back(
        {QStringLiteral("menuFile"),
         text("common.file"),
         // Programs and projects are filed by the project library, which is not there yet.
         {{text("fresa.pj_newProgram"), QStringLiteral("Ctrl+N"), {}, false, text("ui.dm_newProgramPending")},
          {text("fresa.cadcam_actionOpen"), QStringLiteral("Ctrl+O"), {}, false, text("ui.dm_openPending")},
          {text("common.save"), QStringLiteral("Ctrl+S"), {}, false, text("ui.dm_savePending")},
          {{}, {}, {}, true},
          {text("ui.dm_exit"), QStringLiteral("Ctrl+Q"), [self] {
               if (self)
                   self->controls().close();
           }}}});
    // A theme given in the options wins; otherwise the provider is searched from the bar when the
    // item is chosen, since at build time the bar may not yet stand below one.
    DesktopMenu view{QStringLiteral("menuView"),
                     text("ui.dm_view"),
                     {{text("ui.dm_toggleTheme"), {}, [self, theme = m_options.theme] {
                           ui::ThemeProvider* t
                               = theme ? theme : (self ? ui::findProvider<ui::ThemeProvider>(self) : nullptr);
                           if (t)
                               t->toggleLightDark();
                       }}}};
    // The information page of the machine that brings one.
    if (tools && tools->machineInfo())
        view.items.push_back(
            {core::tr(tools->machineInfo()->menuKey), {}, tool(ui::ToolWindowKind::machineInfo)});
    // Uses the navigator named "app-root-navigator" in the bar's window, unlike the other pages,
    // which go to the one returned by pageNavigatorFor().
    view.items.push_back({text("appheader.supporto"), {}, [self] {
                              // The support page over everything, as from the header.
                              const auto& pages = ui::headerHooks().pages;
                              const auto page = pages.find(QStringLiteral("support"));
                              auto* nav = self && self->window() ? self->window()->findChild<ui::Navigator*>(
                                              QStringLiteral("app-root-navigator"))
                                                                 : nullptr;
                              if (nav && page != pages.end() && page->second)
                                  nav->push(page->second(), QStringLiteral("support"));
                          }});
    m_menus.push_back(std::move(view));
    // Without an isSchool function the menu is left out. The answer is taken at build time, so a
    // change in it shows only after something triggers rebuild().
    if (m_options.isSchool && m_options.isSchool())
        m_menus.push_back({QStringLiteral("menuTools"),
                           text("ui.tools"),
                           {{text("ui.dm_operatorPanel"), {}, tool(ui::ToolWindowKind::operatorPanel)},
                            {text("ui.dm_panelManual"), {}, tool(ui::ToolWindowKind::panelManual)},
                            {text("ui.dm_printPanelManual"), {}, [self] {
                                 if (self)
                                     self->savePanelManualPdf();
                             }}}});
    m_menus.push_back({QStringLiteral("menuMetric"),
                       text("appheader.metrica"),
                       {{text("ui.dm_isoMetric"), {}, tool(ui::ToolWindowKind::isoMetric)},
                        {text("ui.dm_measure3d"), {}, [tools, self] {
                             if (tools && self)
                                 tools->openMeasure(self);
                         }}}});
    m_menus.push_back({QStringLiteral("menuCalculator"),
                       text("ui.dm_calculator"),
                       {{text("ui.dm_cuttingCalculator"), {}, tool(ui::ToolWindowKind::cuttingCalculator)},
                        {text("ui.dm_calculatorApp"), {}, tool(ui::ToolWindowKind::calculator)},
                        {text("tolerances.menuTolerances"), {}, page(QStringLiteral("tolerances"))},
                        {text("threading.menuThreads"), {}, page(QStringLiteral("threads"))},
                        {text("calculator.menuTriangle"), {}, page(QStringLiteral("triangle"))}}});
    m_menus.push_back({QStringLiteral("menuGmCode"),
                       text("ui.dm_gmMenu"),
                       {{text("ui.dm_gmList"), {}, tool(ui::ToolWindowKind::gmCodes)}}});
    // Asked again on each rebuild and placed last; an empty optional adds no menu.
    if (m_options.extraMenu)
        if (std::optional<DesktopMenu> extra = m_options.extraMenu(this))
            m_menus.push_back(std::move(*extra));
}

// Replaces menu data and title buttons together. An open drop-down is closed first because
// m_openIndex refers to the old list, which may have a different length: the school menu, for
// example, shifts the ones after it by one.
void DesktopMenuBar::rebuild()
{
    if (m_open)
        m_open->close();
    buildMenus();
    // Deferred deletion, since a rebuild can be reached while one of these buttons is still
    // handling an event.
    for (auto* b : m_menuButtons)
        b->deleteLater();
    m_menuButtons.clear();
    // m_menuButtons[i] has to belong to m_menus[i], because toggleMenu() uses the same index for
    // both lists.
    for (int i = 0; i < int(m_menus.size()); ++i) {
        auto* button = new MenuButton(m_menus[i].title, m_menuRow);
        button->setObjectName(m_menus[i].objectName);
        connect(button, &QAbstractButton::clicked, this, [this, i] { toggleMenu(i); });
        m_menuRow->layout()->addWidget(button);
        m_menuButtons.push_back(button);
    }
    // New buttons start out enabled, so the consent state has to be applied again after they are
    // created.
    applyMenusAllowed();
}

bool DesktopMenuBar::menusAllowed() const
{
    // Outside a root view (tests, tools) there is nothing to consent to.
    auto* consents = ui::findProvider<ConsentsProvider>(this);
    return !consents || (consents->isDisclaimerAccepted() && consents->isPrivacyAccepted());
}

// Runs after a rebuild, on show and when the consents change. If consent is withdrawn while a
// drop-down is open, the drop-down closes too.
void DesktopMenuBar::applyMenusAllowed()
{
    const bool allowed = menusAllowed();
    for (auto* b : m_menuButtons)
        b->setEnabled(allowed);
    if (!allowed && m_open)
        m_open->close();
}

// Opens the menu at this index, or closes it if it is the open one. With menu 1 open, a call with
// 1 just closes it, while a call with 2 closes it and opens menu 2.
void DesktopMenuBar::toggleMenu(int index)
{
    if (m_open) {
        // Compared before close(), because closing emits aboutToHide, whose handler below resets
        // m_openIndex to -1.
        const bool same = m_openIndex == index;
        m_open->close();
        if (same)
            return;
    }
    if (index < 0 || index >= int(m_menus.size()) || !menusAllowed())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(m_menus[index].objectName + QStringLiteral("Panel"));
    menu->setStyleSheet(menuStyle());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    for (const DesktopMenuItem& item : m_menus[index].items) {
        if (item.divider) {
            menu->addSeparator();
            continue;
        }
        // After the tab the text is only a label: QMenu registers no shortcut for it.
        QAction* action = menu->addAction(
            item.shortcut.isEmpty() ? item.label : item.label + QLatin1Char('\t') + item.shortcut);
        if (!item.pendingTip.isEmpty()) {
            action->setEnabled(false);
            action->setToolTip(item.pendingTip);
            continue;
        }
        // Copied out of m_menus, because an action can lead to rebuild(), which clears that list.
        // A reference into it would then point to a destroyed function while it is still running.
        auto run = item.action;
        connect(action, &QAction::triggered, this, [run, menu] {
            menu->close();
            if (run)
                run();
        });
    }
    m_open = menu;
    m_openIndex = index;
    // The menu is deleted some time after it closes, when another one may already be open.
    // Comparing with m_open keeps the late signal of the old menu from clearing the state of the
    // new one. The aboutToHide handler does the same reset as soon as the menu hides.
    connect(menu, &QObject::destroyed, this, [this, menu] {
        if (m_open == menu) {
            m_open = nullptr;
            m_openIndex = -1;
        }
    });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (m_open == menu) {
            m_open = nullptr;
            m_openIndex = -1;
        }
    });
    QWidget* button = m_menuButtons[index];
    // Under the button, from its leading edge (the right one in right-to-left languages).
    const QSize size = menu->sizeHint();
    // In a right-to-left layout the right edges are aligned: a 60 px button with a 180 px menu
    // gives x = -120, so the menu ends at 60, where the button ends.
    const int x = isRightToLeft() ? button->width() - size.width() : 0;
    menu->popup(button->mapToGlobal(QPoint(x, button->height() + 2)));
}

// Copies the bundled manual to a place the user picks. Cancelling gives an empty name and ends
// quietly; an unreadable asset and a failed write each show their own message, and success shows
// none.
void DesktopMenuBar::savePanelManualPdf()
{
    const QString chosen = m_options.saveFile(this, text("ui.dm_savePanelManual"),
                                              QStringLiteral("Manuale Pannello Operatore.pdf"));
    if (chosen.isEmpty())
        return;
    QFile asset(ui::assetFile(QString::fromLatin1(kManualAsset)));
    QString error;
    if (!asset.open(QIODevice::ReadOnly)) {
        ui::showTopToast(this, text("ui.dm_panelManualMissing"), 0xFFF44336);
        return;
    }
    // Written atomically, so a failed write does not leave a half-written PDF in place of an
    // existing file.
    if (!core::writeFileAtomic(panelManualTarget(chosen), asset.readAll(), &error))
        ui::showTopToast(this, core::tr(QStringLiteral("ui.dm_panelManualSaveFailed"), {{"error", error}}),
                         0xFFF44336);
}

void DesktopMenuBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1A, 0x1A, 0x1A));
}

void DesktopMenuBar::mousePressEvent(QMouseEvent* event)
{
    // Only presses on the empty area reach the bar itself. The move starts
    // once the pointer moves, so a double click still reaches the bar.
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        m_pressed = true;
    }
    QWidget::mousePressEvent(event);
}

void DesktopMenuBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the move starts, so one press starts at most one system move. The
        // threshold adds both axes: with a drag distance of 10, a shift of 4 px across and 6 px
        // down is enough.
        m_pressed = false;
        controls().startDrag();
    }
    QWidget::mouseMoveEvent(event);
}

void DesktopMenuBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

// Qt sends this event in place of the second press. The base version is not called because it
// forwards to mousePressEvent(), which would prepare a window move.
void DesktopMenuBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggleMaximise();
}

// Can run many times, so the consent subscription and the frame change are each guarded by a flag.
// The glyph and the enabled state of the menus are refreshed on every show.
void DesktopMenuBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshMaximised();
    // The root's consents are reachable once the bar stands in the root view.
    if (auto* consents = ui::findProvider<ConsentsProvider>(this); consents && !m_consentWatched) {
        m_consentWatched = true;
        m_consentSub = core::Subscription(*consents, [this] { applyMenusAllowed(); });
    }
    applyMenusAllowed();
    // The bar is the title bar: the window drops the system one once, keeping its state.
    QWidget* top = window();
    // A bar that is its own window has no frame to replace, and the offscreen platform has no
    // system frame.
    if (m_framed || top == this || qApp->platformName() == QLatin1String("offscreen"))
        return;
    // Set before the timer is queued: the show() inside the timer brings another show event here,
    // which would otherwise queue the change again.
    m_framed = true;
    QPointer<QWidget> guard = top;
    // Waits for the event loop because changing the window flags hides the window and may recreate
    // it, which must not happen in the middle of its show event. The guard covers a window
    // destroyed before the timer fires.
    QTimer::singleShot(0, this, [guard] {
        if (!guard || (guard->windowFlags() & Qt::FramelessWindowHint))
            return;
        // State and visibility are read before the flag changes, since that change hides the
        // window. The state is put back before show(), so a maximised window reappears maximised.
        const Qt::WindowStates state = guard->windowState();
        const bool visible = guard->isVisible();
        guard->setWindowFlag(Qt::FramelessWindowHint, true);
        installWindowEdgeResize(guard);
        guard->setWindowState(state);
        if (visible)
            guard->show();
    });
}

// --- resize borders of the frameless window -----------------------------------

namespace {

// Gives a frameless window its resize borders. It watches the whole application because child
// widgets cover the window's edges and receive the mouse events there. As a child of the window,
// it is destroyed with it, and Qt then drops the filter.
class EdgeResize final : public QObject {
public:
    static constexpr int kBorder = 5;
    explicit EdgeResize(QWidget* window) : QObject(window), m_window(window) {}

    Qt::Edges edgesAt(QPoint global) const
    {
        if (!m_window || m_window->isMaximized() || m_window->isFullScreen())
            return {};
        // QRect::right() is left + width - 1, so both sides get exactly 5 px. For a window 800 px
        // wide at x = 100, right() is 899: x from 100 to 104 counts as left and from 895 to 899 as
        // right. Near a corner two edges are returned together.
        const QRect r = m_window->frameGeometry();
        Qt::Edges edges;
        if (global.x() - r.left() < kBorder)
            edges |= Qt::LeftEdge;
        if (r.right() - global.x() < kBorder)
            edges |= Qt::RightEdge;
        if (global.y() - r.top() < kBorder)
            edges |= Qt::TopEdge;
        if (r.bottom() - global.y() < kBorder)
            edges |= Qt::BottomEdge;
        return edges;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // Ignores objects that are not widgets, and widgets of other windows such as dialogs and
        // open menus.
        if (!w || !m_window || w->window() != m_window)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const Qt::Edges edges = edgesAt(mouse->globalPosition().toPoint());
            if (edges && mouse->button() == Qt::LeftButton && m_window->windowHandle()) {
                m_window->windowHandle()->startSystemResize(edges);
                // Consumes the press, so a button lying under the border is not clicked when a
                // resize begins.
                return true;
            }
        } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
            // Hover events are not QMouseEvents, so the position comes from the global cursor for
            // both kinds.
            const Qt::Edges edges = edgesAt(QCursor::pos());
            const bool h = edges & (Qt::LeftEdge | Qt::RightEdge);
            const bool v = edges & (Qt::TopEdge | Qt::BottomEdge);
            // Top left and bottom right share the "\\" cursor; the other two corners get the "/"
            // one.
            const bool diag
                = (edges == (Qt::LeftEdge | Qt::TopEdge)) || (edges == (Qt::RightEdge | Qt::BottomEdge));
            if (!edges) {
                // Unsets the cursor only if this filter had set it, so a cursor the window got
                // elsewhere is left alone.
                if (m_shaped) {
                    m_window->unsetCursor();
                    m_shaped = false;
                }
            } else {
                m_window->setCursor(h && v ? (diag ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                                           : (h ? Qt::SizeHorCursor : Qt::SizeVerCursor));
                m_shaped = true;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_shaped = false;
};

}  // namespace

// Does nothing for a null window or one already marked by the property. Without the mark, a second
// call would add a second filter, and both would react to the same press.
void installWindowEdgeResize(QWidget* window)
{
    if (!window || window->property("dorvilexEdgeResize").toBool())
        return;
    window->setProperty("dorvilexEdgeResize", true);
    auto* filter = new EdgeResize(window);
    qApp->installEventFilter(filter);
}

}  // namespace dorvilex::shell
