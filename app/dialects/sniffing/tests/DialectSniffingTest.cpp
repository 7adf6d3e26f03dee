#include "app/dialects/sniffing/DialectSniffing.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

TEST(DialectSniffing, EachDialectIsKnownByItsOwnWords)
{
    using D = ForeignDialect;
    struct Case {
        const char* text;
        std::optional<D> dialect;
    };
    const Case cases[] = {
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

TEST(DialectSniffing, CommentsAreCutPerLine)
{
    EXPECT_EQ(stripProgramComments("G0 X1 (a (nested) remark) Z2\nG1 X3 ; rest\n(only)"),
              "G0 X1  Z2\nG1 X3 \n");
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
