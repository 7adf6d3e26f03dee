// The printer's screens over their route on a manual clock: a fresh printer
// per launch, the menu's pages and the folding panel, the settings page's
// rows and chips, and the save that fails without taking the application down.

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/printer/screens/LeaveToHomeDialog.h"
#include "app/printer/screens/PrinterControlPages.h"
#include "app/printer/screens/PrinterDroOverlay.h"
#include "app/printer/screens/PrinterMenuButton.h"
#include "app/printer/screens/PrinterPanelKey.h"
#include "app/printer/screens/PrinterSettingsScreen.h"
#include "app/printer/screens/PrinterSimulator.h"
#include "app/printer/screens/PrinterWorkspace.h"
#include "app/printer/screens/SavePrinterProgramDialog.h"
#include "app/printer/slicer/tests/BoxMesh.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/printer/storage/PrinterSessionStore.h"
#include "app/printer/view_sync/PrinterHmiPanel.h"
#include "app/printer/view_sync/PrinterSettingsModel.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/lifecycle/tests/ScreenFixture.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "app/viewer/settings_cards/ViewerSettingsCards.h"
#include "app/viewer/web/ViewerViews.h"
#include "tests/support/InkContrast.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/ScrollBarShade.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"
#include "tests/support/TextFits.h"

#include "app/ui/widgets/tests/ThemeLooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using namespace dorvilex;
using namespace dorvilex::printer;

namespace {

struct PrinterScreen : viewer::testing::ScreenFixture {
    std::vector<bool> changes;
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> page;
    PrinterWorkspace* ws = nullptr;

    void open(PrinterWorkspaceHooks hooks = {})
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        if (!route) {
            PrinterSimulatorEnv env;
            env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
            env.hooks = std::move(hooks);
            route = installPrinterSimulator(services, env);
            route->setOpenChanged([this](ui::SimulatorRoute&, bool open) { changes.push_back(open); });
        }
        page.reset(route->wrapInModelScope(route->createPage(std::nullopt)));
        ws = static_cast<PrinterSimulatorPage*>(page.get())->workspace();
        page->resize(1280, 720);
        page->show();
        QTest::qWait(20);
        ASSERT_TRUE(ws->started());
    }
    void tap(const char* key) { ws->menuButton(QString::fromLatin1(key))->click(); }
    // Opens the printer in `language` (Arabic right to left), in the
    // application's own texts as they ship.
    void openIn(const char* language)
    {
        if (!l10n) {
            l10n = std::make_unique<core::LocalizationProvider>(dorvilex::testing::sourceAssets());
            ASSERT_TRUE(l10n->waitUntilReady(10000));
            services.translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
        }
        ASSERT_TRUE(dorvilex::testing::switchLanguage(*l10n, language));
        open();
    }
    // The settings in the narrowest panel: a quarter of a 1040 px window.
    void openNarrowSettings()
    {
        page->resize(1040, 720);
        tap("settings");
        QTest::qWait(20);
    }
    // The page under a root that carries the theme, as in the application.
    void openUnderTheRoot(QWidget& root, ui::ThemeProvider& theme)
    {
        ui::ProviderScope::provide(&root, &theme);
        open();
        page->setParent(&root);
        root.resize(1280, 720);
        page->resize(1280, 720);
        root.show();
    }
    template <typename T>
    T* find(const char* name)
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<core::LocalizationProvider> l10n;  // made by openIn
};

TEST_F(PrinterScreen, EachLaunchProvidesAFreshPrinterAndTheRouteTellsOpenAndClose)
{
    open();
    EXPECT_EQ(changes, std::vector<bool>{true});
    PrinterMachine* first = ui::findProvider<PrinterMachine>(ws->programEditor());
    ASSERT_EQ(first, &ws->machine());
    first->setNozzleTarget(0, 200);
    clock.advance(core::Milliseconds(5000));
    first->selectTool(1);
    first->setDoorOpen(true);
    first->startHoming();
    EXPECT_GT(first->nozzleTemperature(0), 30);
    page.reset();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    open();
    PrinterMachine& m = ws->machine();
    EXPECT_EQ(m.nozzleTemperature(0), 22);
    EXPECT_EQ(m.activeTool(), 0);
    EXPECT_FALSE(m.doorOpen());
    EXPECT_FALSE(m.homed());
    EXPECT_EQ(m.jogStep(), 10);
    EXPECT_TRUE(m.powerOn());
}

TEST_F(PrinterScreen, PageItemsOpenAndCloseAndUnsetHooksAreDisabled)
{
    open();
    EXPECT_FALSE(ws->menuButton("projects")->isEnabled());
    EXPECT_FALSE(ws->menuButton("codes")->isEnabled());
    EXPECT_TRUE(ws->menuButton("cad_cam")->isEnabled()) << "the CAD view is the printer's own";
    EXPECT_EQ(ws->menuButton("cad_cam")->toolTip(), "CAD CAM");

    tap("settings");
    EXPECT_EQ(ws->openPage(), QStringLiteral("settings"));
    EXPECT_TRUE(ws->menuButton("settings")->isChecked());
    ASSERT_NE(find<PrinterSettingsScreen>("printerSettingsScreen"), nullptr);
    tap("settings");
    EXPECT_EQ(ws->openPage(), std::nullopt);
    EXPECT_FALSE(ws->menuButton("settings")->isChecked());

    // Collapsed: one tap opens the page and shows the panel.
    ws->setRightPanelCollapsed(true);
    tap("info");
    EXPECT_EQ(ws->openPage(), QStringLiteral("info"));
    EXPECT_FALSE(ws->rightPanelCollapsed());
    tap("home_printer");
    EXPECT_EQ(ws->openPage(), std::nullopt);
}

