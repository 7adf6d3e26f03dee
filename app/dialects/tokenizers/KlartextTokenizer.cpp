/*
 * Turns one line of Klartext program text into a KlartextBlock and can wrap that block in a
 * milling command. The semicolon comment is cut off first, then a leading block number, and the
 * first remaining word picks the branch that fills the block. Motions and cycle calls share
 * readMotionWords for their path words, and signed axis words are split by coordinateWord. A
 * branch that cannot place its line returns a fresh block of kind unknown, so half-read fields do
 * not reach the caller. The tokenizer keeps no state from one line to the next.
 */
#include "app/dialects/tokenizers/KlartextTokenizer.h"

#include "app/dialects/tokenizers/TokenizerText.h"

#include <QRegularExpression>

namespace dorvilex::dialects {
namespace {

using namespace detail;

struct KlartextPatterns {
    // A blank or the end of the line must follow the digits: "10 L X+5" gives 10 and "L X+5",
    // while "10L" has no block number.
    QRegularExpression numbered{QStringLiteral("^(\\d+)(?:\\s+(.*))?$")};
    QRegularExpression cycleParam{QStringLiteral("^Q(\\d+)\\s*=\\s*(.+)$")};
    QRegularExpression mWord{QStringLiteral("^M\\d+$")};
    QRegularExpression cycleNumber{QStringLiteral("^(\\d+)(?:\\.(\\d+))?$")};
    // The digit after the optional sign is required, so "ROT+45" matches but a title word such as
    // "ROTATION" does not.
    QRegularExpression rotation{QStringLiteral("^ROT([+-]?\\d.*)$"),
                                QRegularExpression::CaseInsensitiveOption};
};

// "^(I?[XYZABC])([+-].*)$" on the token as written: the pattern is
// case-sensitive for the letters, so only upper-case X..C and I qualify.
std::optional<std::pair<QString, QString>> coordinateWord(const QString& token)
{
    // Index of the axis letter: 0 for "X+10", 1 for the incremental "IX+10", which comes back as
    // "IX" and "+10". What follows the sign is not checked, so a parameter such as "X+Q5" passes
    // too.
    qsizetype pos = 0;
    if (token.startsWith(u'I') && token.size() > 1 && QStringLiteral("XYZABC").contains(token.at(1)))
        pos = 1;
    if (pos >= token.size() || !QStringLiteral("XYZABC").contains(token.at(pos)))
        return std::nullopt;
    // The sign is what tells a coordinate from other words, so "X10" is no coordinate here. The
    // size is tested first because at() must not go past the end.
    if (pos + 1 >= token.size() || (token.at(pos + 1) != u'+' && token.at(pos + 1) != u'-'))
        return std::nullopt;
    return std::make_pair(token.left(pos + 1).toUpper(), token.mid(pos + 1));
}

// The motion words of L, CC, C, CR and CYCL CALL. False when a token is
// unknown.
bool readMotionWords(const QStringList& tokens, qsizetype from, KlartextBlock& block)
{
    const auto& p = compiledPatterns<KlartextPatterns>();
    // An unknown token does not stop the loop. Words around it still land in the block, so a
    // caller that gets false has to throw the block away, as both callers do through unknown().
    bool allKnown = true;
    for (qsizetype index = from; index < tokens.size(); ++index) {
        const QString& token = tokens.at(index);
        const QString upper = token.toUpper();
        if (token == u"POS")
            continue;
        // FMAX must come before the general F test, which would otherwise store "MAX" as the feed.
        if (upper == u"FMAX") {
            // The exact words R0, RL and RR are taken as compensation here; other words starting
            // with R reach the radius branch below, so "R+10" becomes the word R with "+10".
            block.rapid = true;
        } else if (upper == u"R0" || upper == u"RL" || upper == u"RR") {
            block.radiusCompensation = toStd(upper);
        } else if (upper.startsWith(u"DR")) {
            // "DR-" gives "-"; a bare "DR" counts as "+".
            block.arcDirection = token.size() < 3 ? std::string("+") : toStd(token.mid(2));
        } else if (p.mWord.match(upper).hasMatch()) {
            if (const auto number = readInt(upper.mid(1)))
                block.mCodes.push_back(*number);
        } else if (token.size() >= 2 && upper.startsWith(u'F')) {
            // The feed stays text because it may be a parameter: "FQ1" gives "Q1". A lone "F"
            // fails the size test and ends up unknown.
            block.feed = toStd(token.mid(1));
        } else if (const auto word = coordinateWord(token)) {
            block.words.set(toStd(word->first), toStd(word->second));
        } else if (upper.startsWith(u'R')) {
            block.words.set("R", toStd(token.mid(1)));
        } else {
            allKnown = false;
        }
    }
    return allKnown;
}

}  // namespace

const char* klartextKindName(KlartextKind kind)
{
    // Indexed by the enumeration's value, so the names must stand in the same order as
    // KlartextKind. The array takes its size from the list, so a kind added without a name would
    // be read past its end instead of failing to compile.
    static constexpr const char* names[] = {
        "empty", "begin", "end",      "blkForm",    "toolCall",  "line",  "arcCenter", "arcTo", "arcRadius",
        "rnd",   "chf",   "cycleDef", "cycleParam", "cycleCall", "label", "callLabel", "fn",    "unknown"};
    return names[static_cast<int>(kind)];
}

std::string KlartextBlock::toString() const
{
    std::string out = std::string("KlartextBlock(KlartextKind.") + klartextKindName(kind)
                      + ", n=" + (blockNumber ? std::to_string(*blockNumber) : std::string("null")) + ", ";
    return out + words.toString() + ")";
}

KlartextBlock KlartextTokenizer::tokenize(std::string_view line) const
{
    const auto& p = compiledPatterns<KlartextPatterns>();
    KlartextBlock block;
    block.text = std::string(line);
    // Without a semicolon find gives npos, and substr then takes the whole line. The comment is
    // still kept in block.text.
    const QString text = toQ(line.substr(0, line.find(';'))).trimmed();
    if (text.isEmpty())
        return block;

    QString rest = text;
    if (const auto m = p.numbered.match(text); m.hasMatch()) {
        block.blockNumber = readInt(m.captured(1));
        rest = m.captured(2).trimmed();
        // A number with nothing after it keeps kind empty but carries its blockNumber.
        if (rest.isEmpty())
            return block;
    } else if (const auto q = p.cycleParam.match(text); q.hasMatch()) {
        // Tried when no block number leads the line: "Q200=2 ;SETUP" gives parameter 200 with the
        // value "2".
        block.kind = KlartextKind::cycleParam;
        block.parameterNumber = readInt(q.captured(1));
        block.parameterValue = toStd(q.captured(2).trimmed());
        return block;
    }

    const QStringList tokens = splitBlanks(rest);
    if (tokens.isEmpty())
        return block;
    // Starts from a new block instead of resetting the current one, so whatever a branch had
    // already filled is dropped and just the text and block number survive.
    auto unknown = [&] {
        KlartextBlock out;
        out.text = block.text;
        out.kind = KlartextKind::unknown;
        out.blockNumber = block.blockNumber;
        return out;
    };
    const QString head = tokens.first().toUpper();

    if (head == u"BEGIN" || head == u"END" || head == u"BLK") {
        // The rest of these lines is not split into fields; a reader finds it in text.
        block.kind = head == u"BEGIN" ? KlartextKind::begin
                     : head == u"END" ? KlartextKind::end
                                      : KlartextKind::blkForm;
        return block;
    }
    if (head == u"TOOL") {
        if (tokens.size() < 2 || tokens.at(1) != u"CALL")
            return unknown();
        // "TOOL CALL 5 Z S2000" gives tool 5, axis "Z" and speed "2000". The first token that
        // reads as an integer is the tool number and later ones are ignored; without one the
        // number stays absent and the kind is still toolCall.
        for (qsizetype index = 2; index < tokens.size(); ++index) {
            const QString& token = tokens.at(index);
            if (token.startsWith(u'S'))
                block.spindleSpeed = toStd(token.mid(1));
            else if (token == u"X" || token == u"Y" || token == u"Z")
                block.toolAxis = toStd(token);
            else if (!block.toolNumber)
                block.toolNumber = readInt(token);
        }
        block.kind = KlartextKind::toolCall;
        return block;
    }
    if (head == u"FN") {
        if (tokens.size() < 2)
            return unknown();
        // The function number carries a colon, as in "FN 0:", which has to go before it can be
        // read as an integer.
        QString number = tokens.at(1);
        number.remove(u':');
        const auto fnNumber = readInt(number);
        if (!fnNumber)
            return unknown();
        const QStringList arguments = tokens.mid(2);
        block.fnNumber = fnNumber;
        if (!arguments.isEmpty() && arguments.first() == u"IF") {
            qsizetype gotoIndex = arguments.indexOf(QStringLiteral("GOTO"));
            // "IF +Q1 EQU +Q3 GOTO LBL 5" has GOTO at index 4, so three tokens are taken: operand,
            // condition, operand. Without GOTO the length -1 takes everything after IF, and the
            // block gets no jump label.
            const QStringList operands = arguments.mid(1, gotoIndex < 0 ? -1 : gotoIndex - 1);
            if (operands.size() < 3)
                return unknown();
            block.fnOperands = {toStd(operands.at(0)), toStd(operands.at(2))};
            block.fnCondition = toStd(operands.at(1).toUpper());
            if (gotoIndex >= 0) {
                // Skips words such as LBL and takes the first integer after GOTO as the label.
                for (qsizetype index = gotoIndex + 1; index < arguments.size(); ++index) {
                    if (const auto label = readInt(arguments.at(index))) {
                        block.fnJumpLabel = label;
                        break;
                    }
                }
            }
            block.kind = KlartextKind::fn;
            return block;
        }
        const qsizetype equals = arguments.indexOf(QStringLiteral("="));
        // Covers both a missing equals sign (-1) and one with no target before it (0). The sign
        // must be a token of its own, since indexOf compares whole list entries.
        if (equals < 1)
            return unknown();
        QString target = arguments.at(equals - 1);
        if (target.startsWith(u'Q', Qt::CaseInsensitive))
            target.remove(0, 1);
        block.fnTarget = readInt(target);
        // "Q1 = +Q2 + +5" leaves the operands "+Q2" and "+5". Lone operators are dropped, so
        // fnNumber is what still tells which calculation is meant.
        for (qsizetype index = equals + 1; index < arguments.size(); ++index) {
            const QString& operand = arguments.at(index);
            if (operand != u"+" && operand != u"-" && operand != u"*" && operand != u"/")
                block.fnOperands.push_back(toStd(operand));
        }
        if (!block.fnTarget || block.fnOperands.empty())
            return unknown();
        block.kind = KlartextKind::fn;
        return block;
    }
    if (head == u"LBL") {
        block.kind = KlartextKind::label;
        // A label without a readable number keeps kind label and leaves labelNumber absent.
        if (tokens.size() > 1)
            block.labelNumber = readInt(tokens.at(1));
        return block;
    }
    if (head == u"CALL") {
        if (tokens.size() < 3 || tokens.at(1) != u"LBL")
            return unknown();
        block.labelNumber = readInt(tokens.at(2));
        for (qsizetype index = 3; index < tokens.size(); ++index) {
            if (!tokens.at(index).startsWith(u"REP"))
                continue;
            // The control writes the count together (REP2) or apart with the
            // repeats left after a slash (REP 2/2); a count it cannot read is
            // not a single pass, it is a block not understood.
            QString count = tokens.at(index).mid(3);
            // "REP 2/2" puts the count in the next token, which is consumed here so that the loop
            // does not visit it again.
            if (count.isEmpty() && index + 1 < tokens.size())
                count = tokens.at(++index);
            if (const qsizetype slash = count.indexOf(u'/'); slash >= 0)
                count = count.left(slash);
            block.repeat = readInt(count);
            if (!block.repeat)
                return unknown();
        }
        block.kind = KlartextKind::callLabel;
        return block;
    }
    if (head == u"CYCL") {
        if (tokens.size() < 2)
            return unknown();
        if (tokens.at(1) == u"CALL") {
            if (!readMotionWords(tokens, 2, block))
                return unknown();
            block.kind = KlartextKind::cycleCall;
            return block;
        }
        if (tokens.at(1) != u"DEF" || tokens.size() < 3)
            return unknown();
        const auto number = p.cycleNumber.match(tokens.at(2));
        if (!number.hasMatch())
            return unknown();
        block.cycleNumber = readInt(number.captured(1));
        // Tells "7" from "7.0": the first leaves cycleSubNumber absent, the second sets it to 0.
        if (number.hasCaptured(2))
            block.cycleSubNumber = readInt(number.captured(2));
        // Tokens that fit none of the three forms, such as the words of a cycle's title, are
        // passed over and do not make the line unknown. Bare numbers share the address V, so the
        // last one wins.
        for (qsizetype index = 3; index < tokens.size(); ++index) {
            const QString& token = tokens.at(index);
            if (const auto word = coordinateWord(token))
                block.words.set(toStd(word->first), toStd(word->second));
            else if (const auto rot = p.rotation.match(token); rot.hasMatch())
                block.words.set("ROT", toStd(rot.captured(1)));
            else if (readReal(token))
                block.words.set("V", toStd(token));
        }
        block.kind = KlartextKind::cycleDef;
        return block;
    }
    // The value unknown serves here as the mark for "not a motion word", and control then goes on
    // to the branches below.
    const KlartextKind motion = head == u"L"    ? KlartextKind::line
                                : head == u"CC" ? KlartextKind::arcCenter
                                : head == u"C"  ? KlartextKind::arcTo
                                : head == u"CR" ? KlartextKind::arcRadius
                                                : KlartextKind::unknown;
    if (motion != KlartextKind::unknown) {
        if (!readMotionWords(tokens, 1, block))
            return unknown();
        block.kind = motion;
        return block;
    }
    if (head == u"RND" || head == u"CHF") {
        for (qsizetype index = 1; index < tokens.size(); ++index) {
            const QString& token = tokens.at(index);
            const QString upper = token.toUpper();
            // "RND R5" and "CHF 2" both store their size under R. FMAX is kept out of the feed,
            // and other words are ignored.
            if (token.size() >= 2 && upper.startsWith(u'R'))
                block.words.set("R", toStd(token.mid(1)));
            else if (token.size() >= 2 && upper.startsWith(u'F') && upper != u"FMAX")
                block.feed = toStd(token.mid(1));
            else if (readReal(token))
                block.words.set("R", toStd(token));
        }
        block.kind = head == u"RND" ? KlartextKind::rnd : KlartextKind::chf;
        return block;
    }
    bool allM = true;
    // Collected apart from the block, because one token that is not an M word makes the whole line
    // unknown. "M5 M9" becomes a line block with the codes 5 and 9 and no words.
    std::vector<int> mCodes;
    for (const QString& token : tokens) {
        const QString upper = token.toUpper();
        const auto number = upper.startsWith(u'M') && p.mWord.match(upper).hasMatch() ? readInt(upper.mid(1))
                                                                                      : std::nullopt;
        if (!number) {
            allM = false;
            break;
        }
        mCodes.push_back(*number);
    }
    if (allM) {
        block.kind = KlartextKind::line;
        block.mCodes = std::move(mCodes);
        return block;
    }
    return unknown();
}

KlartextMillingCommand parseKlartextMillingCommand(std::string_view line)
{
    // The raw text and M codes are copied, so the command and its dialectBlock hold separate
    // values; changing one later does not change the other. Without a block number n is left as
    // the command sets it up.
    KlartextMillingCommand command;
    command.dialectBlock = KlartextTokenizer().tokenize(line);
    command.raw = command.dialectBlock.text;
    command.mCodes = command.dialectBlock.mCodes;
    if (command.dialectBlock.blockNumber)
        command.n = static_cast<double>(*command.dialectBlock.blockNumber);
    return command;
}

}  // namespace dorvilex::dialects
