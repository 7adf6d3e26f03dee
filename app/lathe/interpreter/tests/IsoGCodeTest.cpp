#include "app/lathe/interpreter/tests/EngineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using IsoGCodes = EngineFixture;
using Move = FakeLatheMachine::Move;

TEST_F(IsoGCodes, ToolChangeRetractsWithTheOldToolFirst)
{
    machine.toolChange = {230.0, 0.0, -400.0};
    machine.carrier = {40.0, 0.0, -50.0};
    machine.overPart = true;
    step("T0101");
    ASSERT_EQ(machine.moves.size(), 2u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{40.0, 0.0, -400.0}));
    EXPECT_EQ(machine.moves[1].target, (EnginePoint{230.0, 0.0, -400.0}));
    EXPECT_TRUE(machine.moves[0].immediate && machine.moves[1].immediate);
    EXPECT_TRUE(logged("🔄 T1: ritiro completo di sicurezza (X230.0 Z-400.0)"));
    EXPECT_TRUE(logged("🔧 T1: Utensile selezionato"));
    EXPECT_EQ(machine.actions.back(), std::make_pair(MachineAction::selectTool, 1.0));

    machine.moves.clear();
    machine.overPart = false;
    machine.carrier = {40.0, 0.0, -50.0};
    step("T0202");
    ASSERT_EQ(machine.moves.size(), 1u);  // no move of the block after the retract
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{230.0, 0.0, -50.0}));
    EXPECT_FALSE(machine.moves[0].immediate);
    EXPECT_TRUE(logged("🔄 T2: ritiro X animato a 230.0 (Z invariata)"));
}

TEST_F(IsoGCodes, ToolNumbers)
{
    const std::pair<const char*, double> cases[]
        = {{"T100", 1}, {"T99", 99}, {"T0", 0}, {"T1212", 12}, {"T7", 7}};
    for (const auto& [line, number] : cases) {
        machine.actions.clear();
        step(line);
        EXPECT_EQ(machine.actions.back(), std::make_pair(MachineAction::selectTool, number)) << line;
    }
}

TEST_F(IsoGCodes, ToolChangeComesBetweenGCodesAndTheMove)
{
    machine.carrier = {40.0, 0.0, -50.0};
    state1.motionMode = ToolPathType::feed;
    step("T0303 G00 X50 Z2");
    ASSERT_EQ(machine.moves.size(), 2u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{100.0, 0.0, -50.0}));  // X retract
    EXPECT_EQ(machine.moves[1].target, (EnginePoint{25.0, 0.0, 2.0}));
    EXPECT_EQ(machine.moves[1].kind, ToolPathType::rapid);
}

// A program that calls an empty station stops there with the station and the
// channel named, after the retract, and the block's move is not made: run on,
// it would only pass the fallback tool through the part without cutting.
TEST_F(IsoGCodes, AToolCallOnAnEmptyStationStopsTheRunWithItsLine)
{
    machine.carrier = {40.0, 0.0, -50.0};
    machine.emptyStations = {1, 5};
    const struct {
        const char* line;
        int channel;
        int emptyStation;  // 0: the call finds its tool
    } cases[] = {
        {"T0505 G00 X50 Z2", 1, 5},
        {"T0101", 2, 1},
        {"T0303 G00 X50 Z2", 1, 0},
        {"T0", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        machine.moves.clear();
        machine.alarms.clear();
        stateOf(c.channel).lineIndex = 11;
        step(c.line, c.channel);
        if (!c.emptyStation) {
            EXPECT_TRUE(machine.alarms.empty());
            continue;
        }
        ASSERT_EQ(machine.alarms.size(), 1u);
        const EngineAlarm& alarm = machine.alarms[0];
        EXPECT_EQ(alarm.code, AlarmCode::emptyToolStation);
        EXPECT_EQ(alarm.severity, EngineAlarmSeverity::error);
        EXPECT_EQ(alarm.messageKey, "lathe.al_emptyStation");
        EXPECT_EQ(alarm.arguments,
                  (std::vector<std::pair<std::string, std::string>>{
                      {"station", std::to_string(c.emptyStation)}, {"channel", std::to_string(c.channel)}}));
        EXPECT_EQ(alarm.programLine, 12);
        ASSERT_EQ(machine.moves.size(), 1u) << "the retract only";
        EXPECT_EQ(machine.moves[0].target.x, machine.toolChange.x);
    }
}

TEST_F(IsoGCodes, ReferenceReturnMovesOnlyTheNamedAxes)
{
    struct Case {
        const char* line;
        int channel;
        std::vector<EnginePoint> targets;
    };
    const Case cases[] = {
        {"G28 U0", 1, {{150.0, 0.0, -50.0}}},
        {"G28 W0", 1, {{40.0, 0.0, 300.0}}},
        {"G28 X0 W0", 1, {{150.0, 0.0, -50.0}, {150.0, 0.0, 300.0}}},
        {"G28", 1, {{150.0, 0.0, 300.0}}},
        // Channel 2 returns to its own home.
        {"G28", 2, {{120.0, 0.0, 250.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        machine.moves.clear();
        machine.carrier = {40.0, 0.0, -50.0};
        stateOf(c.channel).motionMode = ToolPathType::feed;
        EXPECT_EQ(step(c.line, c.channel), InterpreterResult::continue_);
        ASSERT_EQ(machine.moves.size(), c.targets.size());
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            EXPECT_EQ(machine.moves[i].target, c.targets[i]);
            EXPECT_EQ(machine.moves[i].kind, ToolPathType::feed);
            EXPECT_TRUE(machine.moves[i].immediate);
        }
    }
}

TEST_F(IsoGCodes, SecondReferenceGoesToTheToolChangePosition)
{
    step("G30 P3");
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, machine.toolChange);
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::rapid);
    EXPECT_TRUE(logged("🏠 G30 P3: Ritorno 3a posizione di riferimento"));
}

TEST_F(IsoGCodes, ProbingMovesToThePointAndRecordsIt)
{
    machine.carrier = {30.0, 4.0, 10.0};
    step("G31 X20 Z-5 F0.05");
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{10.0, 0.0, 5.0}));
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::feed);
    EXPECT_EQ(*state1.probeX, 20.0);
    EXPECT_EQ(*state1.probeZ, -5.0);
    EXPECT_EQ(machine.feed, 0.05);
    EXPECT_TRUE(logged("🔍 G31: Probing → X=20.000 Z=-5.000 (simulatore: nessun sensore hardware, posizione "
                       "target registrata)"));
}

