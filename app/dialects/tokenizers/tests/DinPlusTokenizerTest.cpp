#include "app/dialects/tokenizers/DinPlusTokenizer.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

DinPlusBlock tokenize(const char* line) { return DinPlusTokenizer().tokenize(line); }

TEST(DinPlusTokenizer, KindsOfLines)
{
    const std::tuple<const char*, DinPlusKind, std::optional<int>> cases[] = {
        {"", DinPlusKind::empty, std::nullopt},
        {"[COMMENT]", DinPlusKind::empty, std::nullopt},
        {"/N10 G0 X5", DinPlusKind::empty, std::nullopt},  // block skip
        {"N10", DinPlusKind::empty, 10},
        {"N10 [ONLY A NOTE]", DinPlusKind::empty, 10},
        {"FINISHED PART", DinPlusKind::section, std::nullopt},
        {"END", DinPlusKind::end, std::nullopt},
        {"ENDWHILE", DinPlusKind::whileEnd, std::nullopt},
        {"#_D = 40", DinPlusKind::assign, std::nullopt},
        {"#MACHINE LATHE", DinPlusKind::directive, std::nullopt},
        {"T1 ID \"FINISH_35\"", DinPlusKind::turretEntry, std::nullopt},
        {"N20 G0 X100 Z5", DinPlusKind::block, 20},
        {"N40 WHILE #_I < 3", DinPlusKind::whileStart, 40},
        {"N50 ENDWHILE", DinPlusKind::whileEnd, 50},
        {"N60 G1.5 X10", DinPlusKind::unknown, 60},
        {"N60 G1 X10ABC", DinPlusKind::unknown, 60},
        {"n10 g0 x5", DinPlusKind::unknown, std::nullopt},
        {"N70 G71 NS100 NE200 P2", DinPlusKind::block, 70},
        {"N80 G1 X[#_D/2 [NOTE]", DinPlusKind::unknown, 80},
    };
    for (const auto& [line, kind, number] : cases) {
        const DinPlusBlock block = tokenize(line);
        EXPECT_EQ(block.kind, kind) << line;
        EXPECT_EQ(block.blockNumber, number) << line;
        EXPECT_EQ(block.text, line);
        if (kind == DinPlusKind::unknown) {
            EXPECT_TRUE(block.gCodes.empty() && block.words.empty()) << line;
        }
    }
}

TEST(DinPlusTokenizer, SectionsInBothLanguages)
{
    const std::pair<const char*, DinPlusSection> cases[] = {
        {"PROGRAM HEAD", DinPlusSection::head},     {"Programmkopf", DinPlusSection::head},
        {"TURRET", DinPlusSection::turret},         {"REVOLVER [T]", DinPlusSection::turret},
        {"BLANK", DinPlusSection::blank},           {"ROHTEIL", DinPlusSection::blank},
        {"Fertigteil", DinPlusSection::finished},   {"MACHINING", DinPlusSection::machining},
        {"BEARBEITUNG", DinPlusSection::machining}, {"AUXILIARY CONTOUR", DinPlusSection::other},
        {"HILFSKONTUR", DinPlusSection::other},
    };
    for (const auto& [line, section] : cases)
        EXPECT_EQ(tokenize(line).section, section) << line;
}

