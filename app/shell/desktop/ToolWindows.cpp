/*
 * Opens, places, resizes and closes the floating tool windows, and shows the notice that stands in
 * when one cannot open. ToolWindows keeps one model per kind, created on first use and kept after
 * closing, so position and size outlive the frame, which is built anew at every opening. Content
 * comes from an open simulator that offers it, else from a registered builder, else from a
 * placeholder. A frame never decides its own limits: it passes what the pointer asks for through
 * the clamp functions, stores the result in the model and lays itself out from there. Simulators
 * report opening and closing through a callback, and closing one empties the windows it filled.
 */
#include "app/shell/desktop/ToolWindows.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace dorvilex::shell {
namespace {

QString text(const QString& key) { return core::tr(key); }

// The value is used directly as an index into m_windows, m_contents and m_contentSource, and
// simulatorClosed walks the same indices from 0 to kToolWindowKinds - 1. The kinds must therefore
// stay numbered from zero without gaps.
int indexOf(ui::ToolWindowKind kind) { return static_cast<int>(kind); }

// The widget the frames float in: the root view under its overlay, so toasts
// stay above them; the window itself outside the application's tree (tests).
QWidget* hostOf(QWidget* context)
{
    // A null context gives a null host, and openToolWindow then does nothing.
    if (!context)
        return nullptr;
    // Taking the overlay's parent makes frame and overlay siblings, which is what lets
    // openToolWindow order them with raise().
    if (ui::RootOverlay* overlay = ui::RootOverlay::of(context))
        return overlay->parentWidget();
    return context->window();
}

// A content of a tool whose section does not exist yet: its name and a note.
QWidget* pendingContent(const QString& title)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("toolWindowPending"));
    auto* column = new QVBoxLayout(page);
    // The spare height is split 1 to 2 between here and the stretch at the end, so the text sits
    // above the middle of the window.
    column->addStretch(1);
    auto* name = new QLabel(title, page);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(name);
    auto* note = new QLabel(text(QStringLiteral("ui.tw_pending")), page);
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(2);
    return page;
}

// A content laid out at the window's design width and the height that keeps
// the window's proportions, then scaled uniformly to fill the window: a half
// size window shows all of it, smaller, instead of cutting it off.
class ScaledContentView final : public QGraphicsView {
public:
    // The content must have no parent, since a scene only embeds top-level widgets; the proxy then
    // owns it and it goes with the view. The design width is held at 1 or more because fit()
    // divides by it.
    ScaledContentView(QWidget* content, int designWidth, QWidget* parent)
        : QGraphicsView(parent), m_designWidth(std::max(1, designWidth))
    {
        setObjectName(QStringLiteral("toolWindowScaledView"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // Whole repaints: the contents' shadow effects leave cut cards behind on partial ones.
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
        auto* scene = new QGraphicsScene(this);
        // The scene hands the proxy, and so the content, the palette and font of the window it floats in.
        scene->setPalette(parent ? parent->palette() : palette());
        scene->setFont(parent ? parent->font() : font());
        setScene(scene);
        m_proxy = scene->addWidget(content);
        // A drop shadow under a scaled proxy is drawn cut to its unscaled bounds and
        // cuts the card it decorates: scaled contents go without them.
        qApp->installEventFilter(this);
        fit();
    }
    ~ScaledContentView() override
    {
        // The view may be destroyed when the application object has already gone.
        if (qApp)
            qApp->removeEventFilter(this);
    }
    double contentScale() const { return m_scale; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish reaches a widget before it is first shown, so an effect set while the widget was
        // being built is there to be found. Only drop shadows on widgets inside this view's own
        // content are removed; setting a null effect deletes the old one. The event itself goes on
        // to its widget.
        if (event->type() == QEvent::Polish)
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && m_proxy && m_proxy->widget() && m_proxy->widget()->isAncestorOf(widget)
                && qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect()))
                widget->setGraphicsEffect(nullptr);
        return QGraphicsView::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QGraphicsView::resizeEvent(event);
        fit();
    }

private:
    // Width alone sets the scale, and the layout height follows from it. With a design width of
    // 430, a viewport of 215 x 330 gives scale 0.5 and a layout of 430 x 660; at 344 x 264 the
    // scale is 0.8 and the layout 430 x 330. A change of proportions thus lays the content out
    // again instead of stretching it.
    void fit()
    {
        const QSize area = viewport()->size();
        // An empty viewport would give a scale of zero and a division by it below; the previous
        // scale and layout stay until there is an area.
        if (area.width() <= 0 || area.height() <= 0)
            return;
        m_scale = double(area.width()) / m_designWidth;
        const QSizeF laid(m_designWidth, area.height() / m_scale);
        m_proxy->resize(laid);
        scene()->setSceneRect(QRectF(QPointF(0, 0), laid));
        setTransform(QTransform::fromScale(m_scale, m_scale));
    }

