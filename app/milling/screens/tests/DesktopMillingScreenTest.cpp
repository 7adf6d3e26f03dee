// The milling workspace screen over its route, with the real 3D view on a
// manual clock: the route's open signal, the menu's setup pages (registered
// and pending), the panel's fold through its animation, and the guided demo
// run with the screen's own widgets.

#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/account/session/AuthService.h"
#include "app/cad/sketcher_view/CadCamSketchScreen.h"
#include "app/cad/sketcher_view/CadSketchToolbar.h"
#include "app/cad/sketcher_view/tests/PageAnswers.h"
#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/fixture/ViseRules.h"
#include "app/milling/fixture_screens/MillingStockDialog.h"
#include "app/milling/fixture_screens/MillingViseDialog.h"
#include "app/milling/fixture_screens/MillingWorkOffsetsDialog.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/panel/screens/MillingPanelPages.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/ProgramDialogs.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/screens/MillingMeasurePanel.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/screens/MillingScreenWidgets.h"
#include "app/milling/screens/MillingSetupPages.h"
#include "app/milling/screens/MillingSimulator.h"
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/tests/DemoOfferChecks.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/lifecycle/tests/ScreenFixture.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::milling;

namespace {

template <typename T>
T* visible(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible() && top->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

struct MillScreen : viewer::testing::ScreenFixture {
    // Before the route and its page, which report into it as they go.
    std::vector<bool> changes;
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> page;
    DesktopMillingScreen* screen = nullptr;

    void open(std::optional<ui::SimulatorControl> control = std::nullopt)
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        MillingSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        route = installMillingSimulator(services, env);
        route->setOpenChanged([this](ui::SimulatorRoute&, bool open) { changes.push_back(open); });
        page.reset(route->wrapInModelScope(route->createPage(control)));
        screen = static_cast<MillingSimulatorPage*>(page.get())->screen();
        page->resize(1280, 720);
        page->show();
        QTest::qWait(20);  // the first frame starts the session
        ASSERT_TRUE(screen->started());
    }
    void click(const char* name)
    {
        auto* b = visible<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        QTest::qWait(5);
    }
    // The mill in a window of `size` under the application's theme host,
    // started in `mode`, up to the guided demo's offer; `shown` runs while
    // the window is open, with the host to switch the theme.
    void openThemed(ui::ThemeMode mode, QSize size, const std::function<void(ui::testing::ThemeHost&)>& shown)
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        MillingSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        route = installMillingSimulator(services, env);
        ui::testing::ThemeHost theme(store, mode);
        {
            QWidget window;
            theme.attach(&window);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget* p = route->wrapInModelScope(route->createPage(std::nullopt));
            layout->addWidget(p);
            screen = static_cast<MillingSimulatorPage*>(p)->screen();
            window.resize(size);
            window.show();
            QTest::qWait(20);
            ASSERT_TRUE(screen->started());
            clock.advance(core::Milliseconds(900));
            QTest::qWait(10);
            shown(theme);
        }
        route.reset();
        screen = nullptr;
        QTest::qWait(10);
    }
};

TEST_F(MillScreen, TheRouteTellsWhenItsWorkspaceOpensAndGoesAndProvidesItsMachine)
{
    open();
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(ui::findProvider<MillingState>(screen->programEditor()), &screen->session()->state());
    EXPECT_EQ(ui::findProvider<MillingProgramRunner>(screen->programEditor()), &screen->session()->runner());
    EXPECT_TRUE(route->toggleMeasure());
    page.reset();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(route->toggleMeasure());
}

TEST_F(MillScreen, The3dPageHoldsAFocusTokenAndPausesWhenCoveredOrHidden)
{
    open();
    viewer::ViewerPauseSync* pause = screen->pauseSync();
    ASSERT_NE(pause, nullptr);
    viewer::ViewerFocusStack& stack = viewer::ViewerFocusStack::instance();
    ASSERT_TRUE(pause->token());
    EXPECT_FALSE(stack.isCovered(*pause->token()));
    EXPECT_FALSE(pause->paused());
    EXPECT_EQ(pause->script(), "window.setViewerPaused && window.setViewerPaused(false)");

    struct Step {
        const char* name;
        std::function<void()> act;
        bool paused;
    };
    int other = 0;
    const Step steps[] = {
        {"another work screen opens over it", [&] { other = stack.push(); }, true},
        {"that screen goes", [&] { stack.remove(other); }, false},
        {"the window is minimised", [&] { pause->onAppLifecycle(viewer::AppLifecycleState::hidden); }, true},
        {"and restored", [&] { pause->onAppLifecycle(viewer::AppLifecycleState::resumed); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(pause->paused(), step.paused);
    }
    const int size = stack.size();
    page.reset();
    EXPECT_EQ(stack.size(), size - 1) << "the token goes with the screen";
}

TEST_F(MillScreen, TheMeasuringPanelStandsOverThe3dViewWhileThePageMeasures)
{
    open();
    MillingMeasurePanel* panel = screen->measurePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    screen->session()->page().measures().applyEvent(
        nlohmann::ordered_json{{"type", "mode"}, {"mode", "distance"}, {"count", 0}});
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), screen->findChild<QWidget*>("millingViewArea")) << "over the 3D view";
    EXPECT_EQ(panel->y(), 10);
    screen->session()->page().measures().applyEvent(
        nlohmann::ordered_json{{"type", "mode"}, {"mode", nullptr}});
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MillScreen, TheRouteOffersTheMillsCodeListToTheFloatingWindowWhileItsWorkspaceIsOpen)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    MillingSimulatorEnv env;
    env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
    const MillingState* listed = nullptr;
    env.codeList = [&listed](const MillingState& state) -> QWidget* {
        listed = &state;
        return new QLabel(QStringLiteral("mill codes"));
    };
    route = installMillingSimulator(services, env);
    EXPECT_FALSE(route->offersToolWindow(ui::ToolWindowKind::gmCodes)) << "nothing open yet";
    page.reset(route->wrapInModelScope(route->createPage(std::nullopt)));
    screen = static_cast<MillingSimulatorPage*>(page.get())->screen();
    page->resize(1280, 720);
    page->show();
    QTest::qWait(20);
    ASSERT_TRUE(screen->started());
    EXPECT_TRUE(route->offersToolWindow(ui::ToolWindowKind::gmCodes));
    EXPECT_FALSE(route->offersToolWindow(ui::ToolWindowKind::machineInfo));
    std::unique_ptr<QWidget> content(route->toolWindowContent(ui::ToolWindowKind::gmCodes));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(listed, &screen->session()->state());
    page.reset();
    EXPECT_FALSE(route->offersToolWindow(ui::ToolWindowKind::gmCodes));
}

