#include "app/ui/framework/Navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

namespace {

QWidget* page(const QString& name)
{
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// Records observer calls as short lines: "push b<a", "pop b>a", "remove a", "replace c/b".
struct Recorder : RouteObserver {
    QStringList log;
    void didPush(const RouteInfo& r, const RouteInfo* p) override
    {
        log << "push " + r.name + "<" + (p ? p->name : "-");
    }
    void didPop(const RouteInfo& r, const RouteInfo* p) override
    {
        log << "pop " + r.name + ">" + (p ? p->name : "-");
    }
    void didRemove(const RouteInfo& r) override { log << "remove " + r.name; }
    void didReplace(const RouteInfo& n, const RouteInfo& o) override
    {
        log << "replace " + n.name + "/" + o.name;
    }
};

struct Fixture {
    Navigator nav{"test-nav"};
    Recorder rec;
    Fixture()
    {
        nav.resize(800, 600);
        nav.addObserver(&rec);
        nav.registerRoute("/home", [] { return page("home"); });
        nav.registerRoute("/settings", [] { return page("settings"); });
        nav.push(page("splash"), "/");
    }
};

}  // namespace

TEST(Navigator, StackOperationsKeepTheFirstRouteAndTellObservers)
{
    Fixture f;
    EXPECT_FALSE(f.nav.canPop());
    EXPECT_FALSE(f.nav.pop()) << "the first route is never popped";
    EXPECT_TRUE(f.nav.pushNamed("/home"));
    EXPECT_FALSE(f.nav.pushNamed("/nowhere"));
    EXPECT_TRUE(f.nav.pushNamed("/settings"));
    EXPECT_EQ(f.nav.routeNames(), QStringList({"/", "/home", "/settings"}));
    EXPECT_EQ(f.nav.topPage()->objectName(), "settings");
    EXPECT_TRUE(f.nav.topPage()->isVisibleTo(&f.nav));

    f.nav.replace(page("about"), "/about");
    EXPECT_EQ(f.nav.routeNames(), QStringList({"/", "/home", "/about"}));
    f.nav.popToFirst();
    EXPECT_EQ(f.nav.routeNames(), QStringList({"/"}));
    EXPECT_EQ(f.rec.log, QStringList({"push /<-", "push /home</", "push /settings</home",
                                      "replace /about//settings", "pop /about>/home", "pop /home>/"}));
}

TEST(Navigator, PushAndRemoveUntilAndPopUntil)
{
    Fixture f;
    f.nav.pushNamed("/home");
    f.nav.push(page("a"), "a");
    f.nav.push(page("b"), "b");
    f.nav.pushAndRemoveUntil(page("sim"), "sim", [](const RouteInfo& r) { return r.name == "/home"; });
    EXPECT_EQ(f.nav.routeNames(), QStringList({"/", "/home", "sim"}));
    EXPECT_TRUE(f.rec.log.contains("remove b"));
    EXPECT_TRUE(f.rec.log.contains("remove a"));

    // A predicate that never holds still keeps the first route.
    f.nav.pushAndRemoveUntil(page("only"), "only", [](const RouteInfo&) { return false; });
    EXPECT_EQ(f.nav.routeNames(), QStringList({"only"}));

    f.nav.push(page("x"), "x");
    f.nav.push(page("y"), "y");
    f.nav.popUntil([](const RouteInfo& r) { return r.name == "x"; });
    EXPECT_EQ(f.nav.routeNames(), QStringList({"only", "x"}));
}

TEST(Navigator, RemovedPagesAreDeleted)
{
    Fixture f;
    QPointer<QWidget> settings = page("settings");
    f.nav.push(settings, "/settings");
    f.nav.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settings.isNull());
}

TEST(Navigator, PopScopeRefusesBackRequestsButNotExplicitPops)
{
    Fixture f;
    auto* dialog = page("legal");
    auto* scope = new PopScope(dialog);
    int invoked = 0;
    scope->onPopInvoked = [&](bool popped) {
        EXPECT_FALSE(popped);
        ++invoked;
    };
    f.nav.pushModal(dialog, "legal", ModalOptions{});
    EXPECT_FALSE(f.nav.maybePop());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f.nav, &escape);
    EXPECT_EQ(f.nav.depth(), 2);
    EXPECT_EQ(invoked, 2);

    EXPECT_TRUE(f.nav.pop()) << "the page's own buttons still close it";
    EXPECT_EQ(f.nav.depth(), 1);

    f.nav.pushNamed("/home");
    EXPECT_TRUE(f.nav.maybePop()) << "without a scope a back request pops";
}

TEST(Navigator, ModalRouteStandsOverThePageBelow)
{
    Fixture f;
    auto* dialog = page("dialog");
    ModalOptions wide;
    wide.widthFraction = 0.455;
    wide.fullHeight = true;
    f.nav.pushModal(dialog, "legal", wide);
    EXPECT_EQ(f.nav.topPage(), dialog);
    EXPECT_TRUE(f.nav.findChild<QWidget*>("splash")->isVisibleTo(&f.nav)) << "the page below stays drawn";
    EXPECT_EQ(dialog->width(), qRound(800 * 0.455));
    EXPECT_EQ(dialog->height(), 600);
    EXPECT_EQ(dialog->x(), (800 - dialog->width()) / 2);
}

TEST(Navigator, NestedNavigatorsFindNearestAndRoot)
{
    Fixture f;
    auto* host = page("host");
    auto* inner = new Navigator("inner", host);
    auto* leaf = page("leaf");
    inner->push(leaf, "first");
    f.nav.push(host, "host");
    EXPECT_EQ(Navigator::of(leaf), inner);
    EXPECT_EQ(Navigator::rootOf(leaf), &f.nav);
    EXPECT_TRUE(inner->isFirstRoute(leaf));
    EXPECT_FALSE(f.nav.isFirstRoute(leaf));
    EXPECT_EQ(f.nav.indexOfRouteHolding(leaf), 1);
    EXPECT_EQ(Navigator::of(&f.nav), nullptr);
}

TEST(Navigator, RouteAwareSubscribersLearnWhenCoveredAndUncovered)
{
    Fixture f;
    RouteAwareObserver aware;
    f.nav.addObserver(&aware);
    f.nav.pushNamed("/home");
    QWidget* home = f.nav.topPage();
    QStringList events;
    aware.subscribe(home, {[&] { events << "covered"; }, [&] { events << "uncovered"; }});
    f.nav.pushNamed("/settings");
    f.nav.pop();
    aware.unsubscribe(home);
    f.nav.pushNamed("/settings");
    EXPECT_EQ(events, QStringList({"covered", "uncovered"}));
    f.nav.removeObserver(&aware);
}

TEST(Navigator, APopScopeOfANestedNavigatorsPageLeavesTheOuterRouteAlone)
{
    Fixture f;
    auto* host = page("host");
    auto* inner = new Navigator("inner", host);
    inner->resize(400, 300);
    inner->push(page("list"), "list");
    auto* form = page("form");
    new PopScope(form);
    inner->push(form, "form");
    f.nav.push(host, "host");

    EXPECT_FALSE(inner->maybePop()) << "the inner page still refuses for its own navigator";
    EXPECT_EQ(inner->depth(), 2);
    EXPECT_TRUE(f.nav.maybePop()) << "the outer route has no scope of its own";
    EXPECT_EQ(f.nav.depth(), 1);
}
