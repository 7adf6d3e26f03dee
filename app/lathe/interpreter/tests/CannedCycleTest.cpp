#include "app/lathe/interpreter/LatheProgram.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/interpreter/cycles/ProfileExtraction.h"
#include "app/lathe/interpreter/tests/EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::testing {
namespace {

using dialects::GCodeCommand;

// The profile blocks of a program text, as the runner answers them.
class TextProfiles : public ProfileBlockSource {
public:
    explicit TextProfiles(std::string_view text)
        : m_program(text, [](std::string_view line) { return dialects::parseLatheBlock(line); })
    {
    }
    bool hasSequenceLabel(int label, int) const override { return m_program.index().hasLabel(label); }
    std::vector<GCodeCommand> profileBlocks(int p, int q, int) const override
    {
        return m_program.blocksBetween(p, q);
    }

private:
    LatheProgram m_program;
};

// A profile for a stock-removal cycle, and the block its alarm names when
// the cycle refuses it (null when it roughs).
struct ProfileCase {
    const char* name;
    const char* profile;
    const char* refused;
};

class CannedCycles : public EngineFixture {
protected:
    // Steps one line with a profile source until it stops waiting.
    int runWith(std::string_view line, const char* profile, int channel = 1)
    {
        TextProfiles source(profile);
        const auto block = dialects::parseLatheBlock(line);
        for (int calls = 1; calls <= 5000; ++calls)
            if (engine.step(block, machine, stateOf(channel), channel, &source) != InterpreterResult::waiting)
                return calls;
        return -1;
    }
    // Tip radius/Z pairs of the moves of one kind (the fake tool has no geometry).
    std::vector<std::pair<double, double>> movesOf(ToolPathType kind) const
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& m : machine.moves)
            if (m.kind == kind)
                out.emplace_back(m.target.x, m.target.z);
        return out;
    }
    std::vector<double> zOfMoves() const
    {
        std::vector<double> out;
        for (const auto& m : machine.moves)
            out.push_back(m.target.z);
        return out;
    }
    int countActions(MachineAction action) const
    {
        return static_cast<int>(std::count_if(machine.actions.begin(), machine.actions.end(),
                                              [action](const auto& a) { return a.first == action; }));
    }
    // A stock-removal cycle's two blocks over the profile, from the tip at
    // X `fromX` (radius) and Z `fromZ` over a Ø50 bar: it roughs when
    // `refused` is null, else it refuses with the cycle alarm quoting that
    // block, cuts nothing and goes on after the Q block.
    void expectProfileTaken(const char* block1, const char* block2, const char* profile, const char* refused,
                            double fromX, double fromZ)
    {
        machine.alarms.clear();
        state1.skipAfterLabel = {};
        machine.moves.clear();
        machine.rawStockRadius = 25.0;
        machine.carrier = {fromX, 0.0, fromZ};
        step(block1);
        runWith(block2, profile);
        if (!refused) {
            EXPECT_TRUE(machine.alarms.empty());
            EXPECT_FALSE(movesOf(ToolPathType::feed).empty());
            return;
        }
        ASSERT_EQ(machine.alarms.size(), 1u);
        EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
        EXPECT_EQ(machine.alarms[0].messageKey, "lathe.al_cycleLimit");
        const auto& args = machine.alarms[0].arguments;
        ASSERT_EQ(args.size(), 2u);
        EXPECT_EQ(args[0].second, std::string_view(block2).substr(0, 3));
        EXPECT_NE(args[1].second.find(std::string("\"") + refused + "\""), std::string::npos)
            << args[1].second;
        // Nothing is cut, and the blocks of the profile are not run as a program.
        EXPECT_TRUE(movesOf(ToolPathType::feed).empty());
        EXPECT_EQ(state1.skipAfterLabel, 20);
    }
    void expectProfilesTaken(const char* block1, const char* block2, double fromX, double fromZ,
                             std::initializer_list<ProfileCase> cases)
    {
        for (const ProfileCase& c : cases) {
            SCOPED_TRACE(c.name);
            expectProfileTaken(block1, block2, c.profile, c.refused, fromX, fromZ);
        }
    }
};

constexpr const char* kShoulder = "N10 G00 X20 Z2\nG01 Z-20\nX40\nN20 Z-40\n";

TEST_F(CannedCycles, G71FollowsTheProfileFromTheStockDownToTheShoulder)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {26.0, 0.0, 2.0};
    EXPECT_EQ(run("G71 U2 R0.5"), 1);
    EXPECT_TRUE(machine.moves.empty());  // U is the depth, not a move
    const int calls = runWith("G71 P10 Q20 F0.25", kShoulder);
    EXPECT_GT(calls, 8 * 5);
    EXPECT_TRUE(logged("🔧 G71: 8 passate calcolate"));
    EXPECT_TRUE(logged("🔵 G71 Pass 1: FASE B → 3 keypoints (0 profilo + 7 dritti)"));
    EXPECT_TRUE(logged("🔵 G71 Pass 7: FASE B → 4 keypoints (4 profilo + 3 dritti)"));
    EXPECT_TRUE(logged("✅ G71: Tutte le 8 passate completate → skip a dopo N20"));
    EXPECT_EQ(state1.skipAfterLabel, 20);
    EXPECT_FALSE(state1.cycles.g71.depth);  // the end clears block 1

    // Pass 7 (radius 11) climbs the face at Z-20 and follows the shoulder.
    const auto feeds = movesOf(ToolPathType::feed);
    const auto at = std::find(feeds.begin(), feeds.end(), std::pair{11.0, 0.0});
    ASSERT_NE(at, feeds.end());
    const std::vector<std::pair<double, double>> pass7(at, at + 5);
    EXPECT_EQ(pass7,
              (std::vector<std::pair<double, double>>{{11, 0}, {11, 0}, {11, -20}, {20, -20}, {20, -40}}));
    // Every pass returns to its start point; nothing feeds below the profile.
    for (const auto& [x, z] : feeds)
        EXPECT_GE(x, z < -20.0 - 1e-9 ? 20.0 - 1e-9 : 10.0 - 1e-9);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{26.0, 0.0, 2.0}));
}

