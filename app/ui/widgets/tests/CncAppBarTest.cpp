#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"

#include "app/core/base/PreferencesStore.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/ClockedAppPreferences.h"
#include "tests/support/SourcePaths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;
using std::chrono::milliseconds;

namespace {

struct Fixture : dorvilex::testing::ClockedAppPreferences {
    QWidget window;
    Navigator* nav;
    Fixture()
    {
        setAssetRoot(dorvilex::testing::sourceAssets());
        headerHooks() = HeaderHooks{};
        window.resize(1200, 700);
        nav = new Navigator("app-root-navigator", &window);
        nav->resize(1200, 700);
        new RootOverlay(&window, clock);
    }
    ~Fixture()
    {
        if (auto* t = TopToastEntry::current())
            t->dismiss();
        headerHooks() = HeaderHooks{};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CncAppBar* pushBar(CncAppBar::Config config = {})
    {
        config.preferences = &prefs;
        auto* bar = new CncAppBar(std::move(config), clock);
        nav->push(bar, QString("page%1").arg(nav->depth()));
        return bar;
    }
    QString toast() const
    {
        auto* t = TopToastEntry::current();
        return t ? t->message() : QString();
    }
};

}  // namespace

TEST(CncAppBar, SevenQuickLogoTapsSwitchDeveloperModeAndAnnounceTheLastThree)
{
    Fixture f;
    CncAppBar* bar = f.pushBar();
    // Without translations the key itself comes back with v1 filled.
    const QStringList expected
        = {"", "", "", "ui.ab_devTaps", "ui.ab_devTaps", "ui.ab_devTaps", "appheader.devModeAttivato"};
    for (int tap = 1; tap <= 7; ++tap) {
        if (auto* t = TopToastEntry::current())
            t->dismiss();
        f.clock.advance(milliseconds(2900));
        bar->tapLogo();
        EXPECT_EQ(f.toast(), expected[tap - 1]) << "tap " << tap;
    }
    EXPECT_TRUE(bar->developerMode());
    EXPECT_EQ(f.prefs.getBool("developer_mode_enabled"), true);
    EXPECT_EQ(TopToastEntry::current()->color().rgba(), 0xFFFF9800u);
    EXPECT_EQ(bar->developerTapCount(), 0);

    // Seven more switch it off again, on green.
    for (int tap = 1; tap <= 7; ++tap)
        bar->tapLogo();
    EXPECT_FALSE(bar->developerMode());
    EXPECT_EQ(f.prefs.getBool("developer_mode_enabled"), false);
    EXPECT_EQ(f.toast(), "appheader.devModeDisattivato");
    EXPECT_EQ(TopToastEntry::current()->color().rgba(), 0xFF4CAF50u);

    // A bar given no preferences has nowhere to keep the flag: it stays off.
    f.prefs.setBool("developer_mode_enabled", true);
    auto* unkept = new CncAppBar(CncAppBar::Config{}, f.clock);
    f.nav->replace(unkept);
    EXPECT_FALSE(unkept->developerMode());
    for (int tap = 1; tap <= 7; ++tap)
        unkept->tapLogo();
    EXPECT_FALSE(unkept->developerMode());
    EXPECT_EQ(f.prefs.getBool("developer_mode_enabled"), true);
}

TEST(CncAppBar, APauseOfMoreThanThreeSecondsRestartsTheCount)
{
    Fixture f;
    CncAppBar* bar = f.pushBar();
    for (int i = 0; i < 5; ++i)
        bar->tapLogo();
    EXPECT_EQ(bar->developerTapCount(), 5);
    f.clock.advance(milliseconds(3000));
    bar->tapLogo();  // exactly 3 s: still counts
    EXPECT_EQ(bar->developerTapCount(), 6);
    f.clock.advance(milliseconds(3001));
    bar->tapLogo();
    EXPECT_EQ(bar->developerTapCount(), 1);
    EXPECT_FALSE(bar->developerMode());
}

TEST(CncAppBar, LogoOnALaterPageGoesHomeInsteadOfCounting)
{
    Fixture f;
    f.pushBar();
    f.nav->push(new QWidget, "middle");
    CncAppBar* top = f.pushBar();
    top->tapLogo();
    EXPECT_EQ(f.nav->depth(), 1);
    EXPECT_EQ(top->developerTapCount(), 0);

    // With a simulator open it asks first and pops nothing itself.
    int asked = 0;
    headerHooks().openSimulatorCount = [] { return 1; };
    headerHooks().confirmLeaveToHome = [&](QWidget*) { ++asked; };
    f.nav->push(new QWidget, "sim");
    CncAppBar* again = f.pushBar();
    again->tapLogo();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.nav->depth(), 3);
}

TEST(CncAppBar, EntriesGoToThePageHandlerOrTheirOwnRoutes)
{
    struct Case {
        QString id;
        bool handledByPage;  // when the page gives onEntry
    };
    const Case cases[]
        = {{"search", false},     {"home", true},       {"tornio", false},   {"fresa", false},
           {"stampante", false},  {"calculator", true}, {"converter", true}, {"metric", true},
           {"user_manual", true}, {"support", true},    {"developer", true}, {"premium", false}};
    for (const auto& c : cases) {
        Fixture f;
        QStringList ran;
        headerHooks().searchPage = [&] {
            ran << "search";
            return new QWidget;
        };
        headerHooks().developerPage = [&] {
            ran << "developer";
            return new QWidget;
        };
        for (const char* id : {"calculator", "converter", "metric", "user_manual", "support", "premium"})
            headerHooks().pages[id] = [&ran, id] {
                ran << id;
                return new QWidget;
            };
        for (const char* id : {"tornio", "fresa", "stampante"})
            headerHooks().addSimulator({id, {}, {}, {}, [&ran, id](QWidget*) { ran << id; }});
        QStringList handled;
        CncAppBar::Config config;
        config.onEntry = [&](const QString& id) { handled << id; };
        CncAppBar* bar = f.pushBar(std::move(config));
        bar->activate(c.id);
        EXPECT_EQ(handled, c.handledByPage ? QStringList{c.id} : QStringList{}) << c.id.toStdString();
        EXPECT_EQ(ran, c.handledByPage ? QStringList{} : QStringList{c.id}) << c.id.toStdString();
        // The account opens as a page of its own whatever page the bar stands on.
        EXPECT_EQ(f.nav->depth(), c.id == "search" || c.id == "premium" ? 2 : 1);
    }
}

