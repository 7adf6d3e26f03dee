#include "app/dialects/tokenizers/SinumerikTokenizer.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

SinumerikBlock tokenize(const char* line) { return SinumerikTokenizer().tokenize(line); }

TEST(SinumerikTokenizer, EmptyLinesAndLabels)
{
    for (const char* line : {"; COMMENT", "", "%_N_PART_MPF", "(NOTE) G1 X1", "N10", "N10 ; START"})
        EXPECT_TRUE(tokenize(line).isEmpty()) << line;
    EXPECT_EQ(tokenize("n10 ; start").text, "N10 ; START");
    EXPECT_EQ(tokenize("N10").sequenceNumber, 10);

    const SinumerikBlock labelled = tokenize("LOOP1: G1 X10");
    EXPECT_EQ(labelled.gCodes, std::vector<int>{1});
    EXPECT_EQ(labelled.words.at("X").value, "10");
    EXPECT_TRUE(labelled.unknownWords.empty());

    // A label that starts with N is a label too; N with digits is a number.
    const SinumerikBlock next = tokenize("NEXT: G1 X10");
    EXPECT_TRUE(next.unknownWords.empty());
    EXPECT_EQ(next.gCodes, std::vector<int>{1});
    // Block-skip lines are passed over.
    EXPECT_TRUE(tokenize("/G1 X10").isEmpty());
    EXPECT_TRUE(tokenize("  / N20 G0 X5").isEmpty());
}

TEST(SinumerikTokenizer, WordsAndAddressing)
{
    const SinumerikBlock block = tokenize("g1 x=ic(5) Z-10 X1=7 CR=IC(2) F.2");
    EXPECT_EQ(block.words.at("X"), (SinumerikWord{"X", "7", SiemensAddressing::modal}));
    EXPECT_EQ(block.words.at("Z"), (SinumerikWord{"Z", "-10", SiemensAddressing::modal}));
    EXPECT_EQ(block.words.at("CR"), (SinumerikWord{"CR", "2", SiemensAddressing::incremental}));
    EXPECT_EQ(block.words.at("F").value, ".2");
    // Line order, a repeated name keeping its first place.
    EXPECT_EQ(block.wordOrder, (std::vector<std::string>{"X", "Z", "CR", "F"}));

    const SinumerikBlock incremental = tokenize("G1 X=IC(5) Z-10");
    EXPECT_EQ(incremental.words.at("X").toString(), "X=5 (incremental)");
    EXPECT_EQ(incremental.words.at("Z").toString(), "Z=-10");
    EXPECT_EQ(tokenize("X=AC(10)").words.at("X").addressing, SiemensAddressing::absolute);
    EXPECT_EQ(tokenize("IC(5)").unknownWords, std::vector<std::string>{"IC(5)"});
    EXPECT_EQ(tokenize("X1=5").param("X")->value, "5");
    EXPECT_EQ(tokenize("RND=2 CHR=1").param("CHR")->value, "1");
    EXPECT_EQ(tokenize("G1 X10 (NOTE)").unknownWords, std::vector<std::string>{"(NOTE)"});
}

TEST(SinumerikTokenizer, AssignmentsCodesAndKeywords)
{
    EXPECT_EQ(tokenize("R1=R2+3").assignments, (std::vector<SinumerikAssignment>{{1, "R2+3"}}));
    EXPECT_EQ(tokenize("R1 = 5").unknownWords, (std::vector<std::string>{"R1", "=", "5"}));
    const SinumerikBlock m17 = tokenize("M17");
    EXPECT_TRUE(m17.mCodes.empty());
    EXPECT_EQ(m17.keywords, std::set<std::string>{"M17"});
    EXPECT_EQ(tokenize("M3").mCodes, std::vector<int>{3});
    EXPECT_EQ(tokenize("DEF REAL A").keywords, std::set<std::string>{"DEF"});
    EXPECT_TRUE(tokenize("DEF REAL A").unknownWords.empty());
    const SinumerikBlock trans = tokenize("TRANS X10");
    EXPECT_EQ(trans.keywords, std::set<std::string>{"TRANS"});
    EXPECT_EQ(trans.words.at("X").value, "10");
    const SinumerikBlock proc = tokenize("PROC CONTOUR_1(REAL A)");
    EXPECT_EQ(proc.procName, "CONTOUR_1");
    EXPECT_FALSE(proc.call);
}

