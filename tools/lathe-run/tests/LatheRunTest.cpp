#include "tools/lathe-run/LatheRun.h"

#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/run_common/RunCommon.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

// The run paused on one alarm, `code` on program line `line`.
void expectPausedOn(const LatheRunReport& report, const char* code, int line)
{
    EXPECT_EQ(report.status, "paused");
    ASSERT_EQ(report.alarms.size(), 1u);
    EXPECT_EQ(report.alarms[0].code, code);
    EXPECT_EQ(report.alarms[0].line, line);
}

class LatheRunTest : public ::testing::Test {
protected:
    LatheRunReport run(std::string channel1, std::string channel2 = {}, std::int64_t maxSteps = 100000)
    {
        LatheRunOptions options;
        options.channel1Text = std::move(channel1);
        options.channel2Text = std::move(channel2);
        options.maxSteps = maxSteps;
        return runLatheProgram(options);
    }

    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_F(LatheRunTest, ReportsEndPositionsExtentsBlocksAndPieces)
{
    const auto report = run("G0 X40 Z2\nG1 Z-20 F0.2\nG1 X60\nG0 X80 Z5\nM30\n");
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty());
    EXPECT_EQ(report.blocks, 5);
    EXPECT_EQ(report.pieces, 1);
    // One 1 s step per block, and the step after M30 that completes the run.
    EXPECT_EQ(report.simulatedMs, 6000);
    ASSERT_EQ(report.channels.size(), 1u);
    const auto& c = report.channels[0];
    EXPECT_DOUBLE_EQ(c.final.x, 80.0);
    EXPECT_DOUBLE_EQ(c.final.z, 5.0);
    // From the end of the first move (X40 Z2) on.
    ASSERT_TRUE(c.min && c.max);
    EXPECT_DOUBLE_EQ(c.min->x, 40.0);
    EXPECT_DOUBLE_EQ(c.max->x, 80.0);
    EXPECT_DOUBLE_EQ(c.min->z, -20.0);
    EXPECT_DOUBLE_EQ(c.max->z, 5.0);

    const auto json = toJson(report);
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"status", "alarms", "warnings", "blocks", "simulated_ms", "channels",
                                        "pieces", "stock", "pieces_by_channel", "part_on_sub_spindle"}));
    std::vector<std::string> stockKeys;
    for (const auto& item : json["stock"].items())
        stockKeys.push_back(item.key());
    EXPECT_EQ(stockKeys, (std::vector<std::string>{"samples", "removed_mm3", "version", "features", "made"}));
    // The default 100 x 200 stock, sampled every 0.5 mm; no tool, nothing removed.
    EXPECT_EQ(json["stock"]["samples"].size(), 401u);
    EXPECT_EQ(json["stock"]["samples"][0],
              nlohmann::ordered_json::parse(R"({"z": 0.0, "outer": 50.0, "inner": 0.0})"));
    EXPECT_EQ(json["stock"]["removed_mm3"], 0.0);
    EXPECT_EQ(json["channels"][0]["extents"]["x"], nlohmann::ordered_json::parse("[40.0, 80.0]"));
    EXPECT_EQ(json["channels"][0]["final"]["z"], 5.0);
}

TEST_F(LatheRunTest, BothChannelsRunAndEachIsReported)
{
    const auto report = run("G0 X30 Z1\nM97 P1\nM30\n", "G0 X20 Z-3\nM30\n");
    EXPECT_EQ(report.status, "completed");
    ASSERT_EQ(report.channels.size(), 2u);
    EXPECT_EQ(report.pieces, 2);
    EXPECT_DOUBLE_EQ(report.channels[1].final.x, 20.0);
    EXPECT_DOUBLE_EQ(report.channels[1].final.z, -3.0);
}

TEST_F(LatheRunTest, AToolThatNeverMovesHasNoExtents)
{
    const auto report = run("G90\nM30\n");
    ASSERT_EQ(report.channels.size(), 1u);
    EXPECT_FALSE(report.channels[0].min);
    EXPECT_TRUE(toJson(report)["channels"][0]["extents"].is_null());
}