    QGraphicsProxyWidget* m_proxy = nullptr;
    int m_designWidth;
    double m_scale = 1.0;
};

// The style sheets above `widget`, outermost first: a content shown through a
// proxy is a top-level of its own and would not see them.
QString styleSheetsAbove(const QWidget* widget)
{
    // The sheet of the widget itself is included. Order matters because, between rules of equal
    // weight, the later one wins: with sheet A on the window and B on the host the result is A,
    // then B, and B prevails as it would in the normal widget tree.
    QStringList sheets;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty())
            sheets.prepend(w->styleSheet());
    return sheets.join(QLatin1Char('\n'));
}

// The resize grip: three short diagonals in the corner, drawn by the grip
// itself above the content (drawn by the frame, the content covered them).
class ResizeGrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // In a 16 x 16 grip the right and bottom edges are at 15, so the lines run from (13,15) to
        // (15,13), from (9,15) to (15,9) and from (5,15) to (15,5). The colour is looked up at
        // each paint rather than stored.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::themeColors(ui::isDarkView(this)).onSurface, 1.2));
        const QRect g = rect();
        for (int i = 0; i < 3; ++i)
            p.drawLine(g.right() - 2 - i * 4, g.bottom(), g.right(), g.bottom() - 2 - i * 4);
    }
};

}  // namespace

ToolWindow ToolWindow::defaults(ui::ToolWindowKind kind)
{
    // The starting model of a kind. The design size is what scaled contents are laid out for,
    // while the scale only sets the initial window size; later resizing changes size and leaves
    // both of these alone.
    ToolWindow w{kind, {}, {}, 1.0, false, {}, {}, false, {}};
    switch (kind) {
    case ui::ToolWindowKind::gmCodes:
        w.titleKey = QStringLiteral("ui.tw_gmCodeTitle");
        w.position = {250, 120};
        w.designSize = {430, 660};
        w.scale = 0.5;
        break;
    case ui::ToolWindowKind::calculator:
        w.titleKey = QStringLiteral("ui.tw_calculatorTitle");
        w.position = {230, 110};
        w.designSize = {340, 600};
        w.fixedAspect = true;
        break;
    case ui::ToolWindowKind::cuttingCalculator:
        w.titleKey = QStringLiteral("ui.tw_cuttingTitle");
        w.position = {180, 90};
        w.designSize = {430, 660};
        w.scale = 0.5;
        break;
    case ui::ToolWindowKind::isoMetric:
        w.titleKey = QStringLiteral("ui.tw_isoMetricTitle");
        w.position = {110, 60};
        w.designSize = {430, 660};
        // The hub's cards and tables stay legible: at half size they were too small to read.
        w.scale = 0.8;
        break;
    case ui::ToolWindowKind::panelManual:
        w.titleKey = QStringLiteral("ui.mt_panelManualUpper");
        w.position = {140, 90};
        w.designSize = {960, 580};
        break;
    case ui::ToolWindowKind::operatorPanel:
        w.titleKey = QStringLiteral("ui.mt_operatorPanelUpper");
        w.position = {90, 60};
        w.designSize = {900, 560};
        break;
    case ui::ToolWindowKind::machineInfo:
        // The title is the machine's, given when it registers.
        w.position = {300, 140};
        w.designSize = {430, 660};
        w.scale = 0.5;
        break;
    }
    // A design of 430 x 660 opens at 215 x 330 with scale 0.5 and at 344 x 528 with scale 0.8.
    w.size = QSize(qRound(w.designSize.width() * w.scale), qRound(w.designSize.height() * w.scale));
    return w;
}

