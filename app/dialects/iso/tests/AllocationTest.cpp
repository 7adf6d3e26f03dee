#include "app/dialects/iso/IsoBlockParser.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

// The parsers' one promise on the hot path: a parsed line allocates the
// command's text and its two lists, nothing else.

namespace dorvilex::dialects {
namespace {

template <typename Parse>
long allocationsOf(Parse parse)
{
    const long before = dorvilex::testing::allocationCount();
    {
        auto command = parse();
        (void)command;
    }
    return dorvilex::testing::allocationCount() - before;
}

TEST(IsoBlockParserAllocations, OnlyTheTextAndTheTwoLists)
{
    const std::pair<const char*, long> cases[] = {
        {"G1 X10.1234 Y-20.5678 Z-1.0 F1200", 2},
        {"G0 G90 G54 G17 G40 M3 M8 S1000 T0101 (SET UP THE MACHINE)", 3},
        {"X1", 0},
        {"(COMMENT ONLY)", 0},
    };
    // The counter must see the allocations a parse does make, or every bound passes.
    EXPECT_GT(allocationsOf([] {
                  return parseLatheBlock(std::string_view("G0 G90 G54 M3 M8 (A LONGER COMMENT TEXT)"));
              }),
              0);
    for (const auto& [line, most] : cases) {
        const std::string_view text(line);
        EXPECT_LE(allocationsOf([&] { return parseLatheBlock(text); }), most) << line;
        EXPECT_LE(allocationsOf([&] { return parseMillingBlock(text); }), most) << line;
    }
}

// The engines parse line after line into one command: once its text and
// lists are large enough, a parse allocates nothing.
TEST(IsoBlockParserAllocations, ParsingIntoAWarmCommandAllocatesNothing)
{
    GCodeCommand command;
    parseLatheBlock(std::string_view("G01 G42 X40.0 Z-10.0 F0.25 M08 M03 S1000"), command);
    const char* const lines[]
        = {"G01 X40.0 Z-10.0 F0.2", "G02 X50.0 Z-15.0 R5.0 F0.2", "M05", "T0101", "(COMMENT ONLY)",
           "G00 X100.0 Z50.0"};
    for (const char* line : lines) {
        const std::string_view text(line);
        const long before = dorvilex::testing::allocationCount();
        parseLatheBlock(text, command);
        EXPECT_EQ(dorvilex::testing::allocationCount() - before, 0) << line;
        EXPECT_EQ(command.raw, parseLatheBlock(text).raw) << line;
        EXPECT_EQ(command.type, parseLatheBlock(text).type) << line;
    }
}

TEST(IsoBlockParserAllocations, MillingLinesParsedIntoAWarmCommandAllocateNothing)
{
    MillingGCodeCommand command;
    parseMillingBlock(std::string_view("G01 G41 D1 H1 X40.0 Y-10.0 Z-2.0 F1200 M08 M03 S1000 (WARM UP)"),
                      command);
    const char* const lines[] = {"G1 X.5 Y-.5 F1200", "G2 X50.0 Y-15.0 R5.0",  "M05", "T5 M6",
                                 "(COMMENT ONLY)",    "G00 X100.0 Y50.0 Z50.0"};
    for (const char* line : lines) {
        const std::string_view text(line);
        const long before = dorvilex::testing::allocationCount();
        parseMillingBlock(text, command);
        EXPECT_EQ(dorvilex::testing::allocationCount() - before, 0) << line;
        EXPECT_EQ(command.raw, parseMillingBlock(text).raw) << line;
        EXPECT_EQ(command.x, parseMillingBlock(text).x) << line;
    }
}

}  // namespace
}  // namespace dorvilex::dialects
