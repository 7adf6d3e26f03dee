// The switch between the 3D machine and the CAD-CAM sketch.

#include "app/milling/screens/MillingViewModePicker.h"

#include "tests/support/TestServices.h"

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::milling {
namespace {

// The left segment is the 3D machine in the user's language, the right one
// "CAD-CAM" in every language; the current mode is the one highlighted; a
// tap reports its own mode, also when it is the current one, and leaves the
// highlight to the workspace's answer.
TEST(MillingViewModePicker, EachSegmentReportsItsModeAndTheCurrentOneIsHighlighted)
{
    dorvilex::testing::TestServices services;
    MillingViewModePicker picker(services);
    std::vector<MillingViewMode> reported;
    picker.changed = [&](MillingViewMode mode) { reported.push_back(mode); };
    picker.show();
    auto* machine = picker.findChild<QToolButton*>(QStringLiteral("millView_milling3d"));
    auto* cadcam = picker.findChild<QToolButton*>(QStringLiteral("millView_cadcam"));
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(cadcam, nullptr);
    EXPECT_EQ(machine->text(), QStringLiteral("fresa.vp_milling3d"));
    EXPECT_EQ(cadcam->text(), QStringLiteral("CAD-CAM"));
    EXPECT_LT(machine->geometry().center().x(), cadcam->geometry().center().x()) << "3D on the left";
    EXPECT_FALSE(machine->icon().isNull());
    EXPECT_FALSE(cadcam->icon().isNull());
    EXPECT_TRUE(machine->isChecked());
    EXPECT_FALSE(cadcam->isChecked());

    cadcam->click();
    EXPECT_TRUE(machine->isChecked()) << "until the workspace has switched";
    picker.setMode(MillingViewMode::cadcam);
    EXPECT_FALSE(machine->isChecked());
    EXPECT_TRUE(cadcam->isChecked());
    cadcam->click();
    EXPECT_TRUE(cadcam->isChecked()) << "a tap on the current segment keeps it highlighted";
    machine->click();
    EXPECT_EQ(reported,
              (std::vector{MillingViewMode::cadcam, MillingViewMode::cadcam, MillingViewMode::milling3d}));

    // A pill 34 px high (and its shadow), filled #0D1021 inside its border.
    EXPECT_EQ(picker.height(), 36);
    const QImage image = picker.grab().toImage();
    const QColor fill = image.pixelColor(machine->geometry().left() - 1, 17);
    EXPECT_EQ(fill, QColor(0x0D, 0x10, 0x21)) << fill.name().toStdString();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0).alpha(), 0xFF) << "the border runs along the top";
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the ends are round";
}

}  // namespace
}  // namespace dorvilex::milling
