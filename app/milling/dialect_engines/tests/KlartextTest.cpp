#include "app/milling/dialect_engines/KlartextMillingInterpreter.h"
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::milling::testing {
namespace {

using cnc::EngineDialect;

TEST(KlartextTranslation, BlocksBecomeTheseIsoLines)
{
    const IsoCase cases[] = {
        {"TOOL CALL 1 Z S3000\nL X+10 Y+5 RL F200\nL X+20\nL X+30 R0 FMAX",
         "T1 M06 | G43 H1 | S3000.0 | G41 D1 G01 X10.0 Y5.0 F200.0 | G01 X20.0 F200.0 | G40 G00 X30.0"},
        // A TOOL CALL with only a speed changes the speed of the tool in the
        // spindle: no tool change, and RL still takes that tool's D.
        {"TOOL CALL 1 Z S3000\nTOOL CALL Z S1500\nTOOL CALL S800\nL X+10 Y+5 RL F200",
         "T1 M06 | G43 H1 | S3000.0 | S1500.0 | S800.0 | G41 D1 G01 X10.0 Y5.0 F200.0"},
        {"L X+10 FMAX\nL IX+5 FMAX", "G00 X10.0 | G00 X15.0"},
        {"L Z-2 M3 M8", "M03 | M08 | G01 Z-2.0"},
        {"L X+0 F100 M30", "G01 X0.0 F100.0 | M30"},
        {"L M5", "M05"},
        {"L X+40 Y+50 FMAX\nCC X+50 Y+50\nC X+60 Y+50 DR+ F100",
         "G00 X40.0 Y50.0 | G03 X60.0 Y50.0 I10.0 J0.0 F100.0"},
        // R- is the arc over 180°: its sign goes on to the ISO line.
        {"CR X+10 Y+0 R-5 DR-", "G02 X10.0 Y0.0 R-5.0"},
        {"L X+60 Y+40 FMAX\nCR X+50 Y+50 R-10 DR+ F100", "G00 X60.0 Y40.0 | G03 X50.0 Y50.0 R-10.0 F100.0"},
        {"L X+0 Y+0 FMAX\nL X+10 Y+0 F100\nRND R2\nL X+10 Y+10",
         "G00 X0.0 Y0.0 | G01 X8.0 Y0.0 F100.0 | G03 X10.0 Y2.0 R2.0 F100.0 | G01 X10.0 Y10.0 F100.0"},
        {"L X+0 Y+0 FMAX\nL X+10 Y+0 F100\nRND\nL X+10 Y+10",
         "G00 X0.0 Y0.0 | G01 X10.0 Y0.0 F100.0 | G01 X10.0 Y10.0 F100.0"},
        {"FN 0: Q1 = +10\nFN 1: Q2 = +Q1 + +5\nL X+Q2 FMAX", "G00 X15.0"},
        {"BEGIN PGM 1 MM\nBLK FORM 0.1 Z X+0 Y+0 Z-20\nEND PGM 1 MM", ""},
        {"CYCL DEF 200 BOHREN\nQ200=2\nQ201=-20\nQ202=5\nQ203=+0\nQ206=150\nL X+10 Y+20 FMAX M99",
         "G98 G83 X10.0 Y20.0 Z-20.0 R2.0 Q5.0 F150.0 | G80"},
        {"CYCL DEF 200\nQ201=-20\nQ211=0.5\nQ206=150\nL X+10 Y+20 FMAX M99",
         "G98 G82 X10.0 Y20.0 Z-20.0 R2.0 P500 F150.0 | G80"},
        {"CYCL DEF 200\nQ201=-20\nQ202=20\nQ206=150\nL X+10 Y+20 FMAX M99",
         "G98 G81 X10.0 Y20.0 Z-20.0 R2.0 F150.0 | G80"},
        // An incremental word places the hole as an absolute one does.
        {"CYCL DEF 200\nQ201=-20\nQ202=20\nQ206=150\nL X+10 Y+20 FMAX\nL IX+15 FMAX M99\nCYCL CALL IY+5",
         "G00 X10.0 Y20.0 | G98 G81 X25.0 Z-20.0 R2.0 F150.0 | G80 | G98 G81 Y25.0 Z-20.0 R2.0 F150.0 | G80"},
        {"CYCL DEF 206\nQ201=-15\nCYCL CALL\nCYCL CALL",
         "G98 G84 Z-15.0 R2.0 F100.0 | G80 | G98 G84 Z-15.0 R2.0 F100.0 | G80"},
        // Rigid tapping feeds one pitch a turn: 1.5 mm × 800 rpm = 1200 mm/min.
        {"TOOL CALL 1 Z S800\nCYCL DEF 207 RIGID TAPPING NEW\nQ201=-12\nQ239=1.5\nCYCL CALL",
         "T1 M06 | G43 H1 | S800.0 | G98 G84 Z-12.0 R2.0 F1200.0 | G80"},
        {"CYCL DEF 7.0\nCYCL DEF 7.1 X+10\nCYCL DEF 7.2 Y+20\nCYCL DEF 7.3 Z+0", "G52 X10.0 Y20.0 Z0.0"},
        {"CYCL DEF 9.0\nCYCL DEF 9.1 1.5", "G04 P0 | G04 P1500"},
        {"CYCL DEF 10.0\nCYCL DEF 10.1 ROT+45\nCYCL DEF 10.1 ROT+0", "G69 | G68 X0 Y0 R45.0 | G69"},
    };
    expectIsoLines(EngineDialect::heidenhain, cases);
}

TEST(KlartextTranslation, RefusalsAreAlarmsWithTheirLine)
{
    const AlarmCase cases[] = {
        {"L X+10 M6", "M6 non supportato sul simulatore", 1},
        {"L X+10 M89", "M89 (ciclo modale) non supportato sul simulatore", 1},
        {"L X+10 M91", "M91 (coordinate macchina) non supportato sul simulatore", 1},
        {"L X+0 FMAX\nC X+10 Y+0", "C senza un CC che gli dica il centro", 2},
        {"L X+10 Y+0 F100\nRND R2\nCC X+0 Y+0", "RND/CHF: il blocco dopo non è una retta", 1},
        {"L X+0 Y+0 FMAX\nL X+10 Y+0 F100\nRND R20\nL X+10 Y+10",
         "RND=/CHF=: il raccordo non ci sta fra le due rette", 2},
        {"TOOL CALL Z", "TOOL CALL senza numero utensile", 1},
        {"TOOL CALL 5 X", "TOOL CALL con asse X: il simulatore lavora in Z", 1},
        {"TOOL CALL Y S1000", "TOOL CALL con asse Y: il simulatore lavora in Z", 1},
        {"FN 0: Q1 = +10\nFN 4: Q2 = +Q1 / +0", "FN 4: divisione per zero", 2},
        {"L X+Q7", "Q7 usato prima di essere scritto", 1},
        {"L X+abc", "valore \"+abc\" non capito", 1},
        {"FN 9: IF +1 XX +1 GOTO LBL 5", "condizione XX non capita", 1},
        {"CALL LBL 4", "LBL 4 non trovato", 1},
        {"Q200=2", "Q200 senza un CYCL DEF prima", 1},
        {"CYCL DEF 8.0", "CYCL DEF 8.0 non supportato sul simulatore", 1},
        {"CYCL DEF 19.0", "CYCL DEF 19 (piano di lavoro) non supportato sul simulatore", 1},
        {"CYCL CALL", "niente da chiamare: nessun CYCL DEF attivo", 1},
        {"CYCL DEF 262\nCYCL CALL", "CYCL DEF 262 non supportato sul simulatore", 2},
        {"APPR LT X+10", "blocco non capito \"APPR LT X+10\"", 1},
    };
    expectAlarms(EngineDialect::heidenhain, "KLARTEXT", "KLARTEXT: ", cases,
                 [](const DialectRun& run, const AlarmCase& c) {
                     ASSERT_FALSE(run.machine.alarms.empty());
                     EXPECT_EQ(run.machine.alarms.front().programLine, c.line);
                     EXPECT_EQ(run.results.back(), MillingInterpreterResult::handled);
                 });
}

TEST(KlartextFlow, JumpsCallsAndRepeats)
{
    // A called section with LBL 0 runs REP times, then the line after the CALL.
    DialectRun call(EngineDialect::heidenhain);
    call.run("CALL LBL 2 REP3\nL Z+5 FMAX\nL M30\nLBL 2\nL IX+1 FMAX\nLBL 0");
    EXPECT_EQ(joined(call.iso), "G00 X1.0 | G00 X2.0 | G00 X3.0 | G00 Z5.0 | M30");
    EXPECT_TRUE(static_cast<KlartextMillingInterpreter&>(*call.engine).labelCalls().empty());

    // A section repeat written the usual way (no LBL 0): REP 2 runs the
    // section three times, with one frame, and goes on after the CALL.
    DialectRun repeat(EngineDialect::heidenhain);
    repeat.run("LBL 1\nL IX+1 FMAX\nCALL LBL 1 REP2\nL Z+5 FMAX", true, 200);
    EXPECT_EQ(joined(repeat.iso), "G00 X1.0 | G00 X2.0 | G00 X3.0 | G00 Z5.0");
    EXPECT_TRUE(static_cast<KlartextMillingInterpreter&>(*repeat.engine).labelCalls().empty());

    // Two labels that call each other stop at the depth limit with an alarm.
    DialectRun recursion(EngineDialect::heidenhain);
    recursion.run("CALL LBL 1\nL M30\nLBL 1\nCALL LBL 2\nLBL 0\nLBL 2\nCALL LBL 1\nLBL 0", true, 1000);
    EXPECT_EQ(recursion.errorText(), "KLARTEXT: CALL LBL 2: più di 19 chiamate annidate (riga 4)");

    expectIsoLines(
        EngineDialect::heidenhain,
        {
            // FN 9 jumps forward over the move.
            {"FN 0: Q1 = +10\nFN 9: IF +Q1 EQU +10 GOTO LBL 5\nL X+99 FMAX\nLBL 5\nL X+1 FMAX", "G00 X1.0"},
            // LBL 0 with no call pending does nothing.
            {"LBL 0\nL X+1 FMAX", "G00 X1.0"},
        });
}

TEST(KlartextPocket, Cycle251AtTheCentre)
{
    DialectRun run(EngineDialect::heidenhain);
    run.run("CYCL DEF 251 RECHTECKTASCHE\nQ218=40\nQ219=30\nQ220=0\nQ201=-6\nQ202=3\nQ203=0\nQ204=50\n"
            "Q200=2\nQ206=150\nQ207=500\nQ370=1\nQ351=+1\nL X+50 Y+40 FMAX M99");
    EXPECT_EQ(run.errorText(), "");
    ASSERT_GE(run.iso.size(), 3u);
    EXPECT_EQ(run.iso[0], "G00 X50.0 Y40.0");
    EXPECT_EQ(run.iso[1], "G00 Z2.0");
    EXPECT_EQ(run.iso[2], "G01 Z-3.0 F150.0");
    EXPECT_EQ(run.iso.back(), "G00 Z50.0");
    EXPECT_EQ(run.iso.size(), 2u + 2 * 14 + 1);

    DialectRun noTool(EngineDialect::heidenhain);
    noTool.machine.spindleTool = 0;
    noTool.run("CYCL DEF 251\nQ218=40\nQ219=30\nCYCL CALL");
    EXPECT_EQ(noTool.errorText(), "KLARTEXT: CYCL DEF 251: nessun utensile montato (riga 4)");
}

TEST(KlartextState, ResetBringsBackTheStartValues)
{
    DialectRun run(EngineDialect::heidenhain);
    run.run("FN 0: Q1 = +10\nCYCL DEF 200\nTOOL CALL 1 Z\nL X+1 RL F100");
    auto& engine = static_cast<KlartextMillingInterpreter&>(*run.engine);
    EXPECT_EQ(engine.qParameters().at(1), 10.0);
    run.iso.clear();
    run.run("L X+Q1", false);
    EXPECT_EQ(joined(run.iso), "G01 X10.0 F100.0");
    run.engine->reset();
    EXPECT_TRUE(engine.qParameters().empty());
    run.machine.alarms.clear();
    run.run("L X+Q1", false);
    EXPECT_EQ(run.errorText(), "KLARTEXT: Q1 usato prima di essere scritto (riga 1)");
}

}  // namespace
}  // namespace dorvilex::milling::testing

