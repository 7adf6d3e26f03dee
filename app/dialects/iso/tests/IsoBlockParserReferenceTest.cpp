#include "app/dialects/iso/IsoBlockParser.h"
#include "app/dialects/iso/ParenComments.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace dorvilex::dialects {
namespace {

// The parsers scan by hand for speed; this reference reads the same words
// with the word patterns themselves, and random lines must agree field by
// field.
struct Reference {
    std::vector<double> g;
    std::vector<int> m;
    std::optional<int> tool;
    std::map<char, std::optional<double>> letters;
    std::optional<int> l;
    std::optional<double> chamfer;
    std::optional<double> radius;
};

std::optional<double> real(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);  // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> integer(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

Reference readReference(const std::string& raw, bool milling)
{
    const QString s = QString::fromStdString(raw);
    Reference out;
    static const QRegularExpression g(QStringLiteral("G\\s*(\\d+\\.?\\d*)"));
    static const QRegularExpression m(QStringLiteral("M\\s*(\\d+)"));
    static const QRegularExpression t(QStringLiteral("T\\s*(\\d{1,4})"));
    for (auto it = g.globalMatch(s); it.hasNext();)
        if (auto value = real(it.next().captured(1)))
            out.g.push_back(*value);
    for (auto it = m.globalMatch(s); it.hasNext();)
        if (auto value = integer(it.next().captured(1)))
            out.m.push_back(*value);
    if (const auto match = t.match(s); match.hasMatch())
        out.tool = integer(match.captured(1));
    // Compiled once per form: one pattern per address letter and the two
    // corner words.
    struct Patterns {
        std::map<char, QRegularExpression> letters;
        QRegularExpression chamfer;
        QRegularExpression radius;
        explicit Patterns(bool millingForm)
        {
            const QString number = QStringLiteral("(-?(?:\\d+\\.?\\d*|\\.\\d+))");
            for (const char letter : std::string(millingForm ? "XYZUVWABCSNPQRDHIJK" : "XYZUVWABCSNPQRDIJK"))
                letters.emplace(letter, QRegularExpression(QStringLiteral("(?<![A-Z])") + QChar(letter)
                                                           + QStringLiteral("\\s*") + number));
            chamfer = QRegularExpression(QStringLiteral(",\\s*C\\s*") + number);
            radius = QRegularExpression(QStringLiteral(",\\s*R\\s*") + number);
        }
    };
    static const Patterns lathePatterns(false);
    static const Patterns millingPatterns(true);
    const Patterns& patterns = milling ? millingPatterns : lathePatterns;
    for (const auto& [letter, pattern] : patterns.letters) {
        const auto match = pattern.match(s);
        out.letters[letter] = match.hasMatch() ? real(match.captured(1)) : std::nullopt;
    }
    static const QRegularExpression f(QStringLiteral("(?<![A-Z])F\\s*(\\d*\\.?\\d+)"));
    const auto fm = f.match(s);
    out.letters['F'] = fm.hasMatch() ? real(fm.captured(1)) : std::nullopt;
    static const QRegularExpression l(QStringLiteral("(?<![A-Z])L\\s*(\\d+)"));
    if (const auto match = l.match(s); match.hasMatch())
        out.l = integer(match.captured(1));
    if (const auto match = patterns.chamfer.match(s); match.hasMatch())
        out.chamfer = real(match.captured(1));
    if (const auto match = patterns.radius.match(s); match.hasMatch())
        out.radius = real(match.captured(1));
    return out;
}

template <typename Command>
void expectSame(const Command& cmd, const Reference& ref,
                const std::map<char, const std::optional<double>*>& fields)
{
    EXPECT_EQ(cmd.gCodes, ref.g);
    EXPECT_EQ(cmd.mCodes, ref.m);
    EXPECT_EQ(cmd.tool, ref.tool);
    for (const auto& [letter, field] : fields)
        EXPECT_EQ(*field, ref.letters.at(letter)) << letter;
    EXPECT_EQ(cmd.l, ref.l);
    EXPECT_EQ(cmd.cornerChamfer, ref.chamfer);
    EXPECT_EQ(cmd.cornerRadius, ref.radius);
}

TEST(IsoBlockParserReference, RandomLinesReadAsThePatternsSay)
{
    const std::string alphabet = "GXZMTFLRCNHIKUWAgxzm0123456789012345.-,  \t(";
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const int size = length(random);
        for (int index = 0; index < size; ++index)
            line.push_back(alphabet[pick(random)]);
        SCOPED_TRACE(line);

        const GCodeCommand lathe = parseLatheBlock(std::string_view(line));
        QString normal = QString::fromStdString(stripParenComments(line)).trimmed().toUpper();
        ASSERT_EQ(lathe.raw, normal.toStdString());
        const GCodeCommand& c = lathe;
        expectSame(lathe, readReference(lathe.raw, false),
                   {{'X', &c.x},
                    {'Y', &c.y},
                    {'Z', &c.z},
                    {'U', &c.u},
                    {'V', &c.v},
                    {'W', &c.w},
                    {'A', &c.a},
                    {'B', &c.b},
                    {'C', &c.c},
                    {'S', &c.s},
                    {'N', &c.n},
                    {'P', &c.p},
                    {'Q', &c.q},
                    {'R', &c.r},
                    {'D', &c.d},
                    {'I', &c.i},
                    {'J', &c.j},
                    {'K', &c.k},
                    {'F', &c.f}});

        const MillingGCodeCommand milling = parseMillingBlock(std::string_view(line));
        const MillingGCodeCommand& mc = milling;
        expectSame(milling, readReference(milling.raw, true),
                   {{'X', &mc.x}, {'Y', &mc.y}, {'Z', &mc.z}, {'U', &mc.u}, {'V', &mc.v},
                    {'W', &mc.w}, {'A', &mc.a}, {'B', &mc.b}, {'C', &mc.c}, {'S', &mc.s},
                    {'N', &mc.n}, {'P', &mc.p}, {'Q', &mc.q}, {'R', &mc.r}, {'D', &mc.d},
                    {'H', &mc.h}, {'I', &mc.i}, {'J', &mc.j}, {'K', &mc.k}, {'F', &mc.f}});
        if (HasFailure())
            return;
    }
}

