/*
 * Shows the table view and the whole page in real widgets and checks which layout appears, what
 * its cells hold and that the table keeps its height inside the scrolling page.
 */
#include "app/calculators/roughness_screens/RoughnessReference.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

TEST(RoughnessReferenceScreen, GridFromFourHundredPixelsWithEachValueUnderItsClass)
{
    QWidget host;
    host.resize(800, 900);
    RoughnessTableView table(&host);
    table.resize(400, 600);
    host.show();
    // Handles the pending show, resize and layout events, so the checks see the settled state.
    QApplication::processEvents();
    EXPECT_TRUE(table.showsGrid());
    const auto at = [&](const char* block, int column, int row) {
        auto* label = table.findChild<QLabel*>(
            QStringLiteral("%1_%2_%3").arg(QLatin1String(block)).arg(column).arg(row));
        // A cell that was not found reads "missing", which keeps it apart from one that is there
        // but empty.
        return label ? label->text().toStdString() : std::string("missing");
    };
    EXPECT_EQ(at("grade", 1, 0), "N9");  // under ▽▽, not under ▽▽▽▽
    EXPECT_EQ(at("grade", 3, 0), "N4");
    EXPECT_EQ(at("grade", 3, 3), "N1");
    EXPECT_EQ(at("grade", 0, 3), "");  // ▽ has three positions
    EXPECT_EQ(at("ra", 2, 3), "0.4");
    EXPECT_EQ(at("rz", 0, 0), "160");
    // One pixel under the limit, then back to it, so the switch is tested in both directions.
    table.resize(399, 600);
    QApplication::processEvents();
    EXPECT_FALSE(table.showsGrid());
    table.resize(400, 600);
    QApplication::processEvents();
    EXPECT_TRUE(table.showsGrid());
}

TEST(RoughnessReferenceScreen, PageBuildsWithItsFourCards)
{
    RoughnessReference page;
    page.resize(900, 700);
    page.show();
    QApplication::processEvents();
    auto* table = page.findChild<RoughnessTableView*>();
    ASSERT_NE(table, nullptr);
    // The view's minimum height has to hold inside the page's layout; a table squeezed flat would
    // fail here, and the message tells its size.
    EXPECT_GT(table->height(), 300) << table->width() << "x" << table->height() << " visible "
                                    << table->isVisible();
    EXPECT_NE(page.findChild<QWidget*>(QStringLiteral("roughnessFine")), nullptr);
}
