// The faults of the post that the controls would have run wrong, or not at
// all: one unit for Q, the compensation of a word glued to its D, the words
// and cycles the mill's PAL engine refuses.
#include "app/milling_cam/post/CamPostProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::milling_cam {
namespace {

std::string posted(std::string_view toolpath, PostDialectId dialect)
{
    const auto result = postMillingProgram(toolpath, dialect);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    return result.ok() ? result.value() : std::string();
}

bool holds(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// A peck of 2 mm, R 2, down to Z-12, from Z10: the same 2 mm in every writer.
constexpr const char* kPeck = "G0 Z10.\nG98 G83 X20. Y60. Z-12. R2. Q2. F150\nG80\nM30\n";
constexpr const char* kPeckWithoutPoint = "G0 Z10.\nG98 G83 X20. Y60. Z-12. R2. Q2 F150\nG80\nM30\n";

TEST(CamPostFaults, TheQWordIsMillimetresInEveryWriter)
{
    struct Case {
        PostDialectId dialect;
        const char* peck;
    };
    for (const char* toolpath : {kPeck, kPeckWithoutPoint}) {
        for (const Case& c : {Case{PostDialectId::fanuc, " Q2. "}, Case{PostDialectId::haas, " Q2. "},
                              Case{PostDialectId::mazak, " Q2. "}, Case{PostDialectId::okuma, " Q2"},
                              Case{PostDialectId::pal, "G82 ZA-12 D2 V2 F150 W10"},
                              Case{PostDialectId::heidenhain, "  Q202=+2 ;PLUNGING DEPTH"},
                              // R 2 less a first peck of 2 mm: the first drilling depth is Z 0.
                              Case{PostDialectId::siemens, "MCALL CYCLE83(10,2,0,-12.,,0,,0,0,0,1,1)"}}) {
            const std::string text = posted(toolpath, c.dialect);
            EXPECT_TRUE(holds(text, c.peck)) << postDialectName(c.dialect) << "\n" << text;
        }
    }
    // A peck of half a millimetre is 0,5 in PAL, never 0,0005.
    EXPECT_TRUE(holds(posted("G83 Z-5. R1. Q0.5 F100\n", PostDialectId::pal), "G82 ZA-5 D0,5 V1 F100 W10"));
}

TEST(CamPostFaults, KlartextTakesTheCompensationOfAWordGluedToItsD)
{
    struct Case {
        const char* toolpath;
        const char* move;
    };
    for (const Case& c : {Case{"G41D01\nG1 X10. Y0. F500\n", "L X+10 Y+0 RL F500"},
                          Case{"G41 D01\nG1 X10. Y0. F500\n", "L X+10 Y+0 RL F500"},
                          Case{"G42D01 G1 X10. Y0. F500\n", "L X+10 Y+0 RR F500"},
                          Case{"G41D01\nG1 X10. F500\nG40 G1 X0. F500\n", "L X+0 R0 F500"}}) {
        const std::string text = posted(c.toolpath, PostDialectId::heidenhain);
        EXPECT_TRUE(holds(text, c.move)) << c.toolpath << "\n" << text;
    }
}

TEST(CamPostFaults, PalWritesOnlyWordsAndCyclesItsControlRuns)
{
    struct Case {
        const char* toolpath;
        const char* expected;
    };
    for (const Case& c : {
             // The offsets come with the tool: no D, no H.
             Case{"G41 D01\nG1 X10. F500\n", "N1 G41\nN2 G1 XA10 F500\n"},
             Case{"G41D01 G1 X10. F500\n", "N1 G41 G1 XA10 F500\n"},
             Case{"G90 G49\nG21 G17\n", "N1 G90\nN2 G17\n"},
             // ISO's spot drill with a dwell is PAL's drilling; PAL's G82 is the peck.
             Case{"G98 G82 X20. Y20. Z-3. R2. P500 F150\n", "N1 G81 ZA-3 V2 F150 W10\nN2 G79 XA20 YA20\n"},
             // A tap's ISO feed is the pitch times the speed: 150 mm/min at 1000 rpm is 0.15.
             Case{"S1000 M3\nG84 X5. Y5. Z-10. R3. F150\n",
                  "N1 S1000 M3\nN2 G84 ZA-10 F0,15 V3 W10\nN3 G79 XA5 YA5\n"},
         }) {
        const auto result = writePalProgram(c.toolpath, "PAL");
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value(), std::string("(TARGET CONTROL: PAL)\n") + c.expected) << c.toolpath;
    }
    struct Refused {
        const char* toolpath;
        const char* error;
    };
    for (const Refused& r :
         {Refused{"G0 X0\nG58\n", "line 2: G58: PAL has the work offsets G54 to G57"},
          Refused{"G20\n", "line 1: inch programs (G20) cannot be posted for PAL"},
          Refused{"G1 X1. F100\nG04 P500\n", "line 2: P500: PAL has no dwell word for a milling program"},
          Refused{"G86 X1. Z-2. R1. F100\n", "line 1: G86 has no PAL milling cycle"}}) {
        const auto result = writePalProgram(r.toolpath, "PAL");
        ASSERT_FALSE(result.ok()) << r.toolpath;
        EXPECT_EQ(result.error(), r.error);
    }
}

TEST(CamPostFaults, IncrementalMovesStayIncremental)
{
    // G91 moves written as absolute ones would cut somewhere else entirely.
    const std::string toolpath
        = "G0 X20. Y20.\nG91\nG1 X10. Y5. F100\nG3 X-10. Y10. I-10. J0.\nG90\nG1 X0. Y0.\n";
    const auto klartext = writeKlartextProgram(toolpath, "TNC");
    ASSERT_TRUE(klartext.ok());
    EXPECT_EQ(klartext.value(), "0 BEGIN PGM CAM MM\n1 ; TARGET CONTROL: TNC\n2 L X+20 Y+20 R0 FMAX\n"
                                "3 L IX+10 IY+5 R0 F100\n4 CC X+20 Y+25\n5 C IX-10 IY+10 DR+ R0\n"
                                "6 L X+0 Y+0 R0\n7 END PGM CAM MM\n");
    const auto pal = writePalProgram(toolpath, "PAL");
    ASSERT_TRUE(pal.ok());
    EXPECT_EQ(pal.value(), "(TARGET CONTROL: PAL)\nN1 G0 XA20 YA20\nN2 G91\nN3 G1 XI10 YI5 F100\n"
                           "N4 G3 XI-10 YI10 I-10 J0\nN5 G90\nN6 G1 XA0 YA0\n");
}

}  // namespace
}  // namespace dorvilex::milling_cam
