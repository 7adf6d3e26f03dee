// The sniffer's scan against its rules as written: the regular expressions
// below, applied by PCRE to the raw text, to the text without comments, and
// (for DIN PLUS) to the text without "[...]" remarks. Real programs of each
// control, look-alikes that sit on a rule's edge, and mixes of the rules'
// words must all get the same answer from both.
#include "app/dialects/sniffing/DialectSniffing.h"

#include <QRegularExpression>
#include <QString>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dorvilex::dialects {
namespace {

using D = ForeignDialect;

// The length is passed because a string_view need not end in a zero byte. The two bytes of "é"
// become one character, which is neither a word character nor a space to the patterns.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each pattern compiled once: the mixes below ask them 20,000 times.
bool matches(const char* pattern, std::string_view text)
{
    // The map compares its keys as addresses, not as text, so a pattern must be a string literal.
    // A buffer reused for a second pattern would be answered by the first one's compiled
    // expression.
    static std::map<const char*, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    // With this option ^ and $ hold at each line, while "." still stops at a line break and \s
    // does not: "IF [A]\nN10" matches the OSP rule, "IF [A\n] N10" does not.
    if (it == compiled.end())
        it = compiled
                 .emplace(pattern, QRegularExpression(QString::fromLatin1(pattern),
                                                      QRegularExpression::MultilineOption))
                 .first;
    return it->second.match(toQString(text)).hasMatch();
}

// The rules, word for word.
struct Rules {
    // Needed beside the stripped text because a call's own parentheses would be cut as a comment:
    // "CYCLE81(1)" keeps its bracket only here.
    std::string raw;
    // Cut by the library's stripProgramComments, so the rules take that function's result as
    // given. "R(x)1=5" becomes "R1=5" and matches the R rule.
    std::string stripped;
    std::string unbracketed;

    explicit Rules(std::string_view text) : raw(text), stripped(stripProgramComments(text))
    {
        // Split first, since [^\]]* would otherwise run over a line break to a closer further
        // down. Within a line a remark ends at the first closer, so "G8[remark]10" gives "G810".
        // An opener without one stays: "[PROGRAM HEAD" then fails the rule that wants the words
        // alone on their line.
        QStringList lines = toQString(text).split(QLatin1Char('\n'));
        for (QString& line : lines)
            line.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
        unbracketed = lines.join(QLatin1Char('\n')).toStdString();
    }

