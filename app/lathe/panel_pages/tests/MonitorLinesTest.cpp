// The monitor's lines: split once per revision of the editor text, the
// runner's lines while it runs, the overview's window, the first line shown,
// the caret's follow, the cursor keys and the listing's line cursor.

#include "app/lathe/panel_pages/MonitorLines.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel_pages/JogKeys.h"
#include "app/lathe/panel_pages/SavedPrograms.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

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

TEST(MonitorLines, RunnerLinesWhileLoadedEditorTextWhileIdle)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    ProgramRunner runner(clock);
    runner.attach(state);
    MonitorLines lines;
    lines.setRunner(&runner);
    lines.updateEditor(1, 1, [] { return QStringLiteral("EDIT A\nEDIT B"); });
    lines.updateEditor(2, 1, [] { return QStringLiteral("CH2"); });
    EXPECT_FALSE(lines.fromRunner(1));
    EXPECT_EQ(lines.count(1), 2);
    EXPECT_EQ(lines.line(1, 1), QStringLiteral("EDIT B"));

    runner.load("G0 X10\nG0 Z5\nM30", "");
    EXPECT_TRUE(lines.fromRunner(1));
    EXPECT_EQ(lines.count(1), 3);
    EXPECT_EQ(lines.line(1, 2), QStringLiteral("M30"));
    EXPECT_EQ(lines.line(1, 3), QString());
    // Channel 2 has no lines in the runner: its editor text stays.
    EXPECT_FALSE(lines.fromRunner(2));
    EXPECT_EQ(lines.line(2, 0), QStringLiteral("CH2"));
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

TEST(CursorKeys, CaretMovesByCharacterAndLineKeepingTheColumn)
{
    const QString text = QStringLiteral("G01 X10.5 Z3\nM30\nG00 X100 Z100");
    struct Case {
        int caret;
        CursorMove move;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {0, CursorMove::charLeft, 0, "left at the start"},
        {static_cast<int>(text.size()), CursorMove::charRight, static_cast<int>(text.size()),
         "right at the end"},
        {4, CursorMove::charRight, 5, "right"},
        {5, CursorMove::lineUp, 5, "up on the first line"},
        {20, CursorMove::lineDown, 20, "down on the last line"},
        {10, CursorMove::lineDown, 16, "column 10 into a line of 3: after its last character"},
        {15, CursorMove::lineDown, 19, "column 2 kept"},
        {27, CursorMove::lineUp, 16, "column 10 up into a line of 3"},
        {15, CursorMove::lineUp, 2, "column 2 up"},
        {-1, CursorMove::charLeft, static_cast<int>(text.size()) - 1, "a caret outside starts at the end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveCaret(text, c.caret, c.move), c.expected) << c.what;
    EXPECT_EQ(moveCaret(QStringLiteral("\nAB"), 2, CursorMove::lineUp), 0);
}

TEST(CursorKeys, ListingLineCursorStaysWithinTheLinesAndHoldsWhileRunning)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    state.guarding.setMainPower(true);
    ProgramRunner runner(clock);
    runner.attach(state);
    int notified = 0;
    core::Subscription sub(runner, [&] { ++notified; });
    moveLineCursor(runner, 1, 1);  // no lines: nothing
    EXPECT_EQ(notified, 0);
    runner.load("G0 X10\nG0 Z5\nM30", "");
    moveLineCursor(runner, 1, -1);
    EXPECT_EQ(runner.cursor(1), 0);
    moveLineCursor(runner, 1, 5);
    EXPECT_EQ(runner.cursor(1), 2);
    runner.start();
    ASSERT_EQ(runner.state(), ExecutionState::running);
    const std::optional<int> before = runner.cursor(1);
    moveLineCursor(runner, 1, -1);
    EXPECT_EQ(runner.cursor(1), before);
}

TEST(SavedPrograms, EntryLineKeepsTheNameAsItIs)
{
    const SavedProgramEntry e{"Flangia %1", QDateTime(QDate(2024, 3, 5), QTime(9, 7))};
    EXPECT_EQ(savedProgramLine(2, e), QStringLiteral("3. Flangia %1  5/3/2024 9:07"));
    EXPECT_EQ(savedProgramLine(0, {"P", QDateTime(QDate(2025, 12, 31), QTime(23, 59))}),
              QStringLiteral("1. P  31/12/2025 23:59"));
}

}  // namespace
