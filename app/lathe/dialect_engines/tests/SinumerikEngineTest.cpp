/*
 * Checks the SINUMERIK dialect on two levels. Cycle calls go through translateCall(), which
 * tokenizes one call, indexes a small program and gives back ISO lines, a contour or an error,
 * with no machine involved. Whole programs run on the fixture's engine and are judged by their log
 * lines, alarms, machine moves and axis angle. The fixture's helpers step as channel 1, so the
 * checks of channel 2 set the line index and call step() themselves.
 */
#include "app/lathe/dialect_engines/SinumerikLatheInterpreter.h"
#include "app/lathe/dialect_engines/tests/EngineProgramFixture.h"

namespace dorvilex::lathe::testing {

using dialects::DiameterMode;
using dialects::FormatError;
using dialects::SinumerikBlock;
using dialects::SinumerikCall;
using dialects::SinumerikModalState;
using dialects::SinumerikTokenizer;
using dialects::VariableMap;

namespace {

// --- the cycle calls: a table of call -> ISO lines or error ---------------

struct CallCase {
    const char* call;
    Lines lines;
    // Null means the call must succeed and give exactly these lines; otherwise the lines are not
    // looked at.
    const char* error = nullptr;
    // Width of the grooving insert, used by CYCLE93; 0 stands for an unknown width and makes that
    // cycle fail.
    double insertWidth = 3.0;
};

core::Result<SinumerikCallTranslation, FormatError> translateCall(const std::string& text,
                                                                  const std::string& programText,
                                                                  VariableMap& r, double insertWidth = 3.0,
                                                                  SinumerikModalState modal = {})
{
    const SinumerikBlock block = SinumerikTokenizer().tokenize(text);
    EXPECT_TRUE(block.call) << text;
    // The context points at these two, and static storage keeps them alive after the return. Each
    // call refills them, so they hold the program of the latest call only.
    static ProgramIndex program;
    static SinumerikLineIndex index;
    program.assign(programText);
    // The index is built from the program's text, so it has to follow assign(), and it starts
    // empty so that no label of an earlier program can be found.
    index = SinumerikLineIndex();
    buildSinumerikLineIndex(index, program);
    SinumerikCycleContext context;
    context.program = &program;
    context.index = &index;
    // This is the F0.2 that shows up in the expected lines of calls without a feed of their own.
    context.feed = 0.2;
    context.insertWidth = insertWidth;
    // The EXPECT above does not end the function, so a text that is no call still gets here;
    // value_or() then passes a default call instead of reading an empty optional.
    return translateSinumerikCall(block.call.value_or(SinumerikCall{}), modal, r, context);
}

TEST(SinumerikCycles, DrillingGroovingAndThreadingCalls)
{
    // Depths go out in thousandths and count twice on a diameter. In the first CYCLE97 row X26.16
    // is 28 - 2 x 0.92, P920 is the depth and Q153 is 0.92 / 6 cuts. In CYCLE93 the insert of 3
    // covers half of the groove of 6, which leaves 3 to travel in Z: from Z-20 to Z-17, or from
    // Z-23 to Z-26 with VARI 5. When width and insert are equal, Z and Q drop out.
    const CallCase cases[] = {
        {"CYCLE81(2, 0, 1, -10)", {"G00 Z2.0", "G81 Z-10.0 R2.0 F0.2"}},
        {"CYCLE81(2, 0, 1, , 10)", {"G00 Z2.0", "G81 Z-10.0 R2.0 F0.2"}},
        {"CYCLE82(2, 0, 1, -10, , 1)", {"G00 Z2.0", "G81 Z-10.0 R2.0 F0.2"}},
        {"CYCLE85(2, 0, 1, -10)", {"G00 Z2.0", "G85 Z-10.0 R2.0 F0.2"}},
        {"CYCLE81(2)", {}, "CYCLE81: manca la profondità (DP/DPR)"},
        {"CYCLE82(, 0, 1, -10)", {}, "CYCLE82: manca RTP"},
        {"CYCLE83(2, 0, 1, -20, , -5)", {"G00 Z2.0", "G83 Z-20.0 Q5000 R2.0 F0.2"}},
        {"CYCLE83(2, 0, 1, -20, , -0.3)", {"G00 Z2.0", "G83 Z-20.0 Q20000 R2.0 F0.2"}},
        {"CYCLE84(2, 0, 1, -15, , , , 8)", {"G00 Z2.0", "G84 Z-15.0 R2.0 F1.25"}},
        {"CYCLE84(2, 0, 1, -15, , , , 7)", {}, "CYCLE84: manca il passo (PIT/MPIT)"},
        {"CYCLE93(40, -20, 6, 3, 0, 0, 0, 0, 0, 0, 0, , , , , 1)",
         {"G00 X42.0 Z-20.0", "G75 R0.5", "G75 X34.0 Z-17.0 Q1500 P3000 F0.2"}},
        {"CYCLE93(40, -20, 6, 3, 0, 0, 0, 0, 0, 0, 0, , , , , 11)",
         {"G00 X42.0 Z-20.0", "G75 R0.5", "G75 X34.0 Z-17.0 Q1500 P3000 F0.2"}},
        {"CYCLE93(40, -20, 6, 3, 0, 0, 0, 0, 0, 0, 0, , , , , 5)",
         {"G00 X42.0 Z-23.0", "G75 R0.5", "G75 X34.0 Z-26.0 Q1500 P3000 F0.2"}},
        {"CYCLE93(40, -20, 3, 3, 0, 0, 0, 0, 0, 0, 0, , , 1, , 1)",
         {"G00 X42.0 Z-20.0", "G75 R0.5", "G75 X34.0 P1000 F0.2"}},
        {"CYCLE93(40, -20, 6, 3, 15)", {}, "CYCLE93: solo gole dritte (STA1 0, senza fianchi/raggi)"},
        {"CYCLE93(40, -20, 6, 3, 0, , , , , , , , , , , 2)",
         {},
         "CYCLE93: solo gole esterne longitudinali (VARI 1/5)"},
        {"CYCLE93(40, -20, 6)", {}, "CYCLE93: manca DIAG"},
        {"CYCLE93(40, -20, 6, 3)", {}, "CYCLE93: larghezza del troncatore sconosciuta", 0.0},
        {"CYCLE97(1.5, , 0, -30, 28, , 2, , 0.92, 0.05, , , 6, 2, 1)",
         {"G00 Z2.0", "G76 P021060 Q50 R0.05", "G76 X26.16 Z-30.0 P920 Q153 F1.5"}},
        {"CYCLE97(, 12, 0, -30, 12, , , , 1.0)",
         {"G00 Z0.0", "G76 P011060 Q50 R0.0", "G76 X10.0 Z-30.0 P1000 Q1000 F1.75"}},
        {"CYCLE97(1.5, , 0, -30, 30, 28, , , 1.0)",
         {"G00 Z0.0", "G76 P011060 Q50 R0.0", "G76 X26.0 Z-30.0 P1000 Q1000 F1.5 R1.0"}},
        // The taper from the run-in point Z3: the cone through Ø30 at Z0 and
        // Ø28 at Z-30 is 1 x 33 / 30 wider in radius there than at its end.
        {"CYCLE97(1.5, , 0, -30, 30, 28, 3, , 1.0)",
         {"G00 Z3.0", "G76 P011060 Q50 R0.0", "G76 X26.0 Z-30.0 P1000 Q1000 F1.5 R1.1"}},
        {"CYCLE97(1.5, , 0, -30, 30, , , , 1.0, , , , 4, 1, 2)",
         {"G00 Z0.0", "G76 P011060 Q50 R0.0", "G76 X32.0 Z-30.0 P1000 Q250 F1.5"}},
        {"CYCLE97(, 7, 0, -30, 12)", {}, "CYCLE97: manca il passo (PIT/MPIT)"},
        {"CYCLE97(1.5, , 0, -30, 12)", {}, "CYCLE97: manca TDEP"},
        {"CYCLE800()", {}, "CYCLE800 non supportato sul simulatore"},
        {"CYCLE81(RTP=2, 0, 1, -10)", {}, nullptr},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.call);
        VariableMap r;
        const auto result = translateCall(c.call, "", r, c.insertWidth);
        // This row has a null error but must fail, so it is caught by its text before the null
        // could be read as success.
        if (std::string(c.call).find("RTP=") != std::string::npos) {
            EXPECT_FALSE(result.ok());  // a named argument is an expression, and fails
            continue;
        }
        if (c.error) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().message, c.error);
        } else {
            ASSERT_TRUE(result.ok()) << result.error().message;
            EXPECT_EQ(result->isoLines, c.lines);
            EXPECT_FALSE(result->contour);
        }
    }
    // The lookup accepts a diameter near a listed one: 12.2 gets the 1.75 of M12. For 7 it gives
    // nothing, which CYCLE84 and CYCLE97 report as a missing pitch.
    EXPECT_EQ(metricCoarsePitch(12.2), 1.75);
    EXPECT_FALSE(metricCoarsePitch(7));
}

