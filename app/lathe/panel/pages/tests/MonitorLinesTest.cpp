// The monitor's lines over the lathe's runner, the cursor keys and the
// listing's line cursor.

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/JogKeys.h"
#include "app/lathe/panel/pages/RunnerLines.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

TEST(MonitorLines, RunnerLinesWhileLoadedEditorTextWhileIdle)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    ProgramRunner runner(clock);
    runner.attach(state);
    RunnerMonitorLines lines;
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

}  // namespace
