#pragma once

#include "app/cnc/types/CncTypes.h"

#include <QString>
#include <QStringList>

namespace dorvilex::milling {

// The dialect a milling program text is written in, from its shape alone.
// The tests are case-sensitive; those that look at words skip what lies in
// parentheses and after ";", those that look at a program's frame read the
// raw text.
class DialectSniffer {
public:
    struct SplitLine {
        QString outside;  // the line without its parenthesised comments
        QStringList comments;  // their texts, in order; an unclosed one last
    };
    static SplitLine splitParenComments(const QString& line);
    static QString stripParenComments(const QString& line);
    // Every line without its parenthesised comments, cut at its first ";".
    static QString stripProgramComments(const QString& program);

    static bool looksLikeSinumerik(const QString& program);
    static bool looksLikeOkumaOsp(const QString& program);
    static bool looksLikeKlartext(const QString& program);
    // PAL: absolute and incremental axis words (XA, ZI …), G79 cycle calls, TC.
    static bool looksLikePal(const QString& program);
};

// siemens, okuma, heidenhain or pal when the text looks like one of them, in
// that order; fanuc (ISO) otherwise.
cnc::EngineDialect sniffMillingDialect(const QString& program);
inline cnc::EngineDialect millingProgramDialect(const QString& program)
{
    return sniffMillingDialect(program);
}

// The alarm text key of a program the engine of `engine` must not run
// because it is written for another control ("fresa.pe_wrongDialectKlartext"
// for a Klartext text on the ISO engine); none when it may run it. The
// workspace's MEM and mill-run ask the same question.
const char* wrongDialectKey(cnc::EngineDialect engine, const QString& program);

// The built-in demo programs, known by their first word after leading blanks.
bool isBuiltInDemoProgram(const QString& program);
bool isSiemensDemoProgram(const QString& program);
bool isOkumaDemoProgram(const QString& program);

}  // namespace dorvilex::milling
