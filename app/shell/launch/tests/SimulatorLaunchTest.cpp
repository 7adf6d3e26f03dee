/*
 * Drives a SimulatorLauncher against a real navigator and crash context, and checks what one
 * launch leaves behind: the route list, the open count, the crash module, the program library and
 * the usage counts. The fixture registers three machines and answers the switch question at once
 * from a flag, so a launch has pushed its route or been refused by the time the call returns. What
 * depends on an old page being gone is checked after the event loop has run for a moment. A fake
 * route shows that a machine can join through registration alone, and a last test measures the
 * contrast of the placeholder page from its rendered pixels.
 */
#include "app/shell/launch/SimulatorLaunch.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/root/HomePlaceholder.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/Pump.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {

// Lets the event loop run before a check that needs the popped or replaced page to be gone; a
// pushed route can be checked without it.
void pump(int ms = 30) { dorvilex::testing::pumpEvents(ms); }

// A machine as it registers: the texts and keys the launch reads.
ui::SimulatorEntry machineEntry(const char* id, const char* module, const char* nameKey, const char* control,
                                const char* machine, const char* usageKey = "")
{
    ui::SimulatorEntry entry;
    entry.entryId = QString::fromLatin1(id);
    // The header label's key derives from the id: "laser" gives "appheader.laser", the text the
    // header button shows as its tooltip below.
    entry.labelKey = QStringLiteral("appheader.") + entry.entryId;
    entry.nameKey = QString::fromLatin1(nameKey);
    entry.crashModule = QString::fromLatin1(module);
    entry.breadcrumb = entry.entryId;
    entry.standardControl = QString::fromLatin1(control);
    entry.standardMachine = QString::fromLatin1(machine);
    // Left empty by the printer, which therefore has no counter in the preferences.
    entry.usageKey = QString::fromLatin1(usageKey);
    return entry;
}

// The process's header hooks, which registering writes, as each test found them.
struct RestoreHeaderHooks {
    // Copied while the fixture's members are built, so before its constructor body registers the
    // first machine; the destructor writes the copy back.
    ui::HeaderHooks saved = ui::headerHooks();
    ~RestoreHeaderHooks() { ui::headerHooks() = saved; }
};

class Launch : public ::testing::Test {
protected:
    Launch()
    {
        ui::SimulatorEntry lathe
            = machineEntry("tornio", "tornio", "ui.sw_mLathe", "standard", "standard", "usage_lathe_count");
        // Set for the lathe alone; the configured-launch test relies on the milling machine
        // leaving the program library untouched.
        lathe.followsProgramLibrary = true;
        launcher.addMachine(cnc::MachineKind::lathe, std::move(lathe));
        launcher.addMachine(cnc::MachineKind::mill,
                            machineEntry("fresa", "fresatrice", "ui.sw_mMill", "standard", "standard",
                                         "usage_milling_count"));
        // Control and machine differ here, unlike the "standard"/"standard" of the other two, so a
        // swap of the two in the crash context would show.
        launcher.addMachine(
            cnc::MachineKind::printer,
            machineEntry("stampante", "stampante", "ui.sw_mPrinter", "Marlin 2.x", "DORVILEX KWP-800"));
        nav.resize(1280, 720);
        home = new QWidget;
        // The first route of the navigator, the one that stays through each replacement and each
        // leave.
        nav.push(home, "/home");
        nav.show();
        launcher.setSwitchQuestion(
            [this](QWidget*, cnc::MachineKind machine, std::function<void(bool)> answer) {
                asked.push_back(machine);
                // Answered inside the call, so launch() finishes before it returns. The flag is
                // read when the question comes, which lets a test change its mind between two
                // launches.
                answer(switchAnswer);
            });
    }
    QStringList routes() const { return nav.routeNames(); }

