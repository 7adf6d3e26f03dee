#include "app/milling/dialect_engines/OspMillingInterpreter.h"
#include "app/milling/dialect_engines/PalMillingInterpreter.h"
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::milling::testing {
namespace {

using cnc::EngineDialect;

// With tools 3 (D8) and 7 (D6) in the magazine beside tool 1.
void expectIso(EngineDialect dialect, std::span<const IsoCase> cases)
{
    expectIsoLines(dialect, cases,
                   [](DialectRun& run) { run.machine.withTool(3, 8.0, false).withTool(7, 6.0, false); });
}

TEST(OspTranslation, TheWordTable)
{
    const IsoCase cases[] = {
        {"G0 X10 Y20", "G00 X10.0 Y20.0"},
        {"G01 G61 X10 F100", "G01 X10.0 F100.0"},
        {"M2", "M30"},
        {"T1 M6", "T1 M06"},
        {"G17 G90 G71", "G17 G90 G98"},
        {"G30 P1", "G28"},
        {"G82 Z-5 R2 P0.5 F100", "G82 Z-5.0 R2.0 P500 F100.0"},
        {"V1=10\nG01 X=V1*2 F100", "G01 X20.0 F100.0"},
        {"G56 H1 Z100", "G43 H1 Z100.0"},
        {"G15 H2 G90", "G90 G55"},
        {"G4 F1.5", "G04 P1500"},
        {"G53 G0 Z0", "G00 G49 Z0.0"},
        {"O1234\nG0 X1", "G00 X1.0"},
    };
    expectIso(EngineDialect::okuma, cases);
}

TEST(OspTranslation, RefusalsAreAlarmsWithTheirLine)
{
    const AlarmCase cases[] = {
        {"G15 H7", "OSP: G15 H7: il simulatore ha le origini 1…6 (G54…G59)", 1},
        {"G01 X5 P2", "OSP: parola P fuori da G30/G82/G89 non supportata", 1},
        {"G68", "OSP: G68 non supportato sul simulatore", 1},
        {"G01 X0 E5", "OSP: parola E non supportata", 1},
        {"RTS", "OSP: RTS senza CALL", 1},
        {"G0 X0\nOSUB1\nG0 X1\nRTS", "OSP: OSUB1 raggiunto senza CALL", 2},
        {"CALL OMISSING", "OSP: sottoprogramma OMISSING non trovato", 1},
        {"GOTO N99", "OSP: N99 non trovato", 1},
        {"G15", "OSP: G15 vuole H", 1},
        {"G10 X0", "OSP: rotazione G10/G11 non supportata sul simulatore", 1},
        {"G01 X1 L3", "OSP: L (ripetizioni/raggio) non supportato sulla fresa", 1},
        {"G81 Z-5 R2 NCYL", "OSP: NCYL (posizione senza ciclo) non supportato", 1},
    };
    expectAlarms(EngineDialect::okuma, "OSP", "", cases);
}

TEST(OspFlow, CallsReturnsAndJumps)
{
    DialectRun call(EngineDialect::okuma);
    call.run("CALL OSUB Q2\nG0 Z5\nM30\nOSUB\nG91 G0 X1\nG90\nRTS");
    EXPECT_EQ(joined(call.iso), "G91 G00 X1.0 | G90 | G91 G00 X1.0 | G90 | G00 Z5.0 | M30");
    EXPECT_TRUE(static_cast<OspMillingInterpreter&>(*call.engine).callStack().empty());

    // Nine nested calls: the ninth is refused.
    DialectRun deep(EngineDialect::okuma);
    deep.run("CALL OA\nM30\nOA\nCALL OA\nRTS", true, 200);
    EXPECT_EQ(deep.errorText(), "OSP: CALL: troppi livelli annidati (riga 4)");

    expectIsoLines(EngineDialect::okuma,
                   {
                       // An RTS line that also moves only returns.
                       {"CALL OS1\nM30\nOS1\nG00 Z100 RTS", "M30"},
                       // GOTO finds the later N10 before the earlier one, and N10 never matches N100.
                       {"N10 G0 X1\nN100 G0 X9\nGOTO N10\nG0 X99\nN0010 G0 X2\nM30",
                        "G00 X1.0 | G00 X9.0 | G00 X2.0 | M30"},
                       {"V1=0\nN5 V1=V1+1\nIF [V1 LT 3] N5\nG0 X=V1", "G00 X3.0"},
                       // The same loop over a common variable, as OSP programs count.
                       {"VC1=0\nN5 VC1=VC1+1\nIF [VC1 LT 3] N5\nG0 X=VC1", "G00 X3.0"},
                   });
}

// A CALL passes values as the subprogram's local variables (or the common
// VCn): they are read where the call stands, the subprogram reads them in
// its addresses, and they go with its RTS.
TEST(OspFlow, CallsPassValues)
{
    const IsoCase cases[] = {
        {"CALL OSUB VC1=10 VC2=-5.5\nM30\nOSUB\nG0 X=VC1 Y=VC2\nRTS", "G00 X10.0 Y-5.5 | M30"},
        {"CALL OSUB PX=10 PY=-5.5\nM30\nOSUB\nG0 X=PX Y=PY\nRTS", "G00 X10.0 Y-5.5 | M30"},
        // Each run of a repeated call sees the values passed.
        {"CALL OSUB Q2 PX=3\nM30\nOSUB\nG91 G0 X=PX\nG90\nRTS",
         "G91 G00 X3.0 | G90 | G91 G00 X3.0 | G90 | M30"},
        // The caller's own PA is read for the value, and is its own again after RTS.
        {"PA=4\nCALL OSUB PA=PA*2\nG0 X=PA\nM30\nOSUB\nG0 Y=PA\nRTS", "G00 Y8.0 | G00 X4.0 | M30"},
        // Common variables are the run's: the subprogram's change stays.
        {"VC1=2\nCALL OSUB VC2=5\nG0 X=VC1 Y=VC2\nM30\nOSUB\nVC1=VC1+VC2\nRTS", "G00 X7.0 Y5.0 | M30"},
        // A nested call passes its own values on.
        {"CALL OA PZ=-2\nM30\nOA\nCALL OB PD=PZ-1\nG0 Z=PZ\nRTS\nOB\nG1 Z=PD F100\nRTS",
         "G01 Z-3.0 F100.0 | G00 Z-2.0 | M30"},
        {"CALL OSUB PX=[1 + 2]\nM30\nOSUB\nIF [PX EQ 3] N9\nG0 X0\nN9 G0 X=PX\nRTS", "G00 X3.0 | M30"},
    };
    expectIso(EngineDialect::okuma, cases);
    DialectRun run(EngineDialect::okuma);
    run.run("CALL OSUB PX=1\nM30\nOSUB\nRTS");
    const auto& engine = static_cast<OspMillingInterpreter&>(*run.engine);
    EXPECT_TRUE(engine.callStack().empty());
    EXPECT_EQ(engine.namedVariables().depth(), 0u);
}

TEST(OspFlow, BadValuesAndUnknownVariablesAreAlarms)
{
    const AlarmCase cases[] = {
        {"CALL OMISSING PX=1", "OSP: sottoprogramma OMISSING non trovato", 1},
        {"CALL OSUB PX=1/0\nM30\nOSUB\nRTS", "OSP: divisione per zero", 1},
        {"CALL OSUB PX=QQ\nM30\nOSUB\nRTS", "OSP: variabile QQ non definita", 1},
        {"CALL OSUB PX=SQRT[-1]\nM30\nOSUB\nRTS", "OSP: valore non valido per PX", 1},
        {"CALL OSUB PX\nM30\nOSUB\nRTS", "OSP: parola non capita \"PX\"", 1},
        {"CALL OSUB PX=[1 + 2] * 2\nM30\nOSUB\nRTS", "OSP: parola non capita \"* 2\"", 1},
        {"CALL OSUB NA=1\nM30\nOSUB\nRTS", "OSP: nome di variabile NA non valido", 1},
        {"CALL OSUB VC1000=1\nM30\nOSUB\nRTS", "OSP: nome di variabile VC1000 non valido", 1},
        {"CALL OSUB PX=1\nM30\nOSUB\nG0 X=PY\nRTS", "OSP: variabile PY non definita", 4},
        // A subprogram sees only its own locals, and they go with its RTS.
        {"CALL OA PX=5\nM30\nOA\nCALL OB\nRTS\nOB\nG0 X=PX\nRTS", "OSP: variabile PX non definita", 7},
        {"CALL OA PX=5\nG0 X=PX\nM30\nOA\nRTS", "OSP: variabile PX non definita", 2},
        {"CALL OA PN=1\nM30\nOA\nCALL OA PN=PN+1\nRTS", "OSP: CALL: troppi livelli annidati", 4},
    };
    expectAlarms(EngineDialect::okuma, "OSP", "", cases);
}

TEST(PalTranslation, AddressesFramingAndToolChange)
{
    const IsoCase cases[] = {
        {"G0 XA10 YA20", "G00 X10.0 Y20.0 | G90"},
        {"G91\nG1 X10 F100", "G91 | G01 X10.0 F100.0"},
        {"G1 XI5 F200", "G91 | G01 X5.0 F200.0 | G90"},
        {"G1 XI5 YI5 F200", "G91 | G01 X5.0 Y5.0 F200.0 | G90"},
        {"T3 M6", "T3 | M06 | G43 H3"},
        {"T3", ""},
        {"M6", "M06"},
        {"T3 TC7 M6", "T3 | M06 | G43 H7"},
        {"M3 S1000", "S1000.0 M03"},
        {"G80 G0 Z50", "G80"},
        {"G81 ZA-5 T1 M6", ""},
        // One mode per block: an XI beside an XA is added to the position
        // before the block, never framing the absolute word in G91.
        {"G0 XA3 YA4\nG1 XA10 YI5 F100", "G00 X3.0 Y4.0 | G90 | G01 X10.0 Y9.0 F100.0 | G90"},
        {"G0 XA3 YA4\nG91\nG1 XA10 Y5 F100", "G00 X3.0 Y4.0 | G90 | G91 | G90 | G01 X10.0 Y9.0 F100.0 | G91"},
        {"G91\nG0 XA10", "G91 | G90 | G00 X10.0 | G91"},
    };
    expectIso(EngineDialect::pal, cases);
}

TEST(PalCycles, DrillingSlotAndPockets)
{
    const IsoCase cases[] = {
        {"G81 ZA-10 V2 F150\nG79 X10 Y20\nG79 X30 Y20",
         "G98 G81 X10.0 Y20.0 Z-10.0 R2.0 F150.0 | G80 | G98 G81 X30.0 Y20.0 Z-10.0 R2.0 F150.0 | G80"},
        // XI and YI place the point from where the last one left the tool.
        {"G0 XA10 YA20\nG81 ZA-10 V2 F150\nG79 XI15\nG79 XI15 YI5",
         "G00 X10.0 Y20.0 | G90 | G98 G81 X25.0 Z-10.0 R2.0 F150.0 | G80 | "
         "G98 G81 X40.0 Y25.0 Z-10.0 R2.0 F150.0 | G80"},
        {"G82 ZA-20 D5\nG79 X0 Y0", "G98 G83 X0.0 Y0.0 Z-20.0 R2.0 Q5.0 F200.0 | G80"},
        {"G81 ZA-1 F100\nG77 IA0 JA0 RP30 O4 AP0",
         "G98 G81 X30.0 Y0.0 Z-1.0 R2.0 F100.0 | G80 | G98 G81 X0.0 Y30.0 Z-1.0 R2.0 F100.0 | G80 | "
         "G98 G81 X-30.0 Y0.0 Z-1.0 R2.0 F100.0 | G80 | G98 G81 X0.0 Y-30.0 Z-1.0 R2.0 F100.0 | G80"},
        {"G81 ZA-1\nG76 X0 Y0 D10 O0", ""},
        {"G1 F300\nG74 ZA-4 LP40 BP10 D2\nG79 X0 Y0",
         "G01 F300.0 | G00 X-15.0 Y0.0 | G01 Z-2.0 F150.0 | G01 X15.0 F300.0 | G01 Z-4.0 F150.0 | "
         "G01 X-15.0 F300.0 | G00 Z10.0"},
        {"G1 F300\nG73 ZA-2 R10 D2\nG79 X0 Y0",
         "G01 F300.0 | G00 X0.0 Y0.0 | G00 Z2.0 | G01 Z-2.0 F150.0 | G01 X5.0 Y0.0 F300.0 | "
         "G03 X-5.0 Y0.0 I-5.0 J0 | G03 X5.0 Y0.0 I5.0 J0 | G01 X0.0 Y0.0 | G00 Z10.0"},
    };
    expectIso(EngineDialect::pal, cases);
}

// G23 N<start> N<end> H<count> runs the blocks from the start block up to
// itself H more times (once more without H), then the run goes on after it;
// an inner repeat starts counting again on each pass of an outer one.
TEST(PalFlow, SectionRepeats)
{
    const IsoCase cases[] = {
        {"N10 G91 G0 XI5\nN20 G23 N10 N10 H2\nN30 G90 G0 ZA50",
         "G91 G00 X5.0 | G91 G00 X5.0 | G91 G00 X5.0 | G90 G00 Z50.0 | G90"},
        {"N10 G91 G0 XI5\nN20 G23 N10 N10\nN30 G90", "G91 G00 X5.0 | G91 G00 X5.0 | G90"},
        {"N10 G91 G0 XI5\nN20 G23 N10 N10 H0\nN30 G90", "G91 G00 X5.0 | G90"},
        // N1 is not N10, and N010 is.
        {"N1 G0 XA1\nN010 G0 XA2\nN20 G23 N10 N10 H1", "G00 X1.0 | G90 | G00 X2.0 | G90 | G00 X2.0 | G90"},
        {"N10 G91 G0 XI1\nN20 G23 N10 N10 H1\nN30 G0 YI1\nN40 G23 N10 N30 H1",
         "G91 G00 X1.0 | G91 G00 X1.0 | G00 Y1.0 | G91 G00 X1.0 | G91 G00 X1.0 | G00 Y1.0"},
    };
    expectIso(EngineDialect::pal, cases);

    const AlarmCase errors[] = {
        {"N10 G0 XA1\nN20 G23 N10 H2",
         "PAL: G23 vuole i due numeri di blocco (N inizio N fine) — \"N20 G23 N10 H2\"", 2},
        {"N10 G0 XA1\nN20 G23 N7 N10", "PAL: N7 non trovato — \"N20 G23 N7 N10\"", 2},
        {"N10 G0 XA1\nN20 G23 N10 N10 H-1",
         "PAL: G23: numero di ripetizioni H non valido — \"N20 G23 N10 N10 H-1\"", 2},
    };
    expectAlarms(EngineDialect::pal, "PAL", "", errors);
}

TEST(PalTranslation, RefusalsStopTheRunWithTheLineQuoted)
{
    const AlarmCase cases[] = {
        {"G79 X10", "PAL: G79 senza nessun ciclo definito prima — \"G79 X10\"", 1},
        {"G81 ZA-5\nG80\nG79 X10", "PAL: G79 senza nessun ciclo definito prima — \"G79 X10\"", 3},
        {"G81 ZA-5\nG76 X0 Y0 D5 Q1",
         "PAL: G76 Q1/Q2 (cornice e griglia) non ancora tradotto — \"G76 X0 Y0 D5 Q1\"", 2},
        {"G88 ZA-5\nG79 X0", "PAL: ciclo G88 non ancora tradotto — \"G79 X0\"", 2},
        {"G83 X0", "PAL: G83 non previsto dalla tabella PAL fresa — \"G83 X0\"", 1},
        {"G16", "PAL: G16 (piani inclinati / tasche a contorno) non ancora tradotto — \"G16\"", 1},
        {"G1 X10 K5", "PAL: parola \"K\" non tradotta — \"G1 X10 K5\"", 1},
        {"G73 ZA-2 R4\nG79 X0 Y0", "PAL: POCKET4: tasca più stretta dell'utensile — \"G79 X0 Y0\"", 2},
        {"G81 ZA-1\nG77 RP10 O100000", "PAL: G77: più di 10000 punti — \"G77 RP10 O100000\"", 2},
        {"G74 ZA-40 LP40 BP10 D0.001\nG79 X0 Y0",
         "PAL: G74: più di 1000 passate in profondità — \"G79 X0 Y0\"", 2},
    };
    expectAlarms(EngineDialect::pal, "PAL", "", cases, [](const DialectRun& run, const AlarmCase&) {
        EXPECT_EQ(run.results.back(), MillingInterpreterResult::shouldStop);
    });
    DialectRun noTool(EngineDialect::pal);
    noTool.machine.spindleTool = 0;
    noTool.run("G74 ZA-4 LP40 BP10\nG79 X0 Y0");
    EXPECT_EQ(noTool.errorText(), "PAL: G74: nessun utensile montato — \"G79 X0 Y0\" (riga 2)");
}

}  // namespace
}  // namespace dorvilex::milling::testing