// The menu bar's items on the manual clock: the label waits 400 ms of
// hovering, and hover and selection fade linearly over 120 ms, from where
// they stand when the mouse turns back. The colours are the bar's navy
// (10, 22, 40) under white at 8 % (hover) or the accent (47, 125, 225) at
// 25 % (selected), worked out by hand.
TEST_F(PrinterScreen, MenuItemsShowTheirLabelAfter400MsAndFadeOver120Ms)
{
    open();
    auto* info = qobject_cast<PrinterMenuButton*>(ws->menuButton("info"));
    ASSERT_NE(info, nullptr);
    QWidget* bar = find<QWidget>("printerMenuBar");
    const auto colourAt = [&](QWidget* b) {
        b->repaint();
        return bar->grab(b->geometry()).toImage().pixelColor(4, b->height() / 2);
    };
    const auto near = [](const QColor& c, int r, int g, int bl) {
        return std::abs(c.red() - r) <= 2 && std::abs(c.green() - g) <= 2 && std::abs(c.blue() - bl) <= 2;
    };
    const auto enter = [](QWidget* b) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(b, &e);
    };
    const auto leave = [](QWidget* b) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(b, &e);
    };
    EXPECT_TRUE(near(colourAt(info), 10, 22, 40)) << colourAt(info).name().toStdString();

    enter(info);
    EXPECT_TRUE(info->isHovered());
    const struct {
        int advanceMs;
        double hover;
        bool tooltip;
    } hovering[] = {{0, 0.0, false},  {48, 0.4, false},  {64, 112.0 / 120, false},
                    {16, 1.0, false}, {271, 1.0, false}, {1, 1.0, true}};
    int at = 0;
    for (const auto& row : hovering) {
        clock.advance(core::Milliseconds(row.advanceMs));
        at += row.advanceMs;
        EXPECT_NEAR(info->hoverLevel(), row.hover, 1e-9) << at << " ms";
        EXPECT_EQ(info->tooltipShown(), row.tooltip) << at << " ms";
    }
    EXPECT_EQ(QToolTip::text(), "stampante.menu_info");
    EXPECT_TRUE(near(colourAt(info), 30, 41, 57)) << colourAt(info).name().toStdString();

    leave(info);
    EXPECT_FALSE(info->tooltipShown());
    clock.advance(core::Milliseconds(60));
    EXPECT_NEAR(info->hoverLevel(), 0.5, 1e-9);
    EXPECT_TRUE(near(colourAt(info), 20, 31, 49)) << colourAt(info).name().toStdString();
    // Back in half-way: from 0.5 up to 1 over a whole 120 ms.
    enter(info);
    clock.advance(core::Milliseconds(60));
    EXPECT_NEAR(info->hoverLevel(), 0.75, 1e-9);
    leave(info);
    clock.advance(core::Milliseconds(120));
    EXPECT_EQ(info->hoverLevel(), 0.0);
    EXPECT_TRUE(near(colourAt(info), 10, 22, 40));

    // Leaving before 400 ms shows no label, even when the timer would have run.
    enter(info);
    clock.advance(core::Milliseconds(399));
    leave(info);
    clock.advance(core::Milliseconds(400));
    EXPECT_FALSE(info->tooltipShown());
    // Nor does the platform's own delay show it (a hidden tip fades out over 300 ms).
    QTest::qWait(400);
    ASSERT_FALSE(QToolTip::isVisible());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), info->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(info, &help);
    EXPECT_FALSE(QToolTip::isVisible());

    // The open page's item fades into its selected look.
    auto* settings = qobject_cast<PrinterMenuButton*>(ws->menuButton("settings"));
    tap("settings");
    EXPECT_EQ(settings->selectLevel(), 0.0);
    clock.advance(core::Milliseconds(64));
    EXPECT_NEAR(settings->selectLevel(), 64.0 / 120, 1e-9);
    clock.advance(core::Milliseconds(64));
    EXPECT_EQ(settings->selectLevel(), 1.0);
    EXPECT_TRUE(near(colourAt(settings), 19, 48, 86)) << colourAt(settings).name().toStdString();
    tap("settings");
    clock.advance(core::Milliseconds(120));
    EXPECT_EQ(settings->selectLevel(), 0.0);
}

TEST_F(PrinterScreen, HooksFillTheirPagesAndEntries)
{
    PrinterWorkspaceHooks hooks;
    int lathe = 0;
    hooks.openLathe = [&](QWidget*) { ++lathe; };
    hooks.openProjects = [](const PrinterWorkspaceAccess& a) {
        auto* b = new QPushButton(QStringLiteral("load"));
        b->setObjectName(QStringLiteral("fakeProjects"));
        QObject::connect(b, &QPushButton::clicked,
                         [a] { a.loadProgram(QStringLiteral("G1 X5"), QStringLiteral("P1")); });
        return b;
    };
    open(hooks);
    tap("tornio");
    EXPECT_EQ(lathe, 1);
    tap("projects");
    auto* projects = find<QPushButton>("fakeProjects");
    ASSERT_NE(projects, nullptr);
    projects->click();
    // Loading from the projects page closes it.
    EXPECT_EQ(ws->openPage(), std::nullopt);
    EXPECT_EQ(ws->programName(), QStringLiteral("P1"));
    EXPECT_EQ(ws->program().lineCount(), 1u);
}

