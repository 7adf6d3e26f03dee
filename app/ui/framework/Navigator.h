#pragma once

#include "app/core/base/UiOnly.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QStackedWidget;

namespace dorvilex::ui {

// One entry of a navigator's stack, as observers see it.
struct RouteInfo {
    QString name;  // empty for an anonymous page
    QWidget* page = nullptr;
    bool modal = false;
};

// Told about every change of the stack of the navigators it watches, after the
// change. `previous` is the route below (push/pop) or null.
class RouteObserver {
public:
    virtual ~RouteObserver() = default;
    virtual void didPush(const RouteInfo& route, const RouteInfo* previous)
    {
        (void)route;
        (void)previous;
    }
    virtual void didPop(const RouteInfo& route, const RouteInfo* previous)
    {
        (void)route;
        (void)previous;
    }
    virtual void didRemove(const RouteInfo& route) { (void)route; }
    virtual void didReplace(const RouteInfo& newRoute, const RouteInfo& oldRoute)
    {
        (void)newRoute;
        (void)oldRoute;
    }
};

// How a modal route stands over the routes below it.
struct ModalOptions {
    double widthFraction = 0;  // of the navigator's width; 0 uses the page's size hint
    bool fullHeight = false;  // as high as the navigator
    bool barrierDismissible = false;  // a click on the barrier pops the route
    QString barrierLabel;
};

// A small page stack of our own on Qt Widgets.
//
// - Page routes fill the navigator; only the top page route is visible.
// - Modal routes stand centred over a dimming barrier above the routes below
//   them (dialogs that belong to the flow of pages, such as the legal pages).
// - Routes own their pages: a page removed from the stack is deleted later.
// - The first route is never popped; pop() on it does nothing and says so.
// - A back request (Escape, or maybePop()) asks the top route's PopScopes
//   first; a refusing scope keeps the route. pop() itself always pops.
// - Navigators nest: Navigator::of() finds the nearest one above a widget,
//   Navigator::rootOf() the outermost.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*()>;
    using RoutePredicate = std::function<bool(const RouteInfo&)>;

    explicit Navigator(QString debugLabel, QWidget* parent = nullptr);
    ~Navigator() override;

    const QString& debugLabel() const { return m_debugLabel; }

    // Named routes; pushNamed() of a name without a builder does nothing and answers false.
    void registerRoute(const QString& name, PageBuilder builder);
    bool hasRoute(const QString& name) const { return m_builders.count(name) > 0; }

    void push(QWidget* page, const QString& name = {});
    bool pushNamed(const QString& name);
    void pushModal(QWidget* page, const QString& name, const ModalOptions& options);
    // Pops the top route; false when only the first route is left.
    bool pop();
    // A back request: false when a PopScope of the top route refuses or there is nothing to pop.
    bool maybePop();
    // Replaces the top route (or sets the first one on an empty stack).
    void replace(QWidget* page, const QString& name = {});
    // Pops until `keep` holds for the top route (the first route always stays).
    void popUntil(const RoutePredicate& keep);
    void popToFirst();
    // Pushes page, then removes every route below it down to the first one for which `keep` holds.
    void pushAndRemoveUntil(QWidget* page, const QString& name, const RoutePredicate& keep);

    bool canPop() const { return m_routes.size() > 1; }
    int depth() const { return static_cast<int>(m_routes.size()); }
    QWidget* topPage() const;
    QString topName() const;
    QStringList routeNames() const;
    // The route whose page is `page` or holds it; -1 when none.
    int indexOfRouteHolding(const QWidget* widget) const;
    bool isFirstRoute(const QWidget* widget) const { return indexOfRouteHolding(widget) == 0; }

    void addObserver(RouteObserver* observer);
    void removeObserver(RouteObserver* observer);

    static Navigator* of(const QWidget* widget);
    static Navigator* rootOf(const QWidget* widget);

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Route {
        QString name;
        QPointer<QWidget> page;
        bool modal = false;
        ModalOptions options;
        QPointer<QWidget> barrier;  // modal routes only
    };
    static RouteInfo infoOf(const Route& route);
    void insertRoute(Route route);
    Route takeTop();
    void discard(Route& route);
    void relayout();
    void layoutModal(const Route& route);

    QString m_debugLabel;
    QStackedWidget* m_stack;
    std::vector<Route> m_routes;
    std::map<QString, PageBuilder> m_builders;
    std::vector<RouteObserver*> m_observers;
};

// Refuses back requests for the route that holds it, e.g. a dialog that only
// its own buttons may close. Create it as a child of any widget of the page.
class PopScope : public QObject {
    Q_OBJECT
public:
    explicit PopScope(QWidget* within, bool canPop = false);
    bool canPop() const { return m_canPop; }
    void setCanPop(bool canPop) { m_canPop = canPop; }
    // Runs when a back request reached the route, refused or not.
    std::function<void(bool popped)> onPopInvoked;

private:
    bool m_canPop;
};

// The route observer screens subscribe to, to learn when their route is
// covered by another route or uncovered again.
class RouteAwareObserver : public RouteObserver {
public:
    struct Callbacks {
        std::function<void()> didPushNext;  // another route came on top
        std::function<void()> didPopNext;  // the route above went away
    };
    // The subscription ends by itself when the page is destroyed.
    void subscribe(QWidget* page, Callbacks callbacks);
    void unsubscribe(QWidget* page);

    void didPush(const RouteInfo& route, const RouteInfo* previous) override;
    void didPop(const RouteInfo& route, const RouteInfo* previous) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        Callbacks callbacks;
    };
    Entry* find(const QWidget* page);
    std::vector<Entry> m_entries;
};

}  // namespace dorvilex::ui