TEST_F(LatheRunTest, ErrorsAndWarningsAreListedApart)
{
    // G00 X0.5 with the spindle turning warns; the unknown G is a warning too;
    // the missing subprogram is an error that pauses the run.
    const auto report = run("G0 X40 Z5\nG0 X0.5 M3 S500\nG7\nM98 P4711\nG0 X90\nM30\n");
    ASSERT_NO_FATAL_FAILURE(expectPausedOn(report, "sequenceNotFound", 4));
    ASSERT_EQ(report.warnings.size(), 2u);
    EXPECT_EQ(report.warnings[0].code, "dangerousRapid");
    EXPECT_EQ(report.warnings[0].line, 2);
    EXPECT_EQ(report.warnings[1].code, "unknownGCode");
    EXPECT_DOUBLE_EQ(report.channels[0].final.x, 0.5);
}

TEST_F(LatheRunTest, ACycleLineWhoseCommentNamesTheProfileEndStillSkipsTheProfile)
{
    // After G71 the run goes on after the Q block, found as the block that
    // N1200 opens, not as the "N1200" of the cycle line's own comment: the
    // profile's blocks, among them a rapid through the stock (SW0020 as a
    // plain block), are not run a second time as moves of their own.
    const std::string head = "G54\nM85\nT0101\nG96 S200 M04\nG50 S3000\nG00 X34.000 Z2.000\n"
                             "G71 U2.000 R1.0\n";
    const std::string profile = "N1100 G00 X10.000 Z2.000\nG01 X10.000 Z0.000 F0.100\n"
                                "G00 X20.000 Z-10.000\nN1200 G01 X28.000 Z-20.000 F0.100\n"
                                "G00 X34.000 Z2.000\nM30\n";
    std::string error;
    const auto setup = latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "workFrame": true, "stock": {"diameter": 30, "length": 58},
        "tools": [{"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3,
                   "noseRadius": 0.05}]})"),
                                             error);
    ASSERT_TRUE(setup) << error;
    for (const char* comment : {"", " (PROFILE N1100-N1200, ALLOWANCES)", " (N1200)"}) {
        for (const bool animate : {false, true}) {
            SCOPED_TRACE(std::string(comment) + (animate ? " animated" : " at once"));
            LatheRunOptions options;
            options.setup = *setup;
            options.dialect = EngineDialect::fanuc;
            options.animate = animate;
            options.channel1Text = head + "G71 P1100 Q1200 U0.600 W0.300 F0.250" + comment + "\n" + profile;
            const LatheRunReport report = runLatheProgram(options);
            EXPECT_EQ(report.status, "completed");
            EXPECT_TRUE(report.alarms.empty());
            EXPECT_TRUE(report.warnings.empty());
            // Six blocks of the head, the two G71 blocks, the rapid and M30.
            EXPECT_EQ(report.blocks, 10);
        }
    }
}

struct CycleProfileCase {
    const char* name;
    const char* profile;
    bool runs;
};

// A stock-removal cycle's two blocks over each profile, on a Ø30 bar from
// X32 Z2: the run completes, or stops on the cycle's line with its alarm.
void expectRunsOrStopsOnTheCycleLine(const char* cycleBlocks, std::initializer_list<CycleProfileCase> cases)
{
    std::string error;
    const auto setup = latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "workFrame": true, "stock": {"diameter": 30, "length": 60},
        "tools": [{"toolNumber": 1, "name": "ROUGH", "type": 0, "insertShape": "C", "tip": 3,
                   "noseRadius": 0.4}]})"),
                                             error);
    ASSERT_TRUE(setup) << error;
    for (const CycleProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        LatheRunOptions options;
        options.setup = *setup;
        options.dialect = EngineDialect::fanuc;
        options.channel1Text = std::string("G54\nT0101\nG96 S200 M04\nG50 S3000\nG00 X32. Z2.\n")
                               + cycleBlocks + c.profile + "G00 X40. Z50.\nM30\n";
        const LatheRunReport report = runLatheProgram(options);
        if (c.runs) {
            EXPECT_EQ(report.status, "completed");
            EXPECT_TRUE(report.alarms.empty());
            continue;
        }
        EXPECT_NE(report.status, "completed");
        ASSERT_EQ(report.alarms.size(), 1u);
        EXPECT_EQ(report.alarms[0].code, "invalidParameter");
        EXPECT_EQ(report.alarms[0].line, 7);
    }
}

