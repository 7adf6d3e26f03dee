/*
 * Tests the axes page as a working copy: edits go to a draft, the save button checks it and writes
 * it to the state and the store, and a refusal leaves the machine as it was. The tests type and
 * click in the page and compare the draft, the axis drawing, the message line and the machine
 * configuration. settle() stands between an action and the checks that depend on queued rebuilds.
 */
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/milling/setup_screens/AxisTriadView.h"
#include "app/milling/setup_screens/SetupWidgets.h"
#include "app/milling/setup_screens/tests/SetupScreensFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace dorvilex::milling::setup_screens {
namespace {

class MillingAxesDialogTest : public testing::SetupScreensFixture {
protected:
    // Shares the fixture's store and clock. The page gets a pointer to it, so it has to outlive
    // the page, which each test holds as a local.
    MillingStatePersistence persistence{prefs.store(), clock};

    std::unique_ptr<MillingAxesDialog> open()
    {
        auto page = std::make_unique<MillingAxesDialog>(state, clock, &persistence);
        page->resize(380, 1400);
        page->show();
        settle();
        return page;
    }
    // Rows count from 0, so row 3 is A and row 4 is B. Gives null when the chosen axis count has
    // no such row, and the caller asserts on that.
    static QLineEdit* letterOf(QWidget& page, int row)
    {
        QWidget* r = page.findChild<QWidget*>(QStringLiteral("axisRow%1").arg(row));
        return r ? r->findChild<QLineEdit*>(QStringLiteral("axisLetter")) : nullptr;
    }
};

TEST_F(MillingAxesDialogTest, FiveAxesCountedFromBAloneAndLoweringToThreeTurnsTheRotariesOffIn3D)
{
    MillingMachineConfig c = state.machineConfig();
    // B is switched on without A, and the page must still show five axes with both rotary rows.
    c.hasBAxis = true;
    state.placement().applyMachineConfig(c);
    settle();
    viewer.take();
    auto page = open();
    EXPECT_TRUE(child<QPushButton>(*page, "count5")->isChecked());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("axisRow4")));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("rotaryDiameter")));
    EXPECT_TRUE(page->triad()->input().showB);

    // Choosing a count rebuilds the rows and the drawing from the draft; the machine keeps its B
    // axis until the save.
    QTest::mouseClick(child<QPushButton>(*page, "count3"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("axisRow3")));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("rotaryDiameter")));
    EXPECT_FALSE(page->triad()->input().showA);
    EXPECT_TRUE(state.machineConfig().hasBAxis) << "nothing changes before save";

    QTest::mouseClick(child<QPushButton>(*page, "axesSave"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state.machineConfig().hasAAxis);
    EXPECT_FALSE(state.machineConfig().hasBAxis);
    EXPECT_EQ(page->snackBar()->message(), tr("fresa.ax_saved"));
    EXPECT_FALSE(page->snackBar()->isRefusal());
    const auto frames = viewer.callsOf("setMachineFrame");
    // One call since take() means that neither opening the page nor choosing the count sent a
    // frame, only the save.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].find("true, true, true, 3, "), std::string::npos) << frames[0];
    // The success line must be gone once its 2000 ms are reached, without a further tick.
    clock.advance(core::Milliseconds(2000));
    EXPECT_EQ(page->snackBar()->message(), QString());

    // A second state shares nothing with the first but the store, so what it restores must have
    // been written by the save.
    MillingState restarted(clock);
    ASSERT_TRUE(persistence.restore(restarted).restored());
    EXPECT_FALSE(restarted.machineConfig().hasBAxis) << "the save button also stores the machine";
}

TEST_F(MillingAxesDialogTest, ATypedDuplicateLetterIsRefusedOnRedAndNothingChanges)
{
    auto page = open();
    QTest::mouseClick(child<QPushButton>(*page, "count4"), Qt::LeftButton);
    settle();
    QLineEdit* a = letterOf(*page, 3);
    ASSERT_TRUE(a);
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("z"));
    // The typed "z" is turned into a capital and accepted into the draft, though the Z axis has
    // that letter already; the clash is refused at the save.
    EXPECT_EQ(page->draft().letter(setup::AxisSlot::a), "Z");
    EXPECT_EQ(page->triad()->input().letters[3], "Z") << "the drawing follows the letter";
    QTest::mouseClick(child<QPushButton>(*page, "axesSave"), Qt::LeftButton);
    EXPECT_EQ(page->snackBar()->message(), tr("fresa.ax_letterUnique"));
    EXPECT_TRUE(page->snackBar()->isRefusal());
    EXPECT_EQ(state.machineConfig(), MillingMachineConfig{});
    // 3900 ms lies within the refusal's 4000; the 200 added below make 4100 and pass it.
    clock.advance(core::Milliseconds(3900));
    EXPECT_FALSE(page->snackBar()->message().isEmpty()) << "a refusal stays 4 s";
    clock.advance(core::Milliseconds(200));
    EXPECT_TRUE(page->snackBar()->message().isEmpty());
}