    // The order of these members matters because they are destroyed in reverse. The hooks are
    // saved first and restored last, and the crash context outlives both the launcher and the
    // navigator. The navigator goes after the launcher, so a simulator route still on it outlives
    // the launcher, the case for which the open count is shared.
    RestoreHeaderHooks restoreHooks;
    core::CrashReporting crash{core::defaultScheduler()};
    ui::Navigator nav{QStringLiteral("root")};
    QWidget* home = nullptr;
    SimulatorLauncher launcher{core::defaultScheduler(), &crash, nullptr};
    std::vector<cnc::MachineKind> asked;
    bool switchAnswer = true;
};

TEST_F(Launch, OneSimulatorRouteAboveHomeAndTheCounterFollowsIt)
{
    launcher.launch(home, cnc::MachineKind::lathe);
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));
    EXPECT_EQ(launcher.openSimulatorCount(), 1);
    EXPECT_TRUE(asked.empty()) << "nothing to replace, nothing to ask";
    EXPECT_EQ(crash.module(), "tornio");
    EXPECT_EQ(nav.topPage()->findChild<QLabel*>("simulatorName")->text(), "ui.sw_mLathe");

    // A plain pop goes past the leave confirmation; maybePop() is the way that asks.
    nav.pop();
    pump();
    EXPECT_EQ(launcher.openSimulatorCount(), 0);
    EXPECT_EQ(crash.module(), "home") << "the context goes back when the route is gone";
    nav.pop();  // nothing left above the first route
    pump();
    EXPECT_EQ(launcher.openSimulatorCount(), 0);
}

TEST_F(Launch, ANewSimulatorReplacesTheOpenOneWithThePagesAboveIt)
{
    launcher.launch(home, cnc::MachineKind::lathe);
    nav.push(new QWidget, "/tool-page");
    // The stack is /home, cnc.simulator, /tool-page at this point. The mill takes the place of the
    // upper two, so two routes remain and not four.
    launcher.launch(nav.topPage(), cnc::MachineKind::mill);
    pump();
    // The question is put once and names the machine about to open, not the one being replaced.
    EXPECT_EQ(asked, std::vector<cnc::MachineKind>{cnc::MachineKind::mill});
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));
    EXPECT_EQ(launcher.openSimulatorCount(), 1);
    // The mill sets its context before the lathe's route has finished closing. If that closing put
    // "home" back unconditionally, the module would read "home" here.
    EXPECT_EQ(crash.module(), "fresatrice") << "the replaced route's reset finds a newer context";
    EXPECT_EQ(nav.topPage()->findChild<QLabel*>("simulatorName")->text(), "ui.sw_mMill");

    // "Stay" in the question changes nothing.
    switchAnswer = false;
    launcher.launch(nav.topPage(), cnc::MachineKind::printer);
    pump();
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));
    EXPECT_EQ(nav.topPage()->findChild<QLabel*>("simulatorName")->text(), "ui.sw_mMill");
    // A refused launch stops before the crash context is set, so reports still name the simulator
    // on screen.
    EXPECT_EQ(crash.module(), "fresatrice");
}

TEST_F(Launch, WithASimulatorOpenElsewhereEveryPageAboveTheFirstGoes)
{
    // A local of the test body, so it and its simulator route go before the fixture's launcher
    // does.
    ui::Navigator other(QStringLiteral("other"));
    auto* otherHome = new QWidget;
    other.push(otherHome, "/home");
    launcher.launch(otherHome, cnc::MachineKind::printer);
    ASSERT_EQ(launcher.openSimulatorCount(), 1);

    nav.push(new QWidget, "/a");
    nav.push(new QWidget, "/b");
    // This navigator holds /home, /a and /b but no simulator, while the launcher's count is
    // already 1. With no simulator route here to cut at, the stack is cleared down to /home.
    launcher.launch(nav.topPage(), cnc::MachineKind::lathe);
    pump();
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));
    // The count belongs to the launcher, not to one navigator: the printer on the other one stays
    // open, and the lathe makes two.
    EXPECT_EQ(launcher.openSimulatorCount(), 2);
}