QPoint clampToolWindowPosition(QPoint wanted, QSize hostSize)
{
    // Leaves at least 120 pixels of the host to the right of the corner and 60 below it, so the
    // title bar can still be reached. In a host of 1000 x 700 the corner may go as far as (880,
    // 640). A host smaller than those margins gives 0, which also keeps the upper bound from
    // falling below the lower one, a case std::clamp does not allow.
    const int maxX = std::max(0, hostSize.width() - 120);
    const int maxY = std::max(0, hostSize.height() - 60);
    return {std::clamp(wanted.x(), 0, maxX), std::clamp(wanted.y(), 0, maxY)};
}

QSize clampToolWindowSize(const ToolWindow& window, QSize wanted, QPoint position, QSize hostSize)
{
    // The room runs from the window's corner to the host's edge, less a margin. It is never taken
    // as less than the 260 x 180 minimum, so in a cramped host the minimum wins and the window may
    // reach past the edge.
    const double maxW = std::max(260, hostSize.width() - position.x() - 8);
    const double maxH = std::max(180, hostSize.height() - position.y() - 44);
    if (!window.fixedAspect || window.designSize.width() <= 0)
        return {std::clamp(wanted.width(), 260, int(maxW)), std::clamp(wanted.height(), 180, int(maxH))};
    // Proportions kept: the axis the pointer moved more along leads, and the
    // window stays inside the room below and to the right of its corner.
    const double aspect = double(window.designSize.height()) / window.designSize.width();
    // Both limits are turned into widths, so one clamp covers the two axes. For a 340 x 600 design
    // at (230, 110) in a 1000 x 800 host, the room is 762 x 646, the least width 260 and the
    // greatest about 366, since the height runs out first.
    const double minW = std::max(260.0, 180.0 / aspect);
    const double maxWl = std::min(maxW, maxH / aspect);
    double width = minW;
    // When the least width does not fit the room, the window takes the least width anyway.
    // Otherwise, with that 340 x 600 window, asking for 350 x 600 lets the width lead and gives
    // 350 x 618, while asking for 345 x 700 lets the height lead and is cut to 366 x 646.
    if (minW < maxWl) {
        const int dx = wanted.width() - window.size.width();
        const int dy = wanted.height() - window.size.height();
        const double candidate
            = std::abs(dy) > std::abs(dx) ? wanted.height() / aspect : double(wanted.width());
        width = std::clamp(candidate, minW, maxWl);
    }
    return {qRound(width), qRound(width * aspect)};
}

ToolWindows::~ToolWindows()
{
    // Frames point at their model; they go first while widgets can still go.
    if (!QCoreApplication::instance())
        return;
    // Deleted at once and not with deleteLater(), because each frame holds references to this
    // object and to its model in m_windows, which is destroyed right after this body.
    for (auto& w : m_windows)
        if (w && w->entry)
            delete w->entry.data();
    // Frames already closed may still be waiting for the event loop to delete them. Those it has
    // deleted read as null here, and deleting null does nothing.
    for (const QPointer<QWidget>& frame : m_closing)
        delete frame.data();
}

void ToolWindows::setContent(ui::ToolWindowKind kind, ContentBuilder builder)
{
    // Replaces any earlier builder of that kind. It is called at the next build, so a window that
    // is already open keeps its content.
    m_contents[indexOf(kind)] = std::move(builder);
}

ToolWindow& ToolWindows::window(ui::ToolWindowKind kind)
{
    // The slot is filled on first use and afterwards returned as it is, with the position and size
    // the user left. Frames hold a reference to this model, so a slot must not be reset while its
    // frame exists.
    auto& slot = m_windows[indexOf(kind)];
    if (!slot) {
        slot = ToolWindow::defaults(kind);
        if (kind == ui::ToolWindowKind::machineInfo && m_info)
            slot->titleKey = m_info->titleKey;
    }
    return *slot;
}

bool ToolWindows::isOpen(ui::ToolWindowKind kind) const
{
    const auto& slot = m_windows[indexOf(kind)];
    return slot && slot->isOpen();
}