// Bit for bit: -0.0 is not 0.0, and a value one unit off is a different value.
std::string bitsOf(const std::optional<double>& value)
{
    return value ? std::to_string(std::bit_cast<std::uint64_t>(*value)) : std::string("none");
}

// The words both machines' blocks hold.
template <typename Command>
void expectSameWords(const Command& fast, const Command& scanned)
{
    EXPECT_EQ(fast.raw, scanned.raw);
    ASSERT_EQ(fast.gCodes.size(), scanned.gCodes.size());
    for (std::size_t i = 0; i < fast.gCodes.size(); ++i)
        EXPECT_EQ(bitsOf(fast.gCodes[i]), bitsOf(scanned.gCodes[i]));
    EXPECT_EQ(fast.mCodes, scanned.mCodes);
    EXPECT_EQ(fast.tool, scanned.tool);
    EXPECT_EQ(fast.l, scanned.l);
    EXPECT_EQ(fast.unreadableWord, scanned.unreadableWord);
    for (std::size_t i = 0; i < kRealWords.size(); ++i)
        EXPECT_EQ(bitsOf(fast.*kRealWords[i]), bitsOf(scanned.*kRealWords[i])) << "word " << i;
}

void expectScannedForm(std::string_view line)
{
    SCOPED_TRACE(std::string(line));
    const GCodeCommand fast = parseLatheBlock(line);
    GCodeCommand scanned;
    detail::scanLatheBlock(line, scanned);
    EXPECT_EQ(fast.type, scanned.type);
    expectSameWords(fast, scanned);
}

// The mill's plain lines take the same faster reader, with its H word.
void expectMillingScannedForm(std::string_view line)
{
    SCOPED_TRACE(std::string(line));
    const MillingGCodeCommand fast = parseMillingBlock(line);
    MillingGCodeCommand scanned;
    detail::scanMillingBlock(line, scanned);
    expectSameWords(fast, scanned);
    EXPECT_EQ(bitsOf(fast.h), bitsOf(scanned.h)) << "the H word";
}

// Plain lines take a faster reader than the scanner; on every line, plain
// or not, the two must give the same block.
TEST(IsoBlockParserReference, PlainLinesReadAsTheScannerReadsThem)
{
    const char* const edges[] = {
        "G01 X40 Z-10 F0.2",
        "g1x40z-10f.2",
        "  G0 X-0 Z-.5  \r",
        "G1. X5. Z-5. F120.",
        "G.5 X1",
        "G-1 X1",
        "G71.1 U1",
        "M3.5 S100",
        "M1234567890 M3",
        "M123456789",
        "T0101",
        "T01012 T5",
        "T-1 X1",
        "T1.5",
        "L-2 L3",
        "L12 L5",
        "L1234567890",
        "F-1 X2",
        "F. X2",
        "X- Z1",
        "X+5",
        "X5-3",
        "X1 X2 Z3",
        "X5.5.5",
        "Z1..5",
        "X 40",
        "G 1",
        "N10 G1 X1",
        "O1000",
        "E5 H3 X1",
        "G43 H2 Z5.",
        "h1 H2 x-.5",
        "H- X1",
        "GX1",
        "X1,R2",
        "G1 X1 (CUT)",
        "#1=5",
        "GOTO 10",
        "X1\tZ2",
        "X1\fZ2\vF3",
        "X99999999999999999999.5",
        "X0.0000000000000000000000001",
        "Z-123456789012345678",
        "X1e5",
        "S1200 M03",
        "G0 G90 G54 G17 G40 M3 M8",
        "X1 Y2 Z3 U4 V5 W6 A7 B8 C9 F1 S2 N3 P4 Q5 R6 D7 I8 J9 K1 L2 T3 M4 G5 H6 E7 O8",
        "X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1 X1",
        "X\xc3\xa9",
        "",
        " ",
        "5",
        "-",
        "G01 X40 Z-10 F0.2;",
    };
    for (const char* line : edges) {
        expectScannedForm(line);
        expectMillingScannedForm(line);
    }
    // Mostly plain words, with now and then a character that is not.
    const std::string letters = "GXZMTFLRCNHIKUWAEOgxzfm";
    const std::string numberChars = "0123456789.-";
    const std::string odd = " \t,(#[+*a.-";
    std::mt19937 random(36);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int round = 0; round < 50000; ++round) {
        std::string line;
        const int words = percent(random) % 8;
        for (int w = 0; w < words; ++w) {
            if (w > 0 && percent(random) < 80)
                line.push_back(' ');
            line.push_back(letters[static_cast<std::size_t>(percent(random)) % letters.size()]);
            const int length = percent(random) % 6;
            for (int c = 0; c < length; ++c)
                line.push_back(numberChars[static_cast<std::size_t>(percent(random)) % numberChars.size()]);
            if (percent(random) < 4)
                line.push_back(odd[static_cast<std::size_t>(percent(random)) % odd.size()]);
        }
        expectScannedForm(line);
        expectMillingScannedForm(line);
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace dorvilex::dialects