    // The program header and the calls are read raw, so "G0 X1 ; CYCLE81(1)" counts although the
    // call follows a semicolon. The single words are read from the stripped text, where "; R1=5"
    // is gone. The bracket must follow the cycle number, which keeps out "CYCLE810(1)": 81 fits,
    // but the next character is 0.
    bool sinumerik() const
    {
        return matches("^\\s*%_N_\\w+_(MPF|SPF)\\b", raw)
               || matches("\\bCYCLE(8[1-9]|9[0-9]|7[0-9]|800)\\s*\\(|\\b(IC|AC)\\s*\\(|\\$PATH\\s*=", raw)
               || matches("\\bDIAM(ON|OF|90)\\b|\\bLIMS\\s*=|\\bGOTO[BF]\\b|\\bR\\d+\\s*=", stripped);
    }
    // N needs a letter next, so "NA1 G81" matches and the block number in "N1 G81" does not. In
    // the IF rule .* takes all the line offers and gives back until a "]" is followed by N and a
    // digit, so "IF [A] X [B] [C] N10" matches through its last bracket.
    bool osp() const
    {
        return matches("^\\s*N[A-Z][A-Z0-9]*\\s+G8[123]\\b|\\bG8[5678]\\s+N[A-Z][A-Z0-9]*\\b"
                       "|\\bCALL\\s+O[A-Z0-9]+\\b|^\\s*RTS\\s*$|\\bIF\\s*\\[.*\\]\\s*N\\d+|\\bV\\d+\\s*="
                       "|\\b[XYZUWF]\\s*=\\s*V\\d+|\\bG15\\s*H\\d|\\bG56\\s*H\\d|\\bNCYL\\b",
                       stripped);
    }
    // Wider than osp() by G30 with a P number alone. The lathe asks osp(), so "G30P3" is OSP on
    // the mill and ISO on the lathe.
    bool millingOsp() const { return osp() || matches("\\bG30\\s*P\\d", stripped); }
    // BEGIN PGM and END PGM are read raw but tied to a line's start, so "(BEGIN PGM)" fails on its
    // bracket. L needs a number before it, and C, CC and CR also need a signed coordinate: "5 CC
    // X+1" matches, "5 CC X1" does not. As \s crosses lines, that number may stand on the line
    // above.
    bool klartext() const
    {
        return matches("^\\s*\\d*\\s*BEGIN\\s+PGM\\b|^\\s*\\d*\\s*END\\s+PGM\\b", raw)
               || matches("^\\s*\\d+\\s+L\\s+[IXYZABC]|^\\s*\\d+\\s+(CC|CR|C)\\s+[XYZ][+-]"
                          "|\\bTOOL\\s+CALL\\s+\\d|\\bCYCL\\s+(DEF|CALL)\\b|\\bFN\\s+\\d+\\s*:"
                          "|^\\s*\\d+\\s+(CALL\\s+)?LBL\\s+\\d|\\bBLK\\s+FORM\\b|\\bFMAX\\b",
                          stripped);
    }
    // The sign comes before the point, both optional, and a digit must follow: "XA+.5" matches,
    // "XA.+5" does not. The boundary in front keeps "ATC3" out.
    bool millingPal() const
    {
        return matches("\\b[XYZ][AI]\\s*[-+]?\\.?\\d|\\bG79\\b|\\bTC\\s*\\d", stripped);
    }
    // The section words must fill their line once remarks are gone: "PROGRAM HEAD [x]" counts,
    // "PROGRAM HEADX" does not. White space is required inside the word pairs, so "G14Q1" and
    // "NS1NE2" fail.
    bool dinPlus() const
    {
        return matches("^\\s*(PROGRAM HEAD|PROGRAMMKOPF|FINISHED PART|FERTIGTEIL|MACHINING|BEARBEITUNG)\\s*$",
                       unbracketed)
               || matches("\\bG8[1239]0\\b|\\bG14\\s+Q\\d|\\bG26\\s+S\\d|\\bNS\\d+\\s+NE\\d+", unbracketed);
    }
    // Stricter than millingPal() in that no point may come before the first digit: "RN.5" fails
    // here, while "XA .5" passes on the mill. The % rule wants digits on both sides of the point,
    // so "%100.nc" does not match.
    bool pal() const
    {
        return matches("\\b(?:XA|XI|XS|ZA|ZI|ZS|ET|EB|EO|EP|AX|AZ|RN)\\s*[-+]?\\d|\\bG\\s*14\\s+H\\d"
                       "|^\\s*%\\d+\\.\\d+",
                       stripped);
    }

