#include "app/dialects/tokenizers/OspTokenizer.h"
#include "app/dialects/tokenizers/SinumerikTokenizer.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace dorvilex::dialects {
namespace {

// A few statement patterns are scanned by hand, because tried as regular
// expressions they take quadratic time over long runs of blanks. On short
// random lines the scanners must agree with the patterns exactly.
std::string randomLine(std::mt19937& random, const std::string& prefix, const std::string& alphabet)
{
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::string line = prefix;
    const int size = length(random);
    for (int index = 0; index < size; ++index)
        line.push_back(alphabet[pick(random)]);
    return line;
}

TEST(HandScannerReference, SinumerikConditionalJump)
{
    static const QRegularExpression pattern(QStringLiteral("^IF\\s+(.+?)\\s+(GOTOB|GOTOF)\\s+(\\S+)\\s*$"));
    std::mt19937 random(5);
    const std::string symbols = "  \tR1>5 GOTOB GOTOF GOTOL A";
    for (int round = 0; round < 20000; ++round) {
        const std::string line = randomLine(random, "IF", symbols);
        const QString text = QString::fromStdString(line).trimmed();
        const auto match = pattern.match(text);
        const SinumerikBlock block = SinumerikTokenizer().tokenize(line);
        const bool regexJump = match.hasMatch();
        // Only the conditional form is compared; a body that is a plain
        // GOTO statement cannot start with IF.
        ASSERT_EQ(block.jump.has_value() && block.jump->condition.has_value(), regexJump) << line;
        if (!regexJump)
            continue;
        EXPECT_EQ(*block.jump->condition, match.captured(1).toStdString()) << line;
        EXPECT_EQ(block.jump->backward, match.captured(2) == u"GOTOB") << line;
        EXPECT_EQ(block.jump->target, match.captured(3).toStdString()) << line;
    }
}

TEST(HandScannerReference, SinumerikMessage)
{
    static const QRegularExpression pattern(QStringLiteral("^MSG\\s*\\(\\s*\"?(.*?)\"?\\s*\\)\\s*$"));
    std::mt19937 random(6);
    const std::string symbols = "  \t\"\"()AB";
    for (int round = 0; round < 20000; ++round) {
        const std::string line = randomLine(random, "MSG", symbols);
        const QString text = QString::fromStdString(line).trimmed();
        const auto match = pattern.match(text);
        const SinumerikBlock block = SinumerikTokenizer().tokenize(line);
        if (match.hasMatch()) {
            ASSERT_TRUE(block.message) << line;
            EXPECT_EQ(*block.message, match.captured(1).toStdString()) << line;
        } else {
            EXPECT_FALSE(block.message) << line;
        }
    }
}

TEST(HandScannerReference, SinumerikCall)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z_][A-Z0-9_]*)\\s*\\((.*)\\)\\s*$"));
    std::mt19937 random(8);
    const std::string symbols = "  \t()()1_AIC";
    int calls = 0;
    for (int round = 0; round < 20000; ++round) {
        const bool modal = round % 2 == 1;
        const std::string line = randomLine(random, modal ? "MCALL C" : "C", symbols);
        QString text = QString::fromStdString(line).trimmed();
        if (modal)
            text = text.mid(6).trimmed();
        const auto match = pattern.match(text);
        const bool regexCall = match.hasMatch() && match.captured(1) != u"IC" && match.captured(1) != u"AC";
        const SinumerikBlock block = SinumerikTokenizer().tokenize(line);
        ASSERT_EQ(block.call.has_value(), regexCall) << line;
        if (!regexCall)
            continue;
        ++calls;
        EXPECT_EQ(block.call->name, match.captured(1).toStdString()) << line;
        EXPECT_EQ(block.keywords.count("MCALL"), modal ? 1u : 0u) << line;
        // Without commas or quotes the whole inner text is the one argument.
        const QString inner = match.captured(2).trimmed();
        if (!inner.contains(u',') && !inner.isEmpty()) {
            ASSERT_EQ(block.call->arguments.size(), 1u) << line;
            EXPECT_EQ(block.call->arguments.front(), inner.toStdString()) << line;
        }
    }
    // The random lines must reach the call form often enough to mean something.
    EXPECT_GT(calls, 500);
}

TEST(HandScannerReference, OspBlanksAroundEquals)
{
    static const QRegularExpression pattern(QStringLiteral("\\s*=\\s*"));
    std::mt19937 random(7);
    const std::string symbols = "  \t==XV1+";
    for (int round = 0; round < 20000; ++round) {
        const std::string line = randomLine(random, "X", symbols);
        QString expected = QString::fromStdString(line).trimmed();
        expected.replace(pattern, QStringLiteral("="));
        EXPECT_EQ(OspTokenizer().tokenize(line).text, expected.toStdString()) << line;
    }
}

}  // namespace
}  // namespace dorvilex::dialects