TEST_F(CannedCycles, G71GeometryStartsAtTheFaceAndMendsBadArcs)
{
    std::vector<GCodeCommand> blocks;
    for (const char* line : {"G1 X20 Z2", "G1 X30 Z-10", "G2 X50 Z-15 R2", "G3 X60 Z-20 I5 K0"})
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
    std::string buffer;
    const ProfileGeometry g = buildProfileGeometry(blocks, 0.25, false, buffer);
    ASSERT_EQ(g.segments.size(), 3u);
    // Z2 to Z-10 starts at the face with X interpolated; the allowance is on the radius.
    EXPECT_TRUE(logged("  [0] G1 SKIP (fuori pezzo, Z=[0.00→2.00] > 0)"));
    EXPECT_TRUE(logged("  [1] G1 TRONCA a Z=0: X interpolata=21.6667Ø"));
    EXPECT_EQ(g.segments[0].zStart, 0.0);
    EXPECT_NEAR(g.segments[0].xStart, (21.0 + 2.0 / 3.0 + 0.5) / 2.0, 1e-12);
    // R2 cannot span the chord: a straight segment.
    EXPECT_FALSE(g.segments[1].arc);
    EXPECT_EQ(g.segments[1].xEnd, 25.25);
    // I and K give the radius; the centre follows the direction rule: G03
    // sweeps from +Z toward +X (ISO), so the centre is at X50 Z-20.
    ASSERT_TRUE(g.segments[2].arc);
    EXPECT_EQ(g.segments[2].radius, 5.0);
    EXPECT_FALSE(g.segments[2].clockwise);
    EXPECT_NEAR(g.segments[2].centreX, 25.25, 1e-9);
    EXPECT_NEAR(g.segments[2].centreZ, -20.0, 1e-9);
    EXPECT_NEAR(std::hypot(g.segments[2].xEnd - g.segments[2].centreX, -20.0 - g.segments[2].centreZ), 5.0,
                1e-9);
    EXPECT_NEAR(g.minX(), (21.0 + 2.0 / 3.0 + 0.5) / 2.0, 1e-12);
}

TEST_F(CannedCycles, G71AllowanceAndOneLineDepth)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {26.0, 0.0, 2.0};
    // D2000 is 2 mm; U0.5 a diameter allowance of 0.5 mm.
    runWith("G71 P10 Q20 U0.5 D2000", "N10 G0 X30 Z2\nG1 Z-10\nN20 X52\n");
    EXPECT_TRUE(logged("🔧 G71: 5 passate calcolate"));
    EXPECT_TRUE(logged("  Profondità totale: 9.750mm (raggio)"));
    EXPECT_TRUE(machine.alarms.empty());
}

TEST_F(CannedCycles, G71InsideABoreOpensItOutToTheProfile)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {10.0, 0.0, 2.0};  // in a 20 mm bore
    step("G71 U2 R0.5");
    runWith("G71 P10 Q20 U-0.5 F0.2", "N10 G0 X40 Z2\nG1 Z-20\nX30\nN20 Z-30\n");
    EXPECT_TRUE(logged("🔧 G71: 5 passate calcolate"));
    EXPECT_TRUE(logged("  Tipo: Interna"));
    for (const auto& [x, z] : movesOf(ToolPathType::feed)) {
        // Never into the finished wall (less its allowance).
        EXPECT_LE(x, (z < -20.0 - 1e-9 ? 14.75 : 19.75) + 1e-9) << z;
        EXPECT_GE(x, 10.0);
    }
    const auto feeds = movesOf(ToolPathType::feed);
    EXPECT_EQ(feeds.back(), (std::pair{14.75, -30.0}));
    // The chip retract goes toward the axis, away from the wall.
    for (const auto& [x, z] : movesOf(ToolPathType::rapid))
        EXPECT_LE(x, 19.75);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{10.0, 0.0, 2.0}));
}

