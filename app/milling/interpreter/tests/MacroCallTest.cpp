// G65's arguments and the local variables a called level reads.
#include "app/milling/interpreter/MacroCall.h"
#include "app/milling/interpreter/tests/MillingFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::milling::testing {
namespace {

// FANUC's argument assignment I, letter by letter; the call's own words set
// nothing.
TEST(MacroCall, EachArgumentLetterSetsItsLocalVariable)
{
    const std::pair<char, int> table[] = {
        {'A', 1},  {'B', 2},  {'C', 3},  {'I', 4},  {'J', 5},  {'K', 6},  {'D', 7},
        {'E', 8},  {'F', 9},  {'H', 11}, {'M', 13}, {'Q', 17}, {'R', 18}, {'S', 19},
        {'T', 20}, {'U', 21}, {'V', 22}, {'W', 23}, {'X', 24}, {'Y', 25}, {'Z', 26},
        {'G', 0},  {'L', 0},  {'N', 0},  {'O', 0},  {'P', 0},  {'x', 24}, {'#', 0},
    };
    for (const auto& [letter, variable] : table)
        EXPECT_EQ(macroArgumentVariable(letter), variable) << letter;
}

TEST(MacroCall, TheCallsWordsBecomeTheLevelsLocals)
{
    MacroLocals locals{};
    EXPECT_EQ(readMacroArguments("G65 P1001 L2 A10. B-2.5 X5 M3. Q+.25", locals), "");
    EXPECT_EQ(locals[0], 10.0);
    EXPECT_EQ(locals[1], -2.5);
    EXPECT_EQ(locals[23], 5.0);
    EXPECT_EQ(locals[12], 3.0);
    EXPECT_EQ(locals[16], 0.25);
    EXPECT_FALSE(locals[2]) << "C was not given";
    EXPECT_FALSE(locals[9]) << "#10 has no letter";

    // What is no argument is named back for the alarm.
    const std::pair<const char*, const char*> refused[] = {
        {"G65 P1001 G1 X5.", "G1"}, {"G65 P1001 A[1+2]", "A[1+2]"}, {"G65 P1001 A", "A"},
        {"G65 P1001 ,R5.", ",R5."}, {"G65 P1001 A1..5", "A1..5"},
    };
    for (const auto& [raw, word] : refused) {
        MacroLocals ignored{};
        EXPECT_EQ(readMacroArguments(raw, ignored), word) << raw;
    }
}

TEST(MacroCall, AWordWhoseValueIsALocalReadsTheLocal)
{
    MacroLocals locals{};
    locals[0] = -2.0;  // #1
    locals[23] = 5.0;  // #24
    locals[25] = 0.125;  // #26
    struct Case {
        const char* line;
        const char* given;  // nullptr: the line stays as written
    };
    const Case cases[] = {
        {"G1 X#24 F100", "G1 X5. F100"},
        {"G1 Z-#26", "G1 Z-0.125"},
        {"G1 X-#1", "G1 X2."},
        {"G1 x#24", "G1 x5."},
        {"G0X#24Y#1", "G0X5.Y-2."},
        // A vacant local drops its word, as the control does.
        {"G0 X#24 Y#2", "G0 X5. "},
        {"(X#1) G0 X#24", "(X#1) G0 X5."},
        // Left for the parser to refuse: no address, beyond the locals,
        // an expression.
        {"#1=5", nullptr},
        {"G0 X#100", nullptr},
        {"G0 X#0", nullptr},
        {"G0 X[#1+1]", nullptr},
        {"G0 X#1.5", nullptr},
        {"G0 X10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out = "untouched";
        EXPECT_EQ(substituteMacroLocals(c.line, locals, out), c.given != nullptr);
        EXPECT_EQ(out, c.given ? c.given : "untouched");
    }
}

// The block asks the runner for the call and carries its locals; none of
// its words is a move, a feed or an M code of its own.
TEST(MacroCall, G65RequestsTheCallWithItsArgumentsAndDoesNothingElse)
{
    MillingRun run;
    EXPECT_EQ(run.step("G65 P1001 L3 X5. F200 M5 T7"), R::handled);
    EXPECT_EQ(run.modal.subprogramCall, 1001);
    EXPECT_EQ(run.modal.subprogramRepeats, 3);
    ASSERT_TRUE(run.modal.macroArguments);
    EXPECT_EQ((*run.modal.macroArguments)[23], 5.0);
    EXPECT_EQ((*run.modal.macroArguments)[8], 200.0);
    EXPECT_EQ((*run.modal.macroArguments)[12], 5.0);
    EXPECT_EQ((*run.modal.macroArguments)[19], 7.0);
    EXPECT_TRUE(run.modal.pendingMotions.empty());
    EXPECT_EQ(run.machine.feed, 0.0);
    EXPECT_TRUE(run.machine.alarms.empty());

    MillingRun plain;
    EXPECT_EQ(plain.step("G65 P1001"), R::handled);
    EXPECT_EQ(plain.modal.subprogramRepeats, 1);
    EXPECT_TRUE(plain.modal.macroArguments);

    MillingRun other;
    other.modal.lineIndex = 3;
    EXPECT_EQ(other.step("G65 P1001 G0 X5."), R::shouldStop);
    const MillingEngineAlarm* alarm = other.machine.alarm("PS0009");
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->arguments[0].second, "G0");
    EXPECT_FALSE(other.modal.subprogramCall);
}

}  // namespace
}  // namespace dorvilex::milling::testing