// The code reference's "enter with" for a milling control.
TEST_F(MillScreen, AControlOfTheCodeReferenceOpensWithItsEngineAndHeader)
{
    open(ui::SimulatorControl{QStringLiteral("SIEMENS"), QStringLiteral("SIEMENS 840D sl")});
    EXPECT_EQ(screen->session()->runner().interpreter().dialect(), cnc::EngineDialect::siemens);
    EXPECT_EQ(screen->session()->state().machineConfig().controlName, "840D sl");
    QLabel* control = visible<QLabel>("millingHeaderControl");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->text(), QStringLiteral("840D sl"));
}

TEST_F(MillScreen, MenuEntriesOpenTheirRegisteredPageOrAPendingOne)
{
    int built = 0;
    registerMillingSetupPage("vises", [&](MillingScreenContext& c) -> QWidget* {
        ++built;
        EXPECT_EQ(&c.session.state(), &c.screen.session()->state());
        auto* w = new QLabel(QStringLiteral("vise page"));
        w->setObjectName(QStringLiteral("testVisePage"));
        return w;
    });
    open();
    click("millMenu_tools");
    EXPECT_EQ(screen->rightPanelPage(), QStringLiteral("tools"));
    EXPECT_NE(visible<QLabel>("millingSetupPending"), nullptr);
    EXPECT_TRUE(screen->menuButton(QStringLiteral("tools"))->isChecked());

    click("millMenu_vises");
    EXPECT_EQ(screen->rightPanelPage(), QStringLiteral("vises"));
    EXPECT_NE(visible<QLabel>("testVisePage"), nullptr);
    EXPECT_EQ(visible<QLabel>("millingSetupPending"), nullptr);
    EXPECT_FALSE(screen->menuButton(QStringLiteral("tools"))->isChecked());
    // Away and back: a fresh page.
    click("millMenu_tools");
    click("millMenu_vises");
    EXPECT_EQ(built, 2);

    click("millMenu_home_fresa");
    EXPECT_EQ(screen->rightPanelPage(), QStringLiteral("control"));
    EXPECT_NE(visible<QWidget>("millingControlPanel"), nullptr);
    registerMillingSetupPage("vises", {});
}

// The application's own set-up pages behind the menu entries, each built over
// the open workspace's machine.
TEST_F(MillScreen, TheMenusSetupEntriesOpenTheApplicationsPages)
{
    registerMillingSetupPages();
    open();
    const auto shown = [this](const char* entry, auto* type) -> bool {
        click(entry);
        using Page = std::remove_pointer_t<decltype(type)>;
        // Shown once placed: a page that hid itself while built still appears.
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (dynamic_cast<Page*>(w) && w->isVisible())
                    return visible<QLabel>("millingSetupPending") == nullptr;
        return false;
    };
    EXPECT_TRUE(shown("millMenu_tools", static_cast<setup_screens::AtcCarouselPanel*>(nullptr)));
    EXPECT_TRUE(shown("millMenu_axis_config", static_cast<setup_screens::MillingAxesDialog*>(nullptr)));
    EXPECT_TRUE(shown("millMenu_settings", static_cast<setup_screens::MillingSettingsDialog*>(nullptr)));
    EXPECT_TRUE(shown("millMenu_vises", static_cast<fixture_screens::MillingViseDialog*>(nullptr)));
    EXPECT_TRUE(
        shown("millMenu_work_offset", static_cast<fixture_screens::MillingWorkOffsetsDialog*>(nullptr)));
    click("millMenu_home_fresa");
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "settings"})
        registerMillingSetupPage(key, {});
}