TEST_F(IsoGCodes, MachineCoordinates)
{
    machine.offset = {5.0, 0.0, -100.0};
    machine.carrier = {30.0, 0.0, 10.0};
    // G53 runs before G01 of the same block changes the motion mode.
    step("G01 G53 X100");
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{50.0, 0.0, 10.0}));
    EXPECT_EQ(machine.moves[0].kind, ToolPathType::rapid);
    EXPECT_TRUE(logged("🎯 G53: Movimento coordinate macchina → X=50.000 Z=— (offset G5x bypassato: X=5.000 "
                       "Z=-100.000) modo=RAPIDO"));
    step("G53 Z20");
    EXPECT_EQ(machine.moves.back().kind, ToolPathType::feed);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{50.0, 0.0, -20.0}));

    // G91 in the same block is applied after G53, which still sees absolute mode.
    step("G91 G53 X0");
    EXPECT_EQ(machine.moves.back().target.x, 0.0);
    machine.moves.clear();
    step("G53 X0");  // now incremental: ignored, the block moves by X0
    EXPECT_TRUE(logged("⚠️ G53: ignorato — richiede G90 (coordinate assolute)"));
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{0.0, 0.0, -20.0}));
}

TEST_F(IsoGCodes, CycleCancelEndsTheModalSinglePassCycle)
{
    state1.singlePassCycle = SinglePassCycle::turningG90;
    step("G80 X20");
    EXPECT_FALSE(state1.singlePassCycle);
    EXPECT_FALSE(logged("🔄 G80: Ciclo G76 annullato"));
    EXPECT_TRUE(logged("✅ G80: Tutti i cicli fissi annullati — modo movimento normale"));
    EXPECT_EQ(machine.moves.size(), 1u);  // the block still moves
}

TEST_F(IsoGCodes, BarFeedConsumesTheBlock)
{
    step("G900 Z80");
    EXPECT_TRUE(machine.moves.empty());
    EXPECT_TRUE(logged("📏 G900: Avanzamento barra - A=76.00mm per avere Z=80.0 mm disponibili"));
    EXPECT_TRUE(logged("📊 G900: Barra rimanente: 2920.0mm"));
    EXPECT_TRUE(logged("✅ G900: Ricarica completata - D18.0 Z80.0 S50.0 X-1.0 T4 F0.04 W1 V96.0 R3000.0"));

    logs.clear();
    machine.barRemaining = 60.0;
    step("G900 Z80");
    EXPECT_TRUE(machine.moves.empty());
    EXPECT_FALSE(loggedContaining("Apertura pinza"));
}

TEST_F(IsoGCodes, InclinedPlaneOnlyLogs)
{
    step("G68.1 I1 K2.5");
    EXPECT_TRUE(logged("📐 Piano inclinato ON - I:1.0 J:0.0 K:2.5 (G68.1)"));
    step("G69.1 G01 X10 F0.1");
    EXPECT_TRUE(logged("📐 Piano inclinato OFF (G69.1)"));
    EXPECT_EQ(machine.moves.back().target.x, 5.0);
}

using IsoIntegerWords = EngineFixture;

// Words read as integers may be written far beyond the int range; they are
// logged bounded instead of going through an undefined conversion.
TEST_F(IsoIntegerWords, LoggedWithinTheIntRange)
{
    const std::pair<const char*, const char*> cases[] = {
        {"G30 P3.7", "🏠 G30 P3: Ritorno 3a posizione di riferimento"},
        {"G30 P99999999999", "🏠 G30 P2147483647: Ritorno 2147483647a posizione di riferimento"},
        {"G96 P-99999999999", "🔧 G96: Velocita di taglio costante, Mandrino P-2147483648"},
        {"G31 X20 Z-5 P99999999999", "🔍 G31 P2147483647: Probing → X=20.000 Z=-5.000 (simulatore: nessun "
                                     "sensore hardware, posizione target "
                                     "registrata)"},
        {"G900 Z80 W99999999999",
         "✅ G900: Ricarica completata - D18.0 Z80.0 S50.0 X-1.0 T4 F0.04 W2147483647 V96.0 R3000.0"},
    };
    for (const auto& [line, text] : cases) {
        logs.clear();
        step(line);
        EXPECT_TRUE(logged(text)) << line << " -> " << (logs.empty() ? "" : logs.back());
    }
}

}  // namespace
}  // namespace dorvilex::lathe::testing
