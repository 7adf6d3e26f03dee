#include "app/dialects/program/ProgramIndex.h"
#include "app/lathe/interpreter/tests/EngineFixture.h"

#include <cmath>
#include <limits>

namespace dorvilex::lathe::testing {
namespace {

using IsoMotion = EngineFixture;

// Directions as ISO has them: seen from +Y, G02 turns clockwise, from +X
// toward +Z, and G03 from +Z toward +X. Sweeps are logged in the frame of
// the angle from +X toward +Z, where G02 is positive.
TEST_F(IsoMotion, ArcCentreChoiceAndPointCount)
{
    struct Case {
        const char* line;
        EnginePoint start;  // carrier, X a radius
        int signZ;
        std::size_t points;
        const char* log;
    };
    const Case cases[] = {
        // From X20 Z0 to X40 Z-10: the clockwise quarter about X40 Z0.
        {"G02 X40 Z-10 R10",
         {10, 0, 0},
         1,
         32,
         "🔵 Arc G02: 32 punti (R=10.00mm, sweep=90.0°, center=(20.00,0.00))"},
        {"G02 X40 Z-10 R-10",
         {10, 0, 0},
         1,
         95,
         "🔵 Arc G02: 95 punti (R=-10.00mm, sweep=270.0°, center=(10.00,-10.00))"},
        // The counter-clockwise quarter about X20 Z-10.
        {"G03 X40 Z-10 R10",
         {10, 0, 0},
         1,
         32,
         "🔵 Arc G03: 32 punti (R=10.00mm, sweep=-90.0°, center=(10.00,-10.00))"},
        // I and K place the centre at the start plus (I, K): X50 Z-40, and
        // the arc runs the programmed way round: 270° for G03, 90° for G02.
        {"G03 X40 Z-45 I5 K-5",
         {20, 0, -35},
         1,
         67,
         "🔵 Arc G03: 67 punti (R=7.07mm, sweep=-270.0°, center=(25.00,-40.00))"},
        {"G02 X40 Z-45 I5 K-5",
         {20, 0, -35},
         1,
         23,
         "🔵 Arc G02: 23 punti (R=7.07mm, sweep=90.0°, center=(25.00,-40.00))"},
        // A negative Z axis mirrors the work frame and turns the direction round.
        {"G02 X40 Z-10 R10",
         {10, 0, 0},
         -1,
         32,
         "🔵 Arc G02: 32 punti (R=10.00mm, sweep=-90.0°, center=(10.00,-10.00))"},
        // The count stays within 8..100.
        {"G02 X200 Z-300 R400", {10, 0, 0}, 1, 100, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        logs.clear();
        machine.moves.clear();
        machine.signZ = c.signZ;
        machine.carrier = c.start;
        state1.reset();
        run(c.line);
        ASSERT_EQ(machine.moves.size(), c.points);
        if (c.log) {
            EXPECT_TRUE(logged(c.log)) << (logs.empty() ? "" : logs.front());
        }
        for (const auto& move : machine.moves)
            EXPECT_EQ(move.kind, ToolPathType::feed);
    }
}

TEST_F(IsoMotion, IncrementalArcsEndWhereTheIncrementsSay)
{
    struct Case {
        const char* line;
        bool absolute;
        EnginePoint end;
    };
    // From X20 Z0 (carrier radius 10): U10 W-5 ends at X30 Z-5.
    const Case cases[] = {
        {"G2 U10 W-5 R5", true, {15, 0, -5}},
        {"G3 U10 W-5 R5", true, {15, 0, -5}},
        {"G2 X10 Z-5 R5", false, {15, 0, -5}},
        // U and W mix with absolute words as on a linear move.
        {"G3 U10 Z-5 R5", true, {15, 0, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        machine.moves.clear();
        machine.carrier = {10, 0, 0};
        state1.reset();
        state1.absoluteMode = c.absolute;
        run(c.line);
        ASSERT_GE(machine.moves.size(), 8u);
        EXPECT_EQ(machine.moves.back().target, c.end);
        EXPECT_TRUE(machine.alarms.empty());
    }
}

TEST_F(IsoMotion, ArcEndKeepsTheProgrammedCoordinatesExactly)
{
    machine.offset = {0.0, 0.0, 50.0};
    machine.carrier = {10.0, 0.0, 50.0};
    run("G02 X40 Z-10 R10");
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{20.0, 0.0, 40.0}));
    // From radius 10 to radius 20 with radius 5: a half circle, Z back where it started.
    machine.moves.clear();
    machine.carrier = {10.0, 0.0, 50.0};
    run("G03 X40 R5");
    ASSERT_FALSE(machine.moves.empty());
    EXPECT_EQ(machine.moves.back().target.x, 20.0);
    EXPECT_NEAR(machine.moves.back().target.z, 50.0, 1e-9);
}

TEST_F(IsoMotion, UnusableArcsRaiseTheArcAlarmAndDoNotMove)
{
    struct Case {
        const char* line;
        EnginePoint start;
        const char* log;
    };
    const Case cases[] = {
        {"G02 X60 Z-10 R5 F0.2", {10, 0, 0}, "⚠️ Arc invalido: R=5.000mm < chord/2=11.180mm"},
        {"G03 X60 Z-10.0001 R3", {30, 0, -10}, "⚠️ Arc troppo piccolo (chord=0.000mm), ignoro"},
        // The centre X26 Z4 is 5 from the start and 12.369 from the end.
        {"G03 X20 Z-8 I3 K4", {10, 0, 0}, "⚠️ Arc invalido: raggio iniziale 5.000mm, finale 12.369mm"},
        {"G02 X20 Z-5", {10, 0, 0}, "⚠️ Arc invalido: né R né I/K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        logs.clear();
        machine.moves.clear();
        machine.alarms.clear();
        machine.carrier = c.start;
        state1.reset();
        state1.lineIndex = 4;
        EXPECT_EQ(step(c.line), InterpreterResult::continue_);
        EXPECT_TRUE(logged(c.log)) << (logs.empty() ? "" : logs.front());
        EXPECT_TRUE(machine.moves.empty());
        ASSERT_EQ(machine.alarms.size(), 1u);
        EXPECT_EQ(machine.alarms[0].code, AlarmCode::arcError);
        EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
        EXPECT_EQ(machine.alarms[0].programLine, 5);
        EXPECT_EQ(machine.alarms[0].arguments[0].second, std::string(c.line).substr(0, 3));
    }
    // An I/K end a few thousandths off the circle is still the same arc.
    machine.alarms.clear();
    machine.moves.clear();
    machine.carrier = {20, 0, -35};
    run("G03 X40.004 Z-45 I5 K-5");
    EXPECT_TRUE(machine.alarms.empty());
    EXPECT_GT(machine.moves.size(), 50u);

    // A radius too large to square gives no arc instead of points at infinity.
    for (double huge : {1e200, std::numeric_limits<double>::infinity()}) {
        dialects::GCodeCommand block;
        block.gCodes = {2.0};
        block.r = huge;
        std::vector<EnginePoint> points;
        EXPECT_FALSE(engine.arcPoints(block, {10.0, 0.0, 0.0}, 30.0, -10.0, machine, true, points)) << huge;
        for (const auto& p : points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
}

TEST_F(IsoMotion, UnreadableWordRaisesTheFormatAlarmAndDoesNotMove)
{
    for (const char* line : {"G1 X[10+20] Z-5 F0.2", "G1 X20 Z1..5 F0.2"}) {
        SCOPED_TRACE(line);
        machine.moves.clear();
        machine.alarms.clear();
        state1.lineIndex = 2;
        EXPECT_EQ(step(line), InterpreterResult::continue_);
        EXPECT_TRUE(machine.moves.empty());
        ASSERT_EQ(machine.alarms.size(), 1u);
        EXPECT_EQ(machine.alarms[0].code, AlarmCode::formatError);
        EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
        EXPECT_EQ(machine.alarms[0].programLine, 3);
    }
    EXPECT_EQ(machine.alarms[0].arguments[0].second, "Z1..5");
}

// A channel program the engine looks ahead in, as the runner offers it.
class ProgramLines : public ProfileBlockSource {
public:
    explicit ProgramLines(std::string_view text) : m_index(text) {}
    bool hasSequenceLabel(int, int) const override { return false; }
    std::vector<dialects::GCodeCommand> profileBlocks(int, int, int) const override { return {}; }
    const dialects::ProgramIndex* channelProgram(int) const override { return &m_index; }

private:
    dialects::ProgramIndex m_index;
};

class IsoCorner : public EngineFixture {
protected:
    // Runs the program's lines in order on channel 1, each until it stops
    // waiting; returns the tip targets of the moves.
    std::vector<std::pair<double, double>> runProgram(std::string_view text)
    {
        ProgramLines lines(text);
        const dialects::ProgramIndex& index = *lines.channelProgram(1);
        for (std::size_t i = 0; i < index.size(); ++i) {
            state1.lineIndex = static_cast<int>(i);
            const auto block = dialects::parseLatheBlock(index.line(i));
            // The runner passes comment lines over without the engine.
            if (block.type == dialects::GCodeType::comment)
                continue;
            for (int calls = 0; calls < 200; ++calls)
                if (engine.step(block, machine, state1, 1, &lines) != InterpreterResult::waiting)
                    break;
        }
        std::vector<std::pair<double, double>> out;
        for (const auto& m : machine.moves)
            out.emplace_back(m.target.x, m.target.z);
        return out;
    }
    static void expectNear(const std::vector<std::pair<double, double>>& got,
                           const std::vector<std::pair<double, double>>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << "move " << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << "move " << i;
        }
    }
};

// ,C2 between a turned diameter and the shoulder after it: the chamfer runs
// from 2 mm before the sharp corner on the first line to 2 mm along the
// second, each move on its own step; the next line starts where it ends.
TEST_F(IsoCorner, ChamferJoinsTheTwoLinesTwoMillimetresFromTheCorner)
{
    machine.carrier = {20.0, 0.0, 0.0};
    const auto block = dialects::parseLatheBlock(std::string_view("G01 Z-20 ,C2 F0.2"));
    ProgramLines source("G01 Z-20 ,C2 F0.2\nX60\n");
    std::vector<InterpreterResult> results;
    for (int i = 0; i < 3; ++i)
        results.push_back(engine.step(block, machine, state1, 1, &source));
    EXPECT_EQ(results, (std::vector<InterpreterResult>{InterpreterResult::waiting, InterpreterResult::waiting,
                                                       InterpreterResult::waiting}));
    EXPECT_EQ(engine.step(block, machine, state1, 1, &source), InterpreterResult::continue_);
    ASSERT_EQ(machine.moves.size(), 2u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{20.0, 0.0, -18.0}));
    EXPECT_EQ(machine.moves[1].target, (EnginePoint{22.0, 0.0, -20.0}));
    EXPECT_TRUE(logged("✅ Smusso ,C2.0 applicato"));
    EXPECT_FALSE(state1.pendingChamfer);

    // The words of the line after it count from the sharp corner, not from
    // where the chamfer left the tool: U20 and X60 end alike.
    for (const char* next : {"X60", "U20", "G91 X20"}) {
        machine.moves.clear();
        machine.carrier = {20.0, 0.0, 0.0};
        state1.absoluteMode = true;
        const auto moves = runProgram(std::string("G01 Z-20 ,C2 F0.2\n(REMARK)\n") + next + "\n");
        expectNear(moves, {{20, -18}, {22, -20}, {30, -20}});
        EXPECT_TRUE(machine.alarms.empty()) << next;
    }
}

// ,R3 at the same corner: an arc tangent to both lines, 3 mm from the sharp
// corner on each, about its centre on the inside of the turn.
TEST_F(IsoCorner, RoundingIsAnArcTangentToBothLines)
{
    machine.carrier = {20.0, 0.0, 0.0};
    const auto moves = runProgram("G01 Z-20 ,R3 F0.2\nG01 X60\n");
    ASSERT_GE(moves.size(), 10u);
    EXPECT_NEAR(moves.front().first, 20.0, 1e-9);
    EXPECT_NEAR(moves.front().second, -17.0, 1e-9);
    // The arc's points, then the line to X60.
    const std::vector<std::pair<double, double>> arc(moves.begin() + 1, moves.end() - 1);
    for (const auto& [x, z] : arc)
        EXPECT_NEAR(std::hypot(x - 23.0, z + 17.0), 3.0, 1e-9);
    EXPECT_NEAR(arc.back().first, 23.0, 1e-9);
    EXPECT_NEAR(arc.back().second, -20.0, 1e-9);
    EXPECT_EQ(moves.back(), (std::pair{30.0, -20.0}));
    EXPECT_TRUE(logged("✅ Raccordo ,R3.0 applicato"));
    for (const auto& m : machine.moves)
        EXPECT_EQ(m.kind, ToolPathType::feed);
}

// Without a straight move to meet, or too large for the lines it joins, the
// corner cannot be cut: the error alarm names the word and the line, and the
// move ends at its sharp corner.
TEST_F(IsoCorner, ACornerThatCannotBeCutRaisesTheAlarmOnItsLine)
{
    struct Case {
        const char* program;
        const char* detail;
    };
    for (const Case& c : {Case{"G01 Z-20 ,C2 F0.2\nM30\n", "lathe.gv_cornerNoLine"},
                          Case{"G01 Z-20 ,R2 F0.2\nG02 X40 Z-30 R10\n", "lathe.gv_cornerNoLine"},
                          Case{"G01 Z-20 ,C2 F0.2\nG00 X60\n", "lathe.gv_cornerNoLine"},
                          Case{"G01 Z-2 ,C3 F0.2\nX60\n", "lathe.gv_cornerTooLarge size=3.0"},
                          Case{"G01 Z-20 ,R5 F0.2\nX36\n", "lathe.gv_cornerTooLarge size=5.0"}}) {
        machine.moves.clear();
        machine.alarms.clear();
        machine.carrier = {20.0, 0.0, 0.0};
        const auto moves = runProgram(c.program);
        ASSERT_FALSE(moves.empty()) << c.program;
        EXPECT_NEAR(moves.front().second, std::string_view(c.program).starts_with("G01 Z-2 ") ? -2.0 : -20.0,
                    1e-9)
            << c.program;
        ASSERT_FALSE(machine.alarms.empty()) << c.program;
        const EngineAlarm& alarm = machine.alarms.front();
        EXPECT_EQ(alarm.code, AlarmCode::invalidParameter) << c.program;
        EXPECT_EQ(alarm.severity, EngineAlarmSeverity::error) << c.program;
        EXPECT_EQ(alarm.programLine, 1) << c.program;
        EXPECT_EQ(alarm.arguments[1].second, c.detail) << c.program;
    }
    // Lines that run on straight have no corner to cut, and no alarm.
    machine.moves.clear();
    machine.alarms.clear();
    machine.carrier = {20.0, 0.0, 0.0};
    expectNear(runProgram("G01 Z-20 ,C1 F0.2\nZ-30\n"), {{20, -20}, {20, -30}});
    EXPECT_TRUE(machine.alarms.empty());
}

TEST_F(IsoMotion, NoseCompensationShiftsTheEndPoint)
{
    struct Case {
        const char* code;
        int tip;
        double dx;
    };
    const Case cases[]
        = {{"G42", 3, 0.8}, {"G42", 1, -0.8}, {"G41", 3, -0.8}, {"G41", 2, 0.8}, {"G40", 3, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " tip" + std::to_string(c.tip));
        machine.moves.clear();
        machine.carrier = {20.0, 0.0, 0.0};
        machine.tool.noseRadius = 0.8;
        machine.tool.tipNumber = c.tip;
        step(c.code);
        machine.moves.clear();
        step("G01 Z-30 F0.2");
        ASSERT_EQ(machine.moves.size(), 1u);
        EXPECT_NEAR(machine.moves[0].target.x, 20.0 + c.dx, 1e-12);
        EXPECT_NEAR(machine.moves[0].target.z, -30.0, 1e-12);
    }
}

TEST_F(IsoMotion, ConstantSurfaceSpeedBoundsDiameterAndRpm)
{
    struct Case {
        double speed;
        const char* target;
        double rpm;
    };
    const double pi = 3.14159265358979323846;
    const Case cases[] = {
        {200.0, "X0.5", 3000.0},  // capped by the speed limit
        {200.0, "X800", 200.0 * 1000.0 / (pi * 500.0)},
        {5.0, "X0.5", 5.0 * 1000.0 / (pi * 1.0)},  // the diameter is at least 1 mm
        {5.0, "X10", 5.0 * 1000.0 / (pi * 10.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        machine.actions.clear();
        step("G96");
        machine.speedWord = c.speed;
        step(std::string("G01 ") + c.target + " F0.1");
        double rpm = -1.0;
        for (const auto& [action, value] : machine.actions)
            if (action == MachineAction::setEffectiveRpm)
                rpm = value;
        EXPECT_NEAR(rpm, c.rpm, 1e-9);
    }
}

TEST_F(IsoMotion, NegativeSpeedLimitStopsTheSpindleInsteadOfTurningBackwards)
{
    step("G50 S-100");
    step("G96");
    machine.speedWord = 200.0;
    step("G01 X10 F0.1");
    double rpm = -1.0;
    for (const auto& [action, value] : machine.actions)
        if (action == MachineAction::setEffectiveRpm)
            rpm = value;
    EXPECT_EQ(rpm, 0.0);
}

TEST_F(IsoMotion, CAxisTakesTheShortWayInAbsoluteMode)
{
    machine.cAngle = 350.0;
    step("G01 C10 F0.1");
    EXPECT_EQ(*state1.pendingCAxisFrom, 350.0);
    EXPECT_EQ(*state1.pendingCAxisTo, 370.0);
    machine.cAngle = 350.0;
    step("G91 C10");
    EXPECT_EQ(*state1.pendingCAxisTo, 360.0);
}

TEST_F(IsoMotion, DangerousRapidWarnsNearTheAxisWithTheSpindleTurning)
{
    struct Case {
        const char* line;
        bool drillingTool;
        bool warns;
    };
    const Case cases[] = {{"G00 X0.5", false, true},
                          {"G00 X0.5", true, false},
                          {"G00 X2", false, false},
                          {"G01 X0.5 F0.1", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        machine.alarms.clear();
        machine.moves.clear();
        machine.rotating = true;
        machine.tool.mayRapidNearAxis = c.drillingTool;
        step(c.line);
        EXPECT_EQ(machine.moves.size(), 1u);
        ASSERT_EQ(machine.alarms.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(machine.alarms[0].code, AlarmCode::dangerousRapid);
            EXPECT_EQ(machine.alarms[0].arguments[0].second, "0.50");
        }
    }
}

TEST_F(IsoMotion, TurningCycleRunsFourMovesAndStaysModal)
{
    machine.carrier = {60.0, 0.0, 5.0};
    EXPECT_EQ(run("G90 X40 Z-30 R-2 F0.2"), 6);
    ASSERT_EQ(machine.moves.size(), 4u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{18.0, 0.0, 5.0}));
    EXPECT_EQ(machine.moves[1].target, (EnginePoint{20.0, 0.0, -30.0}));
    EXPECT_EQ(machine.moves[2].target, (EnginePoint{60.0, 0.0, -30.0}));
    EXPECT_EQ(machine.moves[3].target, (EnginePoint{60.0, 0.0, 5.0}));
    const ToolPathType kinds[]
        = {ToolPathType::rapid, ToolPathType::feed, ToolPathType::feed, ToolPathType::rapid};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(machine.moves[i].kind, kinds[i]);
    EXPECT_TRUE(state1.absoluteMode);
    EXPECT_TRUE(logged("🔧 G90 (sistema A): X40.0 Z-30.0 R-2.0 F0.2"));

    // X38 repeats the modal cycle with the stored Z, R and F; G00 ends it.
    machine.moves.clear();
    EXPECT_EQ(run("X38"), 6);
    EXPECT_EQ(machine.moves[1].target, (EnginePoint{19.0, 0.0, -30.0}));
    run("G00 X100");
    EXPECT_FALSE(state1.singlePassCycle);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{50.0, 0.0, 5.0}));
}

TEST_F(IsoMotion, SinglePassCycleWithoutTargetsRaisesAndDoesNotMove)
{
    EXPECT_EQ(run("G94 X40 F0.2"), 1);
    EXPECT_TRUE(machine.moves.empty());
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::missingParameter);
    EXPECT_EQ(machine.alarms[0].arguments[0].second, "G94: ");
    EXPECT_EQ(machine.alarms[0].arguments[1].second, "lathe.gv_zTarget");
}

TEST_F(IsoMotion, ThreadPassesOfOneModalCycleShareTheFirstCrest)
{
    machine.stockRadius = 15.0;
    step("G92 X29.6 Z-20 F1.5");
    EXPECT_TRUE(logged("🔩 G92 (sistema A): X29.6 Z-20.0 F1.5 → passata a 0.200 mm dalla cresta r=15.000"));
    EXPECT_EQ(*state1.threadCrestCache, 15.0);
    EXPECT_NEAR(state1.threadCycleHeight, 0.6134 * 1.5, 1e-12);
    while (state1.threadPassDepths)  // the pass machine cuts the pass
        step("X0");
    machine.stockRadius = 14.8;
    logs.clear();
    step("X29.2");
    EXPECT_TRUE(logged("🔩 G92 (sistema A): X29.2 Z-20.0 F1.5 → passata a 0.400 mm dalla cresta r=15.000"));
}

TEST_F(IsoMotion, SingleThreadMoveIsImmediate)
{
    machine.offset = {0.0, 0.0, 10.0};
    machine.tool.baseGeometryZ = 2.0;
    machine.carrier = {12.0, 0.0, 30.0};
    EXPECT_EQ(step("G32 Z-20 F1.5"), InterpreterResult::continue_);
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_TRUE(machine.moves[0].immediate);
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::threading);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{12.0, 0.0, -12.0}));
    EXPECT_TRUE(logged("🔩 G32: Filettatura Z=-20.0 passo=1.5 mm"));
    step("G32 Z-20");
    EXPECT_EQ(machine.moves.size(), 1u);
}