// The axes page and the stock page (behind the vise page's custom size)
// show their previews: at 400 px wide the triad's centre is (200, 93) with
// 54 px arrows, and the 100 × 80 × 30 box is drawn at 2.1 px/mm from
// (62.26, 120.4); pixels well inside the shafts and faces have their colours.
TEST_F(MillScreen, TheAxesAndStockPagesShowTheirPreviews)
{
    registerMillingSetupPages();
    open();
    screen->session()->state().stock().applyStock(100, 80, 30, -50, -40, 0);
    click("millMenu_axis_config");
    auto* triad = visible<QWidget>("axisTriad");
    ASSERT_NE(triad, nullptr);
    triad->setFixedWidth(400);
    ASSERT_EQ(triad->size(), QSize(400, 150));
    const QImage axes = triad->grab().toImage();
    // The X shaft covers y 91.75 to 94.25 out to x 254; Z x 198.75 to 201.25 up to y 39.
    EXPECT_EQ(axes.pixelColor(227, 92).rgb(), QColor(0xF4, 0x43, 0x36).rgb());
    EXPECT_EQ(axes.pixelColor(240, 93).rgb(), QColor(0xF4, 0x43, 0x36).rgb());
    EXPECT_EQ(axes.pixelColor(199, 60).rgb(), QColor(0x21, 0x96, 0xF3).rgb());
    EXPECT_NE(axes.pixelColor(150, 92).rgb(), QColor(0xF4, 0x43, 0x36).rgb()) << "plus X points right";

    click("millMenu_vises");
    auto* size = visible<QComboBox>("stockSize");
    ASSERT_NE(size, nullptr);
    const int custom = size->findData(QString::fromLatin1(fixture::kCustomStockValue));
    ASSERT_GE(custom, 0);
    size->setCurrentIndex(custom);
    emit size->activated(custom);
    // The page slides in over the vise page.
    fixture_screens::MillingStockPreview* stock = nullptr;
    for (int i = 0; i < 50 && !stock; ++i) {
        QTest::qWait(20);
        stock = visible<fixture_screens::MillingStockPreview>("stockPreview");
    }
    ASSERT_NE(stock, nullptr);
    stock->setFixedWidth(400);
    ASSERT_EQ(stock->size(), QSize(400, 170));
    const QImage box = stock->grab().toImage();
    // Face centres: front (50, 0, 15), right (100, 40, 15), top (50, 40, 30).
    EXPECT_EQ(box.pixelColor(167, 89).rgb(), QColor(0x1C, 0x3D, 0x5C).rgb());
    EXPECT_EQ(box.pixelColor(305, 70).rgb(), QColor(0x12, 0x30, 0x4A).rgb());
    EXPECT_EQ(box.pixelColor(200, 38).rgb(), QColor(0x2A, 0x5E, 0x8E).rgb());
    click("millMenu_home_fresa");
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "settings", "projects"})
        registerMillingSetupPage(key, {});
}

// The settings page reached from the menu reads whole on the small screens
// classrooms have, in the languages with the longest and the right-to-left texts.
TEST_F(MillScreen, TheSettingsPageTextsFitAt1280Wide)
{
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    registerMillingSetupPages();
    open();
    for (const int height : {720, 800}) {
        page->resize(1280, height);
        for (const char* language : {"it", "en", "ar", "de", "ru"}) {
            ASSERT_TRUE(dorvilex::testing::switchLanguage(l10n, language));
            click("millMenu_home_fresa");
            click("millMenu_settings");
            QTest::qWait(20);
            auto* card = visible<QWidget>("machineViewSettingsCard");
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(dorvilex::testing::clippedTexts(card).join(QLatin1Char('\n')).toStdString(), "")
                << language << " at 1280x" << height;
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
    click("millMenu_home_fresa");
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "settings", "projects"})
        registerMillingSetupPage(key, {});
    page.reset();  // before the texts it reads go
}

TEST_F(MillScreen, TheTabFoldsThePanelThroughItsAnimationAndUnfoldsIt)
{
    open();
    const int full = screen->rightPanelWidth();
    EXPECT_EQ(full, 1280 / 4);
    QWidget* tab = visible<QWidget>("milling_right_panel_tab");
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    // On the screen's clock, frame by frame: a loaded machine cannot make it jump.
    auto advance = [&](int ms) {
        clock.advance(core::Milliseconds(ms));
        QCoreApplication::processEvents();  // the layout takes the new width
    };
    std::vector<int> widths;
    for (int ms = 0; ms <= DesktopMillingScreen::kFoldMs + 48; ms += 16) {
        advance(16);
        widths.push_back(screen->rightPanelWidth());
    }
    const int midway = widths[widths.size() / 3];
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, full);
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "it folds without going back";
    EXPECT_EQ(screen->rightPanelWidth(), 0);
    EXPECT_TRUE(screen->session()->workspace().rightPanelCollapsed());
    // A setup entry unfolds it again.
    click("millMenu_tools");
    advance(DesktopMillingScreen::kFoldMs / 2);
    EXPECT_LT(screen->rightPanelWidth(), full);
    advance(DesktopMillingScreen::kFoldMs);
    EXPECT_EQ(screen->rightPanelWidth(), full);
}

TEST_F(MillScreen, TheGuidedDemoRunsFromTheOfferWithTheScreensKeysAndTheReadoutFollows)
{
    open();
    clock.advance(core::Milliseconds(900));
    QTest::qWait(10);
    click("demoYes");
    auto* editor = screen->programEditor();
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("O1015")));
    // The operator panel's MEM and CYCLE START.
    ASSERT_NE(screen->controlPanel(), nullptr);
    EXPECT_TRUE(screen->controlPanel()->isVisible());
    screen->controlPanel()->controller().memKey();
    EXPECT_EQ(screen->session()->demo().coach(), MillingDemoCoach::start);
    screen->controlPanel()->controller().cycleStart();
    MillingSession& s = *screen->session();
    ASSERT_EQ(s.runner().state(), cnc::ExecutionState::running);
    std::vector<QString> xs;
    for (int t = 0; t < 400000 && s.runner().programEnds() == 0; ++t) {
        clock.advance(core::Milliseconds(16));
        if (s.runner().awaitingToolChange() && s.runner().toolChangeStarted())
            s.runner().onToolChangeDone();
        if (t % 100 == 0)
            xs.push_back(screen->readout()->rows().at(0).value);
        ASSERT_NE(s.runner().state(), cnc::ExecutionState::paused);
    }
    EXPECT_GE(s.runner().programEnds(), 1);
    EXPECT_GT(s.state().workpiece().heightMap().removedVolume(), 1000.0);
    std::sort(xs.begin(), xs.end());
    EXPECT_GT(std::unique(xs.begin(), xs.end()) - xs.begin(), 3) << "the readout followed the tool";
}