TEST_F(Launch, BackOnASimulatorAsksAndLeavesOnlyWhenTheUserAgrees)
{
    launcher.launch(home, cnc::MachineKind::mill);
    QWidget* simulator = nav.topPage();
    // False means the page was not left: the request raises the question instead, and the answer
    // decides later.
    EXPECT_FALSE(nav.maybePop());
    pump();
    ASSERT_EQ(nav.topName(), "leaveSimulatorDialog");
    nav.topPage()->findChild<QPushButton*>("answerNo")->click();
    pump();
    // Compares the pointer, so staying must keep the very same page and its state, not rebuild it.
    EXPECT_EQ(nav.topPage(), simulator);

    // The page's own button has to take the same path as the navigator's back request, question
    // included.
    simulator->findChild<QPushButton*>("simulatorBack")->click();
    pump();
    ASSERT_EQ(nav.topName(), "leaveSimulatorDialog");
    nav.topPage()->findChild<QPushButton*>("answerYes")->click();
    pump();
    EXPECT_EQ(routes(), QStringList{"/home"});
    EXPECT_EQ(launcher.openSimulatorCount(), 0);
}

TEST_F(Launch, TheSignInGateDecidesWhetherAndWhenTheSimulatorOpens)
{
    std::vector<std::function<void()>> waiting;
    launcher.setLoginGate([&](QWidget*, cnc::MachineKind, std::function<void()> action) {
        // Keeps the action instead of running it, which stands for a sign-in that is still in
        // progress.
        waiting.push_back(std::move(action));
    });
    launcher.launch(home, cnc::MachineKind::lathe);
    EXPECT_EQ(routes(), QStringList{"/home"}) << "not signed in yet";
    ASSERT_EQ(waiting.size(), 1u);
    waiting.front()();
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));

    // A view gone before the sign-in ended opens nothing.
    nav.pop();
    pump();
    auto* page = new QWidget;
    nav.push(page, "/page");
    launcher.launch(page, cnc::MachineKind::mill);
    // The page that asked for the launch goes while its action is still waiting, and the event
    // loop then gets the chance to delete it.
    nav.pop();
    pump();
    // Runs the second stored action, the mill's. It has to notice that its view is gone; using the
    // view as it was at launch time would touch a deleted widget.
    waiting.back()();
    EXPECT_EQ(routes(), QStringList{"/home"});
    EXPECT_EQ(launcher.openSimulatorCount(), 0);
}

TEST_F(Launch, TheCrashContextNamesControlThenMachine)
{
    launcher.launch(home, cnc::MachineKind::printer);
    EXPECT_EQ(crash.control(), "Marlin 2.x");
    EXPECT_EQ(crash.machine(), "DORVILEX KWP-800");
}

