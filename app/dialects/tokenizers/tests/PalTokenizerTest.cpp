#include "app/dialects/tokenizers/PalTokenizer.h"

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

PalBlock tokenize(const char* line) { return PalTokenizer().tokenize(line); }

TEST(PalTokenizer, KindsAndTextForms)
{
    const std::tuple<const char*, PalKind, const char*> cases[] = {
        {"", PalKind::empty, "(vuota)"},
        {"    ", PalKind::empty, "(vuota)"},
        {"(ONLY A COMMENT)", PalKind::empty, "(vuota)"},
        {"/N10 G0 XA5", PalKind::empty, "(vuota)"},  // block skip
        {"%123", PalKind::programNumber, "%123"},
        {"%", PalKind::programNumber, "%"},
        {"N10 G01 X20 Z-5", PalKind::block, "N10 G1.0 X20.0 Z-5.0"},
        {"g1 x10", PalKind::block, "G1.0 X10.0"},
        {"X12,5", PalKind::block, "X12.5"},
        {"X - 5", PalKind::block, "X-5.0"},
        {"G01XA20ZA-5", PalKind::block, "G1.0 XA20.0 ZA-5.0"},
        {"RN-2", PalKind::block, "RN-2.0"},
        {"N10 N20", PalKind::block, "N10 N20.0"},
        {"G1 N10", PalKind::block, "G1.0 N10.0"},
        {"X.5 Z+3.", PalKind::block, "X0.5 Z3.0"},
        {"G1 X10 (FIRST) Z5 (SECOND)", PalKind::unknown,
         "ILLEGGIBILE: carattere inatteso «(» alla posizione 12"},
        {"G1 X", PalKind::unknown, "ILLEGGIBILE: l'indirizzo «X» non ha un numero"},
        {"G1 X1.2.3", PalKind::unknown, "ILLEGGIBILE: l'indirizzo «X» non ha un numero"},
        {"G1 X5.,", PalKind::unknown, "ILLEGGIBILE: l'indirizzo «X» non ha un numero"},
        {"G1 Z.5.", PalKind::unknown, "ILLEGGIBILE: l'indirizzo «Z» non ha un numero"},
        {"G1 #5", PalKind::unknown, "ILLEGGIBILE: carattere inatteso «#» alla posizione 4"},
        {"XY5", PalKind::unknown, "ILLEGGIBILE: l'indirizzo «X» non ha un numero"},
    };
    for (const auto& [line, kind, text] : cases) {
        const PalBlock block = tokenize(line);
        EXPECT_EQ(block.kind, kind) << line;
        EXPECT_EQ(block.toString(), text) << line;
        EXPECT_EQ(block.text, line);
        if (kind == PalKind::unknown) {
            EXPECT_TRUE(block.words.empty() && !block.sequenceNumber) << line;
        }
    }
    EXPECT_FALSE(tokenize("%").programNumber);
    EXPECT_EQ(tokenize("%  42 ").programNumber, "42");
}

TEST(PalTokenizer, Queries)
{
    const PalBlock block = tokenize("N5 G1 G96 M3 XA20 ZI-2 XA30 M8.6");
    EXPECT_EQ(block.sequenceNumber, 5);
    EXPECT_EQ(block.gCodes(), (std::vector<int>{1, 96}));
    EXPECT_EQ(block.mCodes(), (std::vector<int>{3, 9}));
    EXPECT_EQ(block.value("xa"), 20.0);
    EXPECT_FALSE(block.value("X"));
    EXPECT_EQ(block.firstValue({"X", "ZI", "XA"}), -2.0);
    EXPECT_EQ(block.word("ZI")->toString(), "ZI-2.0");
}

TEST(PalTokenizer, CommandsReachTheEngineWhenUnreadable)
{
    const PalCommand unreadable = parsePalCommand("G01 X10 #");
    EXPECT_EQ(unreadable.type, GCodeType::gCode);
    EXPECT_EQ(unreadable.dialectBlock.kind, PalKind::unknown);
    const PalCommand block = parsePalCommand("N3 G1 X10 M8");
    EXPECT_EQ(block.type, GCodeType::gCode);
    EXPECT_EQ(block.raw, "N3 G1 X10 M8");
    EXPECT_EQ(block.gCodes, std::vector<double>{1.0});
    EXPECT_EQ(block.mCodes, std::vector<int>{8});
    EXPECT_EQ(block.n, 3.0);
    EXPECT_FALSE(block.x);
    EXPECT_EQ(parsePalCommand("%1").type, GCodeType::comment);
    EXPECT_EQ(parsePalCommand(" ").type, GCodeType::comment);
    EXPECT_EQ(parsePalMillingCommand("G0 Z1").gCodes, std::vector<double>{0.0});
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

// The quick scan of plain lines gives exactly what the general reader gives.
TEST(PalTokenizer, PlainLinesReadAsByTheGeneralReader)
{
    const char* const lines[] = {
        "G1 XA40 ZA-20 F0.2",
        "g1 xa40 za-20",
        "N10 G0 XA100 ZA5 M8",
        "X12,5",
        "X - 5",
        "G01XA20ZA-5",
        "RN-2",
        "N10 N20",
        "G1 N10",
        "X.5 Z+3.",
        "G1 X",
        "G1 X1.2.3",
        "G1 X5.,",
        "XY5",
        "  G1\tX5  ",
        "G1 X5\r",
        "N0 G1",
        "N2.6 G1",
        "G2 XA50 ZA-15 R5 F0.2",
        "G81 D2 AX0.4 AZ0.1 H3 F0.3",
        "G23 N20 N40 H2",
        "T3 M3 S800",
        "(C) G1 X1",
        "%12",
        "/G1 X1",
        "G1 #5",
        "ET2 EB3 EO1",
        "G1 X+ 5",
        "G1 X--5",
        "G1 XA0.1 YA-0.3 ZA123.4567",
        "G1 XA1234567890.123456789 YA.5 ZA7.",
        "G1 XA0.000000000000000000000001 YA1e5",
        "G1 "
        "XA99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "999"
        "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999"
        "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999"
        "9999999999999999",
    };
    const PalTokenizer tokenizer;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const PalBlock quick = tokenizer.tokenize(line);
        const PalBlock full = tokenizer.tokenizeGeneral(line);
        EXPECT_EQ(quick.kind, full.kind);
        EXPECT_EQ(quick.text, full.text);
        EXPECT_EQ(quick.toString(), full.toString());
        EXPECT_EQ(quick.sequenceNumber, full.sequenceNumber);
        EXPECT_EQ(quick.words, full.words);
        EXPECT_EQ(quick.programNumber, full.programNumber);
        EXPECT_EQ(quick.error, full.error);
    }
}

}  // namespace
}  // namespace dorvilex::dialects