namespace dorvilex::milling::testing {
namespace {

// The engine's quick read of plain straight moves gives the tokenizer's own
// block, field by field, for every line it takes and for the ones it leaves.
TEST(KlartextRead, QuickScanAgreesWithTheTokenizer)
{
    const char* lines[] = {
        "L X+10 Y+5 RL F200",
        "12 L X+10.5 Y-3 R0 F200 M3",
        "L IX+5",
        "L Z-2 M3 M8",
        "L M5",
        "L",
        "  L X+0 Y+0 FMAX  ",
        "L X+10 R+5",
        "L X+10 R5",
        "L X10",
        "L X+Q5",
        "L X+10 DR+",
        "l X+10",
        "L X+10 ; comment",
        "L x+10",
        "L X+",
        "L X+1.2.3",
        "L X+10 POS",
        "L M03",
        "L m3",
        "L F",
        "L FMAX F300",
        "CC X+50 Y+50",
        "12",
        "L X+10 RND",
        "L RL",
        "L R05",
        "L IQ+5",
        "L I+5",
        "L X+10\tY+5\r",
        "1234567890 L X+1",
        "L M99999999999",
        "L X+10 F.5",
        "L A+90 B-45 C+0.5",
    };
    const dialects::KlartextTokenizer tokenizer;
    dialects::KlartextBlock quick;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const dialects::KlartextBlock general = tokenizer.tokenize(line);
        KlartextMillingInterpreter::Read::into(line, quick);
        EXPECT_EQ(quick.text, general.text);
        EXPECT_EQ(quick.kind, general.kind);
        EXPECT_EQ(quick.blockNumber, general.blockNumber);
        EXPECT_EQ(quick.words, general.words);
        EXPECT_EQ(quick.radiusCompensation, general.radiusCompensation);
        EXPECT_EQ(quick.rapid, general.rapid);
        EXPECT_EQ(quick.feed, general.feed);
        EXPECT_EQ(quick.mCodes, general.mCodes);
        EXPECT_EQ(quick.arcDirection, general.arcDirection);
        EXPECT_EQ(quick.toolNumber, general.toolNumber);
        EXPECT_EQ(quick.labelNumber, general.labelNumber);
        EXPECT_EQ(quick.fnOperands, general.fnOperands);
    }
}

}  // namespace
}  // namespace dorvilex::milling::testing
