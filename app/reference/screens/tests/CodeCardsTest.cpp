/*
 * Paints code cards and the collapsed launch tab into images and judges them by their pixels, in
 * both reading directions. inkIn finds how far the pixels of a colour reach, and chevronDirection
 * applies it row by row to tell which way an arrow points. The last test paints nothing: it asks
 * the delegate for its info rectangle and checks that a press there is recognised.
 */
#include "app/reference/screens/CodeCardDelegate.h"
#include "app/reference/screens/CodeListModel.h"
#include "app/reference/screens/LaunchTab.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>

#include <functional>
#include <gtest/gtest.h>

using namespace dorvilex::reference::screens;

namespace {

void pump(int ms) { dorvilex::testing::pumpEvents(ms); }

using Pass = std::function<bool(QRgb)>;

// The leftmost and rightmost columns of the pixels that pass, in an area.
struct Ink {
    // The start values are reversed so that the first passing pixel sets both ends through min and
    // max. When nothing passes, right stays at -1, which is what found() tests.
    int left = 1 << 20;
    int right = -1;
    bool found() const { return right >= 0; }
};

Ink inkIn(const QImage& image, const QRect& area, const Pass& pass)
{
    Ink ink;
    // Clipping to the image keeps pixel() within valid coordinates when the area sticks out.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pass(image.pixel(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// A chevron's tip is its middle row's far end; its arms start further back.
// +1 when it points right, -1 left, 0 when no chevron is found.
int chevronDirection(const QImage& image, const QRect& area, const Pass& pass)
{
    int top = -1;
    int bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (inkIn(image, QRect(r.left(), y, r.width(), 1), pass).found()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    // A shape spanning fewer than five rows is too low to tell its tip from its arms.
    if (top < 0 || bottom - top < 4)
        return 0;
    auto centre = [&](int y) {
        const Ink row = inkIn(image, QRect(r.left(), y, r.width(), 1), pass);
        return (row.left + row.right) / 2.0;
    };
    // With ink in rows 10 to 20, the tip is read at row 15. Centres of 40 at both ends and 45 in
    // the middle give 45 > 41, so +1; a middle of 35 gives 35 < 39, so -1. The pixel of tolerance
    // keeps a straight bar at 0.
    const double tip = centre((top + bottom) / 2);
    const double arms = (centre(top) + centre(bottom)) / 2.0;
    return tip > arms + 1 ? 1 : tip < arms - 1 ? -1 : 0;
}

bool white(QRgb c) { return qRed(c) > 225 && qGreen(c) > 225 && qBlue(c) > 225; }
// The test's badge colour (25, 118, 210) fails this on green and blue, so the badge is not
// mistaken for the title.
bool darkText(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
// The muted grey-blue of the card's arrow, also where it is blended into white.
bool muted(QRgb c) { return qBlue(c) - qRed(c) > 20 && qRed(c) < 200; }

TEST(CodeCards, RightToLeftCardsReadFromTheBadgeAndTheirArrowPointsForward)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        QListView view;
        view.setLayoutDirection(direction);
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setStyleSheet(QStringLiteral("QListView { background: white; }"));
        view.resize(600, 100);
        CodeListModel model;
        CodeListModel::Row row;
        row.badge = QStringLiteral("G00");
        row.title = QStringLiteral("Rapid positioning");
        row.color = QColor(0x19, 0x76, 0xD2);
        row.arrow = true;
        model.setRows({row});
        CodeCardDelegate delegate(false);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.show();
        // The row needs its place in the view before visualRect and the grab below can use it.
        pump(50);
        const QModelIndex index = model.index(0, 0);
        QStyleOptionViewItem option;
        option.rect = view.visualRect(index);
        option.direction = direction;
        const QImage image = view.viewport()->grab().toImage();

        // The title starts next to the badge, on the reading side.
        const Ink title = inkIn(image, option.rect, darkText);
        ASSERT_TRUE(title.found()) << rtl;
        // In the 600 px wide view the title must reach beyond 480 from the right, or begin before
        // 120 from the left.
        if (rtl)
            EXPECT_GT(title.right, view.viewport()->width() - 120) << "beside the badge on the right";
        else
            EXPECT_LT(title.left, 120);

        // The arrow points forward: right, or left in a right-to-left row.
        const QRect arrow = delegate.infoButtonRect(option, index);
        // 300 is the middle of the view. The chevron is then searched inside this rectangle alone,
        // because the badge's blue would pass `muted` as well.
        EXPECT_EQ(rtl ? arrow.center().x() < 300 : arrow.center().x() > 300, true) << rtl;
        EXPECT_EQ(chevronDirection(image, arrow, muted), rtl ? -1 : 1) << rtl;
    }
}

TEST(CodeCards, TheCollapsedLaunchTabsChevronIsMirroredForRightToLeft)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        LaunchTab tab(false);
        tab.setLayoutDirection(direction);
        tab.setPulse(1.0);
        const QImage image = tab.grab().toImage();
        EXPECT_EQ(chevronDirection(image, image.rect(), white), direction == Qt::RightToLeft ? -1 : 1)
            << (direction == Qt::RightToLeft);
    }
}

TEST(CodeCards, AGutterKeepsTheInfoIconClearOfTheTrailingEdge)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        CodeListModel model;
        CodeListModel::Row row;
        row.badge = QStringLiteral("M03");
        row.title = QStringLiteral("Spindle on");
        model.setRows({row});
        CodeCardDelegate delegate(false);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 800, 82);
        option.direction = direction;
        const QModelIndex index = model.index(0, 0);
        delegate.setTrailingGutter(70);
        const QRect info = delegate.infoButtonRect(option, index);
        // With a gutter of 70 and a margin of 12 in an 800 px card, the icon must start at 82 or
        // later when mirrored, and otherwise end by 718.
        if (direction == Qt::RightToLeft)
            EXPECT_GE(info.left(), 70 + 12);
        else
            EXPECT_LE(info.right(), 800 - 70 - 12);
        // The press area has to move with the icon, or a press on the shifted icon would count as
        // one on the card.
        EXPECT_EQ(delegate.partAt(option, index, info.center()), CodeCardDelegate::Part::info);
    }
}

}  // namespace
