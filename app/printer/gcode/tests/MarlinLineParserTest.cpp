/*
 * Runs parseMarlinLine on single G-code lines and compares every part of the resulting block with
 * values worked out by hand. A table of ParseCase entries drives one parameterised test, and a
 * separate test covers a line far longer than usual.
 */
#include "app/printer/gcode/MarlinBlock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

// A parameter letter with the value it must have after parsing.
struct Word {
    char letter;
    double value;
};

// The expected block: an empty optional means the code or text must be absent, and flags lists the
// letters that stand without a number.
struct ParseCase {
    const char* line;
    std::optional<int> g, m, t;
    std::vector<Word> params;
    std::string flags;
    std::optional<std::string> text;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the G-code line
// when it prints a parameter.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class MarlinLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarlinLineParse, GivesTheHandWorkedBlock)
{
    const ParseCase& c = GetParam();
    const MarlinBlock b = parseMarlinLine(c.line);
    EXPECT_EQ(b.g, c.g) << c.line;
    EXPECT_EQ(b.m, c.m) << c.line;
    EXPECT_EQ(b.t, c.t) << c.line;
    // The expected mask is built from the listed words and compared whole, so a surplus parameter
    // fails the test as surely as a missing one.
    std::uint32_t mask = 0;
    for (const Word& w : c.params) {
        mask |= MarlinBlock::bit(w.letter);
        EXPECT_DOUBLE_EQ(b.value(w.letter), w.value) << c.line << " " << w.letter;
    }
    EXPECT_EQ(b.paramMask, mask) << c.line;
    std::uint32_t flags = 0;
    for (const char f : c.flags)
        flags |= MarlinBlock::bit(f);
    EXPECT_EQ(b.flagMask, flags) << c.line;
    EXPECT_EQ(b.text, c.text) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MarlinLineParse,
    ::testing::Values(ParseCase{"N10 G1 X10.5 Y-3 E.4 F1200 *57 ; first move",
                                1,
                                {},
                                {},
                                {{'X', 10.5}, {'Y', -3}, {'E', 0.4}, {'F', 1200}},
                                "",
                                {}},
                      ParseCase{"G28 X Y", 28, {}, {}, {}, "XY", {}}, ParseCase{"T1", {}, {}, 1, {}, "", {}},
                      ParseCase{"M117 Hello (world) ;note", {}, 117, {}, {}, "", "Hello"},
                      ParseCase{"M117", {}, 117, {}, {}, "", {}},
                      ParseCase{"M117 a (b) c", {}, 117, {}, {}, "", "a   c"},
                      ParseCase{"G1 X5 X7", 1, {}, {}, {{'X', 7}}, "", {}},
                      ParseCase{"g1 x5", 1, {}, {}, {{'X', 5}}, "", {}},
                      ParseCase{"(only a comment)", {}, {}, {}, {}, "", {}},
                      ParseCase{"; only a comment", {}, {}, {}, {}, "", {}},
                      ParseCase{"G1.5 X1", 2, {}, {}, {{'X', 1}}, "", {}},
                      ParseCase{"M104 T1 S200", {}, 104, {}, {{'T', 1}, {'S', 200}}, "", {}},
                      ParseCase{"G0 G1 X2", 0, {}, {}, {{'G', 1}, {'X', 2}}, "", {}},
                      // A bare T before any code is dropped; a later one is a flag.
                      ParseCase{"T G1", 1, {}, {}, {}, "", {}},
                      ParseCase{"X(c)10 Y 2e1", {}, {}, {}, {{'X', 10}, {'Y', 20}}, "", {}},
                      // 1e999 does not read as a real: the word is gone, nothing else.
                      ParseCase{"G1 X1e999 Y1", 1, {}, {}, {{'Y', 1}}, "", {}},
                      ParseCase{"G1 X- Y+2", 1, {}, {}, {{'Y', 2}}, "X", {}},
                      ParseCase{"M28 file.gco", {}, 28, {}, {}, "", "file.gco"},
                      ParseCase{"   ", {}, {}, {}, {}, "", {}}));

TEST(MarlinLineParse, LongLinesWithCommentsParseWhole)
{
    // The closed comment of 2000 letters must not cut the line short, so Y4 behind it still has to
    // be read.
    std::string line = "G1 X3 (" + std::string(2000, 'a') + ") Y4 (" + std::string(10, 'b');
    const MarlinBlock b = parseMarlinLine(line);
    EXPECT_EQ(b.g, 1);
    EXPECT_DOUBLE_EQ(b.value('X'), 3);
    EXPECT_DOUBLE_EQ(b.value('Y'), 4);
    // The unclosed "(bbbbbbbbbb" leaves the letter B as a bare flag.
    EXPECT_TRUE(b.hasFlag('B'));
}

}  // namespace
}  // namespace dorvilex::printer
