// The monitor's lines: split once per revision of the editor text, the
// overview's window, the first line shown and the caret's follow.

#include "app/cnc/panel/MonitorLines.h"

#include <gtest/gtest.h>

using namespace dorvilex::cnc;

namespace {

TEST(LineCache, SplitsOncePerRevisionHoweverOftenItIsAsked)
{
    LineCache cache;
    int reads = 0;
    auto text = [&] {
        ++reads;
        return QStringLiteral("G0 X10\n\nM30");
    };
    EXPECT_TRUE(cache.update(7, text));
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(cache.update(7, text));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.splits(), 1);
    ASSERT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.line(0), u"G0 X10");
    EXPECT_EQ(cache.line(1), u"");
    EXPECT_EQ(cache.line(2), u"M30");
    EXPECT_TRUE(cache.line(3).isEmpty());

    EXPECT_TRUE(cache.update(8, [] { return QStringLiteral("M30\n"); }));
    ASSERT_EQ(cache.size(), 2);  // a final line feed leaves an empty last line
    EXPECT_EQ(cache.line(0), u"M30");
    EXPECT_TRUE(cache.update(9, [] { return QString(); }));
    EXPECT_EQ(cache.size(), 1);  // an empty text lists one blank line
}

TEST(OverviewWindow, TenLinesFromOneAboveTheCurrentLine)
{
    struct Case {
        int lines;
        std::optional<int> current;
        bool active;
        OverviewWindow expected;
    };
    const Case cases[] = {
        {2, 0, true, {0, 2, 0}},  // both lines, the first highlighted
        {30, 20, true, {19, 29, 1}},  // indexes 19 to 28, the second highlighted
        {30, std::nullopt, true, {0, 10, std::nullopt}},  // first ten, none highlighted
        {30, 20, false, {19, 29, std::nullopt}},  // the other column is dimmed
        {30, 29, true, {28, 30, 1}},
        {5, 12, true, {3, 5, std::nullopt}},  // a cursor past the end highlights nothing
        {0, 3, true, {0, 0, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overviewWindow(c.lines, c.current, c.active), c.expected)
            << c.lines << " lines, current " << c.current.value_or(-1);
}

TEST(MonitorScroll, FirstLineShownAndTheCaretFollow)
{
    EXPECT_EQ(listingFirstLine(std::nullopt), 0);
    EXPECT_EQ(listingFirstLine(3), 0);
    EXPECT_EQ(listingFirstLine(4), 2);
    EXPECT_EQ(listingFirstLine(40), 38);
    EXPECT_EQ(programViewFirstLine(5), 0);
    EXPECT_EQ(programViewFirstLine(6), 3);

    // Typing in the last line of a long program: the caret line comes to the middle.
    EXPECT_EQ(followFirstLine(1000, 999, 0, 20, 980), 980);
    EXPECT_EQ(followFirstLine(1000, 500, 0, 20, 980), 490);
    EXPECT_FALSE(followFirstLine(1000, 10, 0, 20, 980));  // in view
    EXPECT_EQ(followFirstLine(1000, 19, 0, 20, 980), 9);  // the last line of the view is not
    EXPECT_FALSE(followFirstLine(1, 0, 0, 20, 0));
    EXPECT_FALSE(followFirstLine(10, 9, 0, 20, 0));  // nothing scrolls
}

}  // namespace
