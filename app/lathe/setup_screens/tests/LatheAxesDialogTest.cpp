/*
 * Drives the axes dialog through its child widgets, found by object name, and calls the diagram's
 * arrow, colour and paint functions directly. The fixture tests set up the machine state, open the
 * dialog on it, click or type, and compare the dialog's draft with the state. Edits stay in the
 * draft until the save, so the order of clicks, save and checks matters. Time moves only when a
 * test advances the manual clock.
 */
#include "app/lathe/setup_screens/LatheAxesDialog.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup/tests/AxisRows.h"
#include "app/lathe/setup_screens/AxisDiagram.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dorvilex::lathe::setup_screens {
namespace {

using setup::test_support::axis;

class AxesDialogTest : public ::testing::Test {
protected:
    // Declared before the state, which is built on it; members are constructed in this order.
    core::ManualScheduler clock;
    LatheState state{clock};
    // Raised by the hook that open() installs.
    int refused = 0;

    // The caller owns the dialog, so it is destroyed at the end of the test body, before the clock
    // and state it refers to.
    std::unique_ptr<LatheAxesDialog> open()
    {
        auto dialog = std::make_unique<LatheAxesDialog>(state, clock);
        dialog->refuseSixthAxis = [this] { ++refused; };
        dialog->resize(420, 700);
        dialog->show();
        return dialog;
    }

    // The search covers all descendants and gives null for an unknown name, so a null result also
    // serves to show that a widget is absent.
    template <class T>
    static T* child(QWidget& w, const QString& name)
    {
        return w.findChild<T*>(name);
    }
};

TEST_F(AxesDialogTest, OpensOnTheMachinesAxesGroupedLinearAndRotary)
{
    state.config.setAxisConfigs(
        {axis("X", "radiale"), axis("Z", "longitudinale"), axis("C", "rotazione_mandrino")});
    auto dialog = open();
    ASSERT_TRUE(child<QPushButton>(*dialog, "count3"));
    EXPECT_TRUE(child<QPushButton>(*dialog, "count3")->isChecked());
    EXPECT_FALSE(child<QPushButton>(*dialog, "count2")->isChecked());
    QWidget* rotary = child<QWidget>(*dialog, "axisRow2");
    ASSERT_TRUE(rotary);
    bool spindleText = false;
    for (QLabel* label : rotary->findChildren<QLabel*>())
        spindleText |= label->text().contains("axesConfig_spindle");
    EXPECT_TRUE(spindleText);
    EXPECT_FALSE(child<QPushButton>(*dialog, "channel1")) << "no channel chips without a sub-spindle";
}

TEST_F(AxesDialogTest, CountsRenamesAndTheRefusedSixthAxis)
{
    // X gets its own travel, -5 to 220, so that the check after saving can tell a kept row from a
    // newly made one.
    state.config.setAxisConfigs({axis("X", "radiale", -5, 220), axis("Z", "longitudinale")});
    state.config.setMachineType(MachineType::mandrinoTornio);
    auto dialog = open();
    // The name field is looked up inside row 0, so that a field of the same name in another row
    // cannot be picked.
    auto* name = child<QLineEdit>(*child<QWidget>(*dialog, "axisRow0"), "axisName");
    ASSERT_TRUE(name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), "X") << "typed names are stored upper-case";
    // A refused count calls the hook once and leaves the draft at its two axes.
    QTest::mouseClick(child<QPushButton>(*dialog, "count6"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(dialog->draft().axisCount(), 2);
    QTest::mouseClick(child<QPushButton>(*dialog, "count4"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialog->draft().rows().size(), 4u);
    EXPECT_EQ(dialog->draft().rows()[2].name, "Y");
    EXPECT_TRUE(state.axisConfigs().size() == 2) << "nothing reaches the machine before saving";

    QTest::mouseClick(child<QPushButton>(*dialog, "axesSave"), Qt::LeftButton);
    ASSERT_EQ(state.axisConfigs().size(), 4u);
    EXPECT_EQ(state.axisConfigs()[0].maxLimit, 220) << "X keeps its travel";
    EXPECT_TRUE(dialog->savedNoticeShown());
    // The notice is up right after the save and gone once 2100 ms have passed on the manual clock.
    clock.advance(core::Milliseconds(2100));
    EXPECT_FALSE(dialog->savedNoticeShown());
}

TEST_F(AxesDialogTest, ChannelTwoEditsItsOwnDirections)
{
    state.config.setAxisConfigs({axis("X", "radiale"), axis("Z", "longitudinale")});
    state.mounting.setTailstockType(TailstockType::subSpindle);
    auto dialog = open();
    ASSERT_TRUE(child<QPushButton>(*dialog, "channel2"));
    QTest::mouseClick(child<QPushButton>(*dialog, "channel2"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialog->channel(), 2);
    EXPECT_FALSE(child<QPushButton>(*dialog, "count2")) << "the count is chosen on channel 1";
    // Row 1 is Z, the longitudinal axis. Its minus button must turn channel 2 only, so channel 1
    // is checked as well after the save.
    QTest::mouseClick(child<QPushButton>(*child<QWidget>(*dialog, "axisRow1"), "minus"), Qt::LeftButton);
    QApplication::processEvents();
    dialog->save();
    EXPECT_FALSE(state.isAxisPositive(2, "longitudinale"));
    EXPECT_TRUE(state.isAxisPositive(1, "longitudinale"));
}

TEST(AxisDiagram, ArrowsFollowFunctionDirectionAndCount)
{
    // The arrow is an offset for a length of 10 with y growing downwards, so {0, -10} points up. Y
    // is drawn slanted, {-7, 5}, with three axes and has no arrow with two.
    struct Case {
        setup::AxisRow row;
        int count;
        QPointF arrow;
    } cases[] = {
        {{"Z", "longitudinale", true}, 2, {-10, 0}}, {{"Z", "longitudinale", false}, 2, {10, 0}},
        {{"X", "radiale", true}, 2, {0, -10}},       {{"Y", "verticale", true}, 3, {-7, 5}},
        {{"Y", "verticale", true}, 2, {0, 0}},       {{"C", "rotazione_mandrino", true}, 3, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axisArrow(c.row, c.count, 10), c.arrow) << c.row.name << " " << c.count;
    // The lower-case name finds the colour of X; a letter without a colour of its own gets grey.
    EXPECT_EQ(axisColour("x"), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(axisColour("Q"), QColor(0x9E, 0x9E, 0x9E));
}

TEST(AxisDiagram, DrawsEachArrowOnItsSideOfTheOrigin)
{
    // Paints one row on a white image and tests a single pixel. White fails on its green of 255,
    // while the X colour passes with red 244 and green 67.
    auto redAt = [](const setup::AxisRow& x, QPoint probe) {
        QImage image(400, 130, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintAxisDiagram(p, image.size(), {false, 2, {x}, {}});
        p.end();
        const QColor c = image.pixelColor(probe);
        return c.red() > 200 && c.green() < 120;
    };
    // Origin (200, 65), arrow 40 px: +X up, −X down.
    EXPECT_TRUE(redAt({"X", "radiale", true}, {200, 45}));
    // The probes lie 20 px above and below the origin, halfway along the arrow: 65 - 20 = 45 and
    // 65 + 20 = 85.
    EXPECT_FALSE(redAt({"X", "radiale", true}, {200, 85}));
    EXPECT_TRUE(redAt({"X", "radiale", false}, {200, 85}));
}

}  // namespace
}  // namespace dorvilex::lathe::setup_screens