TEST_F(IsoMotion, ChannelTwoLinearMove)
{
    machine.offset = {1.0, 0.0, 2.0};
    machine.carrier = {30.0, 0.0, 10.0};
    machine.signZ = -1;
    step("G01 X40 Z5 W12 C45 F0.1", 2);
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{21.0, 0.0, -3.0}));
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::feed);
    EXPECT_TRUE(machine.did(MachineAction::setSubSpindleZForW));
    EXPECT_EQ(machine.subCAngle, 45.0);
    // W alone moves the sub-spindle only.
    machine.moves.clear();
    step("W30", 2);
    EXPECT_TRUE(machine.moves.empty());
    // An arc on channel 2 is an arc, as on channel 1: from (21, -3) to
    // (26, 2), chord 7.071, R20: sweep 2 asin(3.536 / 20) = 0.3554 rad in
    // ceil(0.3554 x 20 x 2) = 15 points, two a call; the eighth, 1/30 of
    // the sweep past the middle, 20 cos(0.0118) - sqrt(400 - 12.5) = 0.3136
    // off the chord.
    EXPECT_EQ(step("G02 X50 Z0 R20", 2), InterpreterResult::waiting);
    int calls = 1;
    while (step("G02 X50 Z0 R20", 2) == InterpreterResult::waiting && calls < 100)
        ++calls;
    EXPECT_EQ(calls, 8);
    ASSERT_EQ(machine.moves.size(), 15u);
    for (const auto& move : machine.moves)
        EXPECT_EQ(move.kind, ToolPathType::feed);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{26.0, 0.0, 2.0}));
    const EnginePoint middle = machine.moves[7].target;
    const double offChord = std::abs((middle.x - 21.0) - (middle.z + 3.0)) / std::sqrt(2.0);
    EXPECT_NEAR(offChord, 0.3136, 0.0005);
}

