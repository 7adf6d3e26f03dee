/*
 * Pins down the text helpers that the CAM flow uses on G-code programs, document names and typed
 * numbers. The tests call free functions on literals and share no state, so they can run in any
 * order. Most of the expectations are edge cases where a simpler rule would give another answer.
 */
#include "app/milling_cam/flow/CamFlowText.h"

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

TEST(CamFlowText, OnlyFeedMovesWithAnAxisOrACannedCycleMakeAToolpath)
{
    struct Case {
        const char* program;
        bool moves;
    };
    // G10 must not pass as a G1, while a leading zero, lower case and "X-.5" are accepted. G81
    // counts without an axis word.
    const Case cases[] = {
        {"G0 X10", false},  {"G0 X10\nG0 Z5\nM30", false}, {"(G1 X5)\nG0 Y3", false},
        {"G1 X5", true},    {"g01 z-1.5", true},           {"G2 X10 Y0 I5 J0", true},
        {"G1 F300", false}, {"G98 G81 R2 F100", true},     {"G80", false},
        {"G10 X5", false},  {"N10 G03 X-.5", true},        {"  \n\t\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasToolpathMoves(std::string(c.program)), c.moves) << c.program;
    EXPECT_FALSE(hasToolpathMoves(std::nullopt));
}

TEST(CamFlowText, TappingIsAG84OutsideComments)
{
    EXPECT_TRUE(usesTapping(std::string("G0 X0\nG84 Z-10 R2 F125")));
    EXPECT_FALSE(usesTapping(std::string("(G84 later)\nG81 Z-3 R2")));
    EXPECT_FALSE(usesTapping(std::string("G841 X1")));
    EXPECT_FALSE(usesTapping(std::nullopt));
}

TEST(CamFlowText, TheProgramNumberIsTheNamesDigitsOnFourPlaces)
{
    struct Case {
        const char* name;
        const char* digits;
    };
    // Short numbers are padded on the left, so 12 gives 0012. A name without digits and an
    // all-zero number both give 0001.
    const Case cases[] = {
        {"Pezzo-0042", "0042"}, {"pezzo 12", "0012"},  {"123456", "123456"},   {"0000", "0001"},
        {"", "0001"},           {"no digits", "0001"}, {"1234567890", "7890"}, {"7", "0007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camProgramDigits(c.name), c.digits) << c.name;
}

TEST(CamFlowText, NumbersAreWholeOrTwoDecimalsAndCommasReadAsPoints)
{
    EXPECT_EQ(formatCompactNumber(10), "10");
    EXPECT_EQ(formatCompactNumber(10.5), "10.50");
    // 0.125 is exact in binary, so this is a true tie: rounding half to even would print 0.12.
    EXPECT_EQ(formatCompactNumber(0.125), "0.13");
    EXPECT_DOUBLE_EQ(parseDecimalField("12,5", 1), 12.5);
    EXPECT_DOUBLE_EQ(parseDecimalField(" 7.25 ", 1), 7.25);
    EXPECT_DOUBLE_EQ(parseDecimalField("abc", 3), 3);
    EXPECT_DOUBLE_EQ(parseDecimalField("", 4), 4);
    // A partly readable text gives the whole fallback, not 1.2.
    EXPECT_DOUBLE_EQ(parseDecimalField("1,2,3", 5), 5);
}

TEST(CamFlowText, ALastLineFeedAddsAnEmptyPiece)
{
    EXPECT_EQ(programPieceCount("G0 X0"), 1);
    // Four line feeds separate five pieces, the last one empty.
    EXPECT_EQ(programPieceCount("%\nO0001\nM30\n%\n"), 5);
}

}  // namespace
}  // namespace dorvilex::milling_cam