// The slicer's "done" comes as the projects page closes on the loaded
// program: the notice goes over the workspace, which the user still sees.
TEST_F(PrinterScreen, APageNoticeOutlivesThePageThatAsked)
{
    PrinterWorkspaceHooks hooks;
    hooks.openProjects = [](const PrinterWorkspaceAccess& a) {
        auto* b = new QPushButton(QStringLiteral("slice"));
        b->setObjectName(QStringLiteral("fakeProjects"));
        QObject::connect(b, &QPushButton::clicked, [a] {
            a.loadProgram(QStringLiteral("G1 X5"), QStringLiteral("vase"));
            QTimer::singleShot(0, [a] { a.notify(QStringLiteral("stampante.slicer_done"), false); });
        });
        return b;
    };
    open(hooks);
    new ui::RootOverlay(page.get(), clock);
    tap("projects");
    QPointer<QPushButton> projects = find<QPushButton>("fakeProjects");
    ASSERT_NE(projects, nullptr);
    projects->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
    EXPECT_TRUE(projects.isNull()) << "the page is gone before the notice";
    EXPECT_EQ(ws->openPage(), std::nullopt);
    QStringList shown;
    for (auto* t : page->findChildren<ui::TopToastEntry*>())
        shown << t->message();
    EXPECT_EQ(shown, QStringList{QStringLiteral("stampante.slicer_done")});
}

TEST_F(PrinterScreen, PanelTabDragTableAndStoredState)
{
    open();
    struct Case {
        bool collapsedBefore;
        double distance, velocity;
        bool collapsedAfter;
    };
    const Case cases[] = {
        {false, 41, 0, true},  {false, 30, 600, true},   {false, 30, 100, false},
        {true, -41, 0, false}, {true, -30, -600, false}, {true, -30, 0, true},
    };
    for (const auto& c : cases) {
        ws->setRightPanelCollapsed(c.collapsedBefore);
        ws->endPanelDrag(c.distance, c.velocity);
        EXPECT_EQ(ws->rightPanelCollapsed(), c.collapsedAfter) << c.distance << " " << c.velocity;
    }
    ws->setRightPanelCollapsed(true);
    EXPECT_EQ(store.getBool(QStringLiteral("desktop_printer_right_panel_collapsed")), true);
    page.reset();
    open();
    EXPECT_TRUE(ws->rightPanelCollapsed());
    EXPECT_EQ(ws->rightPanelWidth(), 0);
}

TEST_F(PrinterScreen, PageActionsReachTheMachineThroughTheViewer)
{
    open();
    auto& read = ws->viewer3d()->viewer().pageActions;
    ASSERT_TRUE(read);
    read(QStringLiteral("printer-action://panel-key?name=LIGHT"));
    EXPECT_TRUE(ws->machine().lightOn());
    read(QStringLiteral("printer-action://door?open=1"));
    EXPECT_TRUE(ws->machine().doorOpen());
}

TEST_F(PrinterScreen, TheDemoRunsFromTheControlPanelAndTheSpeedFollowsTheSettings)
{
    open();
    find<QPushButton>("printer_btn_demo")->click();
    ASSERT_GT(ws->program().lineCount(), 100u);
    EXPECT_EQ(ws->programName(), QStringLiteral("Demo KWP-800"));
    EXPECT_EQ(ws->program().speedFactor(), 5.0);
    tap("settings");
    find<QPushButton>("printer_speed_50")->click();
    EXPECT_EQ(ws->program().speedFactor(), 50.0);
    tap("home_printer");
    find<QPushButton>("printer_key_CYCLE_START")->click();
    EXPECT_EQ(ws->program().state(), PrinterExecState::running);
    clock.advance(core::Milliseconds(20000));
    EXPECT_GT(ws->machine().z(), 0.0);
    EXPECT_GT(ws->machine().filamentUsed(), 0.0);
}