TEST_F(MillingAxesDialogTest, NumberFieldsFilterTypingAndAZeroTravelIsRefused)
{
    auto page = open();
    auto* x = child<QLineEdit>(*page, "travelX");
    x->selectAll();
    // Letter, minus and comma are dropped and leave "0", a valid number that the save then refuses
    // as below the least travel of 10.
    QTest::keyClicks(x, QStringLiteral("0a-,"));
    EXPECT_EQ(x->text(), QStringLiteral("0"));
    auto* slotCount = child<QLineEdit>(*page, "slots");
    slotCount->selectAll();
    QTest::keyClicks(slotCount, QStringLiteral("2.4"));
    EXPECT_EQ(page->draft().toolSlots, "24") << "counts take digits only";
    QTest::mouseClick(child<QPushButton>(*page, "axesSave"), Qt::LeftButton);
    EXPECT_TRUE(page->snackBar()->isRefusal());
    EXPECT_EQ(page->snackBar()->message(), core::tr(QStringLiteral("fresa.st_travelRange"),
                                                    {{QStringLiteral("axis"), QStringLiteral("X")},
                                                     {QStringLiteral("min"), QStringLiteral("10")},
                                                     {QStringLiteral("max"), QStringLiteral("5000")}}));
    EXPECT_EQ(state.machineConfig().travelX, 500.0);

    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("650"));
    auto* change = child<QComboBox>(*page, "toolChange");
    change->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit change->activated(1);
    QTest::mouseClick(child<QPushButton>(*page, "axesSave"), Qt::LeftButton);
    EXPECT_EQ(state.machineConfig().travelX, 650.0);
    // The 24 was typed before the refused save, so this also shows that a refusal keeps the draft.
    EXPECT_EQ(state.machineConfig().maxTools, 24);
    EXPECT_EQ(state.machineConfig().toolChangeType, ToolChangeType::manual);
}

TEST_F(MillingAxesDialogTest, LaterModelChangesDoNotReloadTheWorkingCopy)
{
    auto page = open();
    auto* z = child<QLineEdit>(*page, "travelZ");
    z->selectAll();
    QTest::keyClicks(z, QStringLiteral("420"));
    MillingMachineConfig c = state.machineConfig();
    c.travelZ = 250;
    state.placement().applyMachineConfig(c);
    // Gives a reload the chance to run, so that the checks would notice one. Both the draft and
    // the field must keep 420 rather than take the 250.
    settle();
    EXPECT_EQ(page->draft().travelZ, "420");
    EXPECT_EQ(z->text(), QStringLiteral("420"));
}

}  // namespace
}  // namespace dorvilex::milling::setup_screens

namespace dorvilex::milling::setup_screens {
namespace {

TEST_F(MillingAxesDialogTest, ALanguageSwitchRelabelsThePageAndKeepsTheEdits)
{
    l10n.load(QStringLiteral("de"), false);
    l10n.waitUntilSettled(10000);
    auto page = open();
    auto* z = child<QLineEdit>(*page, "travelZ");
    z->selectAll();
    QTest::keyClicks(z, QStringLiteral("420"));
    l10n.load(QStringLiteral("ar"), false);
    l10n.waitUntilSettled(10000);
    settle();
    // Both sides come from the same lookup and would agree even if the new language had not
    // loaded, so the next line compares with the Arabic text itself.
    EXPECT_EQ(child<QPushButton>(*page, "axesSave")->text(), tr("fresa.ax_saveConfig"));
    EXPECT_EQ(tr("fresa.ax_saveConfig"), QStringLiteral("حفظ الإعداد"));
    // The field is looked up again because the rebuild may have deleted the one `z` points to; the
    // new one must be filled from the draft.
    EXPECT_EQ(child<QLineEdit>(*page, "travelZ")->text(), QStringLiteral("420"));
}

}  // namespace
}  // namespace dorvilex::milling::setup_screens
