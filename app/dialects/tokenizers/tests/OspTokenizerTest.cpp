#include "app/dialects/tokenizers/OspTokenizer.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

OspBlock tokenize(const char* line) { return OspTokenizer().tokenize(line); }

TEST(OspTokenizer, EmptyAndHeaderLines)
{
    for (const char* line : {"%", "/N10 G1 X5", "", "   ", "(ONLY A COMMENT)", "O1234", "O12.5 "}) {
        const OspBlock block = tokenize(line);
        EXPECT_TRUE(block.isEmpty()) << line;
    }
    EXPECT_EQ(tokenize("o1234").text, "O1234");
    EXPECT_EQ(tokenize("%").text, "");
    const OspBlock named = tokenize("OSUB1");
    EXPECT_EQ(named.programName, "OSUB1");
    EXPECT_FALSE(named.isEmpty());
}

TEST(OspTokenizer, LabelsAndBodies)
{
    const OspBlock number = tokenize("n10 (START)");
    EXPECT_EQ(number.sequenceNumber, 10);
    EXPECT_EQ(number.text, "N10 (START)");

    const OspBlock name = tokenize("NLAP1 G81");
    EXPECT_EQ(name.sequenceName, "NLAP1");
    EXPECT_EQ(name.gCodes, std::vector<int>{81});
    EXPECT_EQ(name.text, "G81");

    const OspBlock run = tokenize("G01X10Z-5F.2");
    EXPECT_EQ(run.gCodes, std::vector<int>{1});
    EXPECT_EQ(run.words, (std::map<char, std::string>{{'X', "10"}, {'Z', "-5"}, {'F', ".2"}}));
    EXPECT_EQ(run.wordOrder, (std::vector<char>{'X', 'Z', 'F'}));
    EXPECT_TRUE(run.unknownWords.empty());
    // A repeated letter keeps its first place; expression words take theirs too.
    EXPECT_EQ(tokenize("Z-5 X=V1*2 Z-6 F.1").wordOrder, (std::vector<char>{'Z', 'X', 'F'}));

    EXPECT_EQ(tokenize("G71.1").gCodes, std::vector<int>{71});
    EXPECT_EQ(tokenize("G0.5 M2.5").gCodes, std::vector<int>{1});
    EXPECT_EQ(tokenize("X1 X2").words.at('X'), "2");

    const OspBlock comma = tokenize("G01,X10");
    EXPECT_EQ(comma.gCodes, std::vector<int>{1});
    EXPECT_EQ(comma.unknownWords, std::vector<std::string>{"G01,X10"});
}

TEST(OspTokenizer, AssignmentsWordsAndKeywords)
{
    const OspBlock assign = tokenize("N10 V1 = 5");
    EXPECT_EQ(assign.sequenceNumber, 10);
    EXPECT_EQ(assign.assignments, (std::vector<OspAssignment>{{1, "5"}}));
    EXPECT_EQ(assign.text, "V1=5");

    EXPECT_EQ(tokenize("V1=V2+3").assignments, (std::vector<OspAssignment>{{1, "V2+3"}}));
    const OspBlock split = tokenize("V1=V2 + 3");
    EXPECT_EQ(split.assignments, (std::vector<OspAssignment>{{1, "V2"}}));
    EXPECT_EQ(split.unknownWords, (std::vector<std::string>{"+", "3"}));

    EXPECT_EQ(tokenize("X=V1+2").words.at('X'), "V1+2");

    const OspBlock shape = tokenize("G85 NLAP1 D2");
    EXPECT_EQ(shape.gCodes, std::vector<int>{85});
    EXPECT_EQ(shape.shapeReference, "NLAP1");
    EXPECT_EQ(shape.words.at('D'), "2");

    EXPECT_EQ(tokenize("RTS").keywords, std::set<std::string>{"RTS"});
    const OspBlock m17 = tokenize("M17");
    EXPECT_EQ(m17.keywords, std::set<std::string>{"M17"});
    EXPECT_TRUE(m17.mCodes.empty());
}

TEST(OspTokenizer, JumpsAndCalls)
{
    const OspBlock conditional = tokenize("N5 IF [V1 GT 5] N100");
    ASSERT_TRUE(conditional.jump);
    EXPECT_EQ(*conditional.jump, (OspJump{100, "V1 GT 5"}));
    EXPECT_EQ(conditional.sequenceNumber, 5);

    EXPECT_EQ(*tokenize("GOTO N20").jump, (OspJump{20, std::nullopt}));
    EXPECT_EQ(*tokenize("CALL OSUB1 Q3").call, (OspCall{"OSUB1", 3}));
    EXPECT_EQ(*tokenize("CALL O100").call, (OspCall{"O100", 1}));
    // A sequence name is not kept on a whole-body statement.
    EXPECT_FALSE(tokenize("NA1 GOTO N20").sequenceName);
}

TEST(OspTokenizer, CommandsCarryTheBlock)
{
    const OspCommand command = parseOspCommand("N7 G1 X5 M8");
    EXPECT_EQ(command.type, GCodeType::gCode);
    EXPECT_EQ(command.raw, "G1 X5 M8");
    EXPECT_EQ(command.gCodes, std::vector<double>{1.0});
    EXPECT_EQ(command.mCodes, std::vector<int>{8});
    EXPECT_EQ(command.n, 7.0);
    EXPECT_FALSE(command.x);
    EXPECT_EQ(command.dialectBlock.words.at('X'), "5");
    EXPECT_EQ(parseOspCommand("%").type, GCodeType::comment);
    EXPECT_EQ(parseOspMillingCommand("G0 Z5").gCodes, std::vector<double>{0.0});
}

}  // namespace
}  // namespace dorvilex::dialects
