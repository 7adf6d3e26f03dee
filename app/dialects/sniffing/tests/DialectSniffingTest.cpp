#include "app/dialects/sniffing/DialectSniffing.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

using D = ForeignDialect;

// A program text and the dialect the sniffing finds in it (none: ISO).
struct SniffCase {
    const char* text;
    std::optional<D> dialect;
};

TEST(DialectSniffing, EachDialectIsKnownByItsOwnWords)
{
    const SniffCase cases[] = {
        {"G0 X10 Z2\nG1 Z-20 F0.2\nM30", std::nullopt},
        {"N10 DIAMON\nG0 X10", D::sinumerik},
        {"(DIAMON in a comment)\nG0 X10", std::nullopt},
        {"G0 X10 ; DIAMON after a semicolon", std::nullopt},
        {"CYCLE95 (\"KONT\", 2)", D::sinumerik},
        {"%_N_PART_MPF\nG0 X10", D::sinumerik},
        {"R1=5\nG0 X=R1", D::sinumerik},
        {"V1=10\nG0 X=V1", D::okumaOsp},
        {"CALL OSUB1", D::okumaOsp},
        {"NLAP1 G81 X10", D::okumaOsp},
        // The ISO engine runs G30 P2/P3 itself: plain ISO, not OSP.
        {"G30 P2\nG0 X10\nG30 P3 U0 W0", std::nullopt},
        {"PROGRAM HEAD\nG0 X10", D::dinPlus},
        {"N1 [PROGRAM HEAD]\nG0 X10", std::nullopt},
        {"G810 NS10 NE20", D::dinPlus},
        // Bracketed remarks are cut before the words are looked for.
        {"G8[remark]10 X20", D::dinPlus},
        {"[PROGRAM HEAD", std::nullopt},
        {"G0 XA20 ZA2", D::pal},
        {"%1.0\nG0 X10", D::pal},
        {"G0 X10 (XA20 is PAL)", std::nullopt},
        // Words that only form once the comments or remarks are cut out.
        {"G0 X(to the end)A20", D::pal},
        {"N10 DI(mode)AMON", D::sinumerik},
        {"G8[remark]1[more]0 NS10 NE20", D::dinPlus},
        // Sinumerik is tested first: a text with words of two dialects is Sinumerik's.
        {"DIAMON\nV1=10", D::sinumerik},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffForeignDialect(c.text), c.dialect) << c.text;

    EXPECT_TRUE(looksLikeSinumerik("LIMS=3000"));
    EXPECT_TRUE(looksLikeOkumaOsp("RTS"));
    EXPECT_TRUE(looksLikeDinPlus("G26 S3000"));
    EXPECT_TRUE(looksLikePal("G14 H0"));
    EXPECT_FALSE(looksLikePal("G14 (H0)"));
}

