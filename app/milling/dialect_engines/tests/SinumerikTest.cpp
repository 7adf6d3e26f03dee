#include "app/milling/dialect_engines/SinumerikMillingInterpreter.h"
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::milling::testing {
namespace {

using cnc::EngineDialect;

// Each program runs from the tool at rest without an alarm and becomes
// its ISO lines.
void expectIsoLines(std::initializer_list<IsoCase> cases)
{
    testing::expectIsoLines(EngineDialect::siemens, cases, [](DialectRun& run) { run.machine.speed = 0; });
}

void expectAlarms(std::span<const AlarmCase> cases)
{
    testing::expectAlarms(EngineDialect::siemens, "SINUMERIK", "SINUMERIK: ", cases);
}

// The tool stands at program (0, 0, 50); the cases that need another start move there first.
TEST(SinumerikTranslation, BlocksBecomeTheseIsoLines)
{
    expectIsoLines({
        {"G1 X10 Y20 F200", "G01 X10.0 Y20.0 F200.0"},
        {"X=IC(10) Y=IC(5)", "G91 | X10.0 Y5.0 | G90"},
        {"G0 X3 Y0\nX=IC(10) Y20", "G00 X3.0 Y0.0 | X13.0 Y20.0"},
        {"G0 X0 Y4\nG91\nX=AC(10) Y20", "G00 X0.0 Y4.0 | G91 | G90 | X10.0 Y24.0 | G91"},
        {"G4 F2", "G04 P2000"},
        {"S1000 M3\nG4 S5", "S1000.0 M03 | G04 P300"},
        {"G4 S5", "G04 P0"},
        {"T1 D1 M6", "T1 M06 | G43 H1"},
        {"D0", "G49"},
        {"G1 X5 D0 F100", "G01 X5.0 F100.0 | G49"},
        {"M2", "M30"},
        {"RET", "M30"},
        {"G500", "G54"},
        {"SUPA G0 Z100", "G53 G00 Z100.0"},
        {"G75 X0 Y0", "G28"},
        {"TRANS X10 Y5\nAROT RPL=30\nATRANS X2",
         "G69 | G52 X10.0 Y5.0 Z0.0 | G68 X0 Y0 R30.0 | G52 X12.0 Y5.0 Z0.0"},
        {"TRANS", "G69 | G52 X0.0 Y0.0 Z0.0"},
        {"ROT", "G69"},
        {"G0 X0 Y0\nG1 X10 Y0 RND=2 F100\nG1 X10 Y10",
         "G00 X0.0 Y0.0 | G01 X8.0 Y0.0 F100.0 | G03 X10.0 Y2.0 R2.0 | G01 | G01 X10.0 Y10.0"},
        // The corner arc gives the motion back: X40 after it is a line, not an arc without centre.
        {"G0 X10 Y10\nG1 Y70 RND=8 F300\nX40",
         "G00 X10.0 Y10.0 | G01 Y62.0 F300.0 | G02 X18.0 Y70.0 R8.0 | G01 | X40.0"},
        {"SOFT\nFFWON\n; a comment", ""},
        {"R1=10 R2=R1*2\nG1 X=R2 F100", "G01 X20.0 F100.0"},
        {"G1 X=R7 F100", "G01 X0.0 F100.0"},
        {"G17 G90 G94 G71", "G17 G90 G94 G21"},
        {"WORKPIECE(,\"\",,\"RECTANGLE\",0,0,-30,-80,100,80)", ""},
    });
}

TEST(SinumerikCycles, CallsBecomeTheseIsoLines)
{
    const IsoCase cases[] = {
        {"F100\nCYCLE81(10, 0, 2, -15)", "F100.0 | G00 Z10.0 | G98 G81 Z-15.0 R2.0 F100.0 | G80"},
        {"F100\nCYCLE81(10, 0, 2, , 15)", "F100.0 | G00 Z10.0 | G98 G81 Z-15.0 R2.0 F100.0 | G80"},
        {"F80\nCYCLE82(10, 0, 2, -15, , 1.5)", "F80.0 | G00 Z10.0 | G98 G82 Z-15.0 R2.0 P1500 F80.0 | G80"},
        {"F80\nCYCLE83(10, 0, 1, -30, , -5)", "F80.0 | G00 Z10.0 | G98 G83 Z-30.0 R1.0 Q5.0 F80.0 | G80"},
        {"F80\nCYCLE83(10, 0, 1, -30, , -5, , , , , , 0)",
         "F80.0 | G00 Z10.0 | G98 G73 Z-30.0 R1.0 Q5.0 F80.0 | G80"},
        {"F80\nCYCLE83(10, 0, 1, -30, , -0.05)", "F80.0 | G00 Z10.0 | G98 G83 Z-30.0 R1.0 Q30.0 F80.0 | G80"},
        {"CYCLE84(10, 0, 2, -20, , , , 8)", "G00 Z10.0 | G98 G84 Z-20.0 R2.0 F1.25 | G80"},
        {"F50\nCYCLE85(10, 0, 2, -20, , , 40)", "F50.0 | G00 Z10.0 | G98 G85 Z-20.0 R2.0 F40.0 | G80"},
        {"F100\nMCALL CYCLE81(10, 0, 2, -5)\nX10 Y10\nX20\nMCALL",
         "F100.0 | G00 Z10.0 | G98 G81 Z-5.0 R2.0 F100.0 X10.0 Y10.0 | X20.0 Y10.0 | G80"},
        {"F100\nMCALL CYCLE81(10, 0, 2, -5)\nHOLES1(0, 0, 0, 10, 5, 3)",
         "F100.0 | G00 Z10.0 | G98 G81 Z-5.0 R2.0 F100.0 X10.0 Y0.0 | X15.0 Y0.0 | X20.0 Y0.0"},
        {"F100\nMCALL CYCLE81(10, 0, 2, -5)\nHOLES2(0, 0, 20, 0, , 4)",
         "F100.0 | G00 Z10.0 | G98 G81 Z-5.0 R2.0 F100.0 X20.0 Y0.0 | X0.0 Y20.0 | X-20.0 Y0.0 | X0.0 "
         "Y-20.0"},
        {"F100\nG91\nCYCLE81(10, 0, 2, -15)",
         "F100.0 | G91 | G90 | G00 Z10.0 | G98 G81 Z-15.0 R2.0 F100.0 | G80 | G91"},
    };
    testing::expectIsoLines(EngineDialect::siemens, cases);
}

TEST(SinumerikCycles, FaceMillingExample)
{
    DialectRun run(EngineDialect::siemens);
    run.machine.tools[0].diameter = 20;
    run.run("F200\nCYCLE71(10, 0, 2, -1, 0, 0, 100, 50)");
    EXPECT_EQ(run.errorText(), "");
    EXPECT_EQ(joined(run.iso), "F200.0 | G00 X-10.0 Y10.0 | G00 Z2.0 | G01 Z-1.0 F200.0 | G01 X110.0 Y10.0 | "
                               "G01 X110.0 Y26.0 | G01 X-10.0 Y26.0 | G01 X-10.0 Y40.0 | G01 X110.0 Y40.0 | "
                               "G00 Z10.0");
}

TEST(SinumerikTranslation, RefusalsAreAlarmsWithTheirLine)
{
    const AlarmCase cases[] = {
        {"A=IC(5) X10", "A=IC() misto ad assolute: non supportato sull'asse rotante", 1},
        {"G505", "origine G505: il simulatore ha G54…G59", 1},
        {"G501", "G501 non supportato sul simulatore", 1},
        {"MIRROR X0", "MIRROR non supportato sul simulatore", 1},
        {"G2 X10 Y10 CR=5 RND=2", "RND=/CHF=/CHR= solo su una retta nel piano XY", 1},
        {"G1 X10 Y0 RND=2 F100\nG2 X10 Y10 CR=5", "RND=/CHF=: il blocco dopo non è una retta nel piano XY",
         1},
        {"G0 X0\nX10 V10", "parola non capita \"V10\"", 2},
        {"R1=5/0", "divisione per zero", 1},
        {"GOTOF ENDE", "etichetta ENDE non trovata", 1},
        {"CYCLE81(10, 0, 2)", "CYCLE81: manca la profondità (DP/DPR)", 1},
        {"CYCLE81()", "CYCLE81: manca RTP", 1},
        {"CYCLE84(10, 0, 2, -20, , , , 7)", "CYCLE84: manca il passo (PIT/MPIT)", 1},
        {"HOLES1(0, 0, 0, 10, 5, 3)", "HOLES1 senza un ciclo MCALL attivo", 1},
        {"CYCLE72(1)", "CYCLE72 non supportato sul simulatore", 1},
        {"L100()", "L100 non supportato sul simulatore", 1},
        {"G33 Z-10 K1", "filettatura G33/G331/G332 non supportata sulla fresa", 1},
        {"G1 X5 ANG=30", "ANG= (retta ad angolo): non supportato", 1},
        {"G1 I=AC(5)", "I=AC()/IC(): non supportato", 1},
        {"F100\nMCALL CYCLE81(10, 0, 2, -5)\nHOLES2(0, 0, 20, 0, , 100000)", "HOLES2: più di 10000 fori", 3},
    };
    expectAlarms(cases);
    DialectRun noTool(EngineDialect::siemens);
    noTool.machine.spindleTool = 0;
    noTool.run("POCKET3(10, 0, 2, -5, 40, 20)");
    EXPECT_EQ(noTool.errorText(), "SINUMERIK: POCKET3: nessun utensile montato (riga 1)");
}

// A subprogram of the same program, headed by its PROC line or its
// archive header, runs where it is called by name and returns at M17 or
// RET; an Rn= argument sets the R parameter it reads.
TEST(SinumerikFlow, SubprogramsOfTheProgramRunWhereCalledAndReturn)
{
    expectIsoLines({
        {"G0 X1\nL1001\nG0 Y2\nM30\nPROC L1001\nG0 X5\nM17", "G00 X1.0 | G00 X5.0 | G00 Y2.0 | M30"},
        {"CONTOUR_A\nM30\n%_N_CONTOUR_A_SPF\nG0 X7\nRET", "G00 X7.0 | M30"},
        {"L1001(R1=5.0)\nM30\nPROC L1001\nG0 X=R1\nM17", "G00 X5.0 | M30"},
        {"SUB(R2=4)\nM30\nPROC SUB(REAL A) SAVE\nG0 Y=R2\nRET", "G00 Y4.0 | M30"},
        {"G91\nL7 P3\nG90\nM30\nPROC L7\nG0 X2\nM17", "G91 | G00 X2.0 | G00 X2.0 | G00 X2.0 | G90 | M30"},
        {"L1\nM30\nPROC L1\nL2\nG0 Y1\nM17\nPROC L2\nG0 X3\nM17", "G00 X3.0 | G00 Y1.0 | M30"},
        // L10 is not L1: a name is matched whole.
        {"L1\nM30\nPROC L10\nG0 X9\nM17\nPROC L1\nG0 X1\nM17", "G00 X1.0 | M30"},
    });

    const AlarmCase refused[] = {
        {"G0 X1\nL55\nM30", "sottoprogramma L55 non trovato", 2},
        {"G0 X1\nENDWHILE\nM30", "parola non capita \"ENDWHILE\"", 2},
        {"L1(A=10.0)\nM30\nPROC L1\nM17", "argomento A=10.0 di L1 non supportato sul simulatore", 1},
        {"L1(7)\nM30\nPROC L1\nM17", "argomento 7 di L1 non supportato sul simulatore", 1},
        {"L1 P0\nM30\nPROC L1\nM17", "P0: ripetizioni non valide", 1},
    };
    expectAlarms(refused);

    // Nine open calls are one too many.
    std::string deep = "L1\nM30\n";
    for (int n = 1; n <= 9; ++n)
        deep += "PROC L" + std::to_string(n) + "\nL" + std::to_string(n + 1) + "\nM17\n";
    deep += "PROC L10\nM17\n";
    DialectRun tooDeep(EngineDialect::siemens);
    tooDeep.run(deep);
    EXPECT_EQ(tooDeep.errorText(), "SINUMERIK: L9: troppi livelli di sottoprogramma annidati (riga 25)");
}

TEST(SinumerikFlow, JumpsByLabelAndBlockNumber)
{
    testing::expectIsoLines(EngineDialect::siemens,
                            {
                                {"R1=10\nIF R1==10 GOTOF END\nG0 X99\nEND: G0 X1", "G00 X1.0"},
                                {"R1=9\nIF R1==10 GOTOF END\nG0 X99\nEND: G0 X1", "G00 X99.0 | G00 X1.0"},
                                // N20 after a label matches, N200 does not, and the loop counts down.
                                {"R1=0\nN200 G0 Y1\nLOOP: N20 G0 X=R1\nR1=R1+1\nIF R1<3 GOTOB N20\nM30",
                                 "G00 Y1.0 | G00 X0.0 | G00 X1.0 | G00 X2.0 | M30"},
                            });
    const AlarmCase refused[] = {
        // A literal label: pattern characters in it match nothing else.
        {"GOTOF A.*\nG0 X5\nAB: G0 X1", "etichetta A.* non trovata", 1},
        // A backward jump finds only earlier lines.
        {"G0 X1\nGOTOB LATER\nLATER: G0 X2", "etichetta LATER non trovata", 2},
    };
    expectAlarms(refused);
}

TEST(SinumerikState, ResetEmptiesTheParametersAndTheFrame)
{
    DialectRun run(EngineDialect::siemens);
    run.run("R1=5\nG91\nTRANS X10");
    auto& engine = static_cast<SinumerikMillingInterpreter&>(*run.engine);
    EXPECT_EQ(engine.rParameters().at(1), 5.0);
    EXPECT_TRUE(engine.frame().incrementalMode);
    run.engine->reset();
    EXPECT_TRUE(engine.rParameters().empty());
    EXPECT_FALSE(engine.frame().incrementalMode);
    EXPECT_EQ(engine.frame().transX, 0.0);
    run.iso.clear();
    run.run("G1 X=R1 F10", false);
    EXPECT_EQ(joined(run.iso), "G01 X0.0 F10.0");
}

TEST(SinumerikScan, FollowingMovesForTheCompensation)
{
    DialectRun run(EngineDialect::siemens);
    auto& engine = static_cast<MillingDialectInterpreter&>(*run.engine);
    struct Probe : BlockLookAhead {
        const dialects::MillingGCodeCommand* blockAt(int) override { return nullptr; }
        std::span<const std::string_view> programLines() const override { return lines; }
        std::vector<std::string_view> lines;
    } probe;
    probe.lines = {"G0 X0 Y0", "G41 G1 X10 Y5", "R1=3", "X=R1*2", "G2 X0 Y20 CR=10", "M30"};
    auto text = [](const dialects::MillingGCodeCommand* b) { return b ? b->raw : std::string("none"); };
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 1)), "G41 G01 X10.0 Y5.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 2)), "G01 X0.0");  // R1 not yet assigned
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 3)), "G02 X0.0 Y20.0 R10.0");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 4)), "M30");
    EXPECT_EQ(text(engine.scanFollowingMotion(&probe, 0, 5)), "none");
}

}  // namespace
}  // namespace dorvilex::milling::testing
