#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/ParenComments.h"

#include <gtest/gtest.h>

#include <map>

namespace dorvilex::dialects {
namespace {

using Words = std::map<char, double>;

// Every address word of a command, keyed by letter; ',' and ';' stand for
// the corner chamfer and corner radius, 'L' for the integer L word. Only the
// milling form has an H word.
template <typename Command>
Words wordsOf(const Command& c)
{
    Words out;
    const std::pair<char, const std::optional<double>*> fields[]
        = {{'X', &c.x},           {'Y', &c.y}, {'Z', &c.z}, {'U', &c.u}, {'V', &c.v},
           {'W', &c.w},           {'A', &c.a}, {'B', &c.b}, {'C', &c.c}, {'F', &c.f},
           {'S', &c.s},           {'N', &c.n}, {'P', &c.p}, {'Q', &c.q}, {'R', &c.r},
           {'D', &c.d},           {'I', &c.i}, {'J', &c.j}, {'K', &c.k}, {',', &c.cornerChamfer},
           {';', &c.cornerRadius}};
    for (const auto& [letter, field] : fields)
        if (*field)
            out[letter] = **field;
    if constexpr (requires { c.h; }) {
        if (c.h)
            out['H'] = *c.h;
    }
    if (c.l)
        out['L'] = *c.l;
    return out;
}

struct LatheCase {
    const char* line;
    const char* raw;
    std::vector<double> g;
    std::vector<int> m;
    std::optional<int> tool;
    Words words;
    GCodeType type;
};

TEST(LatheBlockParser, ReadsWordsAsTheIsoRulesSay)
{
    using T = GCodeType;
    const LatheCase cases[] = {
        {"g1 x10 z-5 (FINISH)", "G1 X10 Z-5", {1}, {}, {}, {{'X', 10}, {'Z', -5}}, T::gCode},
        {"G1X10Z-5", "G1X10Z-5", {1}, {}, {}, {{'X', 10}, {'Z', -5}}, T::gCode},
        {"G 01", "G 01", {1}, {}, {}, {}, T::gCode},
        {"G71.1 G71.", "G71.1 G71.", {71.1, 71}, {}, {}, {}, T::gCode},
        {"G1 G1 G28.1", "G1 G1 G28.1", {1, 1, 28.1}, {}, {}, {}, T::gCode},
        {"X.5 Z-.5", "X.5 Z-.5", {}, {}, {}, {{'X', 0.5}, {'Z', -0.5}}, T::motion},
        {"F.2", "F.2", {}, {}, {}, {{'F', 0.2}}, T::motion},
        {"F-1", "F-1", {}, {}, {}, {}, T::comment},
        {"F100. S2", "F100. S2", {}, {}, {}, {{'F', 100}, {'S', 2}}, T::motion},
        {"T0101", "T0101", {}, {}, 101, {}, T::tCode},
        {"T12345", "T12345", {}, {}, 1234, {}, T::tCode},
        {"X1 X2", "X1 X2", {}, {}, {}, {{'X', 1}}, T::motion},
        {"X Z1 X3", "X Z1 X3", {}, {}, {}, {{'X', 3}, {'Z', 1}}, T::motion},
        {"G01 X20 Z-10 ,C2",
         "G01 X20 Z-10 ,C2",
         {1},
         {},
         {},
         {{'X', 20}, {'Z', -10}, {',', 2}, {'C', 2}},
         T::gCode},
        {"G01 X20 , R 1.5", "G01 X20 , R 1.5", {1}, {}, {}, {{'X', 20}, {';', 1.5}, {'R', 1.5}}, T::gCode},
        {"ANG45", "ANG45", {45}, {}, {}, {}, T::gCode},
        {"XX5 AX5", "XX5 AX5", {}, {}, {}, {}, T::comment},
        {"N10", "N10", {}, {}, {}, {{'N', 10}}, T::comment},
        {"N10 P5 Q6 R1 D2 I3 J4 K5 L7",
         "N10 P5 Q6 R1 D2 I3 J4 K5 L7",
         {},
         {},
         {},
         {{'N', 10}, {'P', 5}, {'Q', 6}, {'R', 1}, {'D', 2}, {'I', 3}, {'J', 4}, {'K', 5}, {'L', 7}},
         T::comment},
        {"L99999999999 L2", "L99999999999 L2", {}, {}, {}, {}, T::comment},
        {"(ONLY A COMMENT)", "", {}, {}, {}, {}, T::comment},
        {"", "", {}, {}, {}, {}, T::comment},
        {"   \t ", "", {}, {}, {}, {}, T::comment},
        {"M3 S500", "M3 S500", {}, {3}, {}, {{'S', 500}}, T::mCode},
        {"M99999999999 M5", "M99999999999 M5", {}, {5}, {}, {}, T::mCode},
        {"S500", "S500", {}, {}, {}, {{'S', 500}}, T::motion},
        {"T0202", "T0202", {}, {}, 202, {}, T::tCode},
        {"M8 T0303", "M8 T0303", {}, {8}, 303, {}, T::mCode},
        {"G0 X10 (A (NESTED) COMMENT) Z5", "G0 X10  Z5", {0}, {}, {}, {{'X', 10}, {'Z', 5}}, T::gCode},
        {"G0 X10 (OPEN", "G0 X10", {0}, {}, {}, {{'X', 10}}, T::gCode},
        {"G0 X10) Z2", "G0 X10 Z2", {0}, {}, {}, {{'X', 10}, {'Z', 2}}, T::gCode},
        {"G1 X5 ; Z9", "G1 X5 ; Z9", {1}, {}, {}, {{'X', 5}, {'Z', 9}}, T::gCode},
        {"  g0 x1.25 w-0.5 u3  ",
         "G0 X1.25 W-0.5 U3",
         {0},
         {},
         {},
         {{'X', 1.25}, {'W', -0.5}, {'U', 3}},
         T::gCode},
        {"H5 Y2", "H5 Y2", {}, {}, {}, {{'Y', 2}}, T::motion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const GCodeCommand cmd = parseLatheBlock(std::string_view(c.line));
        EXPECT_EQ(cmd.raw, c.raw);
        EXPECT_EQ(cmd.gCodes, c.g);
        EXPECT_EQ(cmd.mCodes, c.m);
        EXPECT_EQ(cmd.tool, c.tool);
        EXPECT_EQ(wordsOf(cmd), c.words);
        EXPECT_EQ(cmd.type, c.type);
    }
}

struct MillingCase {
    const char* line;
    std::vector<double> g;
    Words words;
};

TEST(MillingBlockParser, NumbersStartWithADigitAndHIsRead)
{
    const MillingCase cases[] = {
        {"g1 x10.5 y-2 z-1 f1200 (CUT)", {1}, {{'X', 10.5}, {'Y', -2}, {'Z', -1}, {'F', 1200}}},
        {"X.5 Y-.5", {}, {}},
        {"X.5 X3", {}, {{'X', 3}}},
        {"F.2", {}, {{'F', 0.2}}},
        {"F-1", {}, {}},
        {"G43 H12 Z50", {43}, {{'H', 12}, {'Z', 50}}},
        {"G1 X1 ,C.5 ,R2", {1}, {{'X', 1}, {';', 2}, {'R', 2}}},
        {"G1 X1 ,C0.5", {1}, {{'X', 1}, {',', 0.5}, {'C', 0.5}}},
        {"G81 R2 Z-5 L3", {81}, {{'R', 2}, {'Z', -5}, {'L', 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const MillingGCodeCommand cmd = parseMillingBlock(std::string_view(c.line));
        EXPECT_EQ(cmd.gCodes, c.g);
        EXPECT_EQ(wordsOf(cmd), c.words);
    }
    const MillingGCodeCommand empty = parseMillingBlock(std::string_view("  (NOTHING)  "));
    EXPECT_TRUE(empty.raw.empty());
    EXPECT_TRUE(empty.gCodes.empty() && empty.mCodes.empty());
}

TEST(GCodeCommandText, PrintsListsAndToolOnlyWhenPresent)
{
    EXPECT_EQ(parseLatheBlock(std::string_view("G1 X10")).toString(), "GCodeCommand(G1 X10) G:[1.0]");
    EXPECT_EQ(parseLatheBlock(std::string_view("M3 S500")).toString(), "GCodeCommand(M3 S500) M:[3]");
    EXPECT_EQ(parseLatheBlock(std::string_view("T0101")).toString(), "GCodeCommand(T0101) T:101");
    EXPECT_EQ(parseMillingBlock(std::string_view("g0 g71.1 m3 m8 t5")).toString(),
              "GCodeCommand(G0 G71.1 M3 M8 T5) G:[0.0, 71.1] M:[3, 8] T:5");
    EXPECT_EQ(GCodeCommand::empty().toString(), "GCodeCommand()");
}

TEST(GCodeCommandHasG, ComparesExactly)
{
    const GCodeCommand cmd = parseLatheBlock(std::string_view("G28.1 G0"));
    EXPECT_FALSE(cmd.hasG(28));
    EXPECT_TRUE(cmd.hasG(28.1));
    EXPECT_TRUE(cmd.hasG(0));
    EXPECT_TRUE(parseLatheBlock(std::string_view("G28 U0")).hasG(28));
}

TEST(StripParenComments, CountsNestingAndDropsStrayClosers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"G0 X1 (A) Z2", "G0 X1  Z2"},
        {"A(B(C)D)E", "AE"},
        {"A)B", "AB"},
        {"A(B", "A"},
        {"((()", ""},
        {"", ""},
        {"no comment", "no comment"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(stripParenComments(line), expected) << line;
}

TEST(LatheBlockParser, UnicodeLinesAreUpperCasedAndTrimmed)
{
    const GCodeCommand cmd = parseLatheBlock(QString::fromUtf8("\u00a0g1 x5 \u00e8\u00a0"));
    EXPECT_EQ(cmd.raw, "G1 X5 \u00c8");
    EXPECT_EQ(cmd.x, 5.0);
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

TEST(LatheBlockParser, WordsWhoseValueDoesNotReadAreNamed)
{
    struct Case {
        const char* line;
        const char* word;  // "" when every word reads
    };
    const Case cases[] = {
        {"G1 X[10+20] Z-5", "X[10+20]"},
        {"G1 X20 Z1..5", "Z1..5"},
        {"G1 X#100", "X#100"},
        {"G0 X Z5", "X"},
        // The first unreadable word is the one named.
        {"G1 U=3 W[2]", "U=3"},
        {"G1 X20. Z-5.5 F.2", ""},
        {"G71 U2. R1.", ""},
        {"G1 X20 (X[1+2] in a comment) Z-5", ""},
        {"M98 P1234 L2", ""},
        {"G1 X20 ,C2 ,R1.5", ""},
        // A feed with a trailing point is a whole number, as on every control.
        {"G83 Z-25. Q5000 R2 F120.", ""},
        {"G1 X20 F1..5", "F1..5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLatheBlock(std::string_view(c.line)).unreadableWord, c.word) << c.line;
    EXPECT_EQ(parseLatheBlock(std::string_view("G83 Z-25. Q5000 R2 F120.")).f, 120.0);
}

TEST(IsoBlockParser, MacroStatementsAreUnreadableBlocksNotComments)
{
    struct Case {
        const char* line;
        const char* word;
    };
    const Case cases[] = {
        {"#1=5", "#1=5"},
        {"N10 #100 = #100 + 1", "#100"},
        {"GOTO 10", "GOTO"},
        {"IF [#1 GT 5] GOTO 10", "IF"},
        {"IF [#1 EQ 0] THEN #2=1", "IF"},
        {"WHILE [#1 LT 10] DO1", "WHILE"},
        {"END1", "END"},
        {"o100 if [#1 gt 0]", "IF"},
        {"O100 ENDIF", "ENDIF"},
        {"X#1", "X#1"},
        {"Z[#2-1]", "Z[#2-1]"},
        {"N20 G1 X20 M2 (IF IN A REMARK)", ""},
        {"G01 X20 Z-10 ,C2", ""},
        {"O1234", ""},
    };
    for (const auto& c : cases) {
        const auto block = parseLatheBlock(std::string_view(c.line));
        EXPECT_EQ(block.unreadableWord, c.word) << c.line;
        // The runner skips comments: an unreadable block must reach the engine.
        if (*c.word) {
            EXPECT_NE(block.type, GCodeType::comment) << c.line;
        }
    }
    EXPECT_EQ(parseLatheBlock(std::string_view("O1234")).type, GCodeType::comment);
}

}  // namespace
}  // namespace dorvilex::dialects