// The guided demo's offer is a window of its own over the mill: it takes the
// application's theme at the lead's window size, follows a switch while it is
// open, and no answer's text is cut.
TEST_F(MillScreen, TheDemoOfferTakesTheApplicationsThemeAndFollowsASwitch)
{
    using namespace ui::testing;
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        openThemed(first.mode, QSize(1174, 660), [&](ThemeHost& theme) {
            auto* offer = visible<QDialog>("demoOfferDialog");
            ASSERT_NE(offer, nullptr);
            expectDemoOfferFollowsTheme(offer, theme, first, then);
            click("demoLater");
        });
    }
}

// "Cambia tema" reaches the mill at once, both ways: the top bar, the plate of
// the operator panel and what is written on it, and the settings page's
// check boxes read on their grounds. The panel's keys keep the machine's own
// colours (plain keys #112040 with #CCDDEE labels) in either theme.
TEST_F(MillScreen, TheTopBarThePanelAndTheSettingsFollowASwitchOfTheThemeBothWays)
{
    using namespace ui::testing;
    using dorvilex::testing::inkContrast;
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    registerMillingSetupPages();
    const auto lightness = [](QRgb c) { return qGray(c); };
    for (const auto& [first, then] : {std::pair{kDarkLook, kLightLook}, std::pair{kLightLook, kDarkLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        openThemed(first.mode, QSize(1280, 720), [&](ThemeHost& theme) {
            click("demoLater");
            panel_screens::MillingControlPanel* panel = screen->controlPanel();
            ASSERT_NE(panel, nullptr);
            for (const ThemeLook& look : {first, then, first}) {
                SCOPED_TRACE(look.name);
                const bool dark = look.mode == ui::ThemeMode::dark;
                theme.switchTo(look.mode);
                // The bar, its title and model label: the theme's ground, a text that reads.
                auto* bar = visible<QWidget>("millingMenuBar");
                ASSERT_NE(bar, nullptr);
                for (QWidget* w : {static_cast<QWidget*>(bar),
                                   static_cast<QWidget*>(visible<QLabel>("millingModelLabel"))}) {
                    ASSERT_NE(w, nullptr);
                    const auto ink = inkContrast(rendered(w));
                    EXPECT_EQ(lightness(ink.background) < 128, dark)
                        << w->objectName().toStdString() << " on "
                        << QColor(ink.background).name().toStdString();
                    EXPECT_GE(ink.contrast, 4.5) << w->objectName().toStdString();
                }
                // The plate under the keys, beside the knobs, and the jog caption on it.
                const QImage plate = rendered(static_cast<QWidget*>(panel));
                const QColor ground = plate.pixelColor(plate.width() - 4, plate.height() - 2);
                EXPECT_EQ(ground.lightness() < 128, dark) << "plate " << ground.name().toStdString();
                auto* caption = panel->findChild<QLabel*>(QStringLiteral("millJogCaption"));
                ASSERT_NE(caption, nullptr);
                const auto jog = inkContrast(rendered(caption));
                EXPECT_EQ(lightness(jog.background) < 128, dark);
                EXPECT_GE(jog.contrast, 4.5) << "jog caption";
                // A knob's caption over the plate.
                cnc::OverrideDial* dial = panel->dial(1);
                const auto knob = inkContrast(rendered(dial).copy(0, 0, dial->width(), 16));
                EXPECT_EQ(lightness(knob.background) < 128, dark);
                EXPECT_GE(knob.contrast, 4.5) << "knob caption";
                // A plain key of the grid ("X1") keeps the machine's colours.
                cnc::PanelKey* key = panel->key(3, 2);
                const QImage face = rendered(key);
                EXPECT_LE(colorDistance(face.pixelColor(face.width() / 2, 3), QColor(0x11, 0x20, 0x40)), 40)
                    << face.pixelColor(face.width() / 2, 3).name().toStdString();
                EXPECT_LE(
                    colorDistance(farthestFrom(face, QColor(0x11, 0x20, 0x40)), QColor(0xCC, 0xDD, 0xEE)),
                    90);

                // The settings page keeps the workspace's dark cards; its check
                // boxes draw their own dark box there, not the platform's white one.
                click("millMenu_settings");
                auto* axisA = visible<QCheckBox>("axisA");
                ASSERT_NE(axisA, nullptr);
                ASSERT_FALSE(axisA->isChecked()) << "a three-axis machine";
                QStyleOptionButton option;
                option.initFrom(axisA);
                const QRect box
                    = axisA->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, axisA);
                const QImage drawn = rendered(axisA);
                const QColor inside = drawn.pixelColor(box.center());
                EXPECT_LT(inside.lightness(), 80) << "indicator " << inside.name().toStdString();
                const auto words = inkContrast(drawn);
                EXPECT_LT(lightness(words.background), 128);
                EXPECT_GE(words.contrast, 4.5) << "check box text";
                click("millMenu_home_fresa");
            }
        });
    }
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "settings"})
        registerMillingSetupPage(key, {});
}

