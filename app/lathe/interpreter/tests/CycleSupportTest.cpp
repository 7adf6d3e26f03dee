#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::lathe::testing {
namespace {

dialects::GCodeCommand parseLatheBlock(std::string_view line) { return dialects::parseLatheBlock(line); }

struct WordCase {
    const char* block;
    double expected;
};

TEST(ReadImplicitDecimal, PointWrittenMeansMillimetresElseThousandths)
{
    for (const WordCase& c : {WordCase{"G74 Q2500", 2.5}, WordCase{"G74 Q2.5", 2.5}, WordCase{"G74 Q.5", 0.5},
                              WordCase{"G74 Q-3.", -3.0}, WordCase{"g74 q2.5", 2.5},
                              // A comment never counts: its point is not the word's.
                              WordCase{"G74 Q2500 (Q2.5)", 2.5}, WordCase{"G74 Q5", 0.005}}) {
        const auto block = parseLatheBlock(c.block);
        ASSERT_TRUE(block.q) << c.block;
        EXPECT_DOUBLE_EQ(readImplicitDecimal('Q', block.raw, *block.q), c.expected) << c.block;
    }
}

TEST(FindG76PWord, TheWholeDigitRunIsTheWord)
{
    EXPECT_EQ(findG76PWord("G76 P010060 Q100 R0.05"), std::optional<std::string_view>("010060"));
    EXPECT_EQ(findG76PWord("G76 P 020060"), std::optional<std::string_view>("020060"));
    // A P written with a point is a decimal word, not the six digits before it.
    EXPECT_FALSE(findG76PWord("G76 P0100605."));
    EXPECT_FALSE(findG76PWord("G76 Q100"));
    const auto lead = threadLead(parseLatheBlock("G76 X17.6 Z-20 P1200 Q400 E1.5"));
    ASSERT_TRUE(lead);
    EXPECT_DOUBLE_EQ(*lead, 1.5);
}

TEST(PatternPassOffsets, FromFullReliefDownToZeroAndBounded)
{
    EXPECT_EQ(patternPassOffsets(3, 2.0, 1.0),
              (std::vector<PatternPassOffset>{{2.0, 1.0}, {1.0, 0.5}, {0.0, 0.0}}));
    EXPECT_EQ(patternPassOffsets(0, 2.0, 1.0), (std::vector<PatternPassOffset>{{0.0, 0.0}}));
    EXPECT_EQ(patternPassOffsets(1, 2.0, 1.0), (std::vector<PatternPassOffset>{{0.0, 0.0}}));
    EXPECT_EQ(patternPassOffsets(500, 2.0, 1.0).size(), 200u);
}

TEST(ProfileMoves, ModalMotionCarriesAndBlocksWithoutCoordinatesAddNothing)
{
    const auto moves = profileMovesFromBlocks(
        {{0, std::nullopt, std::nullopt}, {std::nullopt, 40.0, -10.0}, {1, std::nullopt, -20.0}}, 50.0, 2.0);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].motion, 0);  // the lone G00 changed the code
    EXPECT_EQ(moves[1].x, 40.0);
    EXPECT_EQ(moves[1].z, -20.0);
}

TEST(ResolveCycleTarget, IncrementalWordsAddToTheTipInWorkCoordinates)
{
    FakeLatheMachine machine;
    LatheChannelState state;
    std::string log;
    machine.carrier = {25.0, 0.0, 7.0};  // diameter 40 with the offset below
    machine.offset = {5.0, 0.0, 2.0};
    CycleOps ops{machine, state, nullptr, log};
    const auto [x, z] = resolveCycleTarget(parseLatheBlock("G75 U-4 W-3"), ops);
    ASSERT_TRUE(x && z);
    EXPECT_DOUBLE_EQ(*x, 36.0);
    EXPECT_DOUBLE_EQ(*z, 2.0);
    const auto [none, absolute] = resolveCycleTarget(parseLatheBlock("G74 Z-12"), ops);
    EXPECT_FALSE(none);
    EXPECT_EQ(absolute, -12.0);
}

class BlockChecks : public ::testing::Test {
protected:
    std::vector<EngineAlarm> check(std::vector<EngineAlarm> (*f)(const dialects::GCodeCommand&, int,
                                                                 const LatheMachine&),
                                   const char* text)
    {
        return f(parseLatheBlock(text), 7, machine);
    }
    FakeLatheMachine machine;
};

TEST_F(BlockChecks, G70WantsBothLabelsInOrder)
{
    auto alarms = check(checkG70Block, "G70 P20 Q10");
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].severity, EngineAlarmSeverity::warning);
    EXPECT_EQ(alarms[0].arguments[1].second, "P (20) deve essere < Q (10)");
    EXPECT_EQ(alarms[0].programLine, 7);

    alarms = check(checkG70Block, "G70 F0.1");
    ASSERT_EQ(alarms.size(), 2u);
    for (const auto& a : alarms) {
        EXPECT_EQ(a.code, AlarmCode::missingParameter);
        EXPECT_EQ(a.severity, EngineAlarmSeverity::error);
    }
    EXPECT_NE(alarms[0].arguments, alarms[1].arguments);
}

TEST_F(BlockChecks, HoleCyclesWarnOnlyWhereTheirWordsApply)
{
    EXPECT_EQ(check(checkG83Block, "G83 Z-20 F0").size(), 1u);
    EXPECT_TRUE(check(checkG83Block, "G83 F0").empty());
    const auto axial = check(checkG84Block, "G84 X10");
    ASSERT_EQ(axial.size(), 1u);
    EXPECT_EQ(axial[0].arguments[0].second, "X");
    EXPECT_EQ(check(checkG84Block, "G84 Z-10").size(), 1u);  // no pitch
    EXPECT_EQ(check(checkG89Block, "G89 Z-10").size(), 1u);
    EXPECT_TRUE(check(checkG85Block, "G85 Z-10 R2").empty());
}

TEST_F(BlockChecks, ThreadSecondBlockCollectsEveryMissingWord)
{
    const auto alarms = check(checkG76Block, "G76 X17.6 Z-20");
    ASSERT_EQ(alarms.size(), 3u);
    for (const auto& a : alarms)
        EXPECT_EQ(a.code, AlarmCode::missingParameter);
    const auto p = check(checkG76Block, "G76 P01006 Q100");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].code, AlarmCode::invalidParameter);
    EXPECT_TRUE(check(checkG76Block, "G76 P010060 Q100 R0.05").empty());
}

TEST_F(BlockChecks, RoughingBlockTwoWithoutDepthIsAnError)
{
    LatheChannelState state;
    auto alarms = checkG71Block(parseLatheBlock("G71 P10 Q20 U0.5"), state, 3, machine);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].severity, EngineAlarmSeverity::error);
    EXPECT_TRUE(checkG71Block(parseLatheBlock("G71 P10 Q20 D2000"), state, 3, machine).empty());
    alarms = checkG72Block(parseLatheBlock("G72 W0"), state, 3, machine);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].arguments[0].second, "W");
}

}  // namespace
}  // namespace dorvilex::lathe::testing