void ToolWindows::addSimulator(ui::SimulatorRoute& route, std::optional<ui::MachineInfoWindow> info)
{
    // The route is kept by address and its callback holds this object, so both have to stay alive
    // for as long as the route can open or close. The order of these calls also sets which
    // simulator answers first.
    m_routes.push_back(&route);
    // The first machine information given is kept and later ones are ignored. If the model was
    // created before it arrived, its title is filled in here; otherwise window() does that on
    // creation.
    if (info && !m_info) {
        m_info = std::move(info);
        if (auto& slot = m_windows[indexOf(ui::ToolWindowKind::machineInfo)])
            slot->titleKey = m_info->titleKey;
    }
    route.setOpenChanged([this](ui::SimulatorRoute& r, bool open) {
        if (open)
            simulatorOpened(r);
        else
            simulatorClosed(r);
    });
}

void ToolWindows::simulatorOpened(ui::SimulatorRoute& route)
{
    // A route that reports opening twice is listed once.
    if (std::find(m_open.begin(), m_open.end(), &route) != m_open.end())
        return;
    m_open.push_back(&route);
    // The order of addition decides, whatever the order of opening.
    const auto rank = [this](ui::SimulatorRoute* r) {
        return std::find(m_routes.begin(), m_routes.end(), r) - m_routes.begin();
    };
    // With A added before B, opening B and then A still gives the list A, B, so offerOf() and
    // openMeasure() ask A first.
    std::stable_sort(m_open.begin(), m_open.end(),
                     [rank](ui::SimulatorRoute* a, ui::SimulatorRoute* b) { return rank(a) < rank(b); });
}

void ToolWindows::simulatorClosed(ui::SimulatorRoute& route)
{
    const auto it = std::find(m_open.begin(), m_open.end(), &route);
    if (it == m_open.end())
        return;
    m_open.erase(it);
    // This window closes with any simulator, even while another is still open. Its entry is
    // cleared by this call, so the loop below finds no frame of it to refill.
    closeToolWindow(ui::ToolWindowKind::gmCodes);
    // The other windows it filled stay, with nothing left to show.
    for (int i = 0; i < ui::kToolWindowKinds; ++i) {
        if (m_contentSource[static_cast<std::size_t>(i)] != &route)
            continue;
        // The source is forgotten even when the window is closed, so no pointer to a closed route
        // stays behind. An open frame, folded or not, gets an empty page in place of the route's
        // content.
        m_contentSource[static_cast<std::size_t>(i)] = nullptr;
        if (auto& slot = m_windows[static_cast<std::size_t>(i)]; slot && slot->entry)
            if (auto* frame = qobject_cast<FloatingToolWindow*>(slot->entry.data()))
                frame->replaceContent(new QWidget);
    }
}

ui::SimulatorRoute* ToolWindows::offerOf(ui::ToolWindowKind kind) const
{
    // The first open simulator in order of addition that offers the kind wins; null when none
    // does.
    for (ui::SimulatorRoute* route : m_open)
        if (route->offersToolWindow(kind))
            return route;
    return nullptr;
}

// Builds without touching an open frame: the caller receives a widget and has to place it. The
// recorded content source is updated as in any other build.
QWidget* ToolWindows::freshContent(ui::ToolWindowKind kind) { return buildContent(kind); }

QWidget* ToolWindows::buildContent(ui::ToolWindowKind kind)
{
    // Cleared first, so that content from a builder or a placeholder is not blanked when some
    // simulator closes.
    m_contentSource[indexOf(kind)] = nullptr;
    if (ui::SimulatorRoute* route = offerOf(kind)) {
        // Recorded before the content is asked for, so even the placeholder shown when the route
        // returns null counts as the route's and is emptied when it closes.
        m_contentSource[indexOf(kind)] = route;
        if (QWidget* content = route->toolWindowContent(kind))
            return content;
        return pendingContent(text(window(kind).titleKey));
    }
    // Without a simulator offering them these two show nothing.
    if (kind == ui::ToolWindowKind::gmCodes || kind == ui::ToolWindowKind::machineInfo)
        return new QWidget;
    // A kind with no builder, or whose builder returns null, ends with the placeholder below, so
    // the result is never null.
    if (const auto& builder = m_contents[indexOf(kind)])
        if (QWidget* content = builder())
            return content;
    return pendingContent(text(window(kind).titleKey));
}