TEST_F(MillScreen, MdiModeRunsTheMdiBlockAndMemLoadsTheEditedProgram)
{
    open();
    MillingSession& s = *screen->session();
    panel::MillingPanelController& keys = screen->controlPanel()->controller();
    auto* editor = screen->programEditor();
    editor->setPlainText(QStringLiteral("G90 G0 X0 Y0 Z50\nM30\n"));
    keys.memKey();
    ASSERT_EQ(s.runner().state(), cnc::ExecutionState::loaded);

    // MDI: the MDI page's block runs, not the program in memory.
    keys.mdiKey();
    QTest::qWait(10);
    auto* mdi = visible<QPlainTextEdit>("millingMdiEditor");
    ASSERT_NE(mdi, nullptr) << "MDI shows the MDI page";
    mdi->setPlainText(QStringLiteral("G91 G0 X25."));
    const double x = s.state().axes().x();
    keys.cycleStart();
    EXPECT_NE(s.runner().state(), cnc::ExecutionState::running);
    EXPECT_DOUBLE_EQ(s.state().axes().x(), x + 25.0);

    // MEM on, then the program edited: MEM pressed again loads the edited one.
    keys.memKey();
    editor->setPlainText(QStringLiteral("G90 G0 X10 Y0 Z50\nM30\n"));
    EXPECT_TRUE(keys.programEdited());
    keys.memKey();
    EXPECT_TRUE(keys.state().memMode);
    ASSERT_FALSE(s.runner().lines().empty());
    EXPECT_EQ(s.runner().lines()[0], "G90 G0 X10 Y0 Z50");
    EXPECT_FALSE(keys.programEdited());
}

TEST_F(MillScreen, InArabicTheProgramEditorStillReadsLeftToRight)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    open();
    QPlainTextEdit* editor = screen->programEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(editor->layoutDirection(), Qt::LeftToRight);
    editor->setPlainText(QStringLiteral("G0 X900.\nG1 Z-250. F200"));
    QApplication::processEvents();
    // Each line starts at the left and its words follow to the right: the
    // final "." of "X900." is drawn after the digits, not before the "G".
    for (QTextBlock block = editor->document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLine line = block.layout()->lineAt(0);
        ASSERT_TRUE(line.isValid());
        EXPECT_EQ(block.layout()->textOption().textDirection() == Qt::RightToLeft
                      || block.textDirection() == Qt::RightToLeft,
                  false)
            << block.text().toStdString();
        EXPECT_LT(line.cursorToX(0), line.cursorToX(block.length() - 1)) << block.text().toStdString();
        EXPECT_LT(line.cursorToX(0), 20.0) << "starts at the left";
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The nameplate over the panel: brand and model side by side as one
// left-to-right run, at the start of the line in either direction (in Arabic
// they stood at the two ends of the header).
TEST_F(MillScreen, TheNameplateReadsBrandThenModelAsOneRunInBothDirections)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QApplication::setLayoutDirection(direction);
        open();
        QWidget* header = visible<QWidget>("millingMachineHeader");
        QLabel* brand = visible<QLabel>("millingHeaderBrand");
        QLabel* model = visible<QLabel>("millingHeaderControl");
        ASSERT_NE(header, nullptr);
        ASSERT_NE(brand, nullptr);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->text(), QStringLiteral("0i-MF"));
        // The header's layout settles over a few posted events once the text is set.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return model->width() >= model->fontMetrics().horizontalAdvance(model->text()); }, 3000))
            << "the model's text is not cut";
        const QRect b(brand->mapTo(header, QPoint(0, 0)), brand->size());
        const QRect m(model->mapTo(header, QPoint(0, 0)), model->size());
        // The model's text right after the brand, whatever the direction.
        EXPECT_LT(b.right(), m.left());
        EXPECT_LE(m.left() - b.right(), 16);
        const int textEnd = m.left() + model->fontMetrics().horizontalAdvance(model->text());
        EXPECT_LE(textEnd, m.right() + 1) << "the model's text is not cut";
        // The run stands at the start of the line: left, or right in Arabic.
        if (rtl)
            EXPECT_LE(header->width() - 1 - m.right(), 12);
        else
            EXPECT_LE(b.left(), 12);
        page.reset();
        route.reset();
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(MillScreen, KeyboardKeysEditTheProgramAndTheModelFollows)
{
    open();
    screen->showKeyboard();
    ASSERT_NE(screen->keyboard(), nullptr);
    EXPECT_TRUE(screen->keyboard()->isVisible());
    EXPECT_LE(screen->keyboard()->width(), 465);
    QPlainTextEdit* editor = screen->programEditor();
    editor->setPlainText(QStringLiteral("G01 X10 Y5"));
    QTextCursor c = editor->textCursor();
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    screen->onKeyboardKey(QString(QChar(0x08)));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("G01  Y5"));
    screen->onKeyboardKey(QStringLiteral("Z"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("G01 Z Y5"));
    EXPECT_EQ(screen->session()->state().programCode(), "G01 Z Y5");
    screen->onKeyboardKey(QString(QChar(0x01)));
    screen->onKeyboardKey(QString(QChar(0x7F)));
    EXPECT_TRUE(editor->toPlainText().isEmpty());
}

// The mill as the application shows it: a route of a navigator, whose
// dialogs open over it; closing the window ends the workspace, and a new one
// over the same home is the next start of the application.
struct MillScreenInNavigator : MillScreen {
    std::unique_ptr<QWidget> window;
    ui::Navigator* nav = nullptr;