TEST(SinumerikTokenizer, JumpsMessagesAndCalls)
{
    EXPECT_EQ(*tokenize("IF R1>5 GOTOB LOOP1").jump, (SinumerikJump{"LOOP1", true, "R1>5"}));
    EXPECT_EQ(*tokenize("IF R1 == 2 AND R2<1   GOTOF END1 ").jump,
              (SinumerikJump{"END1", false, "R1 == 2 AND R2<1"}));
    EXPECT_EQ(*tokenize("GOTOF END1").jump, (SinumerikJump{"END1", false, std::nullopt}));
    EXPECT_FALSE(tokenize("IF R1 GOTOB A B").jump);

    const SinumerikBlock message = tokenize("MSG (\"ROUGHING\")");
    EXPECT_EQ(message.message, "ROUGHING");
    EXPECT_EQ(message.keywords, std::set<std::string>{"MSG"});
    EXPECT_EQ(tokenize("MSG()").message, "");

    const SinumerikBlock cycle = tokenize("CYCLE95(\"CONT1\", 2, , 0.5)");
    ASSERT_TRUE(cycle.call);
    EXPECT_EQ(cycle.call->name, "CYCLE95");
    EXPECT_EQ(cycle.call->arguments,
              (std::vector<std::optional<std::string>>{"CONT1", "2", std::nullopt, "0.5"}));
    EXPECT_EQ(tokenize("CYCLE95()").call->arguments.size(), 0u);
    EXPECT_EQ(tokenize("SUB(\"A,B\", F(1,2))").call->arguments,
              (std::vector<std::optional<std::string>>{"A,B", "F(1,2)"}));

    const SinumerikBlock modal = tokenize("MCALL CYCLE81(10, 0)");
    EXPECT_EQ(modal.call->name, "CYCLE81");
    EXPECT_EQ(modal.keywords, std::set<std::string>{"MCALL"});
    const SinumerikBlock cancel = tokenize("MCALL");
    EXPECT_FALSE(cancel.call);
    EXPECT_EQ(cancel.keywords, std::set<std::string>{"MCALL"});
}

TEST(SinumerikTokenizer, CommandsCarryTheBlock)
{
    const SinumerikCommand command = parseSinumerikCommand("N20 G1 X5 M8");
    EXPECT_EQ(command.type, GCodeType::gCode);
    EXPECT_EQ(command.raw, "G1 X5 M8");
    EXPECT_EQ(command.n, 20.0);
    EXPECT_FALSE(command.x);
    EXPECT_EQ(parseSinumerikCommand("N20").type, GCodeType::comment);
    EXPECT_EQ(parseSinumerikMillingCommand("G2 X1").gCodes, std::vector<double>{2.0});
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

// The quick scan of plain lines gives exactly what the patterns give.
TEST(SinumerikTokenizer, PlainLinesReadAsByThePatterns)
{
    const char* const lines[] = {
        "G1 X40 Z-20 F0.2",
        "g01 x40.5 z-.5 f.2",
        "N10 G0 X100 Z5 M8",
        "N0010   G96 S180 M3 ; cut",
        "T1 D1",
        "G1 X1 X2",
        "M17",
        "M2",
        "DIAMOF",
        "G1 Z-30 RET",
        "N10",
        "N10 ; only",
        "G1 X+5",
        "G1 X5.5.5",
        "G123456789012",
        "N99999999999 G1",
        "GOTOB LOOP",
        "IF R1>2 GOTOF END",
        "MCALL",
        "STOPRE",
        "G1 X-",
        "X.",
        "G1\tX10\tZ5",
        "  G0   X1  ",
        "N10.5 G1",
        "N10G1",
        "G1 R1=5",
        "G1 X10 FOO",
        "G71 G90 G95",
        "S1000 M03",
        "G4 F1.5",
        "G33 Z-30 K1.5",
        "G2 X50 Z-15 CR=5 F0.2",
        "G1 X1=7",
        "G1 RND=2 CHF=.5",
        "G96 LIMS=2500",
        "G1 X=5",
        "G1 X==5",
        "G1 CR=-",
        "G1 FOO=5",
        "R1=5",
        "G1 X=IC(5)",
        "G1 RPL=5",
        "G1 CR=5 CR=6",
        "M3 S1000 M8",
        "G0 U2 W-1 V3",
        "G2 X40 Z-30 I5 K0",
        "N5 DIAMON G1 X1",
    };
    const SinumerikTokenizer tokenizer;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const SinumerikBlock quick = tokenizer.tokenize(line);
        const SinumerikBlock full = tokenizer.tokenizeByPatterns(line);
        EXPECT_EQ(quick.text, full.text);
        EXPECT_EQ(quick.sequenceNumber, full.sequenceNumber);
        EXPECT_EQ(quick.gCodes, full.gCodes);
        EXPECT_EQ(quick.mCodes, full.mCodes);
        EXPECT_EQ(quick.words, full.words);
        EXPECT_EQ(quick.wordOrder, full.wordOrder);
        EXPECT_EQ(quick.assignments, full.assignments);
        EXPECT_EQ(quick.call, full.call);
        EXPECT_EQ(quick.jump, full.jump);
        EXPECT_EQ(quick.keywords, full.keywords);
        EXPECT_EQ(quick.message, full.message);
        EXPECT_EQ(quick.procName, full.procName);
        EXPECT_EQ(quick.unknownWords, full.unknownWords);
    }
}

}  // namespace
}  // namespace dorvilex::dialects