TEST_F(CannedCycles, G71RoughsOnlyAProfileThatMovesAwayFromTheStart)
{
    struct Case {
        const char* name;
        const char* cycle;
        const char* profile;
        const char* refused;  // the block the alarm names, null when it runs
    };
    const Case cases[] = {
        {"type I shaft", "G71 P10 Q20", "N10 G0 X20\nG1 Z-20\nX40 Z-25\nN20 Z-40\n", nullptr},
        {"type I from the start Z", "G71 P10 Q20", "N10 G0 X20\nG1 Z1\nZ-20\nN20 X40 Z-25\n", nullptr},
        {"toward +Z", "G71 P10 Q20", "N10 G0 X20\nG1 Z-20\nX40\nN20 Z10\n", "N20 Z10"},
        {"type I dips in X", "G71 P10 Q20", "N10 G0 X20\nG1 Z-10\nX40\nX30 Z-20\nN20 Z-40\n", "X30 Z-20"},
        {"type II pocket", "G71 P10 Q20", "N10 G0 X20 Z2\nG1 Z-10\nX40\nX30 Z-20\nN20 Z-40\n", nullptr},
        {"type II back in Z", "G71 P10 Q20", "N10 G0 X20 Z2\nG1 Z-20\nX40 Z-10\nN20 Z-40\n", "X40 Z-10"},
        {"bore closes inward", "G71 P10 Q20 U-0.5", "N10 G0 X40\nG1 Z-20\nX30\nN20 Z-30\n", nullptr},
        {"bore opens outward", "G71 P10 Q20 U-0.5", "N10 G0 X30\nG1 Z-20\nX40\nN20 Z-30\n", "X40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bore = std::string_view(c.cycle).find("U-") != std::string_view::npos;
        expectProfileTaken("G71 U2 R0.5", c.cycle, c.profile, c.refused, bore ? 10.0 : 26.0, 2.0);
    }
}

// Arcs count with their whole sweep: a half circle turns back in the axis
// across its chord, though its ends do not.
TEST_F(CannedCycles, G71RefusesAnArcThatTurnsBackOnItsWay)
{
    expectProfilesTaken(
        "G71 U2 R0.5", "G71 P10 Q20", 26.0, 2.0,
        {
            {"type I quarter round", "N10 G0 X20\nG1 Z-10\nG2 X30 Z-15 R5\nN20 G1 Z-30\n", nullptr},
            {"type II half circle across X dips",
             "N10 G0 X20 Z2\nG1 Z-10\nX30\nG2 X30 Z-20 R5\nN20 G1 Z-30\n", nullptr},
            {"type I half circle across X", "N10 G0 X20\nG1 Z-10\nX30\nG2 X30 Z-20 R5\nN20 G1 Z-30\n",
             "G2 X30 Z-20 R5"},
            {"half circle across Z", "N10 G0 X20 Z2\nG1 Z-10\nG3 X30 Z-10 R2.5\nN20 G1 Z-30\n",
             "G3 X30 Z-10 R2.5"},
            {"centre form across Z", "N10 G0 X20 Z2\nG1 Z-10\nG2 X30 Z-10 I2.5 K0\nN20 G1 Z-30\n",
             "G2 X30 Z-10 I2.5 K0"},
        });
}

// G72 faces in passes down to the one diameter the profile has at each Z:
// the profile narrows toward the face the whole way, X and Z each moving
// one way. Read from the deepest Z (Z alone in its first block) it goes
// down in X from the cycle's own X; given its start point, it may be
// written from either end.
TEST_F(CannedCycles, G72FacesOnlyAProfileThatNarrowsTowardTheFace)
{
    expectProfilesTaken(
        "G72 W2 R0.5", "G72 P10 Q20 U0.5 W0.1 F0.2", 27.0, 3.0,
        {
            {"type I from the deepest Z", "N10 G0 Z-10\nG1 X40\nX30 Z-5\nX20\nN20 Z0\n", nullptr},
            {"written from the face", "N10 G0 X20 Z0\nG1 Z-5\nX30 Z-8\nN20 X40\n", nullptr},
            {"quarter round", "N10 G0 Z-10\nG1 X40\nG3 X30 Z-5 R5\nN20 G1 X20 Z0\n", nullptr},
            {"type I turns back in X", "N10 G0 Z-10\nG1 X30\nX40 Z-5\nN20 X20 Z0\n", "X40 Z-5"},
            {"type I goes out in X", "N10 G0 Z-10\nG1 X30\nN20 X40\n", "N20 X40"},
            {"turns back in Z", "N10 G0 X40 Z-10\nG1 X30 Z-5\nX20 Z-8\nN20 Z0\n", "X20 Z-8"},
            {"widens toward the face", "N10 G0 X20 Z-10\nG1 X30 Z-5\nN20 X40 Z0\n", "G1 X30 Z-5"},
            {"half circle across Z", "N10 G0 Z-12\nG1 X40 Z-10\nG3 X40 Z-2 R4\nN20 G1 X20 Z0\n",
             "G3 X40 Z-2 R4"},
            {"half circle across X", "N10 G0 Z-10\nG1 X40\nG2 X30 Z-10 R2.5\nN20 G1 X20 Z0\n",
             "G2 X30 Z-10 R2.5"},
        });
}

// The first block of G71 and G72 keeps the cut depth and the retract (0.5
// without an R) for the second, moves nothing and logs what it kept.
TEST_F(CannedCycles, StockRemovalFirstBlocksKeepDepthAndRetract)
{
    struct Case {
        const char* line;
        double depth;
        double retract;
        const char* log;
    };
    const Case cases[] = {
        {"G71 U2.5 R1", 2.5, 1.0, "🔧 G71 Block1: U2.5 R1.0 (profondità=2.5mm raggio/passata ritiro=1.0mm)"},
        {"G71 U-1.2", 1.2, 0.5, "🔧 G71 Block1: U-1.2 Rnull (profondità=1.2mm raggio/passata ritiro=0.5mm)"},
        {"G72 W1.5 R0.3", 1.5, 0.3, "🔧 G72 Block1: W1.5 R0.3 (profondità=1.5mm/passata ritiro=0.3mm)"},
        {"G72 W-2", 2.0, 0.5, "🔧 G72 Block1: W-2.0 Rnull (profondità=2.0mm/passata ritiro=0.5mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        logs.clear();
        EXPECT_EQ(step(c.line), InterpreterResult::continue_);
        const RoughingCycle& g = c.line[2] == '1' ? static_cast<const RoughingCycle&>(state1.cycles.g71)
                                                  : static_cast<const RoughingCycle&>(state1.cycles.g72);
        EXPECT_EQ(g.depth, c.depth);
        EXPECT_EQ(g.retract, c.retract);
        EXPECT_TRUE(logged(c.log)) << (logs.empty() ? "" : logs.back());
        EXPECT_TRUE(machine.moves.empty());
    }
}

TEST_F(CannedCycles, G71RefusesWhatItCannotPlanWithoutMoving)
{
    machine.carrier = {26.0, 0.0, 2.0};
    // Block 2 without a depth: the error, no cycle, no move of its U and W.
    EXPECT_EQ(runWith("G71 P10 Q20 U0.5 W0.1", kShoulder), 1);
    EXPECT_TRUE(logged("⚠️ G71 Block2 senza Block1 precedente!"));
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::missingParameter);
    EXPECT_TRUE(machine.moves.empty());

    // A depth of 0.00001 would need a million passes: the cycle's alarm.
    machine.alarms.clear();
    step("G71 U0.00001 R0.5");
    runWith("G71 P10 Q20", kShoulder);
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
    EXPECT_EQ(machine.alarms[0].messageKey, "lathe.al_cycleLimit");
    EXPECT_TRUE(machine.moves.empty());
    EXPECT_EQ(state1.skipAfterLabel, 20);
}

TEST_F(CannedCycles, MissingLabelsRaiseOneAlarmEach)
{
    runWith("G70 P100 Q200", kShoulder);
    ASSERT_EQ(machine.alarms.size(), 2u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::sequenceNotFound);
    EXPECT_EQ(machine.alarms[1].arguments[0].second, "200");
    EXPECT_TRUE(logged("⚠️ G70: Nessun profilo da eseguire"));
}

constexpr const char* kArcProfile = "N10 G0 X20 Z2\nG1 Z-10\nG2 X30 Z-15 R5\nN20 G1 X40\n";

TEST_F(CannedCycles, G70RunsTheProfileWithItsOwnFeedAndArcs)
{
    machine.carrier = {30.0, 0.0, 5.0};
    runWith("G70 P10 Q20 F0.1", kArcProfile);
    EXPECT_EQ(machine.feed, 0.1);
    const auto rapids = movesOf(ToolPathType::rapid);
    EXPECT_EQ(rapids, (std::vector<std::pair<double, double>>{{10, 2}, {10, 2}}));
    const auto feeds = movesOf(ToolPathType::feed);
    ASSERT_GT(feeds.size(), 4u);
    EXPECT_EQ(feeds.front(), (std::pair{10.0, -10.0}));
    EXPECT_EQ(feeds.back(), (std::pair{20.0, -15.0}));
    // G02 from (10, -10) to (15, -15) about (15, -10): ISO clockwise, the
    // points lie on the circle and bulge toward the axis side of the chord.
    for (std::size_t i = 1; i + 1 < feeds.size(); ++i) {
        const auto [x, z] = feeds[i];
        EXPECT_NEAR(std::hypot(x - 15.0, z + 10.0), 5.0, 1e-6);
    }
    EXPECT_TRUE(logged("✅ G70: Ciclo finitura completato"));
    EXPECT_FALSE(state1.skipAfterLabel);
}

TEST_F(CannedCycles, ChannelTwoCyclesKeepTheirLineAndUseTheirOwnFeed)
{
    machine.carrier = {30.0, 0.0, 5.0};
    machine.subFeed = 0.12;
    const int calls = runWith("G70 P10 Q20", kArcProfile, 2);
    EXPECT_GT(calls, 4);  // waited on its own line
    EXPECT_EQ(countActions(MachineAction::setSpindleFeedRate), 0);
    EXPECT_GE(countActions(MachineAction::setSubSpindleFeedRate), 1);
    // The following line is executed, not swallowed by the cycle.
    machine.moves.clear();
    EXPECT_EQ(step("G00 X100", 2), InterpreterResult::continue_);
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target.x, 50.0);

    machine.subFeed = 0.05;
    machine.carrier = {15.0, 0.0, 0.0};
    EXPECT_GT(run("G75 X20 Z-10 P3000 Q5000", 2), 10);
    EXPECT_EQ(countActions(MachineAction::setSpindleFeedRate), 0);
}

