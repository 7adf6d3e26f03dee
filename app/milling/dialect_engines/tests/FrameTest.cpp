#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/IsoNumber.h"
#include "app/milling/dialect_engines/MillingDialectFrame.h"
#include "app/milling/dialect_engines/MillingEngineFactory.h"
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dorvilex::milling {
namespace {

using cnc::EngineDialect;
using testing::DialectRun;
using testing::joined;

TEST(MillingDialectFrame, NumbersAsTheEnginesWriteThem)
{
    const std::pair<double, const char*> cases[]
        = {{3, "3.0"},     {2.71828, "2.7183"}, {-0.00004, "0.0"}, {100.5, "100.5"}, {10, "10.0"},
           {-2.5, "-2.5"}, {1.23456, "1.2346"}, {0.00004, "0.0"},  {-0.00001, "0.0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(dialects::formatIsoNumber(value), text) << value;
}

TEST(MillingDialectFrame, CornerBetweenTwoStraightMoves)
{
    const auto rounding = buildCornerMove(std::nullopt, {0, 0}, {10, 0}, {10, 10}, 2.0, std::nullopt);
    ASSERT_TRUE(rounding);
    EXPECT_NEAR(rounding->first.u, 8.0, 1e-9);
    EXPECT_NEAR(rounding->first.v, 0.0, 1e-9);
    EXPECT_EQ(rounding->second, "G03 X10.0 Y2.0 R2.0");

    const auto chamfer
        = buildCornerMove(2 * std::sqrt(2.0), {0, 0}, {10, 0}, {10, 10}, std::nullopt, std::nullopt);
    ASSERT_TRUE(chamfer);
    EXPECT_NEAR(chamfer->first.u, 8.0, 1e-9);
    EXPECT_EQ(chamfer->second, "G01 X10.0 Y2.0");

    const auto right = buildCornerMove(std::nullopt, {0, 0}, {10, 0}, {10, -10}, 2.0, std::nullopt);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->second, "G02 X10.0 Y-2.0 R2.0");

    const auto leg = buildCornerMove(5.0, {0, 0}, {10, 0}, {10, 10}, std::nullopt, 3.0);
    ASSERT_TRUE(leg);
    EXPECT_EQ(leg->second, "G01 X10.0 Y3.0");

    EXPECT_FALSE(buildCornerMove(std::nullopt, {0, 0}, {10, 0}, {20, 0}, 2.0, std::nullopt));
    EXPECT_FALSE(buildCornerMove(std::nullopt, {0, 0}, {10, 0}, {10, 10}, std::nullopt, std::nullopt));
    try {
        buildCornerMove(std::nullopt, {0, 0}, {10, 0}, {10, 10}, 20.0, std::nullopt);
        ADD_FAILURE() << "a corner larger than the moves";
    } catch (const TranslationFailure& f) {
        EXPECT_EQ(f.error.message, "RND=/CHF=: il raccordo non ci sta fra le due rette");
    }
}

TEST(MillingDialectFrame, PlainBlocksRunAsIso)
{
    DialectRun run(EngineDialect::heidenhain);
    dialects::MillingGCodeCommand plain = dialects::parseMillingBlock(std::string_view("G01 X10 Y5 F100"));
    run.modal.lineIndex = 0;
    EXPECT_EQ(run.engine->step(plain, run.machine, run.modal, nullptr), MillingInterpreterResult::continue_);
    EXPECT_NEAR(run.work().x, 10.0, 1e-9);
    EXPECT_NEAR(run.work().y, 5.0, 1e-9);
    EXPECT_TRUE(run.iso.empty());
}

TEST(MillingDialectFrame, ResultsMergeAndAStopEndsTheBlock)
{
    // T2 M06 waits for the tool change; the line after it runs in the same step.
    DialectRun change(EngineDialect::heidenhain);
    change.machine.withTool(2, 8.0, false);
    change.run("TOOL CALL 2 Z S1000");
    EXPECT_EQ(change.results.back(), MillingInterpreterResult::waiting);
    EXPECT_EQ(joined(change.iso), "T2 M06 | G43 H2 | S1000.0");
    EXPECT_EQ(change.machine.speed, 1000.0);

    DialectRun move(EngineDialect::heidenhain);
    move.run("L X+5 FMAX");
    EXPECT_EQ(move.results.back(), MillingInterpreterResult::continue_);

    // Nothing to run: handled.
    DialectRun none(EngineDialect::heidenhain);
    none.run("LBL 3");
    EXPECT_EQ(none.results.back(), MillingInterpreterResult::handled);
}

TEST(MillingDialectFrame, ErrorsInMdiHaveLineZero)
{
    DialectRun run(EngineDialect::heidenhain);
    EXPECT_EQ(run.mdi("L X+Q3"), MillingInterpreterResult::handled);
    EXPECT_EQ(run.errorText(), "KLARTEXT: Q3 usato prima di essere scritto (riga 0)");
    EXPECT_FALSE(run.machine.alarms.front().programLine);
    EXPECT_EQ(run.mdi("L X+12 FMAX"), MillingInterpreterResult::continue_);
    EXPECT_NEAR(run.work().x, 12.0, 1e-9);
}

// The scan behind a translated block, as cutter compensation asks it.
class ScanProbe : public BlockLookAhead {
public:
    const dialects::MillingGCodeCommand* blockAt(int) override { return nullptr; }
    std::span<const std::string_view> programLines() const override { return lines; }
    std::vector<std::string_view> lines;
};

TEST(MillingDialectFrame, KlartextScanSeesTheFollowingMoves)
{
    DialectRun run(EngineDialect::heidenhain);
    run.run("TOOL CALL 3 Z");
    auto& engine = static_cast<MillingDialectInterpreter&>(*run.engine);
    ScanProbe probe;
    probe.lines = {"L X+0 Y+0 R0 FMAX",
                   "",
                   "BLK FORM 0.1 Z X+0 Y+0 Z-10",
                   "RND R2",
                   "Q200=3",
                   "L X+10 Y+5 RL F200",
                   "CR X+0 Y+20 R-10 DR-",
                   "L M30",
                   "L IX+5",
                   "TOOL CALL 1 Z",
                   "L X+1"};
    auto text
        = [](const dialects::MillingGCodeCommand* block) { return block ? block->raw : std::string("none"); };
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 1)), "G41 D3 G01 X10.0 Y5.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 2)), "G02 X0.0 Y20.0 R-10.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 3)), "M30");
    // IX adds to where the scan's contour stands (the end of the CR arc).
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 4)), "G01 X5.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 8, 1)), "none");  // TOOL CALL stops
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, -1, 1)), "none");
    EXPECT_EQ(text(engine.scanFollowingMotion(nullptr, 0, 1)), "none");

    // Inside a block: the rest of the block first, then the program.
    TranslatedLineLookAhead inside;
    const std::vector<std::string> rest{"G01 X1", "G01 X2"};
    inside.set(&engine, rest, &probe, 0);
    EXPECT_EQ(inside.blockAt(0), nullptr);
    EXPECT_EQ(text(inside.blockAt(2)), "G01 X2");
    EXPECT_EQ(text(inside.blockAt(3)), "G41 D3 G01 X10.0 Y5.0");
}