// The control panel's MDI tab: typed lines home and move the printer, the
// position tab shows where it went, a refused line stays to be sent again.
TEST_F(PrinterScreen, TheMdiLineRunsOnThePrinterAndThePositionTabFollows)
{
    open();
    ws->machine().setPosition(120, 80, 40);
    find<QPushButton>("printer_tab_position")->click();
    ASSERT_EQ(ws->monitorPage(), PrinterWorkspace::MonitorPage::position);
    PrinterPositionPage* position = ws->positionPage();
    ASSERT_TRUE(position->isVisible());
    EXPECT_EQ(position->valueText('X'), "120.000");
    EXPECT_EQ(position->valueText('Y'), "80.000");
    EXPECT_EQ(position->valueText('Z'), "40.000");
    EXPECT_EQ(position->valueText('E'), "0.00");
    EXPECT_TRUE(position->homedNoticeShown());

    find<QPushButton>("printer_tab_mdi")->click();
    auto* line = find<QLineEdit>("printer_mdi_line");
    ASSERT_TRUE(line->isVisible());
    QTest::keyClicks(line, "G28");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(line->text().isEmpty()) << "a line that ran is cleared";
    EXPECT_TRUE(ws->machine().homing());
    clock.advance(core::Milliseconds(30000));
    ASSERT_TRUE(ws->machine().homed());
    EXPECT_EQ(position->valueText('X'), "0.000");
    EXPECT_EQ(position->valueText('Z'), "0.000");
    EXPECT_FALSE(position->homedNoticeShown());

    line->setText(QStringLiteral("G1 X10 F3000"));
    find<QPushButton>("printer_mdi_run")->click();
    // 10 mm at 3000 mm/min: 0.2 s of machine time at the page's speed factor.
    clock.advance(core::Milliseconds(1000));
    EXPECT_DOUBLE_EQ(ws->machine().x(), 10.0);
    EXPECT_EQ(position->valueText('X'), "10.000");
    EXPECT_EQ(find<QPlainTextEdit>("printer_mdi_history")->toPlainText(), "G28\nG1 X10 F3000");

    ws->machine().setEstop(true);
    line->setText(QStringLiteral("G1 X20"));
    EXPECT_FALSE(ws->mdiPage()->runLine());
    EXPECT_EQ(line->text(), "G1 X20") << "a refused line stays to be sent again";
    // In the language of the screen's translator, which shows keys here.
    EXPECT_EQ(ws->mdiPage()->answerText(), "stampante.marlin_mdi_estop");
    clock.advance(core::Milliseconds(1000));
    EXPECT_DOUBLE_EQ(ws->machine().x(), 10.0);

    // Loading the editor's program (as CYCLE START does on an empty program) brings the program tab back.
    ws->programEditor()->setPlainText(QStringLiteral("G1 X5"));
    ASSERT_TRUE(ws->loadEditorProgram());
    EXPECT_EQ(ws->monitorPage(), PrinterWorkspace::MonitorPage::program);
    EXPECT_TRUE(find<QPushButton>("printer_tab_program")->isChecked());
}

// Under the printer's own cards the settings page carries the 3D view's
// SpaceMouse, graphics and machine-view cards, in that order, over the
// settings every 3D page reads.
TEST_F(PrinterScreen, TheSettingsPageCarriesTheViewCardsOverTheSharedSettings)
{
    open();
    tap("settings");
    auto* page = find<PrinterSettingsScreen>("printerSettingsScreen");
    ASSERT_NE(page, nullptr);
    auto* spaceMouse = page->findChild<viewer::SpaceMouseSettingsCard*>();
    auto* graphics = page->findChild<viewer::GraphicsSettingsCard*>();
    auto* machineView = page->findChild<viewer::MachineViewSettingsCard*>();
    ASSERT_TRUE(spaceMouse && graphics && machineView);
    EXPECT_LT(spaceMouse->mapTo(page, QPoint()).y(), graphics->mapTo(page, QPoint()).y());
    EXPECT_LT(graphics->mapTo(page, QPoint()).y(), machineView->mapTo(page, QPoint()).y());
    graphics->segment(viewer::RenderQualityLevel::low)->click();
    EXPECT_EQ(context.settings.quality.level(), viewer::RenderQualityLevel::low);
    machineView->option(viewer::MachineViewLevel::minimal)->click();
    EXPECT_EQ(context.settings.machineView.level(), viewer::MachineViewLevel::minimal);
    // Everything fits the panel's width: no control hides past its right edge.
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QTest::qWait(20);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const bool wasOn = spaceMouseSettings.enabled;
    spaceMouse->enabledSwitch()->click();
    EXPECT_NE(spaceMouseSettings.enabled, wasOn);
}