    void start(const ui::SimulatorControl& control)
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        MillingSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        route = installMillingSimulator(services, env);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("test"), window.get());
        layout->addWidget(nav);
        QWidget* p = route->wrapInModelScope(route->createPage(control));
        screen = static_cast<MillingSimulatorPage*>(p)->screen();
        nav->replace(p);
        window->resize(1280, 720);
        window->show();
        QTest::qWait(30);
        ASSERT_TRUE(screen->started());
    }
    void stop()
    {
        window.reset();
        route.reset();
        screen = nullptr;
        QTest::qWait(10);
    }
    // The panel's SAVE key, its name dialog answered with `name`.
    void saveFromPanel(const QString& name, const char* code, const QString& expectedDefault = {})
    {
        screen->programEditor()->setPlainText(QString::fromUtf8(code));
        screen->controlPanel()->key(5, 0)->click();
        QTest::qWait(5);
        auto* dialog = qobject_cast<SaveProgramDialog*>(nav->topPage());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<ElidedProgramText*>(QStringLiteral("folderText"))->fullText(),
                  QString::fromStdString(screen->programStorage().defaultFolder()));
        if (!expectedDefault.isEmpty()) {
            EXPECT_EQ(dialog->nameField()->text(), expectedDefault);
        }
        dialog->nameField()->setText(name);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTest::qWait(10);
    }
    MillingSavedProgramsList* projects()
    {
        if (screen->rightPanelPage() != QLatin1String("projects"))
            click("millMenu_projects");
        QTest::qWait(20);  // the first listing waits for the event loop
        return visible<MillingSavedProgramsList>("millingSavedPrograms");
    }
    static QStringList names(const MillingSavedProgramsList* list)
    {
        QStringList out;
        for (const StoredMillingProgram& p : list->programs())
            out << p.name;
        return out;
    }
};

// Save from the panel, find it in "projects", open it after a restart; a
// name clash asks first and only a yes replaces, and the list on screen
// follows every save.
TEST_F(MillScreenInNavigator, AProgramSavedFromThePanelIsListedAndOpensAgainAfterARestart)
{
    registerMillingSetupPages();
    const ui::SimulatorControl siemens{QStringLiteral("SIEMENS"), QStringLiteral("SIEMENS 840D sl")};
    start(siemens);
    EXPECT_EQ(screen->programStorage().defaultFolder(), "SIEMENS/840D sl");
    clock.setWallTime(QDateTime::fromMSecsSinceEpoch(1700000000042LL));
    saveFromPanel(QStringLiteral("FLANGIA"), "%_N_FLANGIA_MPF\nG0 X10 Y10\nM30\n", QStringLiteral("PROG_42"));
    // A default already taken gives way to the next free one.
    saveFromPanel(QStringLiteral("PROG_42"), "%_N_P42_MPF\nM30\n", QStringLiteral("PROG_42"));
    saveFromPanel(QStringLiteral("PROG_42_3"), "%_N_P42_MPF\nM30\n", QStringLiteral("PROG_42_2"));

    MillingSavedProgramsList* list = projects();
    ASSERT_NE(list, nullptr);
    QStringList listed = names(list);
    EXPECT_TRUE(listed.contains(QStringLiteral("FLANGIA"))) << listed.join(", ").toStdString();
    EXPECT_EQ(listed.size(), 4) << "the control's demo, seeded at its first opening, and three saved";

    // The same name again, while the list is shown: asked, and a no keeps the file.
    saveFromPanel(QStringLiteral("FLANGIA"), "%_N_FLANGIA2_MPF\nM30\n");
    auto* question = qobject_cast<ProgramQuestionDialog*>(nav->topPage());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), QStringLiteral("replaceProgramDialog"));
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    QTest::qWait(10);
    const auto flangia = [&]() -> const StoredMillingProgram* {
        for (const StoredMillingProgram& p : list->programs())
            if (p.name == QLatin1String("FLANGIA"))
                return &p;
        return nullptr;
    };
    ASSERT_NE(flangia(), nullptr);
    EXPECT_EQ(flangia()->previewLine, QStringLiteral("%_N_FLANGIA_MPF"));
    saveFromPanel(QStringLiteral("FLANGIA"), "%_N_FLANGIA2_MPF\nM30\n");
    question = qobject_cast<ProgramQuestionDialog*>(nav->topPage());
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(names(list).count(QStringLiteral("FLANGIA")), 1);
    ASSERT_NE(flangia(), nullptr);
    EXPECT_EQ(flangia()->previewLine, QStringLiteral("%_N_FLANGIA2_MPF"))
        << "the list reloaded after the save";
    const QString path = flangia()->path;
    EXPECT_TRUE(
        QFileInfo(path).absoluteFilePath().contains(QStringLiteral("/cnc_programs/milling/SIEMENS/840D sl/")))
        << path.toStdString();

    // A restart: a new workspace over the same home finds the program and opens it.
    stop();
    start(siemens);
    screen->programEditor()->setPlainText(QStringLiteral("%_N_OTHER_MPF\nM30\n"));
    list = projects();
    ASSERT_NE(list, nullptr);
    const int at = static_cast<int>(names(list).indexOf(QStringLiteral("FLANGIA")));
    ASSERT_GE(at, 0);
    list->loadEntry(at);
    QTest::qWait(10);
    EXPECT_EQ(screen->programEditor()->toPlainText(), QStringLiteral("%_N_FLANGIA2_MPF\nM30\n"));
    EXPECT_EQ(screen->session()->state().programCode(), "%_N_FLANGIA2_MPF\nM30\n");
    EXPECT_FALSE(screen->session()->runner().lines().empty()) << "the runner took it";
    EXPECT_EQ(screen->rightPanelPage(), QStringLiteral("control"));
    EXPECT_EQ(screen->panelPage(), panel::programPage);
    stop();
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "projects", "settings"})
        registerMillingSetupPage(key, {});
}