// A G71 profile the control cannot rough (Z turning back toward the start,
// or X turning back in a type I profile, also along an arc) stops the run
// on the cycle's line instead of cutting nothing and reporting the run
// completed.
TEST_F(LatheRunTest, G71RefusesAProfileThatTurnsBackOnTheCycleLine)
{
    expectRunsOrStopsOnTheCycleLine(
        "G71 U2. R0.5\nG71 P10 Q20 U0.4 W0.1 F0.25\n",
        {
            {"type I", "N10 G00 X20.\nG01 Z-20.\nX28. Z-25.\nN20 Z-40.\n", true},
            {"toward +Z", "N10 G00 X0.\nG01 Z-40.\nX20. Z-10.\nN20 X28. Z10.\n", false},
            {"type I X back", "N10 G00 X20.\nG01 Z-10.\nX28.\nX24. Z-20.\nN20 Z-40.\n", false},
            {"type II pocket", "N10 G00 X20. Z2.\nG01 Z-10.\nX28.\nX24. Z-20.\nN20 Z-40.\n", true},
            {"type I arc bulging in X", "N10 G00 X20.\nG01 Z-10.\nX24.\nG02 X24. Z-20. R5.\nN20 G01 Z-40.\n",
             false},
        });
}

// Likewise G72: a face profile that turns back in X or Z, or an arc that
// does on its way, stops the run on the cycle's line.
TEST_F(LatheRunTest, G72RefusesAProfileThatTurnsBackOnTheCycleLine)
{
    expectRunsOrStopsOnTheCycleLine(
        "G72 W2. R0.5\nG72 P10 Q20 U0.4 W0.1 F0.25\n",
        {
            {"type I", "N10 G00 Z-12.\nG01 X26.\nX24. Z-11.\nX12.\nZ-1.\nN20 X10. Z0.\n", true},
            {"X back", "N10 G00 Z-12.\nG01 X20.\nX26. Z-6.\nN20 X10. Z0.\n", false},
            {"arc bulging in Z", "N10 G00 Z-12.\nG01 X26. Z-10.\nG03 X26. Z-2. R4.\nN20 G01 X10. Z0.\n",
             false},
        });
}

// A lathe without tools, as a new user's is: the first tool call stops the
// run on its line with the station named, before the spindle turns the part.
TEST_F(LatheRunTest, AToolCallOnAnEmptyTurretStopsAtItsLine)
{
    const auto report = run("G21 G18 G99\nG54\nT0101\nG97 S800 M04\nG0 X24 Z2\nG1 Z-40 F0.2\nM30\n");
    ASSERT_NO_FATAL_FAILURE(expectPausedOn(report, "emptyToolStation", 3));
    EXPECT_EQ(report.alarms[0].text, "PS0016 lathe.al_emptyStation channel=1 station=1 [riga 3]");
    EXPECT_EQ(report.blocks, 3);
    EXPECT_EQ(report.stock.removedMm3, 0.0);
}

TEST_F(LatheRunTest, ForeignDialectIsRefusedAtLoad)
{
    const auto report = run("DIAMON\nG0 X10 Z0\nM30\n");
    EXPECT_EQ(report.status, "idle");
    EXPECT_EQ(report.blocks, 0);
    ASSERT_EQ(report.alarms.size(), 1u);
    EXPECT_EQ(report.alarms[0].code, "wrongDialect");
    EXPECT_FALSE(report.alarms[0].line);
}