TEST_F(CannedCycles, G72FacesInPassesDownToTheZLimit)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {27.0, 0.0, 3.0};
    step("G72 W2 R0.5");
    runWith("G72 P10 Q20 U0.5 W0.1 F0.2", "N10 G1 X20 Z0\nN20 Z-5\n");
    EXPECT_TRUE(logged("🔧 G72: 3 passate da Z-2.00 a Z-4.90, si entra da Ø50.00"));
    const auto feeds = movesOf(ToolPathType::feed);
    EXPECT_EQ(feeds, (std::vector<std::pair<double, double>>{{10.25, -2}, {10.25, -4}, {10.25, -4.9}}));
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{27.0, 0.0, 3.0}));
    EXPECT_EQ(state1.skipAfterLabel, 20);
}

TEST(FacingPlan, PassesFollowTheProfileAndBridgeItsGaps)
{
    // Ø50 from Z0 to Z-4, a rapid, Ø30 from Z-6 to Z-10; allowance 1, depth 1.
    const LatheCycleProfile points{{50, 0, 1}, {50, -4, 1}, {30, -6, 0}, {30, -10, 1}};
    const FacingPlan plan = buildFacingPlan(points, 1.0, 0.0, 1.0, 80.0);
    std::vector<double> z;
    std::vector<double> x;
    for (const auto& pass : plan.passes) {
        z.push_back(pass.z);
        x.push_back(pass.x);
    }
    EXPECT_EQ(z, (std::vector<double>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
    // In the gap at Z-5 the smallest diameter plus the allowance.
    EXPECT_EQ(x, (std::vector<double>{51, 51, 51, 51, 31, 31, 31, 31, 31, 31}));
    EXPECT_EQ(plan.entryDiameter, 80.0);
    EXPECT_TRUE(buildFacingPlan(points, 1.0, 0.0, 0.0, 80.0).passes.empty());
}

TEST_F(CannedCycles, G73RepeatsTheProfileWithAShrinkingRelief)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {30.0, 0.0, 5.0};
    step("G73 U4 W2 R3");
    EXPECT_TRUE(machine.moves.empty());
    // G73 does not keep its line: the profile lines that follow run it.
    EXPECT_EQ(runWith("G73 P10 Q20 F0.2", "N10 G0 X30 Z2\nG1 Z-10\nN20 X50\n"), 1);
    EXPECT_TRUE(
        logged("🔧 G73: 3 ripetizioni, scostamenti [(2.0, 2.0), (1.0, 1.0), (0.0, 0.0)], si entra da Ø54.00, "
               "ritorno a Ø60.00 Z5.00"));
    while (state1.cycles.g73.running)
        step("G1 Z-10");
    // The first repetition is 4 mm larger and 2 mm further out; the last is the profile.
    const auto rapids = movesOf(ToolPathType::rapid);
    ASSERT_GE(rapids.size(), 2u);
    EXPECT_EQ(rapids[0], (std::pair{27.0, 4.0}));
    EXPECT_EQ(rapids[1], (std::pair{17.0, 4.0}));  // the first point is a G00
    const auto feeds = movesOf(ToolPathType::feed);
    EXPECT_EQ(feeds.back(), (std::pair{25.0, -10.0}));
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{30.0, 0.0, 5.0}));
    EXPECT_EQ(state1.skipAfterLabel, 20);
}

