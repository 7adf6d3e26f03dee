/*
 * Feeds single blocks and short programs to the engine and checks the step result, the alarms and
 * the machine state they leave. Rows of a table each get a new run, so no modal word or alarm
 * carries over, and its configuration is set before the step that depends on it. The last test
 * needs no engine: it works on the modal state alone.
 */
#include "app/milling/interpreter/tests/MillingFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

// With 50 tools, T1205 is read as tool 12, its first two digits, and the warning quotes 1205. T51
// is above 50 too but stays tool 51 without a warning, so exceeding the count is not enough by
// itself. With 200 tools, T120 is an ordinary number.
TEST(MillingStep, TWordsAboveTheToolCountAreReadAsLatheToolAndOffset)
{
    struct Case {
        int maxTools;
        const char* line;
        int tool;
        const char* t4;  // "" when no warning
    };
    const Case cases[]
        = {{50, "T0101", 1, "0101"}, {50, "T51", 51, ""}, {200, "T120", 120, ""}, {50, "T1205", 12, "1205"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun run;
        run.machine.configuration.maxTools = c.maxTools;
        run.step(c.line);
        EXPECT_EQ(run.machine.pendingTool, c.tool);
        const MillingEngineAlarm* warning = run.machine.alarm("WARN");
        ASSERT_EQ(warning != nullptr, *c.t4 != 0);
        if (warning) {
            EXPECT_EQ(warning->messageKey, "fresa.bi_latheToolFormat");
            EXPECT_EQ(warning->arguments[0].second, c.t4);
        }
    }
}

TEST(MillingStep, FeedIsClampedAndRotaryWordsOfMissingAxesWarn)
{
    MillingRun run;
    // The fake stores a feed as it is given, so the limit of 100000 seen here is the engine's.
    run.step("F200000");
    EXPECT_EQ(run.machine.feed, 100000.0);
    run.step("F0");
    EXPECT_EQ(run.machine.feed, 0.0);

    struct Case {
        bool hasA, hasB;
        char fourth, fifth;
        const char* line;
        const char* have;  // "" when it passes
    };
    // The flags stand for the fourth and fifth axis whatever their letters. C10 passes because the
    // fourth axis is called C; B10 warns although both axes exist, since they are called C and A.
    // Without rotary axes the list is a translated text, which the fake returns as the key in
    // angle brackets.
    const Case cases[] = {
        {false, false, 'C', 'A', "A10", "<fresa.bi_only3Axes>"},
        {true, false, 'C', 'A', "C10", ""},
        {true, true, 'C', 'A', "B10", "4°=C, 5°=A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun r;
        r.machine.configuration.hasAAxis = c.hasA;
        r.machine.configuration.hasBAxis = c.hasB;
        r.machine.configuration.axis4Letter = c.fourth;
        r.machine.configuration.axis5Letter = c.fifth;
        r.step(c.line);
        const MillingEngineAlarm* warning = r.machine.alarm("WARN");
        ASSERT_EQ(warning != nullptr, *c.have != 0);
        if (warning) {
            EXPECT_EQ(warning->arguments[1].second, c.have);
        }
    }
}

// A rotary axis moves by the word of the letter it is given, and by no other.
TEST(MillingStep, RotaryAxesMoveByTheirConfiguredLetters)
{
    struct Case {
        char fourth, fifth;
        const char* line;
        double a, b;
    };
    // Here a is the fourth axis and b the fifth. With B and C configured, C30 B15 gives a = 15 and
    // b = 30. With C and B, A30 names no axis, so a stays 0 while B15 still moves b.
    const Case cases[] = {
        {'A', 'B', "G0 A30 B15", 30.0, 15.0}, {'C', 'A', "G0 C30 A15", 30.0, 15.0},
        {'B', 'C', "G0 C30 B15", 15.0, 30.0}, {'C', 'B', "G0 A30 B15", 0.0, 15.0},
        {'A', 'B', "G0 C30 W15", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " as " + c.fourth + c.fifth);
        MillingRun r;
        r.machine.configuration.hasAAxis = true;
        r.machine.configuration.hasBAxis = true;
        r.machine.configuration.axis4Letter = c.fourth;
        r.machine.configuration.axis5Letter = c.fifth;
        r.step(c.line);
        EXPECT_EQ(r.machine.position.a, c.a);
        EXPECT_EQ(r.machine.position.b, c.b);
    }
}

// Modal words act before the block's motion wherever they stand, and a block
// of non-motion G codes moves its axis words in the modal motion.
TEST(MillingStep, ModalWordsActBeforeTheMotionOfTheirBlock)
{
    MillingRun run;
    run.run({"G91", "G0 G90 X10 Y20"});
    EXPECT_TRUE(near(run.work().x, 10.0) && near(run.work().y, 20.0));

    MillingRun modalMove;
    modalMove.run({"G90 X50", "G17 G90 Y30 Z10"});
    EXPECT_TRUE(near(modalMove.work().x, 50.0) && near(modalMove.work().y, 30.0)
                && near(modalMove.work().z, 10.0));

    MillingRun incremental;
    // G91 stands after X20 but governs it: 10 + 20 = 30. It stays in force for the next block,
    // where Y5 gives 10 + 5 = 15.
    incremental.run({"G0 X10 Y10", "X20 G91", "Y5"});
    EXPECT_TRUE(near(incremental.work().x, 30.0) && near(incremental.work().y, 15.0));
}

TEST(MillingStep, ResultsFollowTheBlockOrder)
{
    MillingRun stop;
    // M0 ends the block ahead of its G1: the position stays and no piece is queued.
    EXPECT_EQ(stop.step("M0 G1 X10"), R::shouldStop);
    EXPECT_TRUE(near(stop.work().x, 0.0));
    EXPECT_TRUE(stop.modal.pendingMotions.empty());

    MillingRun change;
    // Tool 5 is listed but not in the spindle, so M6 has a change to ask for. Its waiting result
    // prevails over the M3 in the same block.
    change.machine.withTool(5, 8.0, false);
    EXPECT_EQ(change.step("T5 M3 M6"), R::waiting);
    // Modal words alone give continue_, while a block with M5 gives handled.
    EXPECT_EQ(change.step("G90 G17"), R::continue_);
    EXPECT_EQ(change.step("M5"), R::handled);

    // G41 naming no tool stops before F, S and T act.
    MillingRun refused;
    EXPECT_EQ(refused.step("G41 D9 F500 S1200 T3 G1 X10"), R::shouldStop);
    EXPECT_EQ(refused.machine.feed, 0.0);
    EXPECT_EQ(refused.machine.speed, 0.0);
    EXPECT_FALSE(refused.machine.pendingTool);
    EXPECT_TRUE(refused.machine.hasAlarm("ALM"));
}

TEST(MillingStep, NumbersWithALeadingPointAreRead)
{
    MillingRun run;
    run.run({"G0 X.5 Y-.5", "G1 Z-.25 F.1"});
    EXPECT_TRUE(near(run.work().x, 0.5) && near(run.work().y, -0.5) && near(run.work().z, -0.25));
    // Compared exactly: F.1 must read as the same double as the literal 0.1.
    EXPECT_EQ(run.machine.feed, 0.1);
}

// G codes whose rule would change what later coordinates mean, macro
// statements and a macro call without its program, stop their block with
// the format alarm naming word and line.
TEST(MillingStep, CodesThatChangeCoordinateMeaningStopWithTheFormatAlarm)
{
    struct Case {
        const char* line;
        const char* code;
        const char* word;
    };
    // The refused G codes raise PS0010, except G65, which shares PS0009 with the macro statements.
    // The word reported is the whole axis word for a bracketed value, but only the opening IF for
    // a conditional.
    const Case cases[] = {
        {"G10 L2 P1 X0 Y0", "PS0010", "G10"},
        {"G16 X50 Y30", "PS0010", "G16"},
        {"G51 X0 Y0 P2", "PS0010", "G51"},
        {"G51.1 X0", "PS0010", "G51.1"},
        {"G65 A1", "PS0009", "G65"},
        {"G66 P9000", "PS0010", "G66"},
        {"G1 X[10+20]", "PS0009", "X[10+20]"},
        {"#1=5", "PS0009", "#1=5"},
        {"IF [#1 GT 5] GOTO 10", "PS0009", "IF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun run;
        run.modal.lineIndex = 6;
        EXPECT_EQ(run.step(c.line), R::shouldStop);
        const MillingEngineAlarm* alarm = run.machine.alarm(c.code);
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(alarm->severity, MillingAlarmSeverity::error);
        EXPECT_EQ(alarm->arguments[0].second, c.word);
        EXPECT_EQ(alarm->programLine, 7);
        EXPECT_TRUE(run.modal.pendingMotions.empty());
    }
    // The cancel codes change nothing and pass, as in a safe-start line.
    MillingRun safeStart;
    EXPECT_EQ(safeStart.step("G90 G17 G40 G49 G80 G15 G50 G50.1 G67 G69"), R::continue_);
    EXPECT_TRUE(safeStart.machine.alarms.empty());
}

TEST(MillingStep, InchProgramsAreRefusedNamingTheLine)
{
    MillingRun run;
    run.modal.lineIndex = 2;
    EXPECT_EQ(run.step("G20 G0 X1"), R::shouldStop);
    const MillingEngineAlarm* alarm = run.machine.alarm("ALM");
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->messageKey, "fresa.bi_inchRefused");
    // The line goes into the message as text: index 2 becomes "3".
    EXPECT_EQ(alarm->arguments[0].second, "3");
    // The refusal comes before the G0 of the same block and before any change of unit.
    EXPECT_TRUE(near(run.work().x, 0.0));
    EXPECT_EQ(run.machine.unit, cnc::UnitSystem::metric);
}

TEST(MillingModalState, ResetKeepsDryRunAndThePieceStorage)
{
    MillingModalState modal;
    modal.dryRun = true;
    // Plane and cycle are set away from the 17 and 0 expected after the reset, so that a reset
    // leaving them alone would show.
    modal.plane = 18;
    modal.activeCycle = 81;
    modal.pendingMotions.resize(100);
    // Read after the buffer has grown: reset must empty it without giving this storage back, or
    // later blocks would have to allocate again.
    const std::size_t capacity = modal.pendingMotions.capacity();
    modal.reset();
    EXPECT_TRUE(modal.dryRun);
    EXPECT_EQ(modal.plane, 17);
    EXPECT_EQ(modal.activeCycle, 0);
    EXPECT_TRUE(modal.pendingMotions.empty());
    EXPECT_EQ(modal.pendingMotions.capacity(), capacity);
}

}  // namespace
}  // namespace dorvilex::milling::testing