TEST_F(Launch, AConfiguredLaunchCarriesItsControllerToThePageAndTheLibrary)
{
    std::vector<QString> library;
    launcher.setProgramLibrary({[&] { library.push_back("standard"); },
                                [&](const QString& b, const QString& c) { library.push_back(b + "/" + c); }});
    // No configured page builder is set yet, so the placeholder page opens and shows the brand and
    // control in its controller label.
    launcher.launchConfigured(home, cnc::MachineKind::lathe, {"FANUC", "0i-TF"}, "manuale");
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"}));
    EXPECT_EQ(crash.module(), "tornio");
    EXPECT_EQ(crash.control(), "0i-TF");
    // A configured launch puts the brand where a standard launch puts the machine's name: FANUC
    // becomes the machine and 0i-TF the control.
    EXPECT_EQ(crash.machine(), "FANUC");
    EXPECT_EQ(nav.topPage()->findChild<QLabel*>("simulatorController")->text(), "FANUC · 0i-TF");
    EXPECT_EQ(library, std::vector<QString>{"FANUC/0i-TF"});

    std::optional<ui::SimulatorControl> built;
    launcher.setConfiguredPageBuilder(cnc::MachineKind::lathe, [&](const ui::SimulatorControl& c) {
        // Copied out because the argument is a reference to the launcher's value, and the checks
        // come after the call.
        built = c;
        return new QWidget;
    });
    launcher.launchConfigured(nav.topPage(), cnc::MachineKind::lathe, {"SIEMENS", "840D sl"}, "wizard");
    pump();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->control, "840D sl");
    EXPECT_EQ(routes(), (QStringList{"/home", "cnc.simulator"})) << "the configured launch replaces too";

    launcher.launch(nav.topPage(), cnc::MachineKind::lathe);
    EXPECT_EQ(library.back(), "standard") << "a plain lathe goes back to the standard folder";
    launcher.launchConfigured(nav.topPage(), cnc::MachineKind::mill, {"HEIDENHAIN", "TNC 640"});
    pump();
    // The entries are "FANUC/0i-TF", "SIEMENS/840D sl" and "standard", one for each lathe launch;
    // a fourth would mean that the mill had changed the library.
    EXPECT_EQ(library.size(), 3u) << "the milling machine leaves the lathe library alone";
    EXPECT_EQ(crash.module(), "fresatrice");
    EXPECT_EQ(crash.control(), "TNC 640");
}

TEST_F(Launch, AMachinesRouteScopeWrapsOnlyItsOwnRoutes)
{
    int scopes = 0;
    launcher.setRouteScope(cnc::MachineKind::lathe, [&scopes](QWidget* page) {
        ++scopes;
        auto* scope = new QWidget;
        scope->setObjectName(QStringLiteral("machineScope"));
        // Makes the scope the page's owner, so deleting the scope deletes the page with it. The
        // navigator then holds the scope, which is why topPage() returns it and not the page.
        page->setParent(scope);
        return scope;
    });
    launcher.launch(home, cnc::MachineKind::lathe);
    // A QPointer turns null when its widget is deleted, so the last check can ask whether the
    // scope is gone without touching freed memory.
    QPointer<QWidget> scope = nav.topPage();
    EXPECT_EQ(scope->objectName(), "machineScope");
    EXPECT_TRUE(scope->findChild<QLabel*>("simulatorName")) << "the page inside it";
    launcher.launch(nav.topPage(), cnc::MachineKind::mill);
    pump();
    EXPECT_EQ(scopes, 1) << "the milling route has no lathe scope";
    EXPECT_NE(nav.topPage()->objectName(), "machineScope");
    EXPECT_TRUE(scope.isNull()) << "the lathe's scope went with its route";
}

// A machine the shell has never heard of: one call registers it, and both
// kinds of launch reach its pages inside its model scope.
class FakeRoute : public ui::SimulatorRoute {
public:
    QWidget* createPage(const std::optional<ui::SimulatorControl>& control) override
    {
        // Records what each launch passed: an empty optional for a standard launch, the brand and
        // control for a configured one.
        controls.push_back(control);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("fakeMachinePage"));
        return page;
    }
    QWidget* wrapInModelScope(QWidget* page) override
    {
        auto* scope = new QWidget;
        scope->setObjectName(QStringLiteral("fakeMachineScope"));
        page->setParent(scope);
        return scope;
    }
    // Its information page, while its screen is open.
    bool offersToolWindow(ui::ToolWindowKind kind) const override
    {
        // Follows the open flag, so the information window is refused until setOpen(true) has been
        // called.
        return open && kind == ui::ToolWindowKind::machineInfo;
    }
    QWidget* toolWindowContent(ui::ToolWindowKind) override
    {
        return new QLabel(QStringLiteral("laser info"));
    }
    bool toggleMeasure() override { return false; }
    void setOpen(bool value)
    {
        // The flag changes before the notice goes out, so a listener that calls offersToolWindow()
        // in response gets the new answer.
        open = value;
        notifyOpenChanged(value);
    }

    std::vector<std::optional<ui::SimulatorControl>> controls;
    bool open = false;
};