void ToolWindows::openToolWindow(ui::ToolWindowKind kind, QWidget* context)
{
    ToolWindow& model = window(kind);
    // A second call for the same kind closes the window, which makes every menu entry a toggle.
    if (model.isOpen()) {
        closeToolWindow(kind);
        return;
    }
    QWidget* host = hostOf(context);
    // Checked before the content is built, so no widget is created that nobody would own.
    if (!host)
        return;
    // The frame lays itself out in its constructor from this flag, so it must be reset before
    // that. A window closed while folded reopens unfolded, at its old position and size.
    model.minimised = false;
    auto* frame = new FloatingToolWindow(*this, model, buildContent(kind), host);
    model.entry = frame;
    frame->show();
    frame->raise();
    if (ui::RootOverlay* overlay = ui::RootOverlay::of(context))
        overlay->raise();
}

void ToolWindows::closeToolWindow(ui::ToolWindowKind kind)
{
    auto& slot = m_windows[indexOf(kind)];
    if (!slot || !slot->entry)
        return;
    QWidget* frame = slot->entry.data();
    // The entry is cleared before the frame is gone, so the model can take a new frame straight
    // away and a repeated close returns above.
    slot->entry.clear();
    frame->hide();
    // The call may come from the frame's own close button, whose click is still being handled;
    // deleting at once would destroy the button under it. Until the event loop gets to it,
    // m_closing keeps track of the frame for the destructor, and entries already deleted are
    // dropped here.
    frame->deleteLater();
    std::erase_if(m_closing, [](const QPointer<QWidget>& f) { return f.isNull(); });
    m_closing.emplace_back(frame);
}

void ToolWindows::menuAction(ui::ToolWindowKind kind, QWidget* context)
{
    // The conditions below apply only to opening. A window that is already open goes straight to
    // openToolWindow(), which closes it.
    switch (kind) {
    case ui::ToolWindowKind::gmCodes:
        // Any open simulator is enough here, whether it offers this content or not; the machine
        // information below needs one that does.
        if (!isOpen(kind) && m_open.empty()) {
            showNoticeDialog(context, text(QStringLiteral("ui.mt_openSimFirst")),
                             text(QStringLiteral("ui.dm_gmList")));
            return;
        }
        break;
    case ui::ToolWindowKind::machineInfo:
        if (!m_info)
            return;
        if (!isOpen(kind) && !offerOf(kind)) {
            showNoticeDialog(context, text(m_info->closedNoticeKey), text(m_info->menuKey));
            return;
        }
        break;
    case ui::ToolWindowKind::panelManual:
    case ui::ToolWindowKind::operatorPanel:
        if (!isOpen(kind) && m_gate) {
            // The gate may run the callback later, when the widget the menu was opened from has
            // been deleted or hidden. The guarded pointer turns null in the first case and the
            // visibility test covers the second. With no gate set, the window opens directly.
            QPointer<QWidget> guard = context;
            m_gate(context, [this, kind, guard] {
                if (guard && guard->isVisible())
                    openToolWindow(kind, guard);
            });
            return;
        }
        break;
    case ui::ToolWindowKind::calculator:
    case ui::ToolWindowKind::cuttingCalculator:
    case ui::ToolWindowKind::isoMetric:
        break;
    }
    openToolWindow(kind, context);
}

void ToolWindows::openMeasure(QWidget* context)
{
    // The routes are asked in order of addition and the first that accepts ends the search, so a
    // single click toggles measuring in one simulator at most.
    for (ui::SimulatorRoute* route : m_open)
        if (route->toggleMeasure())
            return;
    showNoticeDialog(context, text(QStringLiteral("ui.mt_openLatheFirst")),
                     text(QStringLiteral("fresa.measure_title")));
}

// --- the frame ---------------------------------------------------------------