// The mill's controls: Klartext in place of DIN PLUS, and the mill's own
// OSP and PAL words.
TEST(DialectSniffing, EachMillingControlsProgramIsKnownForIt)
{
    const SniffCase cases[] = {
        {"%_N_POCKET_MPF\nG0 X0", D::sinumerik},
        {"G0 X0 ; CYCLE81(10,0,2,-5)", D::sinumerik},  // the raw text is read for calls
        {"G90 X=IC(5)", D::sinumerik},
        {"R1=5\nG0 X=R1", D::sinumerik},
        {"(DIAMON)\nG0 X10", std::nullopt},  // words in comments count for nothing
        {"G0 X10 ; R1=5", std::nullopt},
        {"CALL OSUB1\nM30", D::okumaOsp},
        {"V1=10\nG0 X=V1", D::okumaOsp},
        {"G15 H1\nG0 X0", D::okumaOsp},
        {"G30 P2\nG0 X0", D::okumaOsp},
        {"0 BEGIN PGM TASCA MM\n1 BLK FORM 0.1 Z X+0", D::klartext},
        {"  12 END PGM TASCA MM", D::klartext},
        {"5 TOOL CALL 1 Z S3000\n6 L X+10 Y+0 R0 FMAX", D::klartext},
        {"7 CYCL DEF 200 FORATURA\n8 CC X+0 Y+0", D::klartext},
        {"1 TOOL CALL 3 Z S2000\n2 L X+10 Y+0 FMAX\n", D::klartext},
        {"3 FN 0: Q1 = +5", D::klartext},
        {"4 CALL LBL 1", D::klartext},
        {"9 CR X+5 Y+0 R+5 DR-", D::klartext},
        // Klartext words inside a comment are no program of its.
        {"O1\n(TOOL CALL 1 AND FMAX)\nG0 X0\nM30\n", std::nullopt},
        {"G0 XA10 YA20\nG1 ZI-2 F100", D::pal},
        {"G0 YI.5", D::pal},
        {"G81 ZA-10 V2 F150\nG79 X10 Y20", D::pal},
        {"T3 TC7 M6", D::pal},
        {"(G0 XA10)\nG0 X10", std::nullopt},
        // The lathe's own words are ISO on the mill.
        {"PROGRAM HEAD\nG0 X10", std::nullopt},
        {"%1.0\nG0 X10", std::nullopt},
        {"G21 G90 G17\nT1 M6\nG0 X-45. Y-35.\nG1 Z-3. F200\nA90. B0\nM30", std::nullopt},
        {"O1000\nG0 X10 Y10\nG1 Z-2 F100\nM30\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffForeignDialect(c.text, cnc::MachineKind::mill), c.dialect) << c.text;

    // The mill's words are not the lathe's.
    const SniffCase latheCases[] = {
        {"G30 P2\nG0 X0", std::nullopt},
        {"G79 X10 Y20", std::nullopt},
        {"PROGRAM HEAD\nG0 X10", D::dinPlus},
        {"0 BEGIN PGM TASCA MM", std::nullopt},
    };
    for (const auto& c : latheCases) {
        EXPECT_EQ(sniffForeignDialect(c.text, cnc::MachineKind::lathe), c.dialect) << c.text;
        EXPECT_EQ(sniffForeignDialect(c.text), c.dialect) << c.text;
    }

    EXPECT_TRUE(looksLikeKlartext("BEGIN PGM 1 MM"));
    EXPECT_FALSE(looksLikeKlartext("(BEGIN PGM 1 MM) G0 X0"));  // the frame is read raw, at a line's start
    EXPECT_TRUE(looksLikeMillingOkumaOsp("G30 P1"));
    EXPECT_FALSE(looksLikeOkumaOsp("G30 P1"));
    EXPECT_TRUE(looksLikeMillingPal("G1 XI-2"));
    EXPECT_FALSE(looksLikeMillingPal("G1 X-2"));
}

TEST(DialectSniffing, CommentsAreCutPerLine)
{
    EXPECT_EQ(stripProgramComments("G0 X1 (a (nested) remark) Z2\nG1 X3 ; rest\n(only)"),
              "G0 X1  Z2\nG1 X3 \n");
    // A stray closer is dropped, an unclosed opener runs to the line's end.
    EXPECT_EQ(stripProgramComments("G0 (a (b) c) X1 ) (open"), "G0  X1  ");
    EXPECT_EQ(stripProgramComments("G1 (x; y) X1 ; z (w)\nM30;"), "G1  X1 \nM30");
}

// The byte pairs are gathered a few at a time: a word is found wherever it
// stands, the text's last two bytes included.
TEST(DialectSniffing, WordsAreFoundAtEveryPlaceOfTheText)
{
    for (std::size_t offset = 0; offset < 9; ++offset) {
        const std::string padding(offset, '1');
        EXPECT_EQ(sniffForeignDialect("G0 X" + padding + "\nLIMS=3000"), ForeignDialect::sinumerik) << offset;
        EXPECT_EQ(sniffForeignDialect("G0 X" + padding + "\nLIMS="), ForeignDialect::sinumerik) << offset;
        EXPECT_EQ(sniffForeignDialect("G0 X" + padding + " XA2"), ForeignDialect::pal) << offset;
        EXPECT_EQ(sniffForeignDialect("G0 X" + padding + " X2"), std::nullopt) << offset;
    }
}

}  // namespace
}  // namespace dorvilex::dialects
