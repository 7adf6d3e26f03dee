#include "app/lathe/interpreter/LatheProgram.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>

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
    // The lines spread the words so that neighbours differ: a full block is followed by one
    // lacking many of its words, and the last is a bare remark, which shows up fields that are not
    // cleared.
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
    // Every line ends in a newline, and the last one must not count as an extra empty line, as the
    // size check shows.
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
            // A list of member pointers, so one check covers each optional word. A word added to
            // GCodeCommand is compared here only once it is added to this list.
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
    // Indexes start at 0, so block 1 is the G71 line with P100.
    EXPECT_EQ(program.block(1).p, 100.0);
}

TEST(LatheProgram, ProfileBlocksRunFromTheFirstLabelToTheLast)
{
    const LatheProgram program = parsed("G0 X50\nN100 G0 X20\nG1 Z-10\nN200 G1 X40\nN300 G0 X60\n");
    const auto between = program.blocksBetween(100, 200);
    // Both labelled lines belong to the range, and so does the G1 Z-10 between them, which has no
    // N word: three blocks.
    ASSERT_EQ(between.size(), 3u);
    EXPECT_EQ(between.front().n, 100.0);
    EXPECT_EQ(between.back().n, 200.0);
    // No closing label: to the end; no opening label: nothing.
    EXPECT_EQ(program.blocksBetween(200, 999).size(), 2u);
    EXPECT_TRUE(program.blocksBetween(150, 200).empty());
    // An N word past the int range is compared as a bounded whole number.
    EXPECT_TRUE(parsed("N99999999999 G1\n").blocksBetween(1, 2).empty());
}

// Compares the bit pattern because == is too weak here: it takes -0.0 for 0.0 and never finds a
// NaN equal to itself. An absent value becomes "none" and so differs from any number.
std::string bitsOf(const std::optional<double>& value)
{
    return value ? std::to_string(std::bit_cast<std::uint64_t>(*value)) : std::string("none");
}

// Blocks are kept as digits where the digits give the value exactly, as
// bytes otherwise: every value the parser can make comes back bit for bit.
TEST(LatheProgram, EveryValueComesBackBitForBit)
{
    // Values where a digit form easily loses something: the sign of zero, 0.1 + 0.2 which is not
    // 0.3, the smallest subnormal, a number beyond 2^53, infinities and NaN.
    const double values[] = {0.0,
                             -0.0,
                             0.2,
                             -35.125,
                             0.1 + 0.2,
                             1.0 / 3.0,
                             123456.789012,
                             9007199254740993.0,
                             1e300,
                             -5e-324,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             0.0000001,
                             99999999999.999999};
    // Maps each line to the block its parser will return, so blocks can hold values that no
    // written line would give. The transparent std::less<> allows a lookup by string_view.
    std::map<std::string, dialects::GCodeCommand, std::less<>> made;
    std::string text;
    int lineNumber = 0;
    for (const double value : values) {
        dialects::GCodeCommand command;
        command.type = dialects::GCodeType::motion;
        command.raw = "BLOCK " + std::to_string(lineNumber);
        command.x = value;
        // The negated value runs each number through with the other sign too.
        command.cornerRadius = -value;
        command.gCodes = {value, 1.0, 71.1};
        command.mCodes = {std::numeric_limits<int>::min(), -1, 0, 98, std::numeric_limits<int>::max()};
        command.tool = -lineNumber;
        command.l = std::numeric_limits<int>::max() - lineNumber;
        // Alternates between empty and filled, so reading into the reused object must clear the
        // word as well as set it.
        command.unreadableWord = lineNumber % 2 ? "X[1+2]" : "";
        // The increment comes last, since the raw text, the tool and L above must all use the same
        // number. Here the raw text differs from the line, unlike in the MANY block.
        const std::string line = "line " + std::to_string(lineNumber++);
        made[line] = command;
        text += line + "\n";
    }
    // A long list of codes, and a block whose text is its line.
    dialects::GCodeCommand many;
    many.type = dialects::GCodeType::gCode;
    many.raw = "MANY";
    // 300 codes from 0.0 to 29.9, more than a count held in a single byte could express.
    for (int g = 0; g < 300; ++g)
        many.gCodes.push_back(g / 10.0);
    made["MANY"] = many;
    text += "MANY\n";

    // The lookup is dereferenced unchecked, so each line of the text must be a key of the map. The
    // keys are unique, which is why the program's size equals the map's.
    const LatheProgram program(text, [&made](std::string_view line) { return made.find(line)->second; });
    ASSERT_EQ(program.size(), made.size());
    dialects::GCodeCommand got;
    for (std::size_t i = 0; i < program.size(); ++i) {
        const dialects::GCodeCommand& expected = made.find(program.line(i))->second;
        program.blockInto(i, got);
        SCOPED_TRACE(expected.raw);
        EXPECT_EQ(got.type, expected.type);
        EXPECT_EQ(got.raw, expected.raw);
        EXPECT_EQ(bitsOf(got.x), bitsOf(expected.x));
        EXPECT_EQ(bitsOf(got.cornerRadius), bitsOf(expected.cornerRadius));
        // No block sets Z, so a value here would have come from another field.
        EXPECT_EQ(bitsOf(got.z), "none");
        // Stops before the loop if the counts differ, as the loop indexes both lists by the same
        // number.
        ASSERT_EQ(got.gCodes.size(), expected.gCodes.size());
        for (std::size_t g = 0; g < got.gCodes.size(); ++g)
            EXPECT_EQ(bitsOf(got.gCodes[g]), bitsOf(expected.gCodes[g]));
        EXPECT_EQ(got.mCodes, expected.mCodes);
        EXPECT_EQ(got.tool, expected.tool);
        EXPECT_EQ(got.l, expected.l);
        EXPECT_EQ(got.unreadableWord, expected.unreadableWord);
    }
}

// Loaded with an engine, a program reads its lines with the engine's own
// parser, also when a dialect engine built on the ISO one brings its own.
TEST(LatheProgram, LoadsWithTheEnginesOwnParser)
{
    class ShoutingEngine final : public IsoLatheInterpreter {
    public:
        // Sets X on every line, even on the remark, so a single 99.0 proves which parser was used.
        dialects::GCodeCommand parse(std::string_view line) const override
        {
            dialects::GCodeCommand command = dialects::parseLatheBlock(line);
            command.x = 99.0;
            return command;
        }
    };
    const std::string text = "G1 X40 Z-10 F0.2\n(remark)\nG2 X50 Z-15 R5\n";
    LatheProgram iso;
    // The engine is a temporary that is gone after this statement, so the reads below must not
    // depend on it.
    iso.assign(text, IsoLatheInterpreter());
    LatheProgram dialect;
    dialect.assign(text, ShoutingEngine());
    ASSERT_EQ(iso.size(), 3u);
    ASSERT_EQ(dialect.size(), 3u);
    for (std::size_t i = 0; i < iso.size(); ++i) {
        const dialects::GCodeCommand expected = dialects::parseLatheBlock(iso.line(i));
        EXPECT_EQ(iso.block(i).x, expected.x);
        EXPECT_EQ(iso.block(i).raw, expected.raw);
        EXPECT_EQ(iso.block(i).gCodes, expected.gCodes);
        // The same text gives 99.0 on all three lines here, while the ISO program keeps the values
        // of the plain parser.
        EXPECT_EQ(dialect.block(i).x, 99.0);
    }
}

}  // namespace
}  // namespace dorvilex::lathe