FloatingToolWindow::FloatingToolWindow(ToolWindows& owner, ToolWindow& model, QWidget* content, QWidget* host)
    : QWidget(host), m_owner(owner), m_model(model)
{
    setObjectName(QStringLiteral("toolWindow"));
    setAttribute(Qt::WA_StyledBackground);
    // The colours are read once, while the frame is built. The numbers in the sheet refer to the
    // position of the arguments, not to the order in which they appear in the text.
    const bool dark = ui::isDarkView(host);
    const ui::ThemeColors& colors = ui::themeColors(dark);
    setStyleSheet(QStringLiteral("#toolWindow { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "#toolWindowTitle { background: %3; border-top-left-radius: 10px;"
                                 " border-top-right-radius: 10px; }"
                                 "#toolWindow QLabel { color: %5; background: transparent; }"
                                 "#toolWindowTitle QLabel, #toolWindowTitle QToolButton { color: %4;"
                                 " background: transparent; border: none; font-weight: 700; }")
                      .arg(colors.surface.name(), colors.cardBorder.name(), colors.primaryContainer.name(),
                           colors.onPrimaryContainer.name(), colors.onSurface.name()));
    auto* column = new QVBoxLayout(this);
    // One pixel on each side is left for the border; place() adds the same two pixels to both
    // dimensions.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("toolWindowTitle"));
    m_title->setAttribute(Qt::WA_StyledBackground);
    m_title->setFixedHeight(kTitleHeight);
    m_title->setCursor(Qt::SizeAllCursor);
    // The labels do not take mouse presses, which pass on to the title bar, so a drag can start on
    // the text too. The buttons keep their own.
    m_title->installEventFilter(this);
    auto* row = new QHBoxLayout(m_title);
    row->setContentsMargins(10, 0, 4, 0);
    auto* handle = new QLabel(QStringLiteral("⠿"), m_title);
    row->addWidget(handle);
    auto* title = new QLabel(core::tr(model.titleKey), m_title);
    title->setObjectName(QStringLiteral("toolWindowTitleText"));
    title->setTextFormat(Qt::PlainText);
    row->addWidget(title, 1);
    auto* minimise = new QToolButton(m_title);
    minimise->setObjectName(QStringLiteral("toolWindowMinimise"));
    minimise->setText(QStringLiteral("—"));
    minimise->setCursor(Qt::PointingHandCursor);
    connect(minimise, &QToolButton::clicked, this, &FloatingToolWindow::toggleMinimised);
    row->addWidget(minimise);
    auto* close = new QToolButton(m_title);
    close->setObjectName(QStringLiteral("toolWindowClose"));
    close->setText(QStringLiteral("✕"));
    close->setCursor(Qt::PointingHandCursor);
    const ui::ToolWindowKind kind = model.kind;
    connect(close, &QToolButton::clicked, this, [this, kind] { m_owner.closeToolWindow(kind); });
    row->addWidget(close);
    column->addWidget(m_title);

    // Each content gets its own page stack, apart from the window's.
    m_body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    // A fixed-aspect window is scaled even at scale 1.0, since it has to shrink and grow as a
    // whole. The remaining ones hold their content directly and let it reflow.
    const bool scaled = model.scale != 1.0 || model.fixedAspect;
    // Left without a parent when scaled, because only a top-level widget can be embedded in the
    // scene.
    m_stack = new ui::Navigator(QStringLiteral("tool-window-navigator"), scaled ? nullptr : m_body);
    m_stack->setObjectName(QStringLiteral("toolWindowNavigator"));
    if (scaled) {
        m_stack->setPalette(host->palette());
        // The frame's own rules come after the inherited ones, so they win where the weight is
        // equal.
        m_stack->setStyleSheet(styleSheetsAbove(host)
                               + QStringLiteral("\n#toolWindowNavigator { background: %1; }"
                                                "\nQLabel { color: %2; background: transparent; }")
                                     .arg(colors.surface.name(), colors.onSurface.name()));
        m_stack->setAttribute(Qt::WA_StyledBackground);
        bodyColumn->addWidget(new ScaledContentView(m_stack, model.designSize.width(), m_body));
    } else {
        bodyColumn->addWidget(m_stack);
    }
    // Pushed once the stack stands where it is shown: the content reads its theme and providers then.
    m_stack->push(content, QStringLiteral("/"));
    column->addWidget(m_body, 1);

    m_grip = new ResizeGrip(this);
    m_grip->setObjectName(QStringLiteral("toolWindowGrip"));
    m_grip->setFixedSize(16, 16);
    m_grip->setCursor(Qt::SizeFDiagCursor);
    m_grip->installEventFilter(this);
    // Tells the frame when the host changes size, so it can be placed again within the new limits.
    host->installEventFilter(this);
    place();
}

