#include "app/dialects/tokenizers/KlartextTokenizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace dorvilex::dialects {
namespace {

using Words = std::vector<std::pair<std::string, std::string>>;

KlartextBlock tokenize(const char* line) { return KlartextTokenizer().tokenize(line); }

TEST(KlartextTokenizer, KindsNumbersAndWords)
{
    const std::tuple<const char*, KlartextKind, std::optional<int>, Words> cases[] = {
        {"0 BEGIN PGM PART MM", KlartextKind::begin, 0, {}},
        {"30 END PGM PART MM", KlartextKind::end, 30, {}},
        {"1 BLK FORM 0.1 Z X+0", KlartextKind::blkForm, 1, {}},
        {"", KlartextKind::empty, std::nullopt, {}},
        {"; only a comment", KlartextKind::empty, std::nullopt, {}},
        {"4", KlartextKind::empty, 4, {}},
        {"5 L X+10 Y-5 R0 FMAX M3", KlartextKind::line, 5, {{"X", "+10"}, {"Y", "-5"}}},
        {"6 L X10", KlartextKind::unknown, 6, {}},
        {"7 CC X+0 Y+0", KlartextKind::arcCenter, 7, {{"X", "+0"}, {"Y", "+0"}}},
        {"8 C X+10 Y+0 DR-", KlartextKind::arcTo, 8, {{"X", "+10"}, {"Y", "+0"}}},
        {"9 CR X+5 Y+5 R+20 DR+", KlartextKind::arcRadius, 9, {{"X", "+5"}, {"Y", "+5"}, {"R", "+20"}}},
        {"9 L IX+5 POS", KlartextKind::line, 9, {{"IX", "+5"}}},
        {"10 RND R5", KlartextKind::rnd, 10, {{"R", "5"}}},
        {"10 RND 5", KlartextKind::rnd, 10, {{"R", "5"}}},
        {"10 RND 5.", KlartextKind::rnd, 10, {{"R", "5."}}},
        {"10 RND 5..", KlartextKind::rnd, 10, {}},
        {"16 CYCL DEF 9.1 DWELL 1..", KlartextKind::cycleDef, 16, {}},
        {"11 CHF 2 F200", KlartextKind::chf, 11, {{"R", "2"}}},
        {"Q200=2", KlartextKind::cycleParam, std::nullopt, {}},
        {"17 Q200=2", KlartextKind::unknown, 17, {}},
        {"23 M30", KlartextKind::line, 23, {}},
        {"24 * - TEXT", KlartextKind::unknown, 24, {}},
        {"25 L X+1 ; move", KlartextKind::line, 25, {{"X", "+1"}}},
        {"26 TOOL DEF 3", KlartextKind::unknown, 26, {}},
    };
    for (const auto& [line, kind, number, words] : cases) {
        const KlartextBlock block = tokenize(line);
        EXPECT_EQ(block.kind, kind) << line;
        EXPECT_EQ(block.blockNumber, number) << line;
        EXPECT_EQ(block.words.items(), words) << line;
        EXPECT_EQ(block.text, line);
    }
}

TEST(KlartextTokenizer, MotionDetails)
{
    const KlartextBlock line = tokenize("5 L X+10 Y-5 R0 FMAX M3");
    EXPECT_EQ(line.radiusCompensation, "R0");
    EXPECT_TRUE(line.rapid);
    EXPECT_EQ(line.mCodes, std::vector<int>{3});
    EXPECT_EQ(tokenize("8 C X+10 Y+0 DR-").arcDirection, "-");
    EXPECT_EQ(tokenize("9 CR X+5 Y+5 R+20 DR").arcDirection, "+");
    EXPECT_EQ(tokenize("11 CHF 2 F200").feed, "200");
    EXPECT_EQ(tokenize("12 L Z-5 F150 RL").feed, "150");
    EXPECT_EQ(tokenize("23 M30").mCodes, std::vector<int>{30});
    const KlartextBlock param = tokenize("Q200 = 2 ");
    EXPECT_EQ(param.parameterNumber, 200);
    EXPECT_EQ(param.parameterValue, "2");
}

TEST(KlartextTokenizer, ToolCyclesLabelsAndFn)
{
    const KlartextBlock tool = tokenize("12 TOOL CALL 3 Z S2500");
    EXPECT_EQ(tool.kind, KlartextKind::toolCall);
    EXPECT_EQ(tool.toolNumber, 3);
    EXPECT_EQ(tool.toolAxis, "Z");
    EXPECT_EQ(tool.spindleSpeed, "2500");

    const KlartextBlock drill = tokenize("13 CYCL DEF 200 DRILLING");
    EXPECT_EQ(drill.kind, KlartextKind::cycleDef);
    EXPECT_EQ(drill.cycleNumber, 200);
    EXPECT_FALSE(drill.cycleSubNumber);
    const KlartextBlock shift = tokenize("14 CYCL DEF 7.1 X+10");
    EXPECT_EQ(shift.cycleNumber, 7);
    EXPECT_EQ(shift.cycleSubNumber, 1);
    EXPECT_EQ(shift.words.items(), (Words{{"X", "+10"}}));
    EXPECT_EQ(tokenize("15 CYCL DEF 10.1 ROT+45").words.items(), (Words{{"ROT", "+45"}}));
    EXPECT_EQ(tokenize("16 CYCL DEF 9.1 DWELL 1.5").words.items(), (Words{{"V", "1.5"}}));
    EXPECT_EQ(tokenize("16 CYCL DEF X").kind, KlartextKind::unknown);

    const KlartextBlock call = tokenize("18 CYCL CALL POS X+10 Y+20 FMAX");
    EXPECT_EQ(call.kind, KlartextKind::cycleCall);
    EXPECT_EQ(call.words.items(), (Words{{"X", "+10"}, {"Y", "+20"}}));
    EXPECT_TRUE(call.rapid);

    EXPECT_EQ(tokenize("19 LBL 1").labelNumber, 1);
    const KlartextBlock callLabel = tokenize("20 CALL LBL 1 REP2");
    EXPECT_EQ(callLabel.kind, KlartextKind::callLabel);
    EXPECT_EQ(callLabel.labelNumber, 1);
    EXPECT_EQ(callLabel.repeat, 2);
    // The count written apart, or with the repeats left after a slash, is the
    // same count; one that cannot be read is refused, not run once.
    for (const auto& [line, repeat] :
         std::vector<std::pair<const char*, std::optional<int>>>{{"20 CALL LBL 1 REP 4", 4},
                                                                 {"20 CALL LBL 1 REP4/4", 4},
                                                                 {"20 CALL LBL 1 REP 3/3", 3},
                                                                 {"20 CALL LBL 1", std::nullopt}}) {
        SCOPED_TRACE(line);
        const KlartextBlock block = tokenize(line);
        EXPECT_EQ(block.kind, KlartextKind::callLabel);
        EXPECT_EQ(block.repeat, repeat);
    }
    for (const char* line : {"20 CALL LBL 1 REP", "20 CALL LBL 1 REPX", "20 CALL LBL 1 REP /2"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(tokenize(line).kind, KlartextKind::unknown);
    }

    const KlartextBlock assign = tokenize("21 FN 1: Q3 = +Q1 + +Q2");
    EXPECT_EQ(assign.kind, KlartextKind::fn);
    EXPECT_EQ(assign.fnNumber, 1);
    EXPECT_EQ(assign.fnTarget, 3);
    EXPECT_EQ(assign.fnOperands, (std::vector<std::string>{"+Q1", "+Q2"}));

    const KlartextBlock jump = tokenize("22 FN 9: IF +Q1 EQU +Q2 GOTO LBL 5");
    EXPECT_EQ(jump.kind, KlartextKind::fn);
    EXPECT_EQ(jump.fnNumber, 9);
    EXPECT_EQ(jump.fnOperands, (std::vector<std::string>{"+Q1", "+Q2"}));
    EXPECT_EQ(jump.fnCondition, "EQU");
    EXPECT_EQ(jump.fnJumpLabel, 5);
    EXPECT_EQ(tokenize("22 FN 9: IF +Q1 GOTO LBL 5").kind, KlartextKind::unknown);
    EXPECT_EQ(tokenize("22 FN X: Q1 = 2").kind, KlartextKind::unknown);
    EXPECT_EQ(tokenize("22 FN 0: = 2").kind, KlartextKind::unknown);
}

TEST(KlartextTokenizer, MillingCommandCarriesTheBlock)
{
    const KlartextMillingCommand command = parseKlartextMillingCommand("5 L X+10 M3");
    EXPECT_EQ(command.raw, "5 L X+10 M3");
    EXPECT_TRUE(command.gCodes.empty());
    EXPECT_EQ(command.mCodes, std::vector<int>{3});
    EXPECT_EQ(command.n, 5.0);
    EXPECT_FALSE(command.x);
    EXPECT_EQ(command.dialectBlock.toString(), "KlartextBlock(KlartextKind.line, n=5, {X: +10})");
    // Words print in line order.
    EXPECT_EQ(KlartextTokenizer().tokenize("9 CR X+5 Y+5 R+20 DR+ X+6").toString(),
              "KlartextBlock(KlartextKind.arcRadius, n=9, {X: +6, Y: +5, R: +20})");
    EXPECT_EQ(KlartextTokenizer().tokenize("BEGIN PGM 1").toString(),
              "KlartextBlock(KlartextKind.begin, n=null, {})");
}

}  // namespace
}  // namespace dorvilex::dialects
