#include "app/dialects/program/ProgramIndex.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

TEST(ProgramIndex, KeepsNonBlankLinesUntrimmed)
{
    const ProgramIndex index("  G0 X10 \n\n \t\nG1 Z-5\r\n");
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.line(0), "  G0 X10 ");
    EXPECT_EQ(index.line(1), "G1 Z-5\r");
    EXPECT_TRUE(ProgramIndex(" \n\t\n").empty());
    EXPECT_TRUE(ProgramIndex("").empty());
}

TEST(ProgramIndex, NumbersEachKeptLineAsTheTextDoes)
{
    // Blank lines (spaces, tabs, a lone CR) are dropped but still counted.
    const ProgramIndex index("\nG0 X10\nG1 Z-5\n\n \t\n\r\nG1 X20\nM30\n\n");
    ASSERT_EQ(index.size(), 4u);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < index.size(); ++i)
        numbers.push_back(index.textLineNumber(i));
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 7, 8}));
    const ProgramIndex dense("G0 X10\nG1 Z-5\nM30");
    EXPECT_EQ(dense.textLineNumber(0), 1);
    EXPECT_EQ(dense.textLineNumber(2), 3);
}

TEST(ProgramIndex, LabelsAreDigitRunsAfterNThatEndTheirWord)
{
    struct Case {
        const char* line;
        std::vector<int> labels;
    };
    const Case cases[] = {
        {"N10 G1 X20", {10}},
        {"n 20 G1", {20}},
        {"G71 P10 Q20 N30", {30}},
        {"N10G01 X5", {}},  // "N10G01" is one word
        {"N010 G1", {}},  // written with a leading zero
        {"N0", {0}},
        {"N12.5", {12}},
        {"(N40) G1", {40}},  // as the pattern reads it, a label in a remark counts
        {"N99999999999 G1", {}},  // past int: no label
        {"NN7", {7}},
    };
    for (const auto& c : cases) {
        std::vector<int> labels;
        ProgramIndex::labelsOf(c.line, labels);
        EXPECT_EQ(labels, c.labels) << c.line;
    }
}

TEST(ProgramIndex, ProgramNumbersOpenTheirLine)
{
    struct Case {
        const char* line;
        std::optional<int> number;
    };
    const Case cases[] = {
        {"O1234", 1234},          {"  o 0012 (sub)", 12}, {"O12A", std::nullopt},
        {"G1 O12", std::nullopt}, {"O", std::nullopt},    {"O0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramIndex::programNumberOf(c.line), c.number) << c.line;
}

TEST(ProgramIndex, FindsLabelsFromACursorAndTheFirstProgramNumber)
{
    const ProgramIndex index("N10 G0 X10\nG1 Z-5\nN20 G1 X20\nN10 G0 Z5\nO100\nO100\nM99\n");
    EXPECT_EQ(index.findLabel(10), 0u);
    EXPECT_EQ(index.findLabel(10, 1), 3u);
    EXPECT_EQ(index.findLabel(10, 4), std::nullopt);
    EXPECT_EQ(index.findLabel(20), 2u);
    EXPECT_FALSE(index.hasLabel(30));
    EXPECT_EQ(index.findProgramNumber(100), 4u);
    EXPECT_EQ(index.findProgramNumber(7), std::nullopt);
}

// The label search skips lines without an N; an N anywhere in a long line,
// in either case, must still be found.
TEST(ProgramIndex, FindsALabelAtAnyPlaceOfALongLine)
{
    for (std::size_t offset = 0; offset < 24; ++offset) {
        for (const char* n : {"N", "n"}) {
            const std::string line = "G1" + std::string(offset, ' ') + n + "7 X1";
            const ProgramIndex index("G0 X0\n" + line + "\n");
            EXPECT_EQ(index.findLabel(7), 1u) << line;
            EXPECT_EQ(index.line(1), line);
        }
    }
}

}  // namespace
}  // namespace dorvilex::dialects