// Another control shown: the list on screen shows that control's folder.
TEST_F(MillScreenInNavigator, TheListFollowsTheMachinesFolderAndTheImportKeyListsItToo)
{
    registerMillingSetupPages();
    start({QStringLiteral("FANUC"), QStringLiteral("FANUC 31i-B")});
    saveFromPanel(QStringLiteral("PIASTRA"), "O0001\nG0 X0\nM30\n");
    MillingSavedProgramsList* list = projects();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(names(list).contains(QStringLiteral("PIASTRA")));
    MillingMachineConfig config = screen->session()->state().machineConfig();
    config.controlName = "0i-MF";
    screen->session()->state().placement().applyMachineConfig(config);
    QTest::qWait(10);
    EXPECT_EQ(screen->programStorage().defaultFolder(), "FANUC/0i-MF");
    EXPECT_FALSE(names(list).contains(QStringLiteral("PIASTRA")));

    // IMPRT on the panel: the control's own saved-programs page.
    config.controlName = "31i-B";
    screen->session()->state().placement().applyMachineConfig(config);
    click("millMenu_home_fresa");
    screen->controlPanel()->controller().importKey();
    QTest::qWait(20);
    EXPECT_EQ(screen->panelPage(), panel::savedPage);
    auto* onPage = visible<MillingSavedProgramsList>("millingSavedPrograms");
    ASSERT_NE(onPage, nullptr);
    EXPECT_TRUE(screen->panelPages()->isAncestorOf(onPage));
    EXPECT_TRUE(names(onPage).contains(QStringLiteral("PIASTRA")));
    stop();
    for (const char* key : {"tools", "vises", "axis_config", "work_offset", "projects", "settings"})
        registerMillingSetupPage(key, {});
}

// In Arabic the layout runs right to left, but a position is a number read
// left to right: the readout draws exactly what it draws in Italian.
TEST(MillingReadout, ANegativePositionReadsLeftToRightInArabicToo)
{
    core::ManualScheduler clock;
    MillingState state(clock);
    state.setToolPosition(-250.0, 12.5, -1291.0);
    const auto draw = [&](Qt::LayoutDirection direction) {
        QApplication::setLayoutDirection(direction);
        MillingPositionReadout readout;
        readout.setState(&state);
        readout.resize(readout.sizeHint());
        return readout.grab().toImage();
    };
    const QImage leftToRight = draw(Qt::LeftToRight);
    const QImage rightToLeft = draw(Qt::RightToLeft);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_TRUE(millingReadoutRows(state)[0].value.startsWith(QLatin1Char('-')));
    EXPECT_EQ(leftToRight, rightToLeft);
}

// Its screen places it above the view's bottom edge before the machine's
// rows arrive: they grow it upwards, and the edge stays where it was placed.
TEST(MillingReadout, RowsThatArriveLaterGrowItUpwards)
{
    core::ManualScheduler clock;
    MillingState state(clock);
    QWidget view;
    view.resize(800, 600);
    auto* readout = new MillingPositionReadout(&view);
    readout->adjustSize();
    readout->move(600, view.height() - readout->height() - 87);
    const int bottom = readout->geometry().bottom();
    const int emptyHeight = readout->height();
    readout->setState(&state);
    EXPECT_GT(readout->height(), emptyHeight + 60) << "the machine's rows";
    EXPECT_EQ(readout->geometry().bottom(), bottom);
    readout->setState(nullptr);
    EXPECT_EQ(readout->height(), emptyHeight);
    EXPECT_EQ(readout->geometry().bottom(), bottom);
}

TEST(MillingReadout, RowsOfAThreeAndAFiveAxisMachine)
{
    core::ManualScheduler clock;
    MillingState state(clock);
    std::vector<ReadoutRow> rows = millingReadoutRows(state);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].letter, QStringLiteral("X"));
    EXPECT_EQ(rows[5].value, QStringLiteral("00"));
    MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = true;
    c.hasBAxis = true;
    state.placement().applyMachineConfig(c);
    state.toolManager().upsertTool([] {
        MillingTool t = defaultMillingTools()[0];
        t.number = 12;
        return t;
    }());
    rows = millingReadoutRows(state);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[3].letter, QString::fromStdString(c.axis4Letter));
    EXPECT_EQ(rows[6].letter, QStringLiteral("S"));
    EXPECT_EQ(rows[6].value, QStringLiteral("0"));
}

// "My Projects" of the mill has the examples of its control beside the saved
// programs: a SINUMERIK mill lists its own programs, and one loads into the editor.
TEST_F(MillScreenInNavigator, TheProjectsExamplesTabLoadsAnExampleOfTheControlIntoTheEditor)
{
    registerMillingSetupPages();
    start({QStringLiteral("SIEMENS"), QStringLiteral("SIEMENS 840D sl")});
    ASSERT_NE(projects(), nullptr);
    auto* tabs = visible<projects::ProjectsTabs>("projectsTabsHost");
    ASSERT_NE(tabs, nullptr);
    tabs->openTab(1);
    QTest::qWait(10);
    projects::ExamplesTab* examples = tabs->examplesTab();
    ASSERT_NE(examples, nullptr);
    ASSERT_FALSE(examples->programs().empty());
    for (const projects::ExampleProgram& p : examples->programs())
        EXPECT_TRUE(p.assetPath.endsWith(QLatin1String(".mpf"))) << p.assetPath.toStdString();
    EXPECT_EQ(examples->programs()[0].title, QStringLiteral("PLATE FACE CONTOUR"));
    emit examples->loadButton(0)->clicked();
    QTest::qWait(10);
    EXPECT_TRUE(
        screen->programEditor()->toPlainText().startsWith(QStringLiteral("%_N_PLATE_FACE_CONTOUR_MPF")));
    EXPECT_EQ(screen->session()->state().programCode().rfind("%_N_PLATE_FACE_CONTOUR_MPF", 0), 0u);
    stop();
}