// The lines of both labels belong to the contour. X40 has no G word and no Z, so it continues the
// G1 at Z-20.
const char* const kLabelContour = "CYCLE95(\"START:ENDE\", 2, 0.05, 0.1, , 0.3, , 0.1, 9, , , 1)\n"
                                  "M30\n"
                                  "START: G0 X20 Z0\n"
                                  "G1 Z-20\n"
                                  "X40\n"
                                  "ENDE: G1 Z-40\n";

// The translation must hold a contour, as it is dereferenced without a check; callers assert on it
// or on the result first.
Lines contourOf(const SinumerikCallTranslation& t)
{
    Lines out;
    for (const auto& b : t.contour->blocks())
        out.push_back(b.raw);
    return out;
}

TEST(SinumerikCycle95, LinesAndContourByVari)
{
    // The X allowance counts twice, on the diameter: 0.1 gives U0.2, and with VARI 3 the sign
    // turns to U-0.2. The single 0.1 of the fifth row serves both axes. VARI 1 to 3 rough, 5
    // finishes, 9 does both, and 4.6 is rounded to 5; left out, it roughs like 1.
    const struct {
        const char* call;
        Lines lines;
    } cases[] = {
        {"CYCLE95(\"START:ENDE\", 2, 0.05, 0.1, , 0.3, , 0.1, 9, , , 1)",
         {"G71 U2.0 R1.0", "G71 P90001 Q90002 U0.2 W0.05 F0.3", "G70 P90001 Q90002 F0.1"}},
        {"CYCLE95(\"START:ENDE\", 2, 0.05, 0.1, , 0.3, , 0.1, 5)", {"G70 P90001 Q90002 F0.1"}},
        {"CYCLE95(\"START:ENDE\", 2, 0.05, 0.1, , 0.3, , 0.1, 2)",
         {"G72 W2.0 R1.0", "G72 P90001 Q90002 U0.2 W0.05 F0.3"}},
        {"CYCLE95(\"START:ENDE\", 2, 0.05, 0.1, , 0.3, , 0.1, 3)",
         {"G71 U2.0 R1.0", "G71 P90001 Q90002 U-0.2 W0.05 F0.3"}},
        {"CYCLE95(\"START:ENDE\", 2, , , 0.1, 0.3, , , 1)",
         {"G71 U2.0 R1.0", "G71 P90001 Q90002 U0.2 W0.1 F0.3"}},
        {"CYCLE95(\"START:ENDE\", 2, 0, 0)", {"G71 U2.0 R1.0", "G71 P90001 Q90002 U0.0 W0.0 F0.2"}},
        {"CYCLE95(\"START:ENDE\", 2, 0, 0, , , , , 4.6)", {"G70 P90001 Q90002 F0.2"}},
        {"CYCLE95(\"START:ENDE\", 2, 0, 0, , , , , 1, , , 0.5)",
         {"G71 U2.0 R0.5", "G71 P90001 Q90002 U0.0 W0.0 F0.2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        VariableMap r;
        const auto t = translateCall(c.call, kLabelContour, r);
        ASSERT_TRUE(t.ok()) << t.error().message;
        EXPECT_EQ(t->isoLines, c.lines);
        ASSERT_TRUE(t->contour);
        // The contour is the same for every VARI. Its blocks are complete, with G word, X and Z
        // written out even where the source line left them to the previous one.
        EXPECT_EQ(contourOf(*t), (Lines{"G00 X20.0000 Z0.0000", "G01 X20.0000 Z-20.0000",
                                        "G01 X40.0000 Z-20.0000", "G01 X40.0000 Z-40.0000"}));
    }
}

TEST(SinumerikCycle95, ContourSourcesAndErrors)
{
    VariableMap r;
    // Without its end label the contour runs to the program's end.
    auto open = translateCall("CYCLE95(\"START:FINE\", 2)", kLabelContour, r);
    ASSERT_TRUE(open.ok()) << open.error().message;
    // ENDE stands on the program's last line, so running to the end gives the same four blocks as
    // the right label.
    EXPECT_EQ(open->contour->blocks().size(), 4u);

    // A subprogram: the lines between PROC and M17, both left out; R5
    // set by a contour line stays set.
    const char* proc = "CYCLE95(\"KONT\", 2)\nM30\nPROC KONT\nR5=3\nG0 X20 Z0\nG1 Z-10\nM17\nG1 X99\n";
    auto sub = translateCall("CYCLE95(\"KONT\", 2)", proc, r);
    ASSERT_TRUE(sub.ok()) << sub.error().message;
    EXPECT_EQ(contourOf(*sub), (Lines{"G00 X20.0000 Z0.0000", "G01 X20.0000 Z-10.0000"}));
    // r is passed by reference, so an assignment inside the contour reaches the caller's
    // variables.
    EXPECT_EQ(r[5], 3.0);

    // After DIAMOF the contour's X is a radius.
    SinumerikModalState radius;
    radius.diameter = DiameterMode::off;
    auto radial = translateCall("CYCLE95(\"KONT\", 2)", proc, r, 3.0, radius);
    ASSERT_TRUE(radial.ok());
    EXPECT_EQ(contourOf(*radial).front(), "G00 X40.0000 Z0.0000");

    // A colon in the contour's name asks for two labels, a name without one for a PROC, and the
    // not-found texts differ accordingly. Lines with only F or S add no block, which leaves that
    // contour empty.
    const struct {
        const char* call;
        const char* program;
        const char* error;
    } errors[] = {
        {"CYCLE95(, 2)", kLabelContour, "CYCLE95: manca il nome del contorno"},
        {"CYCLE95(\"START:ENDE\")", kLabelContour, "CYCLE95: manca MID"},
        {"CYCLE95(\"START:ENDE\", 2, , , , , , , 13)", kLabelContour, "CYCLE95: VARI fuori da 1…12"},
        {"CYCLE95(\"START:ENDE\", 2, , , , , , , 0)", kLabelContour, "CYCLE95: VARI fuori da 1…12"},
        {"CYCLE95(\"INIZIO:ENDE\", 2)", kLabelContour,
         "CYCLE95: contorno \"INIZIO:ENDE\" non trovato (etichette INIZIO: … ENDE:)"},
        {"CYCLE95(\"ALTRO\", 2)", proc, "CYCLE95: sottoprogramma \"ALTRO\" non trovato (PROC ALTRO … M17)"},
        {"CYCLE95(\"K\", 2)", "PROC K\nG0 X20 Z0\nG1 X=IC(5)\nM17\n",
         "contorno: IC() non supportato nei contorni"},
        {"CYCLE95(\"K\", 2)", "PROC K\nF0.2\nS300\nM17\n", "CYCLE95: contorno vuoto"},
        {"CYCLE95(\"K\", 2)", "PROC K\nG1 Z0\nM17\n", "il primo blocco del contorno deve avere X e Z"},
        {"CYCLE95(\"K\", 2)", "PROC K\nG0 X20 Z0 FOO\nM17\n", "contorno: parola non capita \"FOO\""},
        // A name with pattern characters is compared as text, never compiled.
        {"CYCLE95(\"(A+*\", 2)", proc, "CYCLE95: sottoprogramma \"(A+*\" non trovato (PROC (A+* … M17)"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.call);
        VariableMap vars;
        const auto t = translateCall(e.call, e.program, vars);
        ASSERT_FALSE(t.ok());
        EXPECT_EQ(t.error().message, e.error);
    }
}

// --- the engine on a program ----------------------------------------------

using SinumerikEngine = DialectEngine<SinumerikLatheInterpreter>;

TEST_F(SinumerikEngine, LinesBecomeIsoLines)
{
    // IC and AC apply to their own word, so one line can mix U2.0 with Z5.0. The LIMS limit comes
    // out as G50 ahead of G96, so it already holds when constant cutting speed starts. PROC and
    // DEF lines give no ISO line.
    const ProgramCase cases[] = {
        {"G1 X40 Z-20 F0.2", {"G01 X40.0 Z-20.0 F0.2"}},
        {"G0 X=IC(2) Z=AC(5)", {"G00 U2.0 Z5.0"}},
        {"DIAMOF\nG1 X20", {"G01 X40.0"}},
        {"G1 Z-30 RND=2", {"G01 Z-30.0 ,R2.0"}},
        {"G2 X40 Z-30 CR=5", {"G02 X40.0 Z-30.0 R5.0"}},
        {"M3 S1000", {"S1000.0 M03"}},
        {"G96 S180 LIMS=2500", {"G50 S2500.0", "G96 S180.0"}},
        {"R1=10\nG1 X=R1*2", {"G01 X20.0"}},
        {"PROC MAIN\nDEF REAL A\nG500", {"G54"}},
        {"/G1 X99\nG1 X5", {"G01 X5.0"}},
        {"G75 X0 Z0 M5", {"G28 U0 W0 M05"}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST_F(SinumerikEngine, JumpsFindTheirLinesByTheLoadIndex)
{
    // R1 reaches 3 after two jumps back, and the loop ends. GOTOF N100 must pass over N1000, which
    // begins with the same characters and stands nearer.
    load(engine, "R1=0\nLOOP: R1=R1+1\nIF R1<3 GOTOB LOOP\nGOTOF NEXT\nG1 X99\nNEXT: G0 X10\nGOTOF N100\n"
                 "N1000 G0 X77\nN100 G0 X20\nM30");
    runProgram(engine);
    EXPECT_TRUE(alarmTexts().empty());
    EXPECT_EQ(engine.parameters().at(1), 3.0);
    EXPECT_EQ(isoLines(), (Lines{"G00 X10.0", "G00 X20.0", "M30"}));

    load(engine, "G0 X1\nGOTOF ENDE\nG0 X2");
    runProgram(engine);
    EXPECT_EQ(alarmTexts(), (Lines{"SINUMERIK: etichetta ENDE non trovata (riga 2)"}));

    // A target with pattern characters is a plain name that is not there.
    machine.alarms.clear();
    load(engine, "GOTOB (((A+)+)+\n");
    runProgram(engine);
    EXPECT_EQ(alarmTexts().size(), 1u);
}

TEST_F(SinumerikEngine, TheCAxisFollowsIcAndAcAndTheDwellTheChannelsSpindle)
{
    load(engine, "G0 C=IC(30)\nG0 C=IC(30)\nG0 C=AC(10)");
    // The lines are run one at a time because the angle has to be read after each of them.
    runLine(engine, 0);
    EXPECT_DOUBLE_EQ(machine.cAngle, 30.0);
    runLine(engine, 1);
    EXPECT_DOUBLE_EQ(machine.cAngle, 60.0);
    runLine(engine, 2);
    EXPECT_DOUBLE_EQ(machine.cAngle, 10.0);

    // On channel 2 the revolutions are the sub-spindle's.
    machine.speedWord = 0.0;
    machine.subSpeedWord = 600.0;
    load(engine, "G4 S10");
    state.lineIndex = 0;
    // runLine() would step as channel 1. Ten revolutions at the sub-spindle's 600 per minute last
    // 1 s, written as P1000 in milliseconds; the main spindle is at 0 and could not give a time.
    engine.step(engine.parse(program.line(0)), machine, state, 2, this);
    EXPECT_EQ(isoLines(), (Lines{"G04 P1000"}));
}

TEST_F(SinumerikEngine, IncrementalAAndBStepFromTheLastPositionAndSpindlesKeepTheirNumber)
{
    // Increments are resolved against the last position and written as absolute values: A goes 10,
    // 20, and under G91 B2 turns B5 into B7.
    load(engine, "G0 A=IC(10)\nG0 A=IC(10) B=AC(5)\nG91\nG0 B2\nS1=500");
    runProgram(engine);
    EXPECT_TRUE(alarmTexts().empty());
    EXPECT_EQ(isoLines(), (Lines{"G00 A10.0", "G00 A20.0 B5.0", "G00 B7.0", "S500.0"}));

    load(engine, "S2=800");
    runProgram(engine);
    EXPECT_EQ(alarmTexts(), (Lines{"SINUMERIK: S2= : il mandrino 2 non si comanda dal canale 1 (riga 1)"}));
    // The same word is accepted from channel 2, whose spindle it names, and leaves as a plain S
    // without the number.
    load(engine, "S2=800");
    state.lineIndex = 0;
    engine.step(engine.parse(program.line(0)), machine, state, 2, this);
    EXPECT_EQ(isoLines(), (Lines{"S800.0"}));
}

TEST_F(SinumerikEngine, RndAndChrCutTheCornerIntoTheNextLine)
{
    // The next line is read ahead with the parameters as they stand.
    for (const char* word : {"RND=2", "CHR=2"}) {
        SCOPED_TRACE(word);
        machine.moves.clear();
        load(engine, std::string("R1=30\nG0 X40 Z2\nG1 Z-20 ") + word + " F0.2\nG1 X=R1*2");
        runProgram(engine);
        EXPECT_TRUE(machine.alarms.empty());
        ASSERT_GE(machine.moves.size(), 4u);
        // Moves are recorded in radius, so X40 reads 20. Index 0 is the approach and index 1 the
        // cut, which ends 2 short of the corner at Z-20.
        EXPECT_DOUBLE_EQ(machine.moves[1].target.x, 20.0);
        EXPECT_DOUBLE_EQ(machine.moves[1].target.z, -18.0);
        // The last move but one closes the corner, 2 along the next line: radius 20 + 2 = 22 at
        // Z-20.
        const auto& beyond = machine.moves[machine.moves.size() - 2].target;
        EXPECT_NEAR(beyond.x, 22.0, 1e-9);
        EXPECT_NEAR(beyond.z, -20.0, 1e-9);
        // A chamfer is a single move, which makes four in all; a rounding is cut in several
        // pieces, so RND alone goes beyond that.
        EXPECT_EQ(machine.moves.size() > 4u, word[0] == 'R');
        // R1*2 is 60, radius 30: the line read ahead was evaluated with the current R1.
        EXPECT_DOUBLE_EQ(machine.moves.back().target.x, 30.0);
    }
}

TEST_F(SinumerikEngine, ErrorsCarryTheirLine)
{
    // In the first row the line before the fault has already run, so its ISO line stays next to
    // the alarm; in the others the faulty line gives no output at all.
    const ProgramCase cases[] = {
        {"G0 X1\nG1 X10 RPL=5", {"G00 X1.0"}, "SINUMERIK: parola RPL= non supportata (riga 2)"},
        {"G33 K1.5", {}, "SINUMERIK: G33 vuole Z e K (filetto assiale) (riga 1)"},
        {"G1 X10 FOO", {}, "SINUMERIK: parola non capita \"FOO\" (riga 1)"},
        {"G1 X=1/0", {}, "SINUMERIK: divisione per zero (riga 1)"},
        {"G5", {}, "SINUMERIK: G5 non supportato sul simulatore (riga 1)"},
    };
    for (const auto& c : cases)
        check(c);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