FloatingToolWindow::~FloatingToolWindow()
{
    // The model may already belong to a newer frame, opened while this one waited to be deleted;
    // its entry must then stay.
    if (m_model.entry == this)
        m_model.entry.clear();
}

void FloatingToolWindow::toggleMinimised()
{
    m_model.minimised = !m_model.minimised;
    // Folded, the content only hides: unfolded, it shows what it showed (a
    // calculation under way, a list where it was scrolled to).
    place();
}

void FloatingToolWindow::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    // The clamped corner is used but not stored, so a window pushed inwards by a smaller host goes
    // back to its place when the host grows.
    const QPoint at = clampToolWindowPosition(m_model.position, host->size());
    m_body->setVisible(!m_model.minimised);
    m_grip->setVisible(!m_model.minimised);
    if (m_model.minimised)
        setGeometry(QRect(at, QSize(kMinimisedWidth, kTitleHeight + 2)));
    else
        setGeometry(QRect(at, shownContentSize(host->size()) + QSize(2, kTitleHeight + 2)));
    if (!m_model.minimised) {
        // The grip is positioned from the frame's new width and height, so this has to follow
        // setGeometry().
        m_grip->move(width() - m_grip->width() - 2, height() - m_grip->height() - 2);
        m_grip->raise();
    }
}

QSize FloatingToolWindow::shownContentSize(QSize hostSize) const
{
    // A window taller or wider than the room below and beside its corner is
    // shown smaller, down to the smallest size a drag allows, its proportions
    // kept where it has them, so its last row stays inside the window; the
    // size the user chose comes back when the room does.
    const QPoint at = clampToolWindowPosition(m_model.position, hostSize);
    const double roomH = std::max(180, hostSize.height() - at.y() - 44);
    const double roomW = std::max(260, hostSize.width() - at.x() - 8);
    const QSize wanted = m_model.size;
    // Each axis is cut on its own: 960 x 580 at (140, 90) in a 1000 x 600 host has room for 852 x
    // 466 and is shown at that size.
    if (!m_model.fixedAspect || wanted.width() <= 0)
        return {std::min(wanted.width(), int(roomW)), std::min(wanted.height(), int(roomH))};
    // A 340 x 600 window at (230, 110) in a 1000 x 700 host has 546 pixels of height, which allows
    // a width of 309.4, so it is shown at 309 x 545. Cutting to whole pixels keeps the height
    // within the room. A window already narrower than the usual minimum is not enlarged.
    const double aspect = double(wanted.height()) / wanted.width();
    const double smallest = std::min(double(wanted.width()), std::max(260.0, 180.0 / aspect));
    const double width = std::max(smallest, std::min({double(wanted.width()), roomW, roomH / aspect}));
    const int shownWidth = int(width);
    return {shownWidth, int(shownWidth * aspect)};
}

void FloatingToolWindow::moveBy(QPoint delta)
{
    // The clamped position is stored, so pointer travel beyond the limit is not accumulated.
    if (QWidget* host = parentWidget())
        m_model.position = clampToolWindowPosition(m_model.position + delta, host->size());
    place();
}

void FloatingToolWindow::resizeTo(QSize wanted)
{
    // The room is measured from the corner as shown, which may differ from the stored position in
    // a small host.
    if (QWidget* host = parentWidget())
        m_model.size = clampToolWindowSize(m_model, wanted, pos(), host->size());
    place();
}

QWidget* FloatingToolWindow::content() const { return m_stack->depth() > 0 ? m_stack->topPage() : nullptr; }

void FloatingToolWindow::replaceContent(QWidget* content)
{
    // Pages opened on top of the first are dropped before it is replaced, so the new content ends
    // up as the only page.
    m_stack->popToFirst();
    m_stack->replace(content, QStringLiteral("/"));
}