TEST(MillingDialectFrame, KlartextScanSeesThroughThePoleAndGivesTheArcItsCentre)
{
    // The compensation's look-ahead from the line before a notch: CC sets the
    // pole and moves nothing, the C arc about it starts where that line ends,
    // and an RL already in force changes nothing.
    DialectRun run(EngineDialect::heidenhain);
    run.run("TOOL CALL 1 Z\nL X+20 Y+10 RL F100");
    ASSERT_EQ(run.errorText(), "");
    auto& engine = static_cast<MillingDialectInterpreter&>(*run.engine);
    ScanProbe probe;
    probe.lines
        = {"L X+20 Y+10 RL F100", "CC X+30 Y+10", "C X+40 Y+10 DR+", "CC IX+10", "C X+60 DR-", "L X+70 RL"};
    auto text
        = [](const dialects::MillingGCodeCommand* block) { return block ? block->raw : std::string("none"); };
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 1)), "G03 X40.0 Y10.0 I10.0 J0.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 2)), "G02 X60.0 Y10.0 I10.0 J0.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 3)), "G01 X70.0");
}

TEST(MillingDialectFrame, CompensationSeesThroughToTheNextDialectLine)
{
    // RL on the approach: the ISO step needs the next move to place the
    // cutter, which only the scan of the following Klartext lines gives.
    DialectRun run(EngineDialect::heidenhain);
    run.machine.tools[0].offsetRadius = 5.0;
    run.run(
        "TOOL CALL 1 Z\nL X-20 Y-20 Z-5 R0 FMAX\nL X+0 Y+0 RL F300\nL X+50\nL Y+50\nL X+0 R0\nL Z+50 FMAX");
    EXPECT_EQ(run.errorText(), "");
    EXPECT_NEAR(run.work().z, 50.0, 1e-6);
}

TEST(MillingEngineChoice, ByDialectAndByControl)
{
    EXPECT_EQ(createMillingInterpreter(EngineDialect::fanuc)->dialect(), EngineDialect::fanuc);
    EXPECT_EQ(createMillingInterpreter(EngineDialect::heidenhain)->dialect(), EngineDialect::heidenhain);
    EXPECT_EQ(createMillingInterpreterFor("unknown brand", "nothing")->dialect(), EngineDialect::fanuc);
    EXPECT_EQ(millingDialectNamed("klartext"), EngineDialect::heidenhain);
    EXPECT_EQ(millingDialectNamed("cobol"), std::nullopt);
    EXPECT_EQ(createMillingInterpreterForDialect("sinumerik")->dialect(), EngineDialect::siemens);
    EXPECT_EQ(createMillingInterpreterForDialect("pal")->dialect(), EngineDialect::pal);
    EXPECT_EQ(createMillingInterpreterForDialect("cobol"), nullptr);
}

}  // namespace
}  // namespace dorvilex::milling
