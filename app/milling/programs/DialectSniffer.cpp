#include "app/milling/programs/DialectSniffer.h"

#include <QRegularExpression>

namespace dorvilex::milling {

namespace {

using RE = QRegularExpression;

bool matches(const RE& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

}  // namespace

DialectSniffer::SplitLine DialectSniffer::splitParenComments(const QString& line)
{
    SplitLine out;
    QString comment;
    int depth = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char('(')) {
            if (depth > 0)
                comment += c;
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 1) {
                out.comments << comment;
                comment.clear();
                depth = 0;
            } else if (depth > 1) {
                comment += c;
                --depth;
            }
        } else if (depth == 0) {
            out.outside += c;
        } else {
            comment += c;
        }
    }
    if (depth > 0)
        out.comments << comment;
    return out;
}

QString DialectSniffer::stripParenComments(const QString& line) { return splitParenComments(line).outside; }

QString DialectSniffer::stripProgramComments(const QString& program)
{
    QStringList lines = program.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = stripParenComments(line);
        if (const qsizetype semicolon = line.indexOf(QLatin1Char(';')); semicolon >= 0)
            line.truncate(semicolon);
    }
    return lines.join(QLatin1Char('\n'));
}

bool DialectSniffer::looksLikeSinumerik(const QString& program)
{
    static const RE frame(QStringLiteral(R"(^\s*%_N_\w+_(MPF|SPF)\b)"), RE::MultilineOption);
    static const RE calls(
        QStringLiteral(R"(\bCYCLE(8[1-9]|9[0-9]|7[0-9]|800)\s*\(|\b(IC|AC)\s*\(|\$PATH\s*=)"));
    static const RE words(QStringLiteral(R"(\bDIAM(ON|OF|90)\b|\bLIMS\s*=|\bGOTO[BF]\b|\bR\d+\s*=)"));
    return matches(frame, program) || matches(calls, program)
           || matches(words, stripProgramComments(program));
}

bool DialectSniffer::looksLikeOkumaOsp(const QString& program)
{
    static const RE words(
        QStringLiteral(
            R"(^\s*N[A-Z][A-Z0-9]*\s+G8[123]\b|\bG8[5678]\s+N[A-Z][A-Z0-9]*\b|\bCALL\s+O[A-Z0-9]+\b)"
            R"(|^\s*RTS\s*$|\bIF\s*\[.*\]\s*N\d+|\bV\d+\s*=|\b[XYZUWF]\s*=\s*V\d+|\bG15\s*H\d)"
            R"(|\bG56\s*H\d|\bG30\s*P\d|\bNCYL\b)"),
        RE::MultilineOption);
    return matches(words, stripProgramComments(program));
}

bool DialectSniffer::looksLikeKlartext(const QString& program)
{
    static const RE frame(QStringLiteral(R"(^\s*\d*\s*BEGIN\s+PGM\b|^\s*\d*\s*END\s+PGM\b)"),
                          RE::MultilineOption);
    static const RE words(
        QStringLiteral(
            R"(^\s*\d+\s+L\s+[IXYZABC]|^\s*\d+\s+(CC|CR|C)\s+[XYZ][+-]|\bTOOL\s+CALL\s+\d)"
            R"(|\bCYCL\s+(DEF|CALL)\b|\bFN\s+\d+\s*:|^\s*\d+\s+(CALL\s+)?LBL\s+\d|\bBLK\s+FORM\b|\bFMAX\b)"),
        RE::MultilineOption);
    return matches(frame, program) || matches(words, stripProgramComments(program));
}

bool DialectSniffer::looksLikePal(const QString& program)
{
    // XA10, ZI-2, a cycle call G79 and the correction word TC are PAL's own;
    // ISO writes neither an axis letter followed by A or I nor these words.
    static const RE words(QStringLiteral(R"(\b[XYZ][AI]\s*[-+]?\.?\d|\bG79\b|\bTC\s*\d)"));
    return matches(words, stripProgramComments(program));
}

cnc::EngineDialect sniffMillingDialect(const QString& program)
{
    if (DialectSniffer::looksLikeSinumerik(program))
        return cnc::EngineDialect::siemens;
    if (DialectSniffer::looksLikeOkumaOsp(program))
        return cnc::EngineDialect::okuma;
    if (DialectSniffer::looksLikeKlartext(program))
        return cnc::EngineDialect::heidenhain;
    if (DialectSniffer::looksLikePal(program))
        return cnc::EngineDialect::pal;
    return cnc::EngineDialect::fanuc;
}

const char* wrongDialectKey(cnc::EngineDialect engine, const QString& program)
{
    if (engine != cnc::EngineDialect::fanuc)
        return nullptr;
    return DialectSniffer::looksLikeSinumerik(program)  ? "fresa.pe_wrongDialectSinumerik"
           : DialectSniffer::looksLikeOkumaOsp(program) ? "fresa.pe_wrongDialectOsp"
           : DialectSniffer::looksLikeKlartext(program) ? "fresa.pe_wrongDialectKlartext"
                                                        : nullptr;
}

bool isBuiltInDemoProgram(const QString& program)
{
    const QString text = withoutLeadingBlanks(program);
    for (const char* start : {"%O1015", "O1015", "%_N_DEMO_5AXIS_MPF", "0 BEGIN PGM O1015_HEIDENHAIN"})
        if (text.startsWith(QLatin1String(start)))
            return true;
    return false;
}

bool isSiemensDemoProgram(const QString& program)
{
    return withoutLeadingBlanks(program).startsWith(QLatin1String("%_N_DEMO_5AXIS_MPF"));
}

bool isOkumaDemoProgram(const QString& program)
{
    return withoutLeadingBlanks(program).startsWith(QLatin1String("O1015 (OKUMA OSP"));
}

}  // namespace dorvilex::milling