using IsoSurfaceSpeedChannel2 = EngineFixture;

TEST_F(IsoSurfaceSpeedChannel2, ChannelTwoSetsOnlyTheSubSpindleRpm)
{
    step("G96 P2", 2);
    EXPECT_TRUE(logged("🔧 G96: Velocita di taglio costante, Mandrino P2"));
    step("S100", 2);
    machine.actions.clear();
    step("G01 X20 F0.1", 2);
    std::vector<MachineAction> kinds;
    for (const auto& [action, value] : machine.actions)
        kinds.push_back(action);
    EXPECT_EQ(kinds, (std::vector<MachineAction>{MachineAction::setSubSpindleFeedRate,
                                                 MachineAction::setSubSpindleEffectiveRpm}));
    EXPECT_NEAR(machine.actions[1].second, 100.0 * 1000.0 / (3.14159265358979323846 * 20.0), 1e-9);

    machine.actions.clear();
    step("G97", 2);
    EXPECT_FALSE(state2.constantSurfaceSpeed);
    EXPECT_EQ(machine.actions, (std::vector<std::pair<MachineAction, double>>{
                                   {MachineAction::clearSubSpindleEffectiveRpm, 0.0}}));
    EXPECT_TRUE(state1.feedPerRevolution && !state1.constantSurfaceSpeed);  // channel 1 untouched
}

}  // namespace
}  // namespace dorvilex::lathe::testing
