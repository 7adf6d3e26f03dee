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

TEST(OspTokenizer, CallsPassValuesAndLinesAssignNamedVariables)
{
    struct Case {
        const char* line;
        OspCall call;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"CALL OSUB1 VC1=10 VC2=-5.5", {"OSUB1", 1, {{0, "10", "VC1"}, {0, "-5.5", "VC2"}}}, {}},
        {"CALL OPOCKET Q2 PX = 20 PZ=[VC1 - 3]",
         {"OPOCKET", 2, {{0, "20", "PX"}, {0, "[VC1 - 3]", "PZ"}}},
         {}},
        {"call osub q 3 pa=v2*2 v5=1", {"OSUB", 3, {{0, "V2*2", "PA"}, {5, "1", ""}}}, {}},
        {"CALL OSUB PA=1 Q4", {"OSUB", 4, {{0, "1", "PA"}}}, {}},
        // What is no value and no repeat count is kept for the engine to refuse.
        {"CALL OSUB PA X5 Q2 Q3", {"OSUB", 2, {}}, {"PA", "X5", "Q3"}},
        {"CALL OSUB1 (DEPTH) PZ=-3", {"OSUB1", 1, {{0, "-3", "PZ"}}}, {}},
    };
    for (const Case& c : cases) {
        const OspBlock block = tokenize(c.line);
        ASSERT_TRUE(block.call) << c.line;
        EXPECT_EQ(*block.call, c.call) << c.line;
        EXPECT_EQ(block.unknownWords, c.unknown) << c.line;
        EXPECT_TRUE(block.assignments.empty()) << c.line;
    }

    const OspBlock named = tokenize("VC12=VC1+1 PA=3 X=PA");
    EXPECT_EQ(named.assignments, (std::vector<OspAssignment>{{0, "VC1+1", "VC12"}, {0, "3", "PA"}}));
    EXPECT_EQ(named.words.at('X'), "PA");
    EXPECT_TRUE(named.unknownWords.empty());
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

namespace dorvilex::dialects {
namespace {

// The quick scan of plain lines gives exactly what the patterns give.
TEST(OspTokenizer, PlainLinesReadAsByThePatterns)
{
    const char* const lines[] = {
        "G1 X40 Z-20 F0.2",
        "g01x10z-5f.2",
        "N10 G0 X100 Z5 M08",
        "N0010 G96 S180 M03",
        "T0101",
        "M17",
        "RTS",
        "G1 X1 X2",
        "N10",
        "N10G1",
        "N10.5 G1",
        "NLAP1 G81",
        "G85 NLAP1 D2",
        "IF [V1 GT 2] N10",
        "GOTO N5",
        "CALL OSUB Q2",
        "OSUB",
        "O100",
        "G1 X10Y",
        "G1 X-",
        "-5",
        "G1.5 X1",
        "G123456789012",
        "N99999999999 G1",
        "G01 X40 Z-30 L5",
        "G02 X40 Z-30 I5 K0",
        "M03 S800",
        "G04 F1.5",
        "G1\tX5",
        "  G0   X1  ",
        "X.5 Z-.5",
        "G71 X27.4 Z-30 F1.5 H0.92",
        "END",
        "NCYL",
        "G1 X5 END",
    };
    const OspTokenizer tokenizer;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const OspBlock quick = tokenizer.tokenize(line);
        const OspBlock full = tokenizer.tokenizeByPatterns(line);
        EXPECT_EQ(quick.text, full.text);
        EXPECT_EQ(quick.sequenceNumber, full.sequenceNumber);
        EXPECT_EQ(quick.sequenceName, full.sequenceName);
        EXPECT_EQ(quick.programName, full.programName);
        EXPECT_EQ(quick.gCodes, full.gCodes);
        EXPECT_EQ(quick.mCodes, full.mCodes);
        EXPECT_EQ(quick.words, full.words);
        EXPECT_EQ(quick.wordOrder, full.wordOrder);
        EXPECT_EQ(quick.assignments, full.assignments);
        EXPECT_EQ(quick.shapeReference, full.shapeReference);
        EXPECT_EQ(quick.jump, full.jump);
        EXPECT_EQ(quick.call, full.call);
        EXPECT_EQ(quick.keywords, full.keywords);
        EXPECT_EQ(quick.unknownWords, full.unknownWords);
    }
}

}  // namespace
}  // namespace dorvilex::dialects