TEST_F(Launch, AThirdMachineRegistersWithOneCallAndOpensFromTheHome)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    launcher.setPreferences(&prefs.store());
    ToolWindows tools;
    launcher.setToolWindows(&tools);
    FakeRoute route;
    ui::SimulatorEntry entry
        = machineEntry("laser", "laser_module", "laser.name", "GRBL 1.1", "LX-40", "usage_laser_count");
    entry.iconAsset = QStringLiteral("assets/icons/navbar/print3d.svg");
    entry.breadcrumb = QStringLiteral("stampante");  // a trail keeps only the actions it knows
    entry.infoWindow = ui::MachineInfoWindow{"laser.infoTitle", "laser.infoMenu", "laser.openFirst"};
    // The fixture has already registered this kind, so the call replaces that entry: "stampante"
    // disappears from the home and the header, and "laser" takes its place.
    launcher.addMachine(cnc::MachineKind::printer, entry, &route);

    // The header and the home show it in place of the machine it replaces.
    auto* homePage = new HomePlaceholder(clock);
    // The home is built after the registration, so its tiles and header buttons come from the new
    // entry.
    nav.push(homePage, "/tiles");
    pump();
    EXPECT_FALSE(homePage->findChild<QPushButton*>("homeTile_stampante"));
    auto* headerEntry = homePage->findChild<ui::CncHeaderButton*>("headerEntry_laser");
    ASSERT_NE(headerEntry, nullptr);
    EXPECT_EQ(headerEntry->toolTip(), "appheader.laser");
    EXPECT_FALSE(homePage->findChild<ui::CncHeaderButton*>("headerEntry_stampante"));
    EXPECT_EQ(launcher.machineOf("laser"), cnc::MachineKind::printer);

    // Its tool window waits for its screen, with the texts it brought.
    ASSERT_TRUE(tools.machineInfo());
    EXPECT_EQ(tools.machineInfo()->menuKey, "laser.infoMenu");
    // The route's open flag is still false, so the menu action shows the machine's own notice
    // instead of a window.
    tools.menuAction(ui::ToolWindowKind::machineInfo, homePage);
    pump();
    ASSERT_EQ(nav.topName(), "noticeDialog");
    EXPECT_EQ(nav.topPage()->findChild<QLabel*>("noticeMessage")->text(), "laser.openFirst");
    // Takes the notice away so that the home page is on top again before its tile is clicked.
    nav.pop();
    pump();

    // The home's tile opens it, with its own crash context.
    homePage->findChild<QPushButton*>("homeTile_laser")->click();
    pump();
    EXPECT_EQ(nav.topName(), "cnc.simulator");
    EXPECT_EQ(nav.topPage()->objectName(), "fakeMachineScope");
    EXPECT_TRUE(nav.topPage()->findChild<QWidget*>("fakeMachinePage"));
    ASSERT_EQ(route.controls.size(), 1u);
    EXPECT_FALSE(route.controls[0]) << "a standard launch names no controller";
    EXPECT_EQ(crash.module(), "laser_module");
    EXPECT_EQ(crash.control(), "GRBL 1.1");
    EXPECT_EQ(crash.machine(), "LX-40");
    EXPECT_TRUE(crash.trail().text().contains("stampante.open"));
    // The fake page does not report itself open, so the test does it; the same menu action that
    // gave a notice before now opens the window.
    route.setOpen(true);
    tools.menuAction(ui::ToolWindowKind::machineInfo, nav.topPage());
    ASSERT_TRUE(tools.isOpen(ui::ToolWindowKind::machineInfo));
    EXPECT_EQ(tools.window(ui::ToolWindowKind::machineInfo).titleKey, "laser.infoTitle");

    // A configured launch reaches its page and is counted under its key.
    launcher.launchConfigured(nav.topPage(), cnc::MachineKind::printer, {"PRUSA", "MK4"});
    pump();
    ASSERT_EQ(route.controls.size(), 2u);
    ASSERT_TRUE(route.controls[1]);
    EXPECT_EQ(route.controls[1]->brand, "PRUSA");
    EXPECT_EQ(route.controls[1]->control, "MK4");
    EXPECT_EQ(nav.topName(), "cnc.simulator") << "it replaces the open one";
    // One and not two: the earlier launch from the tile was a standard one and is not counted.
    EXPECT_EQ(prefs.store().getInt("usage_laser_count"), 1);
    EXPECT_TRUE(crash.trail().text().contains("stampante.close"));
    // Closes the window while the route that supplied its content still exists; both the route and
    // the tool windows are locals of this test.
    tools.closeToolWindow(ui::ToolWindowKind::machineInfo);
}