TEST_F(CannedCycles, G73LeavesBlock2sFinishingAllowanceOnEveryRepetition)
{
    machine.rawStockRadius = 25.0;
    machine.carrier = {30.0, 0.0, 5.0};
    step("G73 U4 W2 R3");
    // U0.5 W0.2 with a point: 0.25 mm on the radius, 0.2 mm in Z.
    EXPECT_EQ(runWith("G73 P10 Q20 U0.5 W0.2 F0.2", "N10 G0 X30 Z2\nG1 Z-10\nN20 X50\n"), 1);
    while (state1.cycles.g73.running)
        step("G1 Z-10");
    const auto rapids = movesOf(ToolPathType::rapid);
    ASSERT_GE(rapids.size(), 2u);
    EXPECT_NEAR(rapids[1].first, 17.25, 1e-12);
    EXPECT_NEAR(rapids[1].second, 4.2, 1e-12);
    // The last repetition ends on the profile plus the allowance, not on it.
    const auto feeds = movesOf(ToolPathType::feed);
    ASSERT_GE(feeds.size(), 2u);
    EXPECT_NEAR(feeds[feeds.size() - 2].first, 15.25, 1e-12);
    EXPECT_NEAR(feeds[feeds.size() - 2].second, -9.8, 1e-12);
    EXPECT_NEAR(feeds.back().first, 25.25, 1e-12);
}

TEST_F(CannedCycles, G71ProfileKeepsItsModalMotionThroughABlockThatDoesNotMove)
{
    // G1 Z0 lands where the profile already stands (Z0 is the builder's
    // start): its G1 still holds for the untyped lines after it.
    std::vector<GCodeCommand> blocks;
    for (const char* line : {"N10 G0 X16", "G1 Z0", "X20 Z-2", "Z-20", "X30", "N20 Z-40"})
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
    std::string buffer;
    const ProfileGeometry g = buildProfileGeometry(blocks, 0.0, false, buffer);
    ASSERT_EQ(g.segments.size(), 4u);
    EXPECT_EQ(g.segments[0].xStart, 8.0);
    EXPECT_EQ(g.segments[0].xEnd, 10.0);
    EXPECT_EQ(g.segments[3].zEnd, -40.0);
    EXPECT_EQ(g.minX(), 8.0);
}