bool FloatingToolWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only observed: returning false lets the host handle its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    if (watched != m_title && watched != m_grip)
        return QWidget::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            break;
        raise();
        m_dragFrom = mouse->globalPosition().toPoint();
        // A drag starts from the size shown, which a short host may have made smaller.
        if (watched == m_grip && parentWidget())
            m_model.size = shownContentSize(parentWidget()->size());
        m_resizeFrom = m_model.size;
        m_dragging = watched == m_title;
        m_resizing = watched == m_grip;
        return true;
    case QEvent::MouseMove: {
        const QPoint now = mouse->globalPosition().toPoint();
        if (m_dragging) {
            moveBy(now - m_dragFrom);
            // Moving works in steps, each from the last pointer position, while resizing measures
            // from the press. With a press at x = 500 and moves to 510 and 515, the window moves
            // by 10 and then 5, but its wanted width is the starting width plus 10 and then plus
            // 15.
            m_dragFrom = now;
            return true;
        }
        if (m_resizing) {
            const QPoint d = now - m_dragFrom;
            resizeTo(QSize(m_resizeFrom.width() + d.x(), m_resizeFrom.height() + d.y()));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Letting go of any button ends the drag or the resize.
        m_dragging = m_resizing = false;
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- the notice --------------------------------------------------------------

ui::Navigator* pageNavigatorFor(QWidget* view)
{
    if (!view)
        return nullptr;
    // Goes from the nearest navigator to the most general one.
    if (ui::Navigator* nav = ui::Navigator::of(view))
        return nav;
    if (ui::Navigator* nav = ui::Navigator::rootOf(view))
        return nav;
    QWidget* top = view->window();
    if (!top)
        return nullptr;
    // The application's navigator is looked for by name before any other, because open tool
    // windows contain navigators too and a plain search could return one of those.
    if (auto* root = top->findChild<ui::Navigator*>(QStringLiteral("app-root-navigator")))
        return root;
    return top->findChild<ui::Navigator*>();
}

void showNoticeDialog(QWidget* context, const QString& message, const QString& title)
{
    ui::Navigator* nav = pageNavigatorFor(context);
    // Without a navigator there is nowhere to show the notice, and the call ends before a dialog
    // is created.
    if (!nav)
        return;
    const bool dark = ui::isDarkView(context);
    auto* dialog = new QFrame;
    dialog->setObjectName(QStringLiteral("noticeDialog"));
    dialog->setMinimumWidth(380);
    dialog->setMaximumWidth(520);
    dialog->setStyleSheet(
        QStringLiteral("#noticeDialog { background: %1; border: 1px solid #FF9800; border-radius: 16px; }"
                       "#noticeDialog QLabel { background: transparent; }"
                       "#noticeTitle { color: %2; font-size: 17px; font-weight: 700; }"
                       "#noticeMessage { color: %3; font-size: 14px; }"
                       "#noticeMark { color: #FF9800; background: rgba(255,152,0,26); border-radius: 8px;"
                       " padding: 8px; font-size: 20px; }")
            .arg(dark ? QStringLiteral("#1E1E1E") : QStringLiteral("#FFFFFF"),
                 dark ? QStringLiteral("#FFFFFF") : QStringLiteral("rgba(0,0,0,222)"),
                 dark ? QStringLiteral("rgba(255,255,255,179)") : QStringLiteral("rgba(0,0,0,222)")));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* mark = new QLabel(QStringLiteral("ⓘ"), dialog);
    mark->setObjectName(QStringLiteral("noticeMark"));
    head->addWidget(mark);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("noticeTitle"));
    // Plain text keeps characters such as < in a title or message from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    head->addWidget(heading, 1);
    column->addLayout(head);
    auto* body = new QLabel(message, dialog);
    body->setObjectName(QStringLiteral("noticeMessage"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(core::tr(QStringLiteral("codes.hoCapito")), dialog);
    ok->setObjectName(QStringLiteral("noticeOk"));
    ok->setProperty("raised", true);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] {
        // Pops only while the dialog is the top page, so a second click as it goes away cannot
        // remove the page beneath it.
        if (ui::Navigator* n = ui::Navigator::of(dialog); n && n->topPage() == dialog)
            n->pop();
    });
    buttons->addWidget(ok);
    column->addLayout(buttons);
    nav->pushModal(dialog, QStringLiteral("noticeDialog"), ui::ModalOptions{0, false, true, title});
}

}  // namespace dorvilex::shell
