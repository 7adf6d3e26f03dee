/*
 * Keeps a stack of routes in one widget and shows the right ones. Page routes live in a
 * QStackedWidget; a modal route gets its own barrier widget laid over that stack, with the page as
 * its child. Each change edits m_routes, calls relayout() to match the widgets to it, tells the
 * observers and then emits routesChanged(). Removed pages are deleted only after observers have
 * heard of them. RouteAwareObserver builds on those notices to tell a page when it is covered or
 * uncovered.
 */
#include "app/ui/framework/Navigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>

#include <algorithm>

namespace dorvilex::ui {

namespace {

// Dims the routes below a modal route; the modal page is its child.
class ModalBarrier : public QWidget {
public:
    ModalBarrier(QWidget* parent, std::function<void()> onTap) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 138));  // black at 54 %
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press keeps it from going on to the widgets behind the barrier.
        event->accept();
        // A press the modal page ignores also arrives here, so childAt() makes sure that only one
        // outside the page counts as a tap.
        if (m_onTap && !childAt(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

Navigator::Navigator(QString debugLabel, QWidget* parent)
    : QWidget(parent), m_debugLabel(std::move(debugLabel)), m_stack(new QStackedWidget(this))
{
    setObjectName(m_debugLabel);
    // Lets the navigator itself take the keyboard focus, so that Escape and Back reach
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

Navigator::~Navigator() = default;

void Navigator::registerRoute(const QString& name, PageBuilder builder)
{
    // Registering a name again replaces its earlier builder.
    m_builders[name] = std::move(builder);
}

RouteInfo Navigator::infoOf(const Route& route)
{
    return RouteInfo{route.name, route.page.data(), route.modal};
}

void Navigator::insertRoute(Route route)
{
    if (route.modal) {
        route.barrier
            = new ModalBarrier(this, [this, page = route.page, dismiss = route.options.barrierDismissible] {
                  // pop() removes whatever is on top, so the tap is ignored unless this barrier's
                  // page is the top one.
                  if (dismiss && topPage() == page)
                      pop();
              });
        if (!route.options.barrierLabel.isEmpty())
            route.barrier->setAccessibleName(route.options.barrierLabel);
        // Makes the barrier the owner: deleting it deletes the page too. Changing the parent hides
        // the page, and layoutModal() shows it again.
        route.page->setParent(route.barrier);
    } else {
        m_stack->addWidget(route.page);
    }
    m_routes.push_back(std::move(route));
    relayout();
}

void Navigator::push(QWidget* page, const QString& name)
{
    if (!page)
        return;
    // Copied before the insertion, which may move the elements of m_routes and leave a reference
    // dangling.
    const RouteInfo previous = m_routes.empty() ? RouteInfo{} : infoOf(m_routes.back());
    const bool hadPrevious = !m_routes.empty();
    insertRoute(Route{name, page, false, {}, {}});
    const RouteInfo now = infoOf(m_routes.back());
    // Iterates over a copy of the list, so an observer can add or remove observers during the
    // call.
    for (auto* o : std::vector<RouteObserver*>(m_observers))
        o->didPush(now, hadPrevious ? &previous : nullptr);
    emit routesChanged();
}

bool Navigator::pushNamed(const QString& name)
{
    auto it = m_builders.find(name);
    if (it == m_builders.end())
        return false;
    push(it->second(), name);
    return true;
}

void Navigator::pushModal(QWidget* page, const QString& name, const ModalOptions& options)
{
    if (!page)
        return;
    const bool hadPrevious = !m_routes.empty();
    const RouteInfo previous = hadPrevious ? infoOf(m_routes.back()) : RouteInfo{};
    insertRoute(Route{name, page, true, options, {}});
    // Comes after insertRoute(), which has shown the page. Keys the page ignores then climb
    // through its parents to the navigator, so Escape can close the modal.
    page->setFocus();
    const RouteInfo now = infoOf(m_routes.back());
    for (auto* o : std::vector<RouteObserver*>(m_observers))
        o->didPush(now, hadPrevious ? &previous : nullptr);
    emit routesChanged();
}

Navigator::Route Navigator::takeTop()
{
    Route top = std::move(m_routes.back());
    m_routes.pop_back();
    return top;
}

// Hides the route's outermost widget at once but deletes it later, so code still running in one of
// its handlers, such as a button that popped its own page, can finish.
void Navigator::discard(Route& route)
{
    QWidget* owner = route.modal ? route.barrier.data() : route.page.data();
    if (!route.modal && route.page)
        m_stack->removeWidget(route.page);
    if (owner) {
        owner->hide();
        owner->deleteLater();
    }
}

bool Navigator::pop()
{
    if (!canPop())
        return false;
    Route top = takeTop();
    const RouteInfo popped = infoOf(top);
    // Needs a route left after takeTop(), which is why canPop() is asked first.
    const RouteInfo below = infoOf(m_routes.back());
    relayout();
    for (auto* o : std::vector<RouteObserver*>(m_observers))
        o->didPop(popped, &below);
    // Must follow the notices, because `popped` carries a plain pointer to the page.
    discard(top);
    emit routesChanged();
    return true;
}

bool Navigator::maybePop()
{
    if (m_routes.empty())
        return false;
    QWidget* page = m_routes.back().page;
    bool allowed = true;
    QList<PopScope*> scopes;
    if (page)
        for (auto* s : page->findChildren<PopScope*>()) {
            // A scope on a page of a navigator nested in this route answers to that navigator only.
            auto* within = qobject_cast<QWidget*>(s->parent());
            // of() finds the nearest navigator above the widget, so scopes inside a nested
            // navigator are left out.
            if (within == page || (within && Navigator::of(within) == this))
                scopes << s;
        }
    for (auto* s : scopes)
        allowed = allowed && s->canPop();
    const bool popped = allowed && pop();
    // Every collected scope hears the outcome, also when the pop was refused. They are still alive
    // after a successful one because discard() deletes later.
    for (auto* s : scopes)
        if (s->onPopInvoked)
            s->onPopInvoked(popped);
    return popped;
}

void Navigator::replace(QWidget* page, const QString& name)
{
    if (!page)
        return;
    if (m_routes.empty()) {
        push(page, name);
        return;
    }
    // The old route leaves the list before the new one enters, so observers get one didReplace()
    // instead of a pop and a push.
    Route old = takeTop();
    const RouteInfo oldInfo = infoOf(old);
    insertRoute(Route{name, page, false, {}, {}});
    const RouteInfo now = infoOf(m_routes.back());
    for (auto* o : std::vector<RouteObserver*>(m_observers))
        o->didReplace(now, oldInfo);
    discard(old);
    emit routesChanged();
}

void Navigator::popUntil(const RoutePredicate& keep)
{
    // The last route stays even if `keep` rejects it, because canPop() ends the loop.
    while (canPop() && !keep(infoOf(m_routes.back())))
        pop();
}

void Navigator::popToFirst()
{
    while (canPop())
        pop();
}

void Navigator::pushAndRemoveUntil(QWidget* page, const QString& name, const RoutePredicate& keep)
{
    if (!page)
        return;
    // Pushing first keeps the new page on top throughout. With A, B, C below and `keep` accepting
    // A, C goes first and then B, leaving A and the new page.
    push(page, name);
    // Remove the routes below the new one, top down, until one is kept.
    while (m_routes.size() >= 2) {
        Route& below = m_routes[m_routes.size() - 2];
        if (keep(infoOf(below)))
            break;
        // Moved out before the erase, so the page is still there for the observers and discard().
        Route removed = std::move(below);
        m_routes.erase(m_routes.end() - 2);
        const RouteInfo info = infoOf(removed);
        for (auto* o : std::vector<RouteObserver*>(m_observers))
            o->didRemove(info);
        discard(removed);
    }
    relayout();
    emit routesChanged();
}

QWidget* Navigator::topPage() const { return m_routes.empty() ? nullptr : m_routes.back().page.data(); }

QString Navigator::topName() const { return m_routes.empty() ? QString() : m_routes.back().name; }

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const auto& r : m_routes)
        names << r.name;
    return names;
}

// Climbs from the widget to the first ancestor that is a route's page. Gives -1 for a widget
// outside the routes, and for a barrier itself, since only pages are compared.
int Navigator::indexOfRouteHolding(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        for (std::size_t i = 0; i < m_routes.size(); ++i)
            if (m_routes[i].page == w)
                return static_cast<int>(i);
        if (w == this)
            break;
    }
    return -1;
}

void Navigator::addObserver(RouteObserver* observer)
{
    // Adding an observer twice has no effect, so it is told of each change once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Navigator::removeObserver(RouteObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search starts at the parent, so passing a navigator gives the one around it, not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(w))
            return nav;
    return nullptr;
}

Navigator* Navigator::rootOf(const QWidget* widget)
{
    Navigator* root = nullptr;
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(w))
            root = nav;
    return root;
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Navigator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        maybePop();
        // Accepted even when nothing was popped, so a refused Escape does not travel on to an
        // outer navigator.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Navigator::relayout()
{
    m_stack->setGeometry(rect());
    // The top page route shows in the stack; modal routes above it stand over it.
    int topPageIndex = -1;
    for (int i = static_cast<int>(m_routes.size()) - 1; i >= 0; --i)
        if (!m_routes[i].modal) {
            topPageIndex = i;
            break;
        }
    if (topPageIndex >= 0 && m_routes[topPageIndex].page)
        m_stack->setCurrentWidget(m_routes[topPageIndex].page);
    for (int i = 0; i < static_cast<int>(m_routes.size()); ++i) {
        const Route& r = m_routes[i];
        if (!r.modal || !r.barrier)
            continue;
        // Modals below the top page are hidden. With A, modal M and B, only B shows; once B is
        // popped, A is the top page and M stands over it again. Raising in list order puts the
        // latest modal in front.
        if (i > topPageIndex) {
            layoutModal(r);
            r.barrier->show();
            r.barrier->raise();
        } else {
            r.barrier->hide();
        }
    }
}

void Navigator::layoutModal(const Route& route)
{
    route.barrier->setGeometry(rect());
    QWidget* page = route.page;
    if (!page)
        return;
    // Without a width fraction the page gets its preferred width, in both cases limited to the
    // navigator. At 400 × 600 with a fraction of 0.9 and a height of 200, it is 360 wide and
    // placed at 20, 200.
    const QSize hint = page->sizeHint().expandedTo(page->minimumSizeHint());
    int w = route.options.widthFraction > 0 ? qRound(width() * route.options.widthFraction) : hint.width();
    w = std::min(w, width());
    int h = route.options.fullHeight
                ? height()
                : std::min(height(), page->hasHeightForWidth() ? page->heightForWidth(w) : hint.height());
    // heightForWidth() can return -1 when there is no answer, so the size hint takes over.
    if (h <= 0)
        h = std::min(height(), hint.height());
    page->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    page->show();
}

PopScope::PopScope(QWidget* within, bool canPop) : QObject(within), m_canPop(canPop) {}

void RouteAwareObserver::subscribe(QWidget* page, Callbacks callbacks)
{
    // A page has one entry, so subscribing again replaces its callbacks.
    if (auto* e = find(page)) {
        e->callbacks = std::move(callbacks);
        return;
    }
    m_entries.push_back(Entry{page, std::move(callbacks)});
}

void RouteAwareObserver::unsubscribe(QWidget* page)
{
    // Also clears out entries whose page pointer is null.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [page](const Entry& e) { return e.page == page || e.page.isNull(); }),
                    m_entries.end());
}

RouteAwareObserver::Entry* RouteAwareObserver::find(const QWidget* page)
{
    // Without this check, a null page would match an entry whose own page pointer is null.
    if (!page)
        return nullptr;
    for (auto& e : m_entries)
        if (e.page == page)
            return &e;
    return nullptr;
}

void RouteAwareObserver::didPush(const RouteInfo&, const RouteInfo* previous)
{
    if (!previous)
        return;
    // The notice goes to the page being covered, not the new one; a first route covers nothing and
    // tells no one.
    if (auto* e = find(previous->page); e && e->callbacks.didPushNext)
        e->callbacks.didPushNext();
}

void RouteAwareObserver::didPop(const RouteInfo&, const RouteInfo* previous)
{
    if (!previous)
        return;
    if (auto* e = find(previous->page); e && e->callbacks.didPopNext)
        e->callbacks.didPopNext();
}

}  // namespace dorvilex::ui
