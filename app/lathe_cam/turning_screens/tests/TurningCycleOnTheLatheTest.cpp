// The turning generator as the lathe's user meets it: from the panel's
// import key through the work cycles to the screen, three roughing passes
// loaded into channel 1, run to the end, and the bar left at the diameter
// for finishing over the length asked for.
#include "app/core/crash/CrashReporting.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelTiles.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

struct TurningCycleOnTheLatheTest : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
    QWidget root;
    ui::Navigator* nav = nullptr;
    screens::DesktopLatheScreen* screen = nullptr;

    TurningCycleOnTheLatheTest()
    {
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new ui::Navigator(QStringLiteral("test"), &root);
        layout->addWidget(nav);
        new ui::RootOverlay(&root, clock);
        // The lathe's route as the launcher builds it: its own state and stock model.
        auto* hold = new QWidget;
        QWidget* route = latheRouteScope(hold, clock, store, latheServices(services));
        nav->replace(route);
        screen = new screens::DesktopLatheScreen(services, context, std::nullopt, {}, hold);
        new QVBoxLayout(hold);
        hold->layout()->addWidget(screen);
        screens::LathePanelServices panel;
        // As the application wires it.
        panel.turnGenerator = lathe_cam::openTurningCycleGenerator;
        screen->setPanelServices(std::move(panel));
        root.resize(1400, 900);
    }

    void pump()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(nav->topPage());
    }
    bool start()
    {
        screen->startUp();
        root.show();
        pump();
        return screen->started() && screen->controlPanel();
    }
    // The panel toolbar's IMPRT key.
    void importKey()
    {
        screen->controlPanel()->key(panel_screens::LatheControlPanel::toolbarRow, 1)->click();
        pump();
    }
    bool clickTile(const QString& title)
    {
        for (auto* tile : nav->topPage()->findChildren<lathe::panel::PanelTile*>())
            for (auto* label : tile->findChildren<QLabel*>())
                if (label->text() == title) {
                    emit tile->clicked();
                    pump();
                    return true;
                }
        return false;
    }
    bool clickTile(const char* key) { return clickTile(QString::fromLatin1(key)); }
};

TEST_F(TurningCycleOnTheLatheTest, ThreePassesFromTheWorkCyclesAreLoadedRunAndCut)
{
    ASSERT_TRUE(start());
    // The machine set up by the outside roughing example: a Ø20 × 125 bar, T01 a roughing insert.
    importKey();
    ASSERT_TRUE(clickTile("lathe.controls_examplesOption"));
    for (const lathe::panel::ExampleProgram& example : lathe::panel::examplePrograms()) {
        if (std::string_view(example.file) == "sgrossatura_esterna.nc") {
            ASSERT_TRUE(clickTile(lathe::panel::exampleTitle(example, lathe::panel::currentTranslations())));
        }
    }
    const auto& raw = screen->latheState()->rig(1).workpiece();
    ASSERT_NEAR(raw.outerRadiusAt(raw.length - 10.0), 10.0, 1e-9);

    importKey();
    ASSERT_TRUE(clickTile("lathe.mc_cycles"));
    ASSERT_TRUE(top<lathe::panel::WorkCyclesDialog>());
    ASSERT_TRUE(clickTile("lathe.mc_cycOuterTurning"));
    auto* generator = top<lathe_cam::TurningCycleScreen>();
    ASSERT_TRUE(generator);
    generator->field(QStringLiteral("ui.cl_machiningLength"))->setText(QStringLiteral("40"));
    generator->generateButton()->click();
    ASSERT_TRUE(generator->programText());
    const QString program = *generator->programText();
    generator->loadButton()->click();
    pump();
    EXPECT_FALSE(top<lathe_cam::TurningCycleScreen>());
    auto* editor1 = screen->findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"));
    ASSERT_TRUE(editor1);
    EXPECT_EQ(editor1->toPlainText(), program);
    auto* toast = ui::TopToastEntry::current();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message(), QStringLiteral("lathe.mc_turnCycleLoaded"));

    screen->latheState()->guarding.setMainPower(true);
    screen->memLoad();
    screen->cycleStart();
    for (int i = 0; i < 200'000 && screen->runner()->state() != ExecutionState::completed; ++i)
        clock.advance(core::Milliseconds(20));
    ASSERT_EQ(screen->runner()->state(), ExecutionState::completed);
    for (const LatheAlarm& alarm : screen->latheState()->status.alarms())
        ADD_FAILURE() << alarm.displayCode();

    // Ø14 with 0.5 left a side: the first 40 mm from the free face at Ø15, whole beyond.
    const auto& bar = screen->latheState()->rig(1).workpiece();
    for (double z = 1.0; z <= 39.0; z += 0.5)
        EXPECT_NEAR(bar.outerRadiusAt(bar.length - z), 7.5, 0.05) << z;
    EXPECT_NEAR(bar.outerRadiusAt(bar.length - 45.0), 10.0, 1e-6);
}

TEST_F(TurningCycleOnTheLatheTest, TheBackArrowLeavesTheGeneratorAndLoadsNothing)
{
    ASSERT_TRUE(start());
    auto* editor1 = screen->findChild<QPlainTextEdit*>(QStringLiteral("programEditor1"));
    ASSERT_TRUE(editor1);
    const QString before = editor1->toPlainText();
    importKey();
    ASSERT_TRUE(clickTile("lathe.mc_cycles"));
    ASSERT_TRUE(clickTile("lathe.mc_cycOuterTurning"));
    auto* generator = top<lathe_cam::TurningCycleScreen>();
    ASSERT_TRUE(generator);
    generator->generateButton()->click();
    generator->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    pump();
    EXPECT_FALSE(top<lathe_cam::TurningCycleScreen>());
    EXPECT_EQ(editor1->toPlainText(), before);
}

}  // namespace