TEST(DinPlusTokenizer, WordsExpressionsAndAssignments)
{
    const DinPlusBlock move = tokenize("N20 G0 X100 Z5 X+.5");
    EXPECT_EQ(move.gCodes, std::vector<int>{0});
    EXPECT_EQ(move.words.items(),
              (std::vector<std::pair<std::string, std::string>>{{"X", "+.5"}, {"Z", "5"}}));

    const DinPlusBlock expression = tokenize("N30 G1 X[#_D/2] Z-10 [FINISH]");
    EXPECT_EQ(expression.kind, DinPlusKind::block);
    EXPECT_EQ(*expression.words.find("X"), "[#_D/2]");
    EXPECT_EQ(*expression.words.find("Z"), "-10");
    EXPECT_EQ(tokenize("N31 G1 X[#_D / 2] Z#__COUNT M8").words.items(),
              (std::vector<std::pair<std::string, std::string>>{{"X", "[#_D / 2]"}, {"Z", "#__COUNT"}}));

    const DinPlusBlock assign = tokenize("#_D = 40");
    EXPECT_EQ(assign.name, "_D");
    EXPECT_EQ(assign.value, "40");
    EXPECT_EQ(tokenize("#__COUNT=#_A + 1").name, "__COUNT");

    const DinPlusBlock directive = tokenize("#machine lathe");
    EXPECT_EQ(directive.name, "MACHINE");
    EXPECT_EQ(directive.value, "lathe");

    const DinPlusBlock lost = tokenize("#_D = [#_A + 1]");
    EXPECT_EQ(lost.kind, DinPlusKind::directive);
    EXPECT_EQ(lost.name, "_D");
    EXPECT_EQ(lost.value, "=");

    const DinPlusBlock loop = tokenize("N40 WHILE #_I < 3");
    EXPECT_EQ(loop.condition, "#_I < 3");

    const DinPlusBlock cycle = tokenize("N70 G71 NS100 NE200 P2");
    EXPECT_EQ(cycle.words.items(),
              (std::vector<std::pair<std::string, std::string>>{{"NS", "100"}, {"NE", "200"}, {"P", "2"}}));
    EXPECT_EQ(cycle.toString(), "DinPlusBlock(block, n=70, G[71], {NS: 100, NE: 200, P: 2})");
}

TEST(DinPlusTokenizer, CommandCarriesTheBlock)
{
    const DinPlusCommand command = parseDinPlusCommand("N20 G0 X100 M3");
    EXPECT_EQ(command.type, GCodeType::gCode);
    EXPECT_EQ(command.raw, "N20 G0 X100 M3");
    EXPECT_EQ(command.gCodes, std::vector<double>{0.0});
    EXPECT_EQ(command.mCodes, std::vector<int>{3});
    EXPECT_EQ(command.n, 20.0);
    EXPECT_FALSE(command.x);
    EXPECT_EQ(parseDinPlusCommand("N10").type, GCodeType::comment);
    EXPECT_EQ(parseDinPlusCommand("N10 G1.5").type, GCodeType::gCode);
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

// The quick scan of plain blocks gives exactly what the patterns give.
TEST(DinPlusTokenizer, PlainBlocksReadAsByThePatterns)
{
    const char* const lines[] = {
        "N10 G0 X100 Z5",
        "G1 Z-20 F0.2",
        "N010 G96 S180 G95 M3",
        "T3",
        "G810 NS1 NE3 P2 I0.2 K0.1 F0.3",
        "N10",
        "N10.5 G1",
        "N10X5",
        "G1 N5",
        "NE",
        "NE5",
        "N+5",
        "G+1 X+.5",
        "G1.0 X1",
        "g1 x10",
        "END",
        "ENDWHILE",
        "MACHINING",
        "FINISHED PART",
        "G1 X1 X2",
        "G123456789012",
        "N99999999999 G1",
        "  G0  X1  ",
        "G1\tX5",
        "X-",
        "G1 X.5.5",
        "G2 X40 Z-30 I10 K0",
        "M30",
        "N40 WHILE #_I < 3",
        "#_D = 40",
    };
    const DinPlusTokenizer tokenizer;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const DinPlusBlock quick = tokenizer.tokenize(line);
        const DinPlusBlock full = tokenizer.tokenizeByPatterns(line);
        EXPECT_EQ(quick.toString(), full.toString());
        EXPECT_EQ(quick.text, full.text);
        EXPECT_EQ(quick.kind, full.kind);
        EXPECT_EQ(quick.blockNumber, full.blockNumber);
        EXPECT_EQ(quick.mCodes, full.mCodes);
        EXPECT_EQ(quick.name, full.name);
        EXPECT_EQ(quick.value, full.value);
        EXPECT_EQ(quick.condition, full.condition);
    }
}

}  // namespace
}  // namespace dorvilex::dialects