TEST_F(CannedCycles, ProfileCornerWordsBecomeTheChamferAndTheRoundingTheyStandFor)
{
    std::vector<GCodeCommand> blocks;
    for (const char* line : {"N10 G0 X20 Z2", "G1 Z-20 ,C2", "X40 ,R3", "N20 Z-40"})
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
    std::string buffer;
    CycleOps ops{machine, state1, &engine, buffer};
    resolveProfileCorners(blocks, ops);
    EXPECT_TRUE(machine.alarms.empty());
    ASSERT_EQ(blocks.size(), 6u);
    // The Ø20 line stops 2 mm before the shoulder; the chamfer reaches Ø24.
    EXPECT_EQ(blocks[1].z, -18.0);
    EXPECT_EQ(blocks[2].gCodes, std::vector<double>{1.0});
    EXPECT_EQ(blocks[2].x, 24.0);
    EXPECT_EQ(blocks[2].z, -20.0);
    // The face stops 3 mm short of the corner (Ø34); a G03 R3 turns down
    // onto Ø40 (counter-clockwise seen with Z to the right, X up: ISO).
    EXPECT_EQ(blocks[3].x, 34.0);
    EXPECT_EQ(blocks[4].gCodes, std::vector<double>{3.0});
    EXPECT_EQ(blocks[4].x, 40.0);
    EXPECT_NEAR(*blocks[4].z, -23.0, 1e-12);
    EXPECT_EQ(blocks[4].r, 3.0);
    // The line after the arc says its G01 again; the label stays on it.
    EXPECT_EQ(blocks[5].gCodes, std::vector<double>{1.0});
    EXPECT_EQ(blocks[5].n, 20.0);

    // G71 roughs the arc as an arc.
    const ProfileGeometry g = buildProfileGeometry(blocks, 0.0, false, buffer);
    ASSERT_EQ(g.segments.size(), 5u);
    EXPECT_TRUE(g.segments[3].arc);
    EXPECT_EQ(g.segments[3].radius, 3.0);
    EXPECT_NEAR(g.segments[3].centreX, 17.0, 1e-9);
    EXPECT_NEAR(g.segments[3].centreZ, -23.0, 1e-9);

    // A corner word on the last block has no line to meet.
    blocks.clear();
    for (const char* line : {"N10 G0 X20 Z2", "G1 Z-20", "N20 X40 ,C1"})
        blocks.push_back(dialects::parseLatheBlock(std::string_view(line)));
    state1.lineIndex = 6;
    resolveProfileCorners(blocks, ops);
    EXPECT_EQ(blocks.size(), 3u);
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
    EXPECT_EQ(machine.alarms[0].programLine, 7);
}

TEST_F(CannedCycles, G74PecksAlongZWithChipBreakingWithdrawals)
{
    step("G74 R1");
    machine.moves.clear();  // the parameter block's own (empty) move
    EXPECT_EQ(run("G74 Z-12 Q4000 F0.1"), 7);
    EXPECT_TRUE(logged("🔧 G74: 6 punti generati"));
    EXPECT_EQ(zOfMoves(), (std::vector<double>{-4, -3, -8, -7, -12, 0}));
    std::vector<ToolPathType> kinds;
    for (const auto& m : machine.moves)
        kinds.push_back(m.kind);
    using T = ToolPathType;
    EXPECT_EQ(kinds, (std::vector<T>{T::feed, T::rapid, T::feed, T::rapid, T::feed, T::rapid}));
}

TEST_F(CannedCycles, G75GroovesAlongZ)
{
    machine.carrier = {15.0, 0.0, 0.0};
    run("G75 X20 Z-10 P3000 Q5000 F0.1");
    ASSERT_EQ(machine.moves.size(), 14u);
    const std::vector<std::pair<double, double>> first{{12, 0}, {12.3, 0}, {10, 0}, {15, 0}, {15, -5}};
    std::vector<std::pair<double, double>> got;
    for (std::size_t i = 0; i < 5; ++i)
        got.emplace_back(machine.moves[i].target.x, machine.moves[i].target.z);
    EXPECT_EQ(got, first);
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::feed);
    EXPECT_EQ(machine.moves[1].kind, ToolPathType::rapid);
    EXPECT_EQ(machine.moves.back().target.z, -10.0);
}

TEST_F(CannedCycles, G75EndsItsLastGrooveOnTheProgrammedZ)
{
    struct Case {
        const char* block;
        std::vector<double> grooves;
    };
    for (const Case& c : {Case{"G75 X20 Z-10 P3000 Q3000 F0.1", {0, -3, -6, -9, -10}},
                          Case{"G75 X20 Z-10 P3000 Q5000 F0.1", {0, -5, -10}},
                          Case{"G75 X20 Z10 P3000 Q4000 F0.1", {0, 4, 8, 10}}}) {
        machine.moves.clear();
        machine.carrier = {15.0, 0.0, 0.0};
        run(c.block);
        // Every groove reaches the bottom radius at its own Z.
        std::vector<double> bottoms;
        for (const auto& m : machine.moves)
            if (m.target.x == 10.0)
                bottoms.push_back(m.target.z);
        EXPECT_EQ(bottoms, c.grooves) << c.block;
        EXPECT_EQ(machine.moves.back().target.z, c.grooves.back()) << c.block;
    }
}

struct BadPeck {
    const char* first;
    const char* block;
};

TEST_F(CannedCycles, ZeroOrTinyPecksRaiseTheCycleAlarmAndNothingMoves)
{
    for (const BadPeck& c :
         {BadPeck{"G75 R0.3", "G75 X20 Z-10 P0 Q5000"}, BadPeck{"G75 R0.3", "G75 X20 P-2."},
          BadPeck{"G74 R1", "G74 Z-12 Q0"}, BadPeck{"G83 R2", "G83 Z-10 Q0"},
          BadPeck{"G75 R0.3", "G75 X0 Z-10 P1 Q1000"}, BadPeck{"G74 R1", "G74 Z-500 Q2"}}) {
        machine.alarms.clear();
        machine.carrier = {15.0, 0.0, 0.0};
        step(c.first);
        machine.moves.clear();
        EXPECT_LE(run(c.block), 2) << c.block;
        EXPECT_TRUE(machine.moves.empty()) << c.block;
        ASSERT_EQ(machine.alarms.size(), 1u) << c.block;
        EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error) << c.block;
    }
}

