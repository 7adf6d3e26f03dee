#include "app/codes/screens/MachineCodesScreen.h"
#include "app/codes/screens/CodeListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::codes;
using namespace dorvilex::codes::screens;

namespace {

TEST(MachineCodesScreens, LatheListsItsTablesByOptionOrTheControlsCodes)
{
    MachineCodesInput machine;
    machine.lathe.axisNames = {"X", "Z"};
    QWidget root;
    root.resize(600, 700);
    auto* column = new QVBoxLayout(&root);
    auto* screen = new MachineCodesScreen(
        MachineCodesScreen::Kind::lathe, [&machine] { return machine; }, &root);
    column->addWidget(screen);
    root.show();
    EXPECT_TRUE(screen->tabLabel(0).endsWith("(39)")) << screen->tabLabel(0).toStdString();
    EXPECT_TRUE(screen->tabLabel(1).endsWith("(22)"));
    EXPECT_EQ(screen->bandLabel(), QStringLiteral("▦  KWL 2AX"));
    EXPECT_EQ(screen->modelLabel(), "") << "no control name, no label in the top strip";

    // The configuration is read at each build.
    machine.lathe.axisNames = {"X", "Z", "C", "Y", "B"};
    machine.lathe.subSpindle = true;
    screen->rebuild();
    EXPECT_TRUE(screen->tabLabel(0).endsWith("(45)"));
    EXPECT_TRUE(screen->tabLabel(1).endsWith("(61)"));
    EXPECT_EQ(screen->bandLabel(), QStringLiteral("▦  KWL 5AX"));

    // A lathe set up for a catalogue control lists its codes unfiltered, in their order.
    for (int i = 0; i < 30; ++i) {
        Code code;
        code.type = "G";
        code.code = "G" + std::to_string(100 - i);
        code.descriptionIt = code.descriptionEn = "c" + std::to_string(i);
        machine.controlGCodes.push_back(code);
    }
    machine.controlName = "FANUC 0i-TF";
    screen->rebuild();
    EXPECT_TRUE(screen->tabLabel(0).endsWith("(30)"));
    EXPECT_TRUE(screen->tabLabel(1).endsWith("(0)"));
    EXPECT_EQ(screen->tabModel(0).rows().front().badge, "G100");
    EXPECT_TRUE(screen->tabModel(0).rows().front().noInfo) << "nothing more to show";
    EXPECT_EQ(screen->bandLabel(), QStringLiteral("▦  FANUC 0i-TF"));
    EXPECT_EQ(screen->modelLabel(), QStringLiteral("▦  FANUC 0i-TF"));

    // Two taps on one card: two windows at the same place; none outlives the screen.
    screen->openDetail(0, 0);
    screen->openDetail(0, 0);
    ASSERT_EQ(screen->detailWindows().size(), 2u);
    EXPECT_EQ(screen->detailWindows()[0]->pos(), QPoint(120, 80));
    EXPECT_EQ(screen->detailWindows()[1]->pos(), QPoint(120, 80));
    QPointer<QWidget> first = screen->detailWindows()[0].data();
    delete screen;
    EXPECT_TRUE(first.isNull());
}

TEST(MachineCodesScreens, MillingFiltersByTheRotaryAxis)
{
    MachineCodesInput machine;
    machine.controlName = "VEXMOR KWM 3AX";
    MachineCodesScreen screen(MachineCodesScreen::Kind::milling, [&machine] { return machine; });
    EXPECT_TRUE(screen.tabLabel(0).endsWith("(49)"));
    EXPECT_TRUE(screen.tabLabel(1).endsWith("(16)"));
    EXPECT_EQ(screen.modelLabel(), QStringLiteral("▦  VEXMOR KWM 3AX")) << "always shown on the mill";
    machine.hasBAxis = true;
    screen.rebuild();
    EXPECT_TRUE(screen.tabLabel(0).endsWith("(49)")) << "a B axis alone changes nothing";
    machine.hasAAxis = true;
    screen.rebuild();
    EXPECT_TRUE(screen.tabLabel(0).endsWith("(51)"));
    EXPECT_TRUE(screen.tabLabel(1).endsWith("(18)"));
    // Without a translation the Italian name stands in.
    EXPECT_EQ(translateOr("fresa.mcode_NOPE_desc", "Cambio utensile"), "Cambio utensile");
}

// The top strip keeps its 70 px with the model label over the tabs; the lathe
// band starts on the reading side even with a Latin model name.
TEST(MachineCodesScreens, TheTabsSitInsideTheTopStripAndTheBandReadsFromItsStart)
{
    MachineCodesInput machine;
    machine.controlName = "VEXMOR KWM 5AX";
    machine.lathe.axisNames = {"X", "Z"};
    for (const auto kind : {MachineCodesScreen::Kind::milling, MachineCodesScreen::Kind::lathe})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QWidget root;
            root.setLayoutDirection(direction);
            root.resize(1280, 720);
            auto* column = new QVBoxLayout(&root);
            auto* screen = new MachineCodesScreen(
                kind, [&machine] { return machine; }, &root);
            column->addWidget(screen);
            root.show();
            QApplication::processEvents();
            auto* strip = screen->findChild<QWidget*>(QStringLiteral("darkTabBarBottom"));
            auto* tabs = screen->findChild<QTabBar*>();
            ASSERT_TRUE(strip && tabs);
            EXPECT_EQ(strip->height(), 70);
            const QRect bar(tabs->mapTo(strip, QPoint(0, 0)), tabs->size());
            EXPECT_TRUE(strip->rect().contains(bar)) << "the tabs are not cut";
            auto* band = screen->findChild<QLabel*>(QStringLiteral("machineModelStrip"));
            ASSERT_TRUE(band);
            EXPECT_EQ(bool(band->alignment() & Qt::AlignRight), direction == Qt::RightToLeft);
        }
}

}  // namespace