TEST(CncAppBar, WithoutAPageHandlerEntriesPushTheirPagesAndUnknownOnesDoNothing)
{
    Fixture f;
    QStringList tracked;
    headerHooks().trackFeatureOpened = [&](const QString& feature) { tracked << feature; };
    headerHooks().pages["metric"] = [] { return new QWidget; };
    headerHooks().addSimulator({"tornio", "appheader.tornioAbl", {}, "simulatoreTornio", [](QWidget*) {}});
    CncAppBar* bar = f.pushBar();
    bar->activate("metric");
    EXPECT_EQ(f.nav->routeNames(), QStringList({"page0", "metric"}));
    bar->activate("converter");  // no page registered yet
    EXPECT_EQ(f.nav->depth(), 2);
    bar->activate("tornio");
    bar->activate("fresa");
    EXPECT_EQ(tracked, QStringList({"calcoloTolleranze", "simulatoreTornio"}));
    bar->activate("home");
    EXPECT_EQ(f.nav->depth(), 1);
}

TEST(CncAppBar, TheMachinesEntriesAreTheRegisteredOnesAfterHomeInTheirOrder)
{
    Fixture f;
    CncAppBar* bare = f.pushBar();
    const auto ids = [](CncAppBar* bar) {
        QStringList found;
        for (auto* b : bar->findChildren<CncHeaderButton*>())
            found << b->objectName();
        return found;
    };
    EXPECT_EQ(ids(bare).mid(0, 3),
              (QStringList{"headerEntry_search", "headerEntry_home", "headerEntry_calculator"}))
        << "no machine registered, no machine entry";
    QStringList opened;
    for (const char* id : {"tornio", "fresa", "stampante", "laser"})
        headerHooks().addSimulator(
            {id, QString("label.") + id, {}, {}, [&opened, id](QWidget*) { opened << id; }});
    headerHooks().addSimulator(
        {"fresa", "label.fresa2", {}, {}, [&opened](QWidget*) { opened << "fresa2"; }});
    CncAppBar* bar = f.pushBar();
    EXPECT_EQ(ids(bar).mid(0, 7), (QStringList{"headerEntry_search", "headerEntry_home", "headerEntry_tornio",
                                               "headerEntry_fresa", "headerEntry_stampante",
                                               "headerEntry_laser", "headerEntry_calculator"}));
    bar->findChild<CncHeaderButton*>("headerEntry_fresa")->click();
    bar->findChild<CncHeaderButton*>("headerEntry_laser")->click();
    EXPECT_EQ(opened, (QStringList{"fresa2", "laser"}))
        << "a second registration of an id replaces the first";
    EXPECT_EQ(bar->findChild<CncHeaderButton*>("headerEntry_laser")->toolTip(), "label.laser");
}

TEST(CncAppBar, SelectionDebugEntryAndPreferredHeight)
{
    Fixture f;
    f.prefs.setBool("developer_mode_enabled", true);
    CncAppBar::Config config;
    config.currentId = QString("developer");
    for (const char* id : {"tornio", "fresa", "stampante"})
        headerHooks().addSimulator({id, {}, {}, {}, {}});
    CncAppBar* bar = f.pushBar(std::move(config));
    ASSERT_EQ(bar->entries().size(), 12u);
    EXPECT_EQ(bar->entries()[10]->id(), "premium");
    EXPECT_EQ(bar->entries()[10]->toolTip(), "appheader.account");
    for (auto* e : bar->entries())
        EXPECT_EQ(e->isSelectedEntry(), e->id().isEmpty()) << e->id().toStdString();

    for (const char* id : {"home", "calculator"}) {
        CncAppBar::Config c;
        c.currentId = QString(id);
        CncAppBar* b = f.pushBar(std::move(c));
        for (auto* e : b->entries())
            EXPECT_EQ(e->isSelectedEntry(), QString(id) == "calculator" && e->id() == "calculator")
                << "home is never drawn selected";
    }

    auto* strip = new QWidget;
    strip->setFixedHeight(48);
    CncAppBar::Config withBottom;
    withBottom.bottom = strip;
    EXPECT_EQ(f.pushBar(std::move(withBottom))->preferredHeight(), 134);
    EXPECT_EQ(f.pushBar()->preferredHeight(), 86);
}

TEST(CncPage, TheWordmarkTitleIsDropped)
{
    Fixture f;
    CncPage wordmark({"DORVILEX", false, nullptr, {}, {}}, nullptr, f.clock);
    auto* title = wordmark.appBar()->findChild<QWidget*>("appBarTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isHidden());
    CncPage titled({"Parametri di taglio", false, nullptr, {}, {}}, nullptr, f.clock);
    EXPECT_FALSE(titled.appBar()->findChild<QWidget*>("appBarTitle")->isHidden());
}
