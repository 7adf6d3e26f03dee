#include "app/lathe/interpreter/LatheProgram.h"
#include "app/dialects/iso/IsoBlockParser.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe {
namespace {

LatheProgram parsed(std::string_view text)
{
    return LatheProgram(text, [](std::string_view line) { return dialects::parseLatheBlock(line); });
}

// The kept block is the parser's block: every word, the code lists, the
// text and the unreadable word come back as the parser made them.
TEST(LatheProgram, BlocksComeBackAsTheParserMadeThem)
{
    const char* lines[] = {
        "N10 G1 X40.5 Z-10 F0.2 (remark)",
        "G71 U2 R1 P100 Q200 D3 I0.1 J2 K0.2",
        "G2 X20 Z-5 R5 ,C2 ,R1.5 A1 B2 C3 Y4 V5 W6 S800",
        "M98 P1234 L3",
        "T0202 M3 M8 G96 G99",
        "G1 X[10+20] Z-5",
        "  g0 x5 z1 (lower case, blanks around)  ",
        "g1 x[1+2]",
        "(only a remark)",
    };
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    const LatheProgram program = parsed(text);
    ASSERT_EQ(program.size(), std::size(lines));
    dialects::GCodeCommand reused;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i]);
        const dialects::GCodeCommand expected = dialects::parseLatheBlock(std::string_view(lines[i]));
        // A block written over another keeps nothing of it.
        program.blockInto(i, reused);
        for (const auto* got : {&reused}) {
            EXPECT_EQ(got->type, expected.type);
            EXPECT_EQ(got->raw, expected.raw);
            EXPECT_EQ(got->gCodes, expected.gCodes);
            EXPECT_EQ(got->mCodes, expected.mCodes);
            EXPECT_EQ(got->tool, expected.tool);
            EXPECT_EQ(got->l, expected.l);
            EXPECT_EQ(got->unreadableWord, expected.unreadableWord);
            for (auto field : {&dialects::GCodeCommand::x,           &dialects::GCodeCommand::y,
                               &dialects::GCodeCommand::z,           &dialects::GCodeCommand::u,
                               &dialects::GCodeCommand::v,           &dialects::GCodeCommand::w,
                               &dialects::GCodeCommand::a,           &dialects::GCodeCommand::b,
                               &dialects::GCodeCommand::c,           &dialects::GCodeCommand::f,
                               &dialects::GCodeCommand::s,           &dialects::GCodeCommand::n,
                               &dialects::GCodeCommand::p,           &dialects::GCodeCommand::q,
                               &dialects::GCodeCommand::r,           &dialects::GCodeCommand::d,
                               &dialects::GCodeCommand::i,           &dialects::GCodeCommand::j,
                               &dialects::GCodeCommand::k,           &dialects::GCodeCommand::cornerChamfer,
                               &dialects::GCodeCommand::cornerRadius})
                EXPECT_EQ(got->*field, expected.*field);
        }
    }
    EXPECT_EQ(program.block(1).p, 100.0);
}

TEST(LatheProgram, ProfileBlocksRunFromTheFirstLabelToTheLast)
{
    const LatheProgram program = parsed("G0 X50\nN100 G0 X20\nG1 Z-10\nN200 G1 X40\nN300 G0 X60\n");
    const auto between = program.blocksBetween(100, 200);
    ASSERT_EQ(between.size(), 3u);
    EXPECT_EQ(between.front().n, 100.0);
    EXPECT_EQ(between.back().n, 200.0);
    // No closing label: to the end; no opening label: nothing.
    EXPECT_EQ(program.blocksBetween(200, 999).size(), 2u);
    EXPECT_TRUE(program.blocksBetween(150, 200).empty());
    // An N word past the int range is compared as a bounded whole number.
    EXPECT_TRUE(parsed("N99999999999 G1\n").blocksBetween(1, 2).empty());
}

}  // namespace
}  // namespace dorvilex::lathe
