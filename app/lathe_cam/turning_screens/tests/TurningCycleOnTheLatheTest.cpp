// The turning generator as the lathe's user meets it: from the panel's
// import key through the work cycles to the screen, three roughing passes
// loaded into channel 1, run to the end, and the bar left at the diameter
// for finishing over the length asked for.
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe_cam/testsupport/CycleOnTheLatheFixture.h"
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"
#include "app/ui/framework/Providers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

struct TurningCycleOnTheLatheTest : lathe_cam::test_support::CycleOnTheLatheFixture {
    TurningCycleOnTheLatheTest()
        : CycleOnTheLatheFixture([](screens::LathePanelServices& panel) {
              panel.turnGenerator = lathe_cam::openTurningCycleGenerator;
          })
    {
    }
};

TEST_F(TurningCycleOnTheLatheTest, ThreePassesFromTheWorkCyclesAreLoadedRunAndCut)
{
    ASSERT_TRUE(start());
    // The machine set up by the outside roughing example: a Ø20 × 125 bar, T01 a roughing insert.
    ASSERT_TRUE(loadExample("sgrossatura_esterna.nc"));
    const auto& raw = screen->latheState()->rig(1).workpiece();
    ASSERT_NEAR(raw.outerRadiusAt(raw.length - 10.0), 10.0, 1e-9);

    auto* generator = openWorkCycle<lathe_cam::TurningCycleScreen>("lathe.mc_cycOuterTurning");
    ASSERT_TRUE(generator);
    generator->field(QStringLiteral("ui.cl_machiningLength"))->setText(QStringLiteral("40"));
    generator->generateButton()->click();
    ASSERT_TRUE(generator->programText());
    const QString program = *generator->programText();
    generator->loadButton()->click();
    pump();
    EXPECT_TRUE(handedToChannelOne<lathe_cam::TurningCycleScreen>(program, "lathe.mc_turnCycleLoaded"));

    ASSERT_TRUE(runToTheEnd());

    // Ø14 with 0.5 left a side: the first 40 mm from the free face at Ø15, whole beyond.
    const auto& bar = screen->latheState()->rig(1).workpiece();
    for (double z = 1.0; z <= 39.0; z += 0.5)
        EXPECT_NEAR(bar.outerRadiusAt(bar.length - z), 7.5, 0.05) << z;
    EXPECT_NEAR(bar.outerRadiusAt(bar.length - 45.0), 10.0, 1e-6);
}

TEST_F(TurningCycleOnTheLatheTest, TheBackArrowLeavesTheGeneratorAndLoadsNothing)
{
    ASSERT_TRUE(start());
    QPlainTextEdit* editor = editor1();
    ASSERT_TRUE(editor);
    const QString before = editor->toPlainText();
    auto* generator = openWorkCycle<lathe_cam::TurningCycleScreen>("lathe.mc_cycOuterTurning");
    ASSERT_TRUE(generator);
    generator->generateButton()->click();
    generator->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    pump();
    EXPECT_FALSE(top<lathe_cam::TurningCycleScreen>());
    EXPECT_EQ(editor->toPlainText(), before);
}

}  // namespace
