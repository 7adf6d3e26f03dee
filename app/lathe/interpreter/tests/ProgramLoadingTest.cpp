/*
 * Checks the steps between a program's raw text and its run: splitting the text into two channels,
 * dropping blank lines, refusing programs written in another control's dialect, and ordering brand
 * folders. The tests are mostly tables of inputs with expected results, so a new rule usually
 * means a new row. Only the dialect check needs a machine; it reports through the fake's alarm
 * list as well as by its return value.
 */
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/interpreter/LatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dorvilex::lathe::testing {
namespace {

// Text ahead of the first marker goes to channel 1, as "O1" does in the second row. A channel may
// appear in several stretches: in the fourth row both ($1) parts are joined for channel 1, and the
// spaces before its first marker are gone.
TEST(ProgramLoading, SplitChannels)
{
    struct Case {
        const char* text;
        const char* channel1;
        const char* channel2;
    };
    const Case cases[] = {
        {"G0 X10\nG1 Z-5\n", "G0 X10\nG1 Z-5\n", ""},  // no marker: unchanged, trailing newline kept
        {"O1\n($1 main)\nG0 X10\n($2 sub)\nG0 X20\n", "O1\n($1 main)\nG0 X10", "($2 sub)\nG0 X20"},
        {"( $2 first)\nG0 X20\n($1)\nG0 X10", "($1)\nG0 X10", "( $2 first)\nG0 X20"},
        {"  ($1)  \nA\n($2)\n\nB\n($1)\nC", "($1)  \nA\n($1)\nC", "($2)\n\nB"},
        {"G0 X10\n#1=$5\n", "G0 X10\n#1=$5\n", ""},  // a "$" that is no marker: unchanged
    };
    for (const auto& c : cases) {
        // The text handed over splits as the text read in place.
        for (const ChannelTexts& texts : {splitChannels(c.text), splitChannelsMoved(c.text)}) {
            EXPECT_EQ(texts.channel1, c.channel1) << c.text;
            EXPECT_EQ(texts.channel2, c.channel2) << c.text;
        }
    }
}

// A line goes only when it holds nothing but white space. Kept lines are not trimmed, so the "\r"
// of a "\r\n" ending stays on "G1 Z-5\r".
TEST(ProgramLoading, ProgramLinesDropBlankLinesAndKeepTheRestAsWritten)
{
    EXPECT_EQ(programLines("  G0 X10 \n\n \t\nG1 Z-5\r\n"),
              (std::vector<std::string>{"  G0 X10 ", "G1 Z-5\r"}));
    EXPECT_TRUE(programLines(" \n\t\n").empty());
    EXPECT_TRUE(programLines("").empty());
    EXPECT_FALSE(keepNonBlankLine(" \t"));
    EXPECT_TRUE(keepNonBlankLine(" ;"));
}

TEST(ProgramLoading, ForeignDialectsAreRefusedWithTheirAlarm)
{
    struct Case {
        const char* text;
        const char* key;  // nullptr: accepted
    };
    const Case cases[] = {
        {"G0 X10 Z2\nG1 Z-20 F0.2\nM30", nullptr},
        {"N10 DIAMON\nG0 X10", "lathe.al_wrongDialectSinumerik"},
        {"(DIAMON in a comment)\nG0 X10", nullptr},
        {"CYCLE95 (\"KONT\", 2)", "lathe.al_wrongDialectSinumerik"},
        {"%_N_PART_MPF\nG0 X10", "lathe.al_wrongDialectSinumerik"},
        {"R1=5\nG0 X=R1", "lathe.al_wrongDialectSinumerik"},
        {"V1=10\nG0 X=V1", "lathe.al_wrongDialectOsp"},
        {"CALL OSUB1", "lathe.al_wrongDialectOsp"},
        {"NLAP1 G81 X10", "lathe.al_wrongDialectOsp"},
        {"PROGRAM HEAD\nG0 X10", "lathe.al_wrongDialectDinPlus"},
        {"N1 [PROGRAM HEAD]\nG0 X10", nullptr},
        {"G810 NS10 NE20", "lathe.al_wrongDialectDinPlus"},
        {"G0 XA20 ZA2", "lathe.al_wrongDialectPal"},
        {"%1.0\nG0 X10", "lathe.al_wrongDialectPal"},
        {"G0 X10 (XA20 is PAL)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row needs a fresh machine: alarms would add up across rows, and the fake drops an
        // alarm whose code and arguments are already listed.
        FakeLatheMachine machine;
        EXPECT_EQ(checkForeignDialect(machine, c.text), c.key == nullptr);
        if (!c.key) {
            EXPECT_TRUE(machine.alarms.empty());
            continue;
        }
        // ASSERT leaves the test here on a wrong count, so the lines below never index an empty
        // list.
        ASSERT_EQ(machine.alarms.size(), 1u);
        EXPECT_EQ(machine.alarms[0].code, AlarmCode::wrongDialect);
        EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
        EXPECT_EQ(machine.alarms[0].messageKey, c.key);
        EXPECT_FALSE(machine.alarms[0].programLine);
    }
}

// The expected order is not plain alphabetical: "abc" comes after an upper-case name, and the
// first two entries stand ahead of names with earlier letters.
TEST(ProgramLoading, BrandFolderOrder)
{
    std::vector<std::string> folders = {"okuma", "tornio_standard", "FANUC", "VEXMOR", "abc"};
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return brandFolderLess(a, b); });
    EXPECT_EQ(folders, (std::vector<std::string>{"VEXMOR", "tornio_standard", "FANUC", "abc", "okuma"}));
}

}  // namespace
}  // namespace dorvilex::lathe::testing
