/*
 * Runs short OSP, PAL and DIN PLUS programs on a fake machine and compares the ISO lines they turn
 * into, and the alarm they raise, with the expected ones. The tables go through check(), which
 * reads the lines back from the log. Other tests call load() and a run helper themselves and then
 * look at moves, C angle or the pending cycle. load() resets engine and channel state but not the
 * machine's position or moves.
 */
#include "app/lathe/dialect_engines/DinPlusLatheInterpreter.h"
#include "app/lathe/dialect_engines/OspLatheInterpreter.h"
#include "app/lathe/dialect_engines/PalLatheInterpreter.h"
#include "app/lathe/dialect_engines/tests/EngineProgramFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using OspEngine = DialectEngine<OspLatheInterpreter>;
using PalEngine = DialectEngine<PalLatheInterpreter>;
using DinPlusEngine = DialectEngine<DinPlusLatheInterpreter>;

// --- OSP -------------------------------------------------------------------

const char* const kOspShape = "NLAP1 G81\nG0 X20\nG1 Z-20\nX40\nG80\n";

TEST_F(OspEngine, ProgramsBecomeIsoLines)
{
    // Depths in millimetres become thousandths: D5 gives Q5000, and H0.92 gives P920 with a first
    // cut of a quarter of it, Q230. N50 finds the line written N0050. Q3 runs the subprogram three
    // times, taking V1 from 0 to 3, while Q0 still runs it once.
    const ProgramCase cases[] = {
        {"G1 X40 Z-20 F0.2", {"G01 X40.0 Z-20.0 F0.2"}},
        {"G91\nG1 X2 Z-1", {"G01 U2.0 W-1.0"}},
        {"V1=20\nG0 X=V1*2", {"G00 X40.0"}},
        {"V1=20\nIF [V1 GT 10] N50\nG0 X1\nN0050 G0 X50", {"G00 X50.0"}},
        {"T1 G0 X50", {"T0101", "G00 X50.0"}},
        {"M03 S800", {"S800.0 M03"}},
        {"G74 Z-25 D5 F0.1", {"G83 Z-25.0 Q5000 F0.1"}},
        {"G71 X27.4 Z-30 F1.5 H0.92", {"G76 P011060 Q50 R0.0", "G76 X27.4 Z-30.0 P920 Q230 F1.5"}},
        {"G85 NLAP1 D2 U0.4 W0.2 F0.3\nM30\nNLAP1 G81\nG0 X20\nG1 Z-20\nX40\nG80",
         {"G71 U2.0 R1.0", "G71 P90001 Q90002 U0.4 W0.2 F0.3", "M30"}},
        // The shape's own lines are passed over when the flow reaches them.
        {"NLAP1 G81\nG0 X20\nG1 Z-20\nX40\nG80\nG0 X77", {"G00 X77.0"}},
        {"G87 NLAP1 F0.1\nM30\nNLAP1 G81\nG0 X20\nG1 Z-20\nG80", {"G70 P90001 Q90002 F0.1", "M30"}},
        {"V1=0\nCALL OSUB Q3\nG0 X=V1\nM02\nOSUB\nV1=V1+1\nRTS", {"G00 X3.0", "M02"}},
        {"CALL OSUB Q0\nG0 X9\nM02\nOSUB\nG0 X1\nRTS", {"G00 X1.0", "G00 X9.0", "M02"}},
        {"G85 NLAP9 D2", {}, "OSP: forma NLAP9 non trovata (NLAP9 G81 … G80) (riga 1)"},
        {"RTS", {}, "OSP: RTS senza CALL (riga 1)"},
        {"G0 X1\nOSUB\nG0 X2", {"G00 X1.0"}, "OSP: OSUB raggiunto senza CALL (riga 2)"},
        {"CALL O100\nO100\nRTS", {}, "OSP: sottoprogramma O100 non trovato (riga 1)"},
        {"CALL OSUB\nM02\nOSUB\nCALL OSUB\nRTS", {}, "OSP: CALL: troppi livelli annidati (riga 4)"},
        {"G72 X1", {}, "OSP: G72 (ciclo OSP) non ancora supportato sul simulatore (riga 1)"},
        {"GOTO N77", {}, "OSP: N77 non trovato (riga 1)"},
    };
    for (const auto& c : cases)
        check(c);
}