// The mill's cloud tab opens the mill's own programs and refuses a lathe's,
// whatever the list holds; a refused item leaves the editor as it was.
TEST_F(MillScreenInNavigator, TheProjectsCloudTabLoadsOnlyTheMillsItems)
{
    using Json = nlohmann::ordered_json;
    tools::BackendStandIn standIn;
    ASSERT_TRUE(standIn.start());
    dorvilex::testing::ScopedEnv backendUrl("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());
    const auto item = [](int id, const char* machine) {
        return Json{{"id", id},
                    {"name", std::string("P") + std::to_string(id)},
                    {"machine_type", machine},
                    {"created_at", "2026-01-02T10:00:00Z"},
                    {"updated_at", "2026-01-02T10:00:00Z"}};
    };
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(
            200, Json{{"data", {{"projects", Json::array({item(1, "lathe"), item(2, "milling")})}}}});
    });
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/1/gcode"), [](const tools::StandInRequest&) {
        tools::StandInReply r;
        r.contentType = "text/plain";
        r.body = "O0001 (TORNIO)\nG0 X20 Z2\nM30\n";
        return r;
    });
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/2/gcode"), [](const tools::StandInRequest&) {
        tools::StandInReply r;
        r.contentType = "text/plain";
        r.body = "O0002 (FRESA)\nG0 X10 Y10\nM30\n";
        return r;
    });
    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
    tokens.set(QStringLiteral("tok-mill"));
    account::AuthService::Dependencies deps;
    deps.http = &http;
    deps.tokens = &tokens;
    deps.prefs = &store;
    account::AuthService auth(core::defaultScheduler(), reporter, deps);
    projects::CloudProjectService cloud(http, auth, services);
    setMillingCloudServices([&] {
        projects::CloudPanelServices s;
        s.readToken
            = [&](std::function<void(std::optional<QString>)> done) { auth.getToken(std::move(done)); };
        s.cloud = &cloud;
        return s;
    });
    registerMillingSetupPages();
    start({QStringLiteral("FANUC"), QStringLiteral("FANUC 0i-MF")});
    ASSERT_NE(projects(), nullptr);
    auto* tabs = visible<projects::ProjectsTabs>("projectsTabsHost");
    ASSERT_NE(tabs, nullptr);
    tabs->openTab(2);
    projects::CloudProjectsPanel* panel = tabs->cloudPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->list().has_value() && !panel->loading(); }, 10000));
    ASSERT_EQ(panel->items().size(), 2u);
    const QString before = screen->programEditor()->toPlainText();
    panel->loadItem(panel->items()[0]);
    ASSERT_TRUE(standIn.waitForRequests(QStringLiteral("/api/v1/cloud/projects/1/gcode"), 1));
    QTest::qWait(200);  // the answer arrives and is refused
    EXPECT_EQ(screen->programEditor()->toPlainText(), before) << "a lathe program stays off the mill";
    panel->loadItem(panel->items()[1]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->programEditor()->toPlainText().startsWith(QStringLiteral("O0002 (FRESA)")); },
        10000));
    setMillingCloudServices({});
    stop();
}

}  // namespace

// The menu bar's drawing entry opens the milling drawing editor on the
// machine's stock; a back request with unsaved work asks, and discarding
// returns to the machine.
TEST_F(MillScreenInNavigator, TheMenusDrawingEntryOpensTheMillingDrawingEditor)
{
    start(ui::SimulatorControl{QStringLiteral("FANUC"), QStringLiteral("FANUC 0i-MF")});
    QWidget* machine = nav->topPage();
    const MillingWorkpiece& wp = screen->session()->state().workpiece();
    click("millCadDrawing");
    auto* editor = dynamic_cast<milling_cad::MillingCadScreen*>(nav->topPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editor().stockWidth, wp.width);
    EXPECT_EQ(editor->editor().stockHeight, wp.depth);
    EXPECT_EQ(editor->editor().stockDepth, wp.height);
    editor->runCommand(QStringLiteral("line"));
    const auto at = [&](double x, double y) {
        const milling_cad::Point p = editor->editor().worldToScreen({x, y});
        return QPoint(int(p.u), int(p.v));
    };
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(10, 10));
    QTest::mouseClick(editor->canvas(), Qt::LeftButton, {}, at(40, 10));
    ASSERT_EQ(editor->editor().elements.size(), 1u);
    EXPECT_FALSE(nav->maybePop());
    QDialog* ask = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (ask = editor->findChild<QDialog*>(QStringLiteral("unsavedDialog"))) != nullptr; },
        2000));
    ask->findChild<QPushButton*>(QStringLiteral("discard"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->topPage() == machine; }, 5000));
    stop();
}
// The menu's CAD/CAM entry opens the sketch over the machine in its milling
// mode; the palette's tool reaches the page, and back returns to the machine.
TEST_F(MillScreenInNavigator, TheMenusSketchEntryOpensTheCadCamSketchInItsMillingMode)
{
    start(ui::SimulatorControl{QStringLiteral("FANUC"), QStringLiteral("FANUC 0i-MF")});
    QWidget* machine = nav->topPage();
    click("millCadCamSketch");
    auto* sketch = qobject_cast<cad::CadCamSketchScreen*>(nav->topPage());
    ASSERT_NE(sketch, nullptr);
    cad::CadCamViewer* viewer = sketch->sketcher()->viewer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->pageLoaded(); }, 30000))
        << viewer->startError().value_or(QString()).toStdString();
    auto* trim = sketch->findChild<QToolButton*>(QStringLiteral("cadTool_trim"));
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(sketch->findChild<QToolButton*>(QStringLiteral("cadTool_groove")), nullptr) << "a lathe tool";
    trim->click();
    ASSERT_TRUE(cad::testing::pageAnswers(
        *viewer,
        QStringLiteral("window.__sketchProbe.state().mode + ' ' + window.__sketchProbe.state().tool"),
        QStringLiteral("mill trim")));
    sketch->findChild<QPushButton*>(QStringLiteral("cadCamSketchBack"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->topPage() == machine; }, 5000));
    stop();
}
