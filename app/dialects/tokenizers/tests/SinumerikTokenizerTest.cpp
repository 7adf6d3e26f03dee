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