// The lathe engine passes values the mill's way: local variables of the
// subprogram (or VCn) read where the call stands, gone with its RTS.
TEST_F(OspEngine, CallsPassValues)
{
    // Values are assigned once per CALL, not once per repeat: with Q2, VC1 goes 3, 5, 7. In
    // PA=PA+20 the right side reads the caller's PA of 1, so the subprogram sees 21 and the caller
    // has 1 again after RTS. Locals are not inherited: OB, called from OA, does not find OA's PX.
    const ProgramCase cases[] = {
        {"CALL OSUB PX=40 PZ=-5\nM02\nOSUB\nG0 X=PX Z=PZ\nRTS", {"G00 X40.0 Z-5.0", "M02"}},
        {"CALL OSUB Q2 VC1=3 PD=2\nG0 X=VC1\nM02\nOSUB\nVC1=VC1+PD\nRTS", {"G00 X7.0", "M02"}},
        {"PA=1\nCALL OSUB PA=PA+20\nG0 X=PA\nM02\nOSUB\nG0 Z=PA\nRTS", {"G00 Z21.0", "G00 X1.0", "M02"}},
        {"CALL OSUB PX=[10 + 2]\nM02\nOSUB\nIF [PX GT 11] N5\nG0 X0\nN5 G0 X=PX\nRTS", {"G00 X12.0", "M02"}},
        {"CALL OSUB PX=1/0\nM02\nOSUB\nRTS", {}, "OSP: divisione per zero (riga 1)"},
        {"CALL OSUB PX=SQRT[-4]\nM02\nOSUB\nRTS", {}, "OSP: valore non valido per PX (riga 1)"},
        {"CALL OSUB PX 5\nM02\nOSUB\nRTS", {}, "OSP: parola non capita \"PX 5\" (riga 1)"},
        {"CALL OMISSING PX=1", {}, "OSP: sottoprogramma OMISSING non trovato (riga 1)"},
        {"CALL OSUB OX=1\nM02\nOSUB\nRTS", {}, "OSP: nome di variabile OX non valido (riga 1)"},
        {"CALL OSUB PX=1\nM02\nOSUB\nG0 X=PY\nRTS", {}, "OSP: variabile PY non definita (riga 4)"},
        {"CALL OSUB PX=1\nG0 X=PX\nM02\nOSUB\nRTS", {}, "OSP: variabile PX non definita (riga 2)"},
        {"CALL OA PX=5\nM02\nOA\nCALL OB\nRTS\nOB\nG0 X=PX\nRTS",
         {},
         "OSP: variabile PX non definita (riga 7)"},
        {"CALL OA PN=1\nM02\nOA\nCALL OA PN=PN+1\nRTS", {}, "OSP: CALL: troppi livelli annidati (riga 4)"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST_F(OspEngine, AShapeWithoutItsG80IsAnError)
{
    check({"NLAP1 G81\nG0 X20\nG1 Z-20\nG0 X99",
           {},
           "OSP: forma NLAP1: manca G80 alla fine della forma (riga 1)"});
    check({"G85 NLAP1 D2\nM30\nNLAP1 G81\nG0 X20",
           {},
           "OSP: forma NLAP1: manca G80 alla fine della forma (riga 1)"});
}

TEST_F(OspEngine, FacingShapesAreCutInBoundedPasses)
{
    // From X50 Z2 down a face shape to Z-4 in passes of 2.
    machine.carrier = {25.0, 0.0, 2.0};
    // The carrier holds X as a radius, so its 25 is the X50 to which each pass returns. The
    // position survives load(), which is why it can be set before check(). Cuts follow at Z0, Z-2
    // and Z-4.
    check({"G85 NLAP2 D2 F0.2\nM30\nNLAP2 G82\nG1 X20 Z0\nG1 Z-4\nG80",
           {"G00 Z0.0", "G01 X20.0 F0.2", "G00 X50.0", "G00 Z-2.0", "G01 X20.0 F0.2", "G00 X50.0",
            "G00 Z-4.0", "G01 X20.0 F0.2", "G00 X50.0", "M30"}});
    // A depth too thin to finish in any number of passes.
    check({"G85 NLAP2 D0.0000001\nM30\nNLAP2 G82\nG1 X20 Z0\nG1 Z-40\nG80",
           {},
           "OSP: G85: D 0.0 troppo piccolo, oltre 10000 passate (riga 1)"});
}

TEST_F(OspEngine, AnIncrementalCMovesTheAxis)
{
    // G91 is modal, so the two C30 words add up; taken as a target, C would end at 30.
    load(engine, "G91\nG0 C30\nG0 C30");
    runProgram(engine);
    EXPECT_DOUBLE_EQ(machine.cAngle, 60.0);
}

// --- PAL -------------------------------------------------------------------

TEST_F(PalEngine, ProgramsBecomeIsoLines)
{
    // In G31, X16.361 is 18.2 less 2 x 0.9195, a depth of 0.613 x the pitch 1.5. In G86, ET2
    // counts on the radius: X ends at 30 - 2 x 2 = 26, and Z-18 is Z-15 less the width 3. H2 in
    // G23 means two repeats after the normal run, so the moves appear three times.
    const ProgramCase cases[] = {
        {"N10 G0 XA40 ZA2", {"G00 X40.0 Z2.0"}},
        {"G1 XI-2 F0.2", {"G01 U-2.0 F0.2"}},
        {"G91\nG1 X-2 Z-5", {"G01 U-2.0 W-5.0"}},
        {"T3 M3 S800", {"T0303", "S800.0 M03"}},
        {"G31 XA18.2 ZA-20 F1.5", {"G76 P010060 Q50 R0.02", "G76 X16.361 Z-20.0 P920 Q230 F1.5"}},
        {"G86 XA30 ZA-15 ET2 EB3", {"G75 R0.5", "G00 X32.0 Z-18.0", "G75 X26.0 P2000 F0.08"}},
        {"G81 D2 AX0.4 AZ0.1 H3 F0.3\nN20 G1 XA20 ZA0\nN30 G1 ZA-20\nN40 G1 XA40\nG80\nG0 XA77",
         {"G71 U2.0 R1.0", "G71 P90001 Q90002 U0.4 W0.1 F0.3", "G70 P90001 Q90002 F0.3", "G00 X77.0"}},
        {"N20 G0 XA1\nN30 G0 XA2\nN40 G0 XA3\nN50 G23 N20 N40 H2",
         {"G00 X1.0", "G00 X2.0", "G00 X3.0", "G00 X1.0", "G00 X2.0", "G00 X3.0", "G00 X1.0", "G00 X2.0",
          "G00 X3.0"}},
        {"/G0 XA9\nG0 XA1", {"G00 X1.0"}},
        {"G2 XA20 ZA-10 I5 K0",
         {},
         "PAL: arco con I (centro PAL): da verificare sul manuale, usare R = raggio — \"G2 XA20 ZA-10 I5 "
         "K0\" "
         "(riga 1)"},
        {"G81 D2\nG80",
         {},
         "PAL: G81/G82: dopo il ciclo manca il contorno (fino a G80) — \"G81 D2\" (riga 1)"},
        {"G23 N20", {}, "PAL: G23 vuole i due numeri di blocco (N inizio N fine) — \"G23 N20\" (riga 1)"},
        {"G23 N70 N80", {}, "PAL: N70 non trovato — \"G23 N70 N80\" (riga 1)"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST_F(PalEngine, TheContourOfARoughingCycleIsTheLinesUpToItsG80)
{
    load(engine, "G81 D2 AX0.4 AZ0.1 H3 F0.3\nN20 G1 XA20 ZA0\nN30 G1 ZA-20\nN40 G1 XA40\nG80");
    // A limit of one call stops while the engine still answers waiting, so the expansion can be
    // looked at before the cycle goes on.
    EXPECT_EQ(runLine(engine, 0, 1), InterpreterResult::waiting);
    const auto& pending = engine.pendingExpansion(1);
    ASSERT_TRUE(pending && pending->contourSource);
    Lines raws;
    for (const auto& b : pending->contourSource->blocks())
        raws.push_back(b.raw);
    // The opening line is split, X first and Z0 as its own block. The first and last blocks carry
    // N90001 and N90002, the numbers that the generated G71 and G70 lines name in P and Q.
    EXPECT_EQ(raws, (Lines{"N90001 G01 X20.0", "G01 Z0.0", "G01 Z-20.0", "N90002 G01 X40.0"}));
}

TEST_F(PalEngine, AContourWithoutItsG80AndAnEndlessFacingAreErrors)
{
    check({"G81 D2\nG1 XA20 ZA0\nG1 ZA-20",
           {},
           "PAL: G81/G82: manca G80 alla fine del contorno — \"G81 D2\" (riga 1)"});
    // Forty millimetres in steps of 0.0000001 would take 400 million passes, so the limit of 10000
    // has to turn this into an alarm.
    check({"G82 D0.0000001\nG1 XA20 ZA-40\nG80",
           {},
           "PAL: G82: D 0.0 troppo piccolo, oltre 10000 passate — \"G82 D0.0000001\" (riga 1)"});
}

TEST_F(PalEngine, AnErrorStopsTheRun)
{
    load(engine, "G17\nG0 XA5");
    // runProgram() breaks off on this answer, so in a full run G0 XA5 would not be reached.
    EXPECT_EQ(runLine(engine, 0), InterpreterResult::shouldStop);
    EXPECT_EQ(alarmTexts(), (Lines{"PAL: G17 (scelta del piano) non ancora tradotto — \"G17\" (riga 1)"}));
}

// RN rounds (0 or more) or chamfers (negative) the corner into the next PAL
// line, which the engine reads ahead of its turn.
TEST_F(PalEngine, RNCutsTheCornerIntoTheNextLine)
{
    struct Case {
        const char* program;
        std::pair<double, double> start;
        std::pair<double, double> end;
        bool arc;
    };
    for (const Case& c : {Case{"G0 XA40 ZA2\nG1 ZA-20 RN2 F0.2\nG1 XA60", {20, -18}, {22, -20}, true},
                          Case{"G0 XA40 ZA2\nG1 ZA-20 RN-1 F0.2\nG1 XA60", {20, -19}, {21, -20}, false}}) {
        SCOPED_TRACE(c.program);
        // load() keeps the recorded moves, so those of the previous case must go or the indices
        // below would point at them.
        machine.moves.clear();
        machine.carrier = {0.0, 0.0, 0.0};
        load(engine, c.program);
        runProgram(engine);
        EXPECT_TRUE(machine.alarms.empty());
        std::vector<std::pair<double, double>> moves;
        for (const auto& m : machine.moves)
            moves.emplace_back(m.target.x, m.target.z);
        ASSERT_GE(moves.size(), 4u);
        EXPECT_EQ(moves[1], c.start);
        const auto end = std::find_if(moves.begin(), moves.end(), [&](const auto& p) {
            return std::abs(p.first - c.end.first) < 1e-9 && std::abs(p.second - c.end.second) < 1e-9;
        });
        // Without this stop the loop below would run p up to moves.end() and read past the last
        // move.
        ASSERT_NE(end, moves.end());
        // A chamfer is one move; a rounding is an arc about X44 Z-18.
        EXPECT_EQ(end - moves.begin() > 2, c.arc);
        for (auto p = moves.begin() + 2; c.arc && p <= end; ++p)
            EXPECT_NEAR(std::hypot(p->first - 22.0, p->second + 18.0), 2.0, 1e-9);
        EXPECT_EQ(moves.back(), (std::pair{30.0, -20.0}));
    }
    // The corner needs the very next block to be the line it cuts into.
    machine.moves.clear();
    load(engine, "G0 XA40 ZA2\nG1 ZA-20 RN-1 F0.2\nG90\nG1 XA60");
    runProgram(engine);
    ASSERT_TRUE(hasError());
    EXPECT_EQ(machine.alarms.back().programLine, 2);
}

TEST_F(PalEngine, AnIncrementalCMovesTheAxis)
{
    load(engine, "G0 CI30\nG0 CI30");
    runProgram(engine);
    EXPECT_DOUBLE_EQ(machine.cAngle, 60.0);
}

// --- DIN PLUS ---------------------------------------------------------------

const char* const kDinContour = "FINISHED PART\nN1 G0 X20 Z0\nN2 G1 Z-20\nN3 G1 X40\nMACHINING\n";

TEST_F(DinPlusEngine, ProgramsBecomeIsoLines)
{
    // ProgramCase keeps plain pointers, so these strings must live until the table has been
    // checked.
    const std::string contour = kDinContour;
    const std::string cycle = contour + "N40 G810 NS1 NE3 P2 I0.2 K0.1 F0.3";
    const std::string finish = contour + "N40 G890 NS1 NE3";
    // The counter is raised before the move, so entering with 0, 1 and 2 gives X1, X2 and X3; at 3
    // the loop ends and N9 runs.
    const std::string loop
        = "MACHINING\n#_I = 0\nWHILE #_I < 3\n#_I = #_I + 1\nN101 G0 X[#_I]\nENDWHILE\nN9 G0 X9";
    // P and Q repeat the contour's own block numbers from NS and NE. I0.2 goes into U unchanged.
    // G71 Z-30 has no feed and takes the F0.2 of the line before. A WHILE that is false from the
    // start still needs its ENDWHILE, since the run has to go on behind it.
    const ProgramCase cases[] = {
        {"MACHINING\nN10 G0 X100 Z5", {"G00 X100.0 Z5.0"}},
        {"MACHINING\nN20 G1 Z-20 F0.2\nN60 G71 Z-30", {"G01 Z-20.0 F0.2", "G81 Z-30.0 R2.0 F0.2", "G80"}},
        {"MACHINING\nN40 T3", {"T0303"}},
        {"MACHINING\n#_D = 40\nN50 G1 X[#_D/2]", {"G01 X20.0"}},
        {cycle.c_str(), {"G71 U2.0 R1.0", "G71 P1 Q3 U0.2 W0.1 F0.3"}},
        {finish.c_str(), {"G70 P1 Q3 F0.12"}},
        {loop.c_str(), {"G00 X1.0", "G00 X2.0", "G00 X3.0", "G00 X9.0"}},
        {"MACHINING\n/N1 G0 X9\nN2 G0 X1", {"G00 X1.0"}},
        {"N10 G0 X100 Z5", {}},  // outside MACHINING nothing runs
        {"MACHINING\nN40 G810 NS1 NE3 P2",
         {},
         "DIN PLUS: nessun profilo: manca la sezione FINISHED PART (riga 2)"},
        {"MACHINING\nENDWHILE", {}, "DIN PLUS: ENDWHILE senza WHILE (riga 2)"},
        {"MACHINING\n#_I = 5\nWHILE #_I < 3\nN1 G0 X1", {}, "DIN PLUS: WHILE senza ENDWHILE (riga 3)"},
        {"MACHINING\n#_I = 0\nWHILE #_I\nENDWHILE", {}, "DIN PLUS: condizione \"#_I\" non capita (riga 3)"},
        {"MACHINING\nN80 G1 X10 H2", {}, "DIN PLUS: parola H non supportata (riga 2)"},
        {"MACHINING\nN90 G49",
         {},
         "DIN PLUS: G49 (spostamento origine) non supportato sul simulatore (riga 2)"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST_F(DinPlusEngine, AssignmentsThatWouldDoNothingAreErrors)
{

    // Square brackets hold a calculation in an axis word such as X[#_D/2], but in an assignment
    // they count as a comment, which leaves nothing to assign.
    check({"MACHINING\n#_A = 1\n#_D = [#_A + 1]",
           {},
           "DIN PLUS: assegnazione di #_D senza valore (le parentesi quadre sono commenti: usare le tonde) "
           "(riga 3)"});
    check({"MACHINING\n#D = 5", {}, "DIN PLUS: variabile #D: il nome deve cominciare con _ (#_D) (riga 2)"});
    // A directive stays a directive.
    check({"#MACHINE LATHE\nMACHINING\nN1 G0 X1", {"G00 X1.0"}});
}

}  // namespace
}  // namespace dorvilex::lathe::testing