// In the printer's narrow settings panel (a quarter of a 1040 px window:
// 260 px) the shared SpaceMouse card lays its five inversion chips out in
// the panel's width: every chip reads whole and none reaches past the card.
TEST_F(PrinterScreen, TheSpaceMouseChipsWrapInTheNarrowSettingsPanel)
{
    for (const char* language : {"it", "en", "de", "ar"}) {
        ASSERT_NO_FATAL_FAILURE(openIn(language));
        openNarrowSettings();
        ASSERT_EQ(ws->rightPanelWidth(), 260);
        auto* card = page->findChild<viewer::SpaceMouseSettingsCard*>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(dorvilex::testing::clippedTexts(card).join('\n').toStdString(), "") << language;
        for (int i = 0; i < 5; ++i) {
            const QRect chip(card->chip(i)->mapTo(card, QPoint(0, 0)), card->chip(i)->size());
            EXPECT_TRUE(card->rect().contains(chip)) << language << " chip " << i << " at " << chip.x() << "+"
                                                     << chip.width() << " in " << card->width();
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The control panel's keys in the narrowest panel (260 px, a quarter of a
// 1040 px window) and in a wider one: each label reads whole, on two lines
// where one is too short, in Italian, English, German and Arabic.
TEST_F(PrinterScreen, TheControlPanelKeysReadWholeInTheNarrowPanel)
{
    for (const char* language : {"it", "en", "de", "ar"}) {
        ASSERT_NO_FATAL_FAILURE(openIn(language));
        for (const int window : {1040, 1600}) {
            page->resize(window, 720);
            QTest::qWait(20);
            ASSERT_EQ(ws->rightPanelWidth(), window / 4);
            auto* panel = find<QWidget>("printerControlPanel");
            ASSERT_TRUE(panel && panel->isVisible());
            EXPECT_EQ(dorvilex::testing::clippedTexts(panel).join('\n').toStdString(), "")
                << language << " at " << window / 4 << " px";
            for (const char* key :
                 {"printer_key_CYCLE_START", "printer_key_PAUSE", "printer_key_RESET", "printer_key_HOME",
                  "printer_key_PREHEAT", "printer_key_DOOR", "printer_key_MAIN_SWITCH"}) {
                auto* b = find<QAbstractButton>(key);
                ASSERT_NE(b, nullptr) << key;
                const QRect r(b->mapTo(panel, QPoint(0, 0)), b->size());
                EXPECT_TRUE(panel->rect().contains(r)) << language << " " << key;
            }
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A key at its narrowest: two words go on two lines and read whole; a label
// that would need a third line ends in an ellipsis and shows whole in the tooltip.
TEST(PrinterPanelKeyLabel, WrapsOntoTwoLinesAndCutsOnlyWhatNeedsAThird)
{
    QWidget holder;
    auto* two = new PrinterPanelKey(QStringLiteral("Interruttore generale"), &holder);
    auto* many = new PrinterPanelKey(QStringLiteral("uno due tre quattro cinque sei sette otto"), &holder);
    for (PrinterPanelKey* key : {two, many}) {
        const int narrow = key->minimumSizeHint().width();
        key->resize(narrow, key->heightForWidth(narrow));
    }
    holder.resize(400, 200);
    holder.show();
    QApplication::processEvents();
    EXPECT_GT(two->height(), two->heightForWidth(two->sizeHint().width())) << "two lines are taller than one";
    EXPECT_EQ(two->labelView()->text().simplified(), "Interruttore generale");
    EXPECT_EQ(two->toolTip(), "");
    EXPECT_EQ(dorvilex::testing::clippedTexts(two).join('\n').toStdString(), "");
    EXPECT_TRUE(many->labelView()->text().endsWith(QChar(0x2026))) << many->labelView()->text().toStdString();
    EXPECT_EQ(many->labelView()->text().count(QLatin1Char('\n')), 1);
    EXPECT_EQ(many->toolTip(), "uno due tre quattro cinque sei sette otto");
    EXPECT_EQ(many->accessibleName(), "uno due tre quattro cinque sei sette otto");
    EXPECT_EQ(dorvilex::testing::clippedTexts(many).join('\n').toStdString(), "");
}

// The readout stands over the 3D page's dark navy: every axis letter and
// every figure must stand out from it (3:1, the contrast asked of large text
// and of a control's parts). The T letter was painted black: its colour was
// written as CSS text that QColor does not read.
TEST(PrinterDroOverlayInk, EveryLetterAndFigureStandsOutFromThePage)
{
    core::ManualScheduler scheduler;
    PrinterMachine machine(scheduler);
    QWidget page;
    page.setStyleSheet(QStringLiteral("background: #0d1520;"));
    page.setAttribute(Qt::WA_StyledBackground);
    auto* dro = new PrinterDroOverlay(
        machine, [](const QString& key) { return key; }, &page);
    page.resize(dro->sizeHint() + QSize(20, 20));
    dro->move(10, 10);
    dro->resize(dro->sizeHint());
    page.show();
    QApplication::processEvents();
    const QImage shot = page.grab().toImage();
    int letters = 0;
    for (QLabel* label : dro->findChildren<QLabel*>()) {
        const QString text = label->text();
        const bool letter = text.size() == 1 && QStringLiteral("XYZTNB").contains(text);
        if (!letter && !label->objectName().startsWith(QStringLiteral("printer_pos_overlay_")))
            continue;
        letters += letter;
        const QRect where(label->mapTo(&page, QPoint(0, 0)), label->size());
        const auto ink = dorvilex::testing::inkContrast(shot.copy(where));
        EXPECT_GE(ink.contrast, 3.0) << text.toStdString() << " " << label->objectName().toStdString();
    }
    EXPECT_EQ(letters, 6);
}

// The whole settings page in the narrowest panel (260 px): every text reads
// whole and nothing scrolls sideways, in Italian, English, German and Arabic.
TEST_F(PrinterScreen, TheSettingsPageReadsWholeInTheNarrowPanel)
{
    for (const char* language : {"it", "en", "de", "ar"}) {
        ASSERT_NO_FATAL_FAILURE(openIn(language));
        openNarrowSettings();
        auto* settingsPage = find<PrinterSettingsScreen>("printerSettingsScreen");
        ASSERT_NE(settingsPage, nullptr);
        EXPECT_EQ(dorvilex::testing::clippedTexts(settingsPage).join('\n').toStdString(), "") << language;
        EXPECT_EQ(dorvilex::testing::sidewaysOverflow(settingsPage).join('\n').toStdString(), "") << language;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

using printer::testing::box;

TEST_F(PrinterScreen, TheSettingsPageAndTheSlicerDialogShareOneRecord)
{
    open();
    tap("settings");
    find<QPushButton>("printer_set_layer_piu")->click();
    find<QPushButton>("printer_speed_25")->click();
    tap("settings");

    // The dialog starts from the page's value.
    SlicerDialogArgs args;
    args.mesh = box(0, 0, 0, 10, 10, 3);
    args.modelName = QStringLiteral("cubetto");
    args.onProgram = [this](QString gcode, QString name) { ws->loadProgram(gcode, name); };
    args.notify = [](const QString&, bool) {};
    MiniSlicerDialog* dialog = openSlicerDialog(ws, services, std::move(args));
    auto* layer = dialog->findChild<QLineEdit*>("slicer_layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->text(), "0.35");

    // The values it ran with come back on the page, the speed kept.
    layer->setText("0.5");
    dialog->findChild<QPushButton*>("slicer_slice")->click();
    for (int i = 0; i < 20000 && dialog->slicing(); ++i) {
        QApplication::processEvents();
        clock.advance(core::Jobs::kPollInterval);
        QThread::msleep(1);
    }
    ASSERT_TRUE(dialog->result().has_value()) << dialog->errorText().toStdString();
    EXPECT_EQ(dialog->result()->layers, 6) << "3 mm at 0.5 mm";
    dialog->findChild<QPushButton*>("slicer_ok")->click();
    EXPECT_EQ(ws->programName(), QStringLiteral("cubetto"));
    EXPECT_GT(ws->program().lineCount(), 0);
    tap("settings");
    EXPECT_EQ(find<QLabel>("printer_set_layer_valore")->text(), "0.50");
    EXPECT_TRUE(find<QPushButton>("printer_speed_25")->isChecked());
    EXPECT_EQ(ws->program().speedFactor(), 25.0);
}

TEST_F(PrinterScreen, TheLastProgramComesBackWhenThePrinterOpensAgain)
{
    open();
    EXPECT_TRUE(ws->programEditor()->toPlainText().isEmpty()) << "nothing stored yet";
    ws->loadProgram(QStringLiteral("G28\nG1 X10 Y10 F3000"), QStringLiteral("Staffa"));
    page.reset();
    open();
    EXPECT_EQ(ws->programEditor()->toPlainText(), "G28\nG1 X10 Y10 F3000");
    EXPECT_EQ(ws->programName(), QStringLiteral("Staffa"));
    EXPECT_EQ(ws->program().lineCount(), 2);

    // Stored without a name it comes back under the restored-session title.
    PrinterSessionStore(services).save(QStringLiteral("G28\n"), std::nullopt);
    page.reset();
    open();
    EXPECT_EQ(ws->programEditor()->toPlainText(), "G28\n");
    EXPECT_EQ(ws->programName(), services.tr(QStringLiteral("stampante.session_restored")));

    // A blank program clears it: the next start is empty.
    ws->loadProgram(QStringLiteral("  \n"), QStringLiteral("vuoto"));
    page.reset();
    open();
    EXPECT_TRUE(ws->programEditor()->toPlainText().isEmpty());
    EXPECT_EQ(ws->programName(), std::nullopt);
}

struct SettingsPage : ::testing::Test {
    int writes = 0;
    std::string stored;
    PrinterSettingsModel model{PrinterSettingsModel::Store{[this]() -> std::optional<std::string> {
                                                               return stored.empty() ? std::nullopt
                                                                                     : std::optional(stored);
                                                           },
                                                           [this](const std::string& t) {
                                                               ++writes;
                                                               stored = t;
                                                           }}};
    PrinterSettingsScreen screen{model, [](const QString& k) { return k; }};
    QPushButton* button(const char* name)
    {
        return screen.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString value(const char* prefix)
    {
        return screen.findChild<QLabel*>(QString::fromLatin1(prefix) + QStringLiteral("_valore"))->text();
    }
};

// On the dark panel the factory-values key was black on navy and the scroll
// bar a light unstyled one; in both themes both now follow the panel.
TEST_F(SettingsPage, TheResetKeyAndTheScrollBarReadInTheLightAndTheDarkTheme)
{
    for (const bool dark : {true, false}) {
        QWidget root;
        ui::applyTheme(&root, dark);
        screen.setParent(&root);
        root.resize(300, 400);
        screen.resize(300, 400);
        root.show();
        QApplication::processEvents();
        QPushButton* reset = button("printer_settings_reset");
        ASSERT_NE(reset, nullptr);
        const auto ink = dorvilex::testing::inkContrast(
            root.grab(QRect(reset->mapTo(&root, QPoint(0, 0)), reset->size())).toImage());
        // The application's text keys are in its accent colour, about 4:1 on
        // either panel; black on navy was 1.1:1.
        EXPECT_GE(ink.contrast, 3.5) << (dark ? "dark" : "light");
        const auto lightness = dorvilex::testing::scrollBarLightness(root, screen);
        ASSERT_TRUE(lightness) << "no scroll bar shown";
        if (dark) {
            EXPECT_LT(*lightness, 0.5) << "a light scroll bar on the dark panel";
        }
        screen.setParent(nullptr);
    }
}

TEST_F(SettingsPage, StepperRowsClampAndShowTheirDecimals)
{
    EXPECT_EQ(value("printer_set_layer"), "0.30");
    button("printer_set_layer_piu")->click();
    EXPECT_EQ(value("printer_set_layer"), "0.35");
    for (int i = 0; i < 20; ++i)
        button("printer_set_layer_piu")->click();
    EXPECT_EQ(value("printer_set_layer"), "1.00");
    EXPECT_FALSE(button("printer_set_layer_piu")->isEnabled());
    for (int i = 0; i < 30; ++i)
        button("printer_set_layer_meno")->click();
    EXPECT_EQ(value("printer_set_layer"), "0.05");
    EXPECT_FALSE(button("printer_set_layer_meno")->isEnabled());
    EXPECT_TRUE(button("printer_set_layer_piu")->isEnabled());
}

TEST_F(SettingsPage, SolidRowWritesTopAndBottomAndResetBringsTheDefaults)
{
    model.setSlicerValue("bottomLayers", 7);
    button("printer_set_solid_piu")->click();
    EXPECT_EQ(model.slicer().topLayers, 4);
    EXPECT_EQ(model.slicer().bottomLayers, 4);
    button("printer_speed_25")->click();
    EXPECT_EQ(model.speed(), 25);
    EXPECT_TRUE(button("printer_speed_25")->isChecked());
    button("printer_settings_reset")->click();
    EXPECT_EQ(model.speed(), 5);
    EXPECT_TRUE(button("printer_speed_5")->isChecked());
    for (const auto& [prefix, text] : {std::pair{"printer_set_layer", "0.30"},
                                       {"printer_set_perimeters", "2"},
                                       {"printer_set_infill", "20"},
                                       {"printer_set_solid", "3"},
                                       {"printer_set_nozzle", "210"},
                                       {"printer_set_bed", "60"}})
        EXPECT_EQ(value(prefix), text) << prefix;
    EXPECT_EQ(stored.substr(0, 13), R"({"speed":5.0,)");
}

TEST_F(SettingsPage, TheSelectedChipChangesAndStoresNothing)
{
    const int before = writes;
    button("printer_speed_5")->click();
    EXPECT_EQ(writes, before);
    EXPECT_TRUE(button("printer_speed_5")->isChecked());
}

TEST(PrinterSettingsModel, AStoredTextThatDoesNotReadGivesTheFactoryValues)
{
    struct Case {
        const char* text;
        double speed;
        double layer;
    };
    const Case cases[] = {
        {R"({"speed":24,"slicer":{"layerHeight":0.2}})", 25, 0.2},
        {R"({"speed":7.6})", 10, 0.3},
        {R"({"speed":"fast"})", 5, 0.3},
        {R"({"speed":2,"slicer":{"layerHeight":"thin"}})", 5, 0.3},
        {R"({"speed":2,"slicer":{"layerHeight":9}})", 2, 1.0},
        {"[1,2]", 5, 0.3},
        {"{broken", 5, 0.3},
    };
    for (const auto& c : cases) {
        PrinterSettingsModel m({[&]() -> std::optional<std::string> { return std::string(c.text); }, {}});
        m.load();
        EXPECT_TRUE(m.loaded());
        EXPECT_EQ(m.speed(), c.speed) << c.text;
        EXPECT_DOUBLE_EQ(m.slicer().layerHeight, c.layer) << c.text;
    }
}

TEST(PrinterSettingsModel, ALoadOverStoredValuesKeepsWhatTheTextLeavesOut)
{
    std::string text = R"({"speed":25,"slicer":{"perimeters":4}})";
    PrinterSettingsModel m({[&]() -> std::optional<std::string> { return text; }, {}});
    m.load();
    EXPECT_EQ(m.speed(), 25);
    EXPECT_EQ(m.slicer().perimeters, 4);
    text = R"({"slicer":{"layerHeight":0.2}})";
    m.load();
    EXPECT_EQ(m.speed(), 25) << "no speed: the current one";
    EXPECT_DOUBLE_EQ(m.slicer().layerHeight, 0.2);
    text = R"({"speed":2,"slicer":[1]})";
    m.load();
    EXPECT_EQ(m.speed(), 2);
    EXPECT_DOUBLE_EQ(m.slicer().layerHeight, 0.2) << "a slicer that is no object leaves the slicer";
}

struct SaveDialog : ::testing::Test {
    QTemporaryDir dir;
    QWidget host;
    ui::RootOverlay* overlay = new ui::RootOverlay(&host, core::defaultScheduler());
    std::vector<std::string> log;
    core::ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};
    SavePrinterProgramDialog::Translate tr = [](const QString& k) { return k; };

    // Saves as a file of its name, as a store of programs does.
    PrinterProgramSaver fileSaver()
    {
        return [this](const QString& name, const QString& text) -> std::optional<QString> {
            QString error;
            if (!core::writeFileAtomic(dir.filePath(name + QStringLiteral(".gcode")), text.toUtf8(), &error))
                return error.isEmpty() ? QStringLiteral("?") : error;
            return std::nullopt;
        };
    }
    QStringList toasts() const
    {
        QStringList out;
        for (auto* t : host.findChildren<ui::TopToastEntry*>())
            out << t->message();
        return out;
    }
};

TEST_F(SaveDialog, CancelAndBlankNamesSaveNothing)
{
    int saves = 0;
    PrinterProgramSaver counting = [&](const QString&, const QString&) -> std::optional<QString> {
        ++saves;
        return std::nullopt;
    };
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>(QStringLiteral("printer_proj_name"))->setText(QStringLiteral("Pezzo"));
        d->findChild<QPushButton*>(QStringLiteral("printer_proj_name_cancel"))->click();
    });
    EXPECT_EQ(SavePrinterProgramDialog::ask(&host, tr), std::nullopt);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>(QStringLiteral("printer_proj_name"))->setText(QStringLiteral("   "));
        d->findChild<QPushButton*>(QStringLiteral("printer_proj_name_ok"))->click();
    });
    const auto name = SavePrinterProgramDialog::ask(&host, tr);
    ASSERT_EQ(name, QStringLiteral("   "));
    EXPECT_FALSE(savePrinterProgramGuarded(&host, *name, QStringLiteral("G28"), counting, tr));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(
        savePrinterProgramGuarded(&host, QStringLiteral(" Pezzo "), QStringLiteral("G28"), fileSaver(), tr));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Pezzo.gcode"))));
}

TEST_F(SaveDialog, ANameTooLongForTheFileSystemIsReportedAndShown)
{
    const QString name(300, QLatin1Char('a'));  // 306 bytes with ".gcode", over the 255 of a name
    EXPECT_FALSE(savePrinterProgramGuarded(&host, name, QStringLiteral("G28"), fileSaver(), tr));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("PrinterProgramStorage: salvataggio fallito (", 0), 0u) << log[0];
    EXPECT_TRUE(toasts().filter(QStringLiteral("stampante.saveFailed: ")).size() == 1)
        << toasts().join("|").toStdString();
}

TEST_F(SaveDialog, AThrownFailureIsCaughtAtTheSlot)
{
    PrinterProgramSaver full = [](const QString&, const QString&) -> std::optional<QString> {
        throw std::filesystem::filesystem_error("write", std::make_error_code(std::errc::no_space_on_device));
    };
    bool returned = false;
    // As the event loop runs it: from a button's clicked signal.
    QPushButton save;
    QObject::connect(&save, &QPushButton::clicked, [&] {
        returned
            = !savePrinterProgramGuarded(&host, QStringLiteral("Pezzo"), QStringLiteral("G28"), full, tr);
    });
    save.click();
    EXPECT_TRUE(returned);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("No space left on device"), std::string::npos) << log[0];
    EXPECT_EQ(toasts().filter(QStringLiteral("No space left on device")).size(), 1);
}

}  // namespace

// Under the application's root in either theme, a control-panel key's label
// stands out from the key it is written on.
TEST_F(PrinterScreen, TheControlPanelKeysReadInTheLightAndTheDarkTheme)
{
    ui::ThemeProvider theme{store};
    QWidget root;
    openUnderTheRoot(root, theme);
    for (const bool dark : {true, false, true}) {
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&root, dark);
        QTest::qWait(20);
        for (const char* name : {"printer_btn_demo", "printer_key_CYCLE_START", "printer_key_MAIN_SWITCH"}) {
            auto* key = find<PrinterPanelKey>(name);
            ASSERT_NE(key, nullptr) << name;
            // Where the label is written, the key's ground is the commonest
            // colour; its letters must stand out 4.5 : 1.
            const auto ink
                = dorvilex::testing::inkContrast(key->grab(key->labelView()->geometry()).toImage());
            EXPECT_GE(ink.contrast, 4.5) << name << (dark ? " dark" : " light") << ", key "
                                         << QColor(ink.background).name().toStdString();
        }
    }
    // The page goes while the theme it follows is still there.
    page.reset();
}

// The question before leaving for the home reads on its own ground in both
// themes, both ways (its title and text stood dark on the dark dialog).
TEST_F(PrinterScreen, TheLeaveQuestionReadsInTheLightAndTheDarkTheme)
{
    ui::ThemeProvider theme{store};
    QWidget root;
    openUnderTheRoot(root, theme);
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&root, dark);
        QTest::qWait(20);
        std::vector<std::pair<QString, double>> texts;
        showLeaveToHomeDialog(
            page.get(), [](const QString& key) { return key + QStringLiteral(" text to read"); },
            [&](QWidget* ask) {
                QTest::qWait(20);
                for (QLabel* label : ask->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        texts.emplace_back(
                            label->text(),
                            dorvilex::testing::inkContrast(ask->grab(label->geometry()).toImage()).contrast);
                static_cast<QDialog*>(ask)->reject();
            });
        ASSERT_EQ(texts.size(), 2u) << "the title and the text";
        for (const auto& [text, contrast] : texts)
            EXPECT_GE(contrast, 4.5) << text.toStdString();
    }
    page.reset();
}

// The work area's frame around the sketch page and the 3D page takes the
// theme's ground at each switch, both ways (it stayed dark navy around the
// light sketch page). Its own ground, drawn without the pages over it.
TEST_F(PrinterScreen, TheWorkAreaFrameFollowsTheThemeInTheCadView)
{
    ui::ThemeProvider theme{store};
    QWidget root;
    openUnderTheRoot(root, theme);
    ws->setViewMode(true);
    QWidget* area = find<QWidget>("printerViewArea");
    ASSERT_NE(area, nullptr);
    struct Case {
        bool dark;
        QColor ground;
    };
    for (const Case c : {Case{false, QColor(0xEE, 0xF2, 0xF7)}, Case{true, QColor(0x0D, 0x15, 0x20)},
                         Case{false, QColor(0xEE, 0xF2, 0xF7)}}) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        theme.setThemeMode(c.dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&root, c.dark);
        QTest::qWait(20);
        QImage own(area->size(), QImage::Format_ARGB32);
        own.fill(Qt::magenta);
        area->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QColor middle = own.pixelColor(area->width() / 2, area->height() / 2);
        EXPECT_LE(ui::testing::colorDistance(middle, c.ground), 6) << middle.name().toStdString();
    }
    page.reset();
}