TEST_F(CannedCycles, G83PecksWithRapidReturnsAboveTheLastDepth)
{
    machine.carrier = {0.0, 0.0, 5.0};
    EXPECT_EQ(run("G83 Z-10 R2 Q3000 F0.1"), 12);
    EXPECT_EQ(zOfMoves(), (std::vector<double>{-1, 2, -0.5, -4, 2, -3.5, -7, 2, -6.5, -10, 2}));
    using T = ToolPathType;
    std::vector<T> kinds;
    for (const auto& m : machine.moves)
        kinds.push_back(m.kind);
    EXPECT_EQ(kinds, (std::vector<T>{T::feed, T::rapid, T::rapid, T::feed, T::rapid, T::rapid, T::feed,
                                     T::rapid, T::rapid, T::feed, T::rapid}));
}

TEST_F(CannedCycles, G84TapsInAndReversesTheDrivenToolOnTheWayOut)
{
    machine.carrier = {0.0, 0.0, 10.0};
    machine.liveSpeed = 0.0;
    machine.tool.drillDiameter = 10.0;
    step("G84 R3");
    machine.moves.clear();
    run("G84 Z-15 F1.5");
    EXPECT_EQ(zOfMoves().front(), 3.0);
    EXPECT_EQ(machine.moves.back().target.z, 3.0);
    for (const auto& m : machine.moves)
        EXPECT_EQ(m.kind, ToolPathType::feed);
    EXPECT_EQ(countActions(MachineAction::liveToolStartCcw), 1);  // reversed once
    EXPECT_TRUE(machine.did(MachineAction::mainLiveToolOff));
    // Cut once, at the bottom: from the R level down 18 mm.
    ASSERT_EQ(machine.tappedThreads.size(), 1u);
    EXPECT_NEAR(machine.tappedThreads[0].depth, 0.8115, 1e-12);
    EXPECT_DOUBLE_EQ(machine.tappedThreads[0].length, 18.0);
    EXPECT_EQ(machine.tappedThreads[0].diameter, 10.0);
    EXPECT_TRUE(logged("✅ G84: Maschiatura completata"));
}

TEST_F(CannedCycles, RadialBoreAndDrillMoveOnePointPerStep)
{
    machine.carrier = {40.0, 0.0, -5.0};  // diameter 80
    EXPECT_EQ(run("G89 X30 R60 F0.1"), 5);  // ends one call after its last move
    ASSERT_EQ(machine.moves.size(), 3u);
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::rapid);
    EXPECT_EQ(movesOf(ToolPathType::feed), (std::vector<std::pair<double, double>>{{15, -5}, {30, -5}}));
    EXPECT_TRUE(logged("✅ G85: Alesatura completata"));

    machine.moves.clear();
    machine.carrier = {0.0, 0.0, 5.0};
    EXPECT_EQ(run("G81 Z-10 R2 F0.1"), 5);
    EXPECT_EQ(zOfMoves(), (std::vector<double>{2, -10, 2}));
}