// A wait that no channel answers lasts until the operator stops the run: the
// headless run ends it at its step bound, still running and without an
// alarm; a signal given before its wait is taken at once.
TEST_F(LatheRunTest, AnUnansweredWaitEndsAtTheStepBound)
{
    const struct {
        const char* name;
        const char* channel1;
        const char* channel2;
        bool answered;
    } cases[] = {
        {"both wait", "M96 P7\nM30\n", "G0 X10\nM30\n", false},
        {"channel 1 ends without its consent", "G0 X30 Z1\nM30\n", "G0 X20\nM30\n", false},
        {"channel 1 ends before the signal", "M97 P1\nM30\n", "G0 X20\nM96 P5\nM30\n", false},
        {"the signal came first", "M97 P1\nM97 P5\nG0 X30\nM30\n", "G0 X20\nM96 P5\nM30\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = run(c.channel1, c.channel2, 500);
        EXPECT_TRUE(report.alarms.empty());
        if (c.answered) {
            EXPECT_EQ(report.status, "completed");
            EXPECT_LT(report.steps, 500);
            continue;
        }
        EXPECT_EQ(report.status, "running");
        EXPECT_EQ(report.steps, 500);
    }
}

// --max-steps of the run tools: a whole number of one or more, all of the word.
TEST(RunToolWords, AStepLimitIsAPositiveWholeNumber)
{
    const struct {
        const char* text;
        bool accepted;
        std::int64_t count;  // what is kept; 7, the value before, when refused
    } cases[] = {
        {"1", true, 1},
        {"250000", true, 250000},
        {"9223372036854775807", true, 9223372036854775807},
        {"0", false, 7},
        {"-5", false, 7},
        {"+5", false, 7},
        {"12x", false, 7},
        {"1.5", false, 7},
        {" 3", false, 7},
        {"", false, 7},
        {"9223372036854775808", false, 7},
    };
    for (const auto& c : cases) {
        std::int64_t count = 7;
        EXPECT_EQ(tools::readPositiveCount(c.text, count), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(count, c.count) << '"' << c.text << '"';
    }
}

// A run tool's command line: options where they stand, their values taken
// from the next word, one input file; the first thing wrong stops the reading.
TEST(RunToolWords, TheCommandLineSetsItsOptionsAndNamesOneInput)
{
    const struct {
        std::vector<const char*> words;  // after the tool's name
        const char* problem;
        const char* input;
        std::int64_t steps;  // 7 when not set
        bool animate;
        const char* dialect;
    } cases[] = {
        {{"a.nc"}, "", "a.nc", 7, false, ""},
        {{"--animate", "a.nc", "--max-steps", "40", "--dialect", "pal"}, "", "a.nc", 40, true, "pal"},
        // A value may begin with a dash; an option that wants one and stands last is no option.
        {{"--dialect", "-x", "a.nc"}, "", "a.nc", 7, false, "-x"},
        {{"a.nc", "--dialect"}, "unexpected argument --dialect", "a.nc", 7, false, ""},
        {{"a.nc", "b.nc"}, "unexpected argument b.nc", "a.nc", 7, false, ""},
        {{"--loud", "a.nc"}, "unexpected argument --loud", "", 7, false, ""},
        {{"--max-steps", "0", "a.nc"}, "--max-steps needs a positive whole number", "", 7, false, ""},
        {{"--dialect", "none", "--animate"}, "no dialect none", "", 7, false, "none"},
        {{}, "", "", 7, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tool")};
        for (const char* w : c.words)
            argv.push_back(const_cast<char*>(w));
        std::string input;
        std::int64_t steps = 7;
        bool animate = false;
        std::string dialect;
        const std::string problem
            = tools::readCommandLine(static_cast<int>(argv.size()), argv.data(),
                                     {tools::maxStepsOption(steps),
                                      tools::flagOption("--animate", animate),
                                      {"--dialect", true,
                                       [&](const char* name) {
                                           dialect = name;
                                           return dialect == "none" ? "no dialect " + dialect : std::string();
                                       }}},
                                     input);
        const std::string line = c.words.empty() ? "" : c.words.front();
        EXPECT_EQ(problem, c.problem) << line;
        EXPECT_EQ(input, c.input) << line;
        EXPECT_EQ(steps, c.steps) << line;
        EXPECT_EQ(animate, c.animate) << line;
        EXPECT_EQ(dialect, c.dialect) << line;
    }
}

TEST(LatheRunSetup, RefusesWhatItCannotMount)
{
    struct Case {
        const char* json;
        const char* error;
    };
    for (const Case& c :
         {Case{"[]", "the set-up must be a JSON object"},
          Case{R"({"stock": {"diameter": -5}})",
               "stock diameter must be a number of mm above 0 and at most 10000"},
          Case{R"({"stock": {"length": 1e9}})",
               "stock length must be a number of mm above 0 and at most 10000"},
          Case{R"({"stock": 60})", "stock must be an object with diameter and length"},
          Case{R"({"stock": {"diameter": 40, "bore": 40}})", "stock bore must be under the stock diameter"},
          Case{R"({"stock": {"bore": 20}})", "stock bore must be under the stock diameter"},
          Case{R"({"stock": {"diameter": 40, "bore": 0}})",
               "stock bore must be a number of mm above 0 and at most 10000"},
          Case{R"({"workFrame": 1})", "workFrame must be true or false"},
          Case{R"({"tools": [1]})", "every tool must be an object"},
          Case{R"({"dialect": "klingon"})", "dialect must be the name of a program dialect"},
          Case{R"({"dialect": 3})", "dialect must be the name of a program dialect"}}) {
        std::string error;
        EXPECT_FALSE(latheRunSetupFromJson(nlohmann::ordered_json::parse(c.json), error)) << c.json;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    const auto setup = latheRunSetupFromJson(
        nlohmann::ordered_json::parse(
            R"({"stock": {"diameter": 40}, "tools": [{"toolNumber": 3, "type": 7}], "dialect": "pal"})"),
        error);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->stockDiameter, 40.0);
    EXPECT_FALSE(setup->stockLength);
    ASSERT_EQ(setup->tools.size(), 1u);
    EXPECT_EQ(setup->tools[0].type, ToolType::drilling);
    EXPECT_EQ(setup->dialect, EngineDialect::pal);
    EXPECT_FALSE(setup->stockBore);
    const auto tube = latheRunSetupFromJson(
        nlohmann::ordered_json::parse(R"({"stock": {"diameter": 40, "bore": 16}})"), error);
    ASSERT_TRUE(tube) << error;
    EXPECT_EQ(tube->stockBore, 16.0);
}

}  // namespace
}  // namespace dorvilex::lathe

namespace dorvilex::lathe {
namespace {

TEST(LatheRunDemoTest, TwoChannelDemoHandsThePartOverAndEndsClean)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheRunOptions options;
    options.demo = LatheRunDemo::twoChannel;
    bool partOnSubSpindle = false;
    double part2Length = 0.0;
    options.inspect = [&](const LatheState& lathe) {
        partOnSubSpindle = lathe.rig(1).workpieceRemoved && !lathe.rig(2).workpieceRemoved;
        if (lathe.subSpindleSide().part())
            part2Length = lathe.subSpindleSide().part()->length;
    };
    const LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty()) << report.alarms.front().text;
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.pieces1, 1);
    EXPECT_EQ(report.pieces2, 1);
    EXPECT_TRUE(report.partOnSubSpindle);
    EXPECT_TRUE(partOnSubSpindle);
    // Faced 1 mm on channel 1: the part handed over is what is left of it.
    EXPECT_EQ(part2Length, 299.0);
    ASSERT_EQ(report.channels.size(), 2u);
    EXPECT_DOUBLE_EQ(report.channels[1].final.x, 100.0);
    EXPECT_DOUBLE_EQ(report.channels[1].final.z, 50.0);
}

TEST(LatheRunDemoTest, TwoAxisDemoEndsClean)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheRunOptions options;
    options.demo = LatheRunDemo::twoAxis;
    const LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty()) << report.alarms.front().text;
    EXPECT_EQ(report.pieces1, 1);
    EXPECT_FALSE(report.partOnSubSpindle);
    ASSERT_EQ(report.channels.size(), 1u);
    EXPECT_DOUBLE_EQ(report.channels[0].final.x, 100.0);
    EXPECT_DOUBLE_EQ(report.channels[0].final.z, 50.0);
}

TEST(LatheRunDemoTest, OvertravelIsReportedAtItsLine)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheRunOptions options;
    options.channel1Text = "G0 X40 Z2\nG0 X1000\nG0 X20\nM30\n";
    const LatheRunReport report = runLatheProgram(options);
    ASSERT_NO_FATAL_FAILURE(expectPausedOn(report, "overtravel", 2));
    EXPECT_DOUBLE_EQ(report.channels[0].final.x, 40.0);
    EXPECT_EQ(report.pieces, 0);
}

}  // namespace
}  // namespace dorvilex::lathe
