#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

// Small text helpers shared by the dialect tokenizers (not part of their API).
namespace dorvilex::dialects::detail {

inline QString toQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStd(const QString& text) { return text.toStdString(); }

// Splits at runs of white space, dropping empty tokens. Linear, unlike a
// regular-expression split over a long run of blanks.
inline QStringList splitBlanks(const QString& text)
{
    QStringList out;
    qsizetype start = -1;
    for (qsizetype pos = 0; pos <= text.size(); ++pos) {
        const bool blank = pos == text.size() || text.at(pos).isSpace();
        if (blank && start >= 0) {
            out.append(text.mid(start, pos - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = pos;
        }
    }
    return out;
}

// Nearest integer, halves away from zero; nothing when it does not fit.
inline std::optional<int> roundToInt(double value)
{
    const double rounded = std::round(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return static_cast<int>(rounded);
}

// A whole text read as a decimal integer (optional sign); nothing otherwise.
inline std::optional<int> readInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A dialect command around its tokenized line, for the dialects whose
// blocks keep `text`, `sequenceNumber` and integer G and M lists (OSP,
// Siemens): raw is the block's text and n its sequence number. The lathe
// callers set the type from the block.
template <typename Command, typename Tokenizer>
Command commandFromLine(std::string_view line)
{
    Command command;
    command.dialectBlock = Tokenizer().tokenize(line);
    const auto& block = command.dialectBlock;
    command.raw = block.text;
    command.gCodes.assign(block.gCodes.begin(), block.gCodes.end());
    command.mCodes = block.mCodes;
    if (block.sequenceNumber)
        command.n = static_cast<double>(*block.sequenceNumber);
    return command;
}

// The lathe's form of it: a block with nothing in it is a comment line.
template <typename Command, typename Tokenizer>
Command latheCommandFromLine(std::string_view line)
{
    Command command = commandFromLine<Command, Tokenizer>(line);
    command.type = command.dialectBlock.isEmpty() ? GCodeType::comment : GCodeType::gCode;
    return command;
}

// A tokenizer's block of one line, from its form that fills a block in place.
template <typename Block, typename Tokenizer>
Block tokenizeOnce(const Tokenizer& tokenizer, std::string_view line)
{
    Block block;
    tokenizer.tokenize(line, block);
    return block;
}

// A tokenizer's regular expressions, compiled once on first use: `Patterns` is
// the record of them.
template <typename Patterns>
const Patterns& compiledPatterns()
{
    static const Patterns instance;
    return instance;
}

// A whole text read as a real, locale-independently.
std::optional<double> readReal(const QString& text);

// "-?(?:\d+\.?\d*|\.\d+)" at pos: the end of the number, or -1.
qsizetype numberEnd(const QString& text, qsizetype pos);

}  // namespace dorvilex::dialects::detail