// Boring and tapping go in from the R level to the bottom and back out
// along their own axis (X for G88 and G89); a tool already at the R level
// makes no approach. Tip radius/Z pairs; tapping revisits a point it has
// just reached, so repeats are dropped.
TEST_F(CannedCycles, BoreAndTapGoInAndOutAlongTheirAxis)
{
    using T = ToolPathType;
    using Path = std::vector<std::pair<double, double>>;
    struct Case {
        const char* line;
        EnginePoint start;
        Path path;
        std::vector<T> kinds;  // the boring cycles' own, one per move
    };
    const Case cases[] = {
        {"G85 Z-10 R2 F0.1", {0.0, 0.0, 5.0}, {{0, 2}, {0, -10}, {0, 2}}, {T::rapid, T::feed, T::feed}},
        {"G85 Z-10 R2 F0.1", {0.0, 0.0, 2.0}, {{0, -10}, {0, 2}}, {T::feed, T::feed}},
        {"G89 X30 R60 F0.1", {40.0, 0.0, -5.0}, {{30, -5}, {15, -5}, {30, -5}}, {T::rapid, T::feed, T::feed}},
        {"G89 X30 R60 F0.1", {30.0, 0.0, -5.0}, {{15, -5}, {30, -5}}, {T::feed, T::feed}},
        {"G84 Z-15 R3 F1.5", {0.0, 0.0, 10.0}, {{0, 3}, {0, -15}, {0, 3}}, {}},
        {"G84 Z-15 R3 F1.5", {0.0, 0.0, 3.0}, {{0, -15}, {0, 3}}, {}},
        {"G88 X30 R60 F1.5", {40.0, 0.0, -5.0}, {{30, -5}, {15, -5}, {30, -5}}, {}},
        {"G88 X30 R60 F1.5", {30.0, 0.0, -5.0}, {{15, -5}, {30, -5}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        machine.carrier = c.start;
        machine.moves.clear();
        ASSERT_GT(run(c.line), 0);
        Path path;
        std::vector<T> kinds;
        for (const auto& m : machine.moves) {
            if (path.empty() || path.back() != std::pair{m.target.x, m.target.z})
                path.emplace_back(m.target.x, m.target.z);
            kinds.push_back(m.kind);
        }
        EXPECT_EQ(path, c.path);
        if (!c.kinds.empty()) {
            EXPECT_EQ(kinds, c.kinds);
        }
    }
}

// Block 1 of a hole cycle, its R plane alone, is kept for block 2; the
// radial cycles say that their plane is an X diameter.
TEST_F(CannedCycles, APlaneBlockAloneIsKeptForTheNextBlock)
{
    for (const char* line : {"G83 R2", "G84 R2.5", "G85 R3", "G88 R60", "G89 R61"})
        step(line);
    for (const char* text : {"🔧 G83 Block1: R2.0", "🔧 G84 Block1: R2.5", "🔧 G85 Block1: R3.0",
                             "🔧 G88 Block1: R60.0 (piano ritiro X diametrale)",
                             "🔧 G89 Block1: R61.0 (piano ritiro X diametrale)"})
        EXPECT_TRUE(logged(text)) << text;
    EXPECT_EQ(state1.cycles.g83.rPlane, 2.0);
    EXPECT_EQ(state1.cycles.tap.rPlane, 60.0);
    EXPECT_EQ(state1.cycles.bore.rPlane, 61.0);
}

TEST_F(CannedCycles, AnUnsetRLevelIsLoggedAsNull)
{
    machine.carrier = {40.0, 0.0, -5.0};
    ASSERT_GT(run("G89 X30 F0.1"), 0);
    EXPECT_TRUE(logged("🔧 G89 RADIALE: X=30.0 R=null (feed in entrata e in uscita)"));
    EXPECT_EQ(movesOf(ToolPathType::feed), (std::vector<std::pair<double, double>>{{15, -5}, {40, -5}}));
}

TEST_F(CannedCycles, G76PassDepthsFromTheSquareRootRule)
{
    machine.carrier = {12.0, 0.0, 3.0};  // diameter 24
    step("G76 P010060 Q100 R0.05");
    EXPECT_TRUE(logged("🔩 G76 Block1: Passate=1, Angolo=60°, MinDepth=0.1 mm"));
    // Four calls per pass and one at the end, on the line itself.
    EXPECT_EQ(run("G76 X17.6 Z-20 P1200 Q400 F2"), 1 + 8 * 4 + 1);
    ASSERT_EQ(machine.threadPasses.size(), 8u);
    const double expected[] = {0.4, 0.5657, 0.6928, 0.8, 0.9, 1.0, 1.1, 1.2};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(machine.threadPasses[i].first.depth, expected[i], 1e-4);
    EXPECT_TRUE(machine.threadPasses.back().first.lastPass);
    EXPECT_EQ(machine.threadPasses[0].first.diameter, 20.0);
    const auto threads = movesOf(ToolPathType::threading);
    EXPECT_NEAR(threads.front().first, 9.6, 1e-12);
    EXPECT_EQ(threads.front().second, -20.0);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{11.0, 0.0, 3.0}));

    // Without a first block the minimum cut is 0.3 of the first cut.
    state1.reset();
    machine.threadPasses.clear();
    run("G76 X17.6 Z-20 P1200 Q400 F2");
    const double second[] = {0.4, 0.5657, 0.6928, 0.8128, 0.9328, 1.0528, 1.1728, 1.2};
    ASSERT_EQ(machine.threadPasses.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(machine.threadPasses[i].first.depth, second[i], 1e-4);
}

TEST_F(CannedCycles, G76WithNothingToCutEndsWithAnAlarm)
{
    EXPECT_EQ(run("G76 X17.6 Z-20 P0 Q400 F2"), 1);
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
    EXPECT_TRUE(machine.moves.empty());
    EXPECT_FALSE(state1.threadPassDepths);
}

TEST_F(CannedCycles, G92ThreadPassIsCut)
{
    machine.stockRadius = 15.0;
    machine.carrier = {16.0, 0.0, 5.0};
    EXPECT_EQ(run("G92 X29.2 Z-20 F1.5"), 5);
    ASSERT_EQ(machine.threadPasses.size(), 1u);
    EXPECT_NEAR(machine.threadPasses[0].first.depth, 0.4, 1e-12);
    const auto threads = movesOf(ToolPathType::threading);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NEAR(threads[0].first, 14.6, 1e-12);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{16.0, 0.0, 5.0}));
}

TEST_F(CannedCycles, CycleCancelResetsCyclesOfTheOtherChannel)
{
    state1.cycles.g74.active = true;
    state1.cycleChannel = 2;
    step("G80");
    EXPECT_FALSE(state1.cycles.g74.active);
    EXPECT_TRUE(logged("🔄 G80: Ciclo G74 annullato"));
    EXPECT_TRUE(logged("✅ G80: Tutti i cicli fissi annullati — modo movimento normale"));
}

TEST(RecordText, AProfileGivesAHeadAndOneLinePerSegment)
{
    ProfileGeometry g;
    EXPECT_EQ(g.toText(), "ProfileGeometry(0 segments):\n");
    g.segments.push_back({0.0, -5.0, 10.0, 10.0});
    ProfileGeometrySegment round{-5.0, -7.5, 10.0, 12.5};
    round.arc = true;
    round.centreX = 10.0;
    round.centreZ = -7.5;
    round.radius = 2.5;
    round.clockwise = true;
    g.segments.push_back(round);
    EXPECT_EQ(g.toText(), "ProfileGeometry(2 segments):\n"
                          "  [0] line Z0.0 X10.0 to Z-5.0 X10.0\n"
                          "  [1] arc Z-5.0 X10.0 to Z-7.5 X12.5 about Z-7.5 X10.0 R2.5 G02\n");
}

}  // namespace
}  // namespace dorvilex::lathe::testing
