// The threading generator as the lathe's user meets it: from the panel's
// import key through the work cycles to the screen, an M20 × 1.5 loaded
// into channel 1, run to the end, and the thread left on the bar.
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/ProgramDialogs.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe_cam/drilling_screens/DrillCycleScreen.h"
#include "app/lathe_cam/testsupport/CycleOnTheLatheFixture.h"
#include "app/lathe_cam/threading_screens/ThreadCycleScreen.h"
#include "app/ui/framework/Providers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

struct ThreadCycleOnTheLatheTest : lathe_cam::test_support::CycleOnTheLatheFixture {
    ThreadCycleOnTheLatheTest()
        : CycleOnTheLatheFixture([](screens::LathePanelServices& panel) {
              panel.threadGenerator = lathe_cam::openThreadCycleGenerator;
              panel.drillGenerator = lathe_cam::openDrillCycleGenerator;
          })
    {
    }
};

TEST_F(ThreadCycleOnTheLatheTest, AnM20ThreadFromTheWorkCyclesIsLoadedRunAndCut)
{
    ASSERT_TRUE(start());
    // The machine set up by the threading example (its T06 a 60° threading
    // insert), then a Ø20 bar of the same length in place of its Ø8.
    ASSERT_TRUE(loadExample("filettatura_m8.nc"));
    screen->latheState()->mounting.setWorkpiece(20.0, 105.0);
    const double rawRadius = screen->latheState()->rig(1).workpiece().outerRadiusAt(10.0);
    ASSERT_NEAR(rawRadius, 10.0, 1e-9);

    auto* generator = openWorkCycle<lathe_cam::ThreadCycleScreen>("lathe.g32_title");
    ASSERT_TRUE(generator);
    pump();

    generator->field(QStringLiteral("ui.iso_nominalDiameter"))->setText(QStringLiteral("20"));
    generator->field(QStringLiteral("threading.pitch"))->setText(QStringLiteral("1.5"));
    generator->field(QStringLiteral("lathe.milling_field_toolNum"))->setText(QStringLiteral("6"));
    // M20 × 1.5 6g: major 20 − 0.032 = 19.968, minor 20 − 1.25 × 1.5 × √3/2 = 18.376.
    EXPECT_TRUE(generator->programText().contains(QStringLiteral("18.376 mm)")))
        << generator->programText().toStdString();
    const QString program = generator->form().programLines->join('\n');
    generator->runButton()->click();
    pump();
    EXPECT_TRUE(handedToChannelOne<lathe_cam::ThreadCycleScreen>(program, "lathe.mc_threadCycleLoaded"));

    ASSERT_TRUE(runToTheEnd());

    // Along the thread the bar is down to the minor radius 9.188; beyond its
    // end (Z−20 and the run-out) it is whole.
    const auto& bar = screen->latheState()->rig(1).workpiece();
    double least = rawRadius;
    double most = 0;
    for (double z = 2.0; z <= 18.0; z += 0.05) {
        least = std::min(least, bar.outerRadiusAt(bar.length - z));  // from the free face
        most = std::max(most, bar.outerRadiusAt(bar.length - z));
    }
    EXPECT_NEAR(least, 18.376 / 2, 0.05);
    EXPECT_NEAR(most, rawRadius, 0.05);
    EXPECT_NEAR(bar.outerRadiusAt(bar.length - 40.0), rawRadius, 1e-6);
}

TEST_F(ThreadCycleOnTheLatheTest, TheDrillingCycleFromTheWorkCyclesIsLoadedIntoChannelOne)
{
    ASSERT_TRUE(start());
    auto* generator = openWorkCycle<lathe_cam::DrillCycleScreen>("lathe.toolType_drilling");
    ASSERT_TRUE(generator);
    generator->generateButton()->click();
    ASSERT_TRUE(generator->program());
    const QString program = generator->program()->join('\n');
    generator->loadButton()->click();
    pump();
    EXPECT_TRUE(handedToChannelOne<lathe_cam::DrillCycleScreen>(program, "lathe.mc_drillCycleLoaded"));
}

TEST_F(ThreadCycleOnTheLatheTest, TheDrillingCycleCallsTheDrillOfTheLathesToolTable)
{
    ASSERT_TRUE(start());
    // The drilling example's machine (a Ø15 drill in station 8), with a Ø10
    // drill in station 7 and a Ø10 drill on a live radial holder in station 4.
    ASSERT_TRUE(loadExample("foratura1.nc"));
    Turret& turret = screen->latheState()->toolTable.turret(1);
    LatheTool drill;
    drill.toolNumber = 7;
    drill.name = "DRILL 10";
    drill.type = ToolType::drilling;
    drill.holderType = HolderType::frontaleInterno;
    drill.drillDiameter = 10.0;
    drill.tipAngle = 118.0;
    drill.cuttingLength = 60.0;
    drill.baseGeometryX = 0.0;
    drill.baseGeometryZ = 0.0;
    LatheTool radial = drill;
    radial.toolNumber = 4;
    radial.name = "RADIAL DRILL 10";
    radial.holderType = HolderType::mandrinetto;
    ASSERT_EQ(turret.installTool(4, radial), 4);
    ASSERT_EQ(turret.installTool(7, drill), 7);

    auto* generator = openWorkCycle<lathe_cam::DrillCycleScreen>("lathe.toolType_drilling");
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->field(QStringLiteral("lathe.milling_field_toolNum"))->text(), QStringLiteral("7"));
    generator->generateButton()->click();
    ASSERT_TRUE(generator->program());
    EXPECT_TRUE(generator->program()->contains(QStringLiteral("T0707")))
        << generator->program()->join('\n').toStdString();
    generator->loadButton()->click();
    pump();
    ASSERT_FALSE(top<lathe_cam::DrillCycleScreen>());

    // The Ø10 hole, 30 deep from the R plane Z2: the full diameter reaches
    // 28 - 5 × 0.6009 = 25 mm under the face.
    ASSERT_TRUE(runToTheEnd());
    const auto& bar = screen->latheState()->rig(1).workpiece();
    for (double z = 0.5; z < 24.5; z += 0.5)
        ASSERT_NEAR(bar.innerRadiusAt(bar.length - z), 5.0, 0.05) << "Z-" << z;
    EXPECT_NEAR(bar.innerRadiusAt(bar.length - 29.0), 0.0, 0.05);
}

}  // namespace