TEST_F(Launch, ConfiguredLaunchesAreCountedPerMachineOnlyWhenTheyOpen)
{
    QTemporaryDir dir;
    // Declared after the temporary folder and so destroyed before it, which keeps the folder in
    // place for as long as the store exists.
    core::PreferencesStore prefs(dir.filePath("prefs.json"), core::defaultScheduler());
    launcher.setPreferences(&prefs);
    launcher.launchConfigured(home, cnc::MachineKind::lathe, {"MAZAK", "MAZAK T-Plus"}, "manuale");
    EXPECT_EQ(crash.machine(), "MAZAK");
    EXPECT_EQ(crash.control(), "MAZAK T-Plus");
    EXPECT_EQ(prefs.getInt("usage_lathe_count"), 1);
    // The user keeps the open simulator: nothing counted, nothing opened.
    switchAnswer = false;
    launcher.launchConfigured(home, cnc::MachineKind::mill, {"HAAS", "HAAS VF-Series"});
    // Counting has to wait for the answer to the switch question. Counted at the call, the refused
    // launch would leave 1 here and the accepted one below would make 2.
    EXPECT_FALSE(prefs.getInt("usage_milling_count"));
    EXPECT_EQ(crash.module(), "tornio");
    switchAnswer = true;
    launcher.launchConfigured(home, cnc::MachineKind::mill, {"HAAS", "HAAS VF-Series"});
    EXPECT_EQ(prefs.getInt("usage_milling_count"), 1);
    launcher.launch(home, cnc::MachineKind::lathe);
    EXPECT_EQ(prefs.getInt("usage_lathe_count"), 1) << "a launch from the home is not a control's";
}

// The WCAG contrast ratio of two colours.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto lin
            = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return std::max(la, lb) / std::min(la, lb);
}

TEST(SimulatorPlaceholder, ThePrintersPageReadsClearlyInBothThemes)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget root;
        // Applied before the page is built and parented, so the page meets the theme already in
        // place.
        ui::applyTheme(&root, dark);
        root.resize(900, 600);
        QWidget* page = simulatorPlaceholderPage(QStringLiteral("Stampante 3D"), core::defaultScheduler());
        page->setParent(&root);
        // The page has no layout of the root to size it, so it is given the root's 900 by 600 by
        // hand.
        page->resize(root.size());
        root.show();
        pump();
        const QImage shot = root.grab().toImage();
        for (const char* name : {"simulatorName", "simulatorNote"}) {
            auto* label = page->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr) << name;
            // The picture is of the root, so the label's corner is mapped into the root's
            // coordinates before pixels are read.
            const QRect r(label->mapTo(&root, QPoint(0, 0)), label->size());
            // The ground at the label's corner against the ink furthest from it.
            const QColor ground = shot.pixelColor(r.topLeft());
            // 1 is the ratio of a colour with itself, so a label that drew no visible text stays
            // at 1 and fails the check.
            double best = 1.0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    best = std::max(best, contrast(ground, shot.pixelColor(x, y)));
            // 4.5 is the WCAG AA minimum for text of normal size.
            EXPECT_GE(best, 4.5) << name << " on " << ground.name().toStdString();
        }
    }
}

}  // namespace
