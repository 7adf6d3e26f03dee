// The override dial's drag and the row that shrinks its dials alike.

#include "app/cnc/panel_screens/OverrideDial.h"
#include "app/cnc/panel/Overrides.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

using namespace dorvilex;

namespace {

TEST(OverrideDialWidget, DragReportsValuesAndShowsOnlyWhatTheHostPassesBack)
{
    cnc::OverrideDial dial(cnc::feedScale());
    dial.resize(dial.sizeHint());
    dial.setValue(99.0);
    std::vector<double> reported;
    int ticks = 0;
    dial.onChanged = [&](double v) { reported.push_back(v); };
    dial.hapticTick = [&] { ++ticks; };
    const QPoint centre(dial.width() / 2, dial.height() - 33);
    QTest::mousePress(&dial, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(dial.pressed());
    EXPECT_EQ(ticks, 1);  // the press
    QTest::mouseMove(&dial, centre - QPoint(0, 4));
    ASSERT_EQ(reported, std::vector<double>{101.0});
    EXPECT_EQ(ticks, 2);  // 99 to 101 crossed into the next ten
    EXPECT_EQ(dial.value(), 99.0);  // the host has not passed it back
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, centre - QPoint(0, 4));
    EXPECT_FALSE(dial.pressed());
}

TEST(OverrideRowWidget, ShrinksEveryDialAlikeToFitItsArea)
{
    cnc::OverrideRow row;
    for (const cnc::OverrideScale* scale : {&cnc::spindleScale(), &cnc::feedScale(), &cnc::rapidScale()})
        row.addDial(*scale);
    row.show();
    const QSize full = row.sizeHint();
    EXPECT_GE(full.width(), 3 * cnc::OverrideDial::kFace + 2 * cnc::OverrideRow::kGap);
    struct Row {
        double height;  // share of the full height given
        double scale;
    };
    for (const Row& r : {Row{1.0, 1.0}, Row{0.8, 0.78}, Row{0.3, cnc::OverrideDial::kMinScale}}) {
        SCOPED_TRACE(r.height);
        row.resize(full.width(), static_cast<int>(full.height() * r.height));
        EXPECT_NEAR(row.scale(), r.scale, 0.03);
        EXPECT_EQ(row.sizeHint(), full);  // the hint stays the full size
        int right = 0;
        for (const cnc::OverrideDial* d : row.dials()) {
            EXPECT_DOUBLE_EQ(d->scale(), row.scale());
            EXPECT_GE(d->geometry().left(), right);
            EXPECT_LE(d->geometry().right(), row.width());
            if (r.height >= r.scale) {  // the dials fit when the floor was not reached
                EXPECT_LE(d->geometry().bottom(), row.height());
            }
            right = d->geometry().right();
        }
    }
}

}  // namespace