    // The order is part of the rules, as the first hit wins: "R1=5 XA10" fits both the SINUMERIK
    // and the PAL patterns and is SINUMERIK. DIN PLUS is not asked, so its section words leave a
    // mill program ISO.
    std::optional<D> mill() const
    {
        if (sinumerik())
            return D::sinumerik;
        if (millingOsp())
            return D::okumaOsp;
        if (klartext())
            return D::klartext;
        if (millingPal())
            return D::pal;
        return std::nullopt;
    }
    // Klartext is not asked here, and DIN PLUS comes before PAL: "G810 XA5" fits both and is DIN
    // PLUS.
    std::optional<D> lathe() const
    {
        if (sinumerik())
            return D::sinumerik;
        if (osp())
            return D::okumaOsp;
        if (dinPlus())
            return D::dinPlus;
        if (pal())
            return D::pal;
        return std::nullopt;
    }
};

// Every answer of the scan against the rules' own.
void expectAsTheRules(std::string_view text)
{
    SCOPED_TRACE(::testing::Message() << '"' << text << '"');
    const Rules rules(text);
    // Each rule is asked alone as well as through sniffForeignDialect, because the final answer
    // hides what lies behind the first hit: a wrong PAL answer would go unseen in a text that is
    // already SINUMERIK.
    EXPECT_EQ(looksLikeSinumerik(text), rules.sinumerik());
    EXPECT_EQ(looksLikeOkumaOsp(text), rules.osp());
    EXPECT_EQ(looksLikeMillingOkumaOsp(text), rules.millingOsp());
    EXPECT_EQ(looksLikeKlartext(text), rules.klartext());
    EXPECT_EQ(looksLikeMillingPal(text), rules.millingPal());
    EXPECT_EQ(looksLikeDinPlus(text), rules.dinPlus());
    EXPECT_EQ(looksLikePal(text), rules.pal());
    EXPECT_EQ(sniffForeignDialect(text, cnc::MachineKind::mill), rules.mill());
    // Without a machine kind the lathe's rules apply.
    EXPECT_EQ(sniffForeignDialect(text), rules.lathe());
}

// A text with the answer expected for each machine; an empty optional means ISO.
struct Case {
    const char* text;
    std::optional<D> mill;
    std::optional<D> lathe;
};

TEST(DialectSniffingRules, RealProgramsOfEachControlAreKnownForIt)
{
    const Case cases[] = {
        // FANUC ISO, mill and lathe.
        {"%\nO0001 (PLATE)\nG21 G17 G90 G40 G49 G80\nT1 M6\nG54 G0 X-10. Y-10. S3000 M3\nG43 H1 Z5.\n"
         "G1 Z-2. F200\nG41 D1 X0 Y0\nG2 X10. Y10. R10.\nG3 X20. Y0 I10. J0\nG81 R2. Z-5. F100\nG80\n"
         "G0 Z50. M30\n%\n",
         std::nullopt, std::nullopt},
        {"O0002\nG21 G40 G99\nT0101\nG96 S200 M3\nG50 S3000\nG0 X52. Z2.\nG71 U2. R0.5\n"
         "G71 P10 Q20 U0.4 W0.1 F0.25\nN10 G0 X20.\nG1 Z-20.\nN20 X50.\nG70 P10 Q20\nG28 U0 W0\nM30\n",
         std::nullopt, std::nullopt},
        // SINUMERIK 840D: the mill's pocket and the lathe's shaft.
        {"%_N_TASCA_MPF\n;$PATH=/_N_WKS_DIR/_N_TASCA_WPD\nN10 G17 G90 G54 G71\nN20 T1 D1\nN30 M6\n"
         "N40 S3000 M3\nN50 G0 X0 Y0 Z5\nN60 CYCLE81(10,0,2,-5,0)\nN70 G1 X40 Y20 RND=5 F200\nN80 M30\n",
         D::sinumerik, D::sinumerik},
        {"N10 G18 G90 DIAMON\nN20 LIMS=3000\nN30 T1 D1\nN40 G96 S200 M4\n"
         "N50 CYCLE95(\"KONTUR\", 2, 0.2, 0.1, 0, 0.3, 0.1, 0.1, 9)\nN60 M30\n",
         D::sinumerik, D::sinumerik},
        // OKUMA OSP: variables and a subprogram call; a LAP cycle on the lathe.
        {"O1000 (OKUMA OSP)\nN1 G15 H1\nN2 G0 X0 Y0\nV1=10\nN3 G1 X=V1 F100\nCALL O2000 Q2\nM30\nO2000\n"
         "G91 G1 X5\nRTS\n",
         D::okumaOsp, D::okumaOsp},
        {"$KURZ.MIN\nN1 G50 S3000\nNLAP1 G81\nG0 X50 Z0\nNCYL\nG80\nM02\n", D::okumaOsp, D::okumaOsp},
        // HEIDENHAIN Klartext, framed and as a fragment.
        {"0 BEGIN PGM TASCA MM\n1 BLK FORM 0.1 Z X+0 Y+0 Z-20\n2 BLK FORM 0.2 X+100 Y+100 Z+0\n"
         "3 TOOL CALL 1 Z S3000\n4 L Z+100 R0 FMAX\n5 L X+10 Y+10 R0 FMAX M3\n6 CC X+50 Y+50\n"
         "7 C X+60 Y+50 DR+\n8 L Z+100 R0 FMAX M2\n9 END PGM TASCA MM\n",
         D::klartext, std::nullopt},
        {"12 CYCL DEF 200 BOHREN\n13 L X+20 Y+20 R0 F MAX M99\n14 CALL LBL 1\n15 LBL 1\n", D::klartext,
         std::nullopt},
        // PAL: the mill's absolute and incremental words, the lathe's program.
        {"G90 G54\nT1 TC1 M6\nG0 XA10 YA10 ZA2\nG1 ZI-2 F100\nG81 ZA-10 V2 F150\nG79 X10 Y20\nM30\n", D::pal,
         D::pal},
        {"%1.0\nN10 G54\nN20 G96 F0.2 S200 M4\nN30 G0 X52 Z2\nN40 G14 H0\nN50 G1 X50 Z-20\nN60 M30\n",
         std::nullopt, D::pal},
        // DIN PLUS: sections and its cycles; no mill control writes it.
        {"%100.nc\n[ Shaft ]\nPROGRAM HEAD\n#MATERIAL C45\nTURRET\nT1 ID\"121-80\"\nBLANK\n"
         "N1 G20 X80 Z100 K2\nFINISHED PART\nN2 G0 X0 Z0\nMACHINING\nN3 G26 S4000\nN4 G14 Q0\n"
         "N5 G810 NS2 NE10 P2\nEND\n",
         std::nullopt, D::dinPlus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // These answers are written by hand, so a mistake made alike in the scan and in the
        // patterns still shows. Comparing those two alone would let it pass.
        EXPECT_EQ(sniffForeignDialect(c.text, cnc::MachineKind::mill), c.mill);
        EXPECT_EQ(sniffForeignDialect(c.text), c.lathe);
        expectAsTheRules(c.text);
    }
}

// One text per edge of a rule: a word boundary, a space that may or may not
// cross a line, a line's start, a comment or remark cut out.
TEST(DialectSniffingRules, LookAlikesAnswerAsTheWrittenRules)
{
    const std::optional<D> iso;
    // Close pairs show where a rule stops: "CYCLE80(1)" is ISO, "CYCLE800 (0)" SINUMERIK. Two
    // different answers show the machine's part: "NA1 G810" is ISO to a mill and DIN PLUS to a
    // lathe.
    const Case cases[] = {
        {"G0 X10 (CALL O1000)\nM30", iso, iso},
        {"N10 G1 X10 F100 ; R1=5", iso, iso},
        {"R1 =5", D::sinumerik, D::sinumerik},
        {"AR1=5", iso, iso},
        {"R1\n=5", D::sinumerik, D::sinumerik},
        {"R(x)1=5", D::sinumerik, D::sinumerik},
        {"CYCLE810(1)", iso, iso},
        {"CYCLE800 (0)", D::sinumerik, D::sinumerik},
        {"CYCLE80(1)", iso, iso},
        {"CYCLE79\n(1)", D::sinumerik, D::sinumerik},
        {"MYCYCLE81(1)", iso, iso},
        {"IC (5)", D::sinumerik, D::sinumerik},
        {"TIC(5)", iso, iso},
        {"X=AC(5)", D::sinumerik, D::sinumerik},
        {"X$PATH =1", D::sinumerik, D::sinumerik},
        {"G0 X1 ; CYCLE81(1)", D::sinumerik, D::sinumerik},
        {"%_N_A_SPF", D::sinumerik, D::sinumerik},
        {"%_N__SPF", iso, iso},
        {"%_N_PART_MPF_1", iso, iso},
        {" \t%_N_PART_MPF", D::sinumerik, D::sinumerik},
        {"G0 %_N_PART_MPF", iso, iso},
        {"GOTOF LOOP", D::sinumerik, D::sinumerik},
        {"GOTOFX", iso, iso},
        {"DIAM90", D::sinumerik, D::sinumerik},
        {"DIAMONE", iso, iso},
        {"X = V12", D::okumaOsp, D::okumaOsp},
        {"X=10", iso, iso},
        {"X\r=V1", D::okumaOsp, D::okumaOsp},
        {"X\xc2\xa0=V1", iso, iso},  // a no-break space is no space to the rules
        {"\xc3\xa9 R1=5", D::sinumerik, D::sinumerik},
        {"\xc3\xa9R1=5", D::sinumerik, D::sinumerik},
        {"IF [V1 GT 0] N10", D::okumaOsp, D::okumaOsp},
        {"IF [A]\nN10", D::okumaOsp, D::okumaOsp},
        {"IF\n[A] N10", D::okumaOsp, D::okumaOsp},
        {"IF [A\n] N10", iso, iso},
        {"IF [A] X [B] [C] N10 IF [D]", D::okumaOsp, D::okumaOsp},
        {"IF [A] N10 ] IF [B]", D::okumaOsp, D::okumaOsp},
        {"RTS  \r", D::okumaOsp, D::okumaOsp},
        {"RTS X", iso, iso},
        {"G0 RTS", iso, iso},
        {"NA1 G81", D::okumaOsp, D::okumaOsp},
        {"N1 G81", iso, iso},
        {"G0 NA1 G81", iso, iso},
        {"NAB\nG83", D::okumaOsp, D::okumaOsp},
        {"NA1 G810", iso, D::dinPlus},
        {"G85 NLAB", D::okumaOsp, D::okumaOsp},
        {"G85 NLABx", iso, iso},
        {"G85NA", iso, iso},
        {"G30P3", D::okumaOsp, iso},
        {"G15H", iso, iso},
        {"5 L X+10", D::klartext, iso},
        {"L X+10", iso, iso},
        {"5\nL X+1", D::klartext, iso},
        {"5 LX+1", iso, iso},
        {"5 C X+1", D::klartext, iso},
        {"5 CC X+1 Y+1", D::klartext, iso},
        {"5 CR X+1", D::klartext, iso},
        {"5 CT X+1", iso, iso},
        {"5 CC X1", iso, iso},
        {"5 LBL 1", D::klartext, iso},
        {"5 CALL LBL 2", D::klartext, iso},
        {"5 CALL  X", iso, iso},
        {"FMAXX", iso, iso},
        {"FN 0: Q1 = +5", D::klartext, iso},
        {"FN0: Q1", iso, iso},
        {"12 BEGIN PGM X MM", D::klartext, iso},
        {"12BEGIN PGM", D::klartext, iso},
        {"BEGIN PGMX", iso, iso},
        {"BEGIN\nPGM", D::klartext, iso},
        {"X BEGIN PGM", iso, iso},
        {"(BEGIN PGM)", iso, iso},
        {"; a note\n BEGIN PGM", D::klartext, iso},
        {"CYCL DEFX", iso, iso},
        {"TOOL CALL S", iso, iso},
        {"XA .5", D::pal, iso},
        {"XA+.5", D::pal, iso},
        {"XA.+5", iso, iso},
        {"XAB1", iso, iso},
        {"G790", iso, iso},
        {"TC 3", D::pal, iso},
        {"ATC3", iso, iso},
        {"G0 X(a)A10", D::pal, D::pal},
        {"PROGRAM HEAD  ", iso, D::dinPlus},
        {"PROGRAM HEADX", iso, iso},
        {" [x] PROGRAM HEAD", iso, D::dinPlus},
        {"PROGRAM HEAD [x]", iso, D::dinPlus},
        {"G8100", iso, iso},
        {"G14 Q1", iso, D::dinPlus},
        {"G14Q1", iso, iso},
        {"NS1 NE2", iso, D::dinPlus},
        {"NS1NE2", iso, iso},
        {"%1.5", iso, D::pal},
        {"%1.", iso, iso},
        {"X%1.5", iso, iso},
        {"G 14 H0", iso, D::pal},
        {"G14H0", iso, iso},
        {"ET 5", iso, D::pal},
        {"AZ-3", iso, D::pal},
        {"RN.5", iso, iso},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sniffForeignDialect(c.text, cnc::MachineKind::mill), c.mill);
        EXPECT_EQ(sniffForeignDialect(c.text), c.lathe);
        expectAsTheRules(c.text);
    }
}

// Texts strung together from the rules' own words, spaces, line breaks,
// comments and remarks: every answer is the rules'.
TEST(DialectSniffingRules, AnyMixOfTheRulesWordsAnswersAsTheWrittenRules)
{
    // Fragments stand beside whole words so that the mix itself builds and breaks the rules'
    // words: "G8", "1" and "0" in a row give G810, and an "a" behind them spoils the boundary.
    // Blank and line break are listed twice to come up twice as often. "é" is one piece of two
    // bytes, which keeps each text valid UTF-8 for toQString.
    const std::vector<std::string> pieces = {"G8",        "1",     "0",
                                             "5",         "3",     "N",
                                             "LAP",       "A",     "I",
                                             "S",         "X",     "Y",
                                             "Z",         "U",     "W",
                                             "F",         "V",     "R",
                                             "O",         "Q",     "H",
                                             "P",         "T",     "C",
                                             "L",         "E",     "B",
                                             "M",         " ",     " ",
                                             "\n",        "\n",    "\t",
                                             "\r",        "(",     ")",
                                             ";",         "[",     "]",
                                             "=",         "+",     "-",
                                             ".",         ":",     "%",
                                             "_",         "$PATH", "_N_",
                                             "_MPF",      "CALL",  "RTS",
                                             "IF",        "CYCLE", "800",
                                             "DIAM",      "ON",    "LIMS",
                                             "GOTO",      "PGM",   "BEGIN",
                                             "END",       "CC",    "CR",
                                             "TOOL",      "CYCL",  "DEF",
                                             "FN",        "FMAX",  "BLK",
                                             "FORM",      "LBL",   "G79",
                                             "TC",        "G30",   "G15",
                                             "G56",       "G14",   "G26",
                                             "NCYL",      "NS",    "NE",
                                             "ET",        "AX",    "RN",
                                             "IC",        "AC",    "PROGRAM HEAD",
                                             "MACHINING", "a",     "\xc3\xa9"};
    // A fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(61);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // Zero pieces are allowed, so the empty text can come up too.
    std::uniform_int_distribution<int> length(0, 14);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int k = length(random); k > 0; --k)
            text += pieces[piece(random)];
        expectAsTheRules(text);
        // A failed EXPECT does not end the test, so without this check one wrong rule could report
        // thousands of texts.
        if (::testing::Test::HasFailure())
            return;  // the first text that differs says enough
    }
}

}  // namespace
}  // namespace dorvilex::dialects
