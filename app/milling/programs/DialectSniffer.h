#pragma once

#include "app/cnc/types/CncTypes.h"

#include <QString>

#include <string_view>

namespace dorvilex::milling {

// siemens, okuma, heidenhain or pal when the text looks like one of them, in
// that order; fanuc (ISO) otherwise. The words are the mill's controls' own.
cnc::EngineDialect sniffMillingDialect(const QString& program);
// The same on a UTF-8 text, which a long program read from a file need not
// be copied out of.
cnc::EngineDialect sniffMillingDialect(std::string_view utf8Program);
inline cnc::EngineDialect millingProgramDialect(const QString& program)
{
    return sniffMillingDialect(program);
}

// The alarm text key of a program the engine of `engine` must not run
// because it is written for another control ("fresa.pe_wrongDialectKlartext"
// for a Klartext text on the ISO engine); none when it may run it. The
// workspace's MEM and mill-run ask the same question.
const char* wrongDialectKey(cnc::EngineDialect engine, const QString& program);
const char* wrongDialectKey(cnc::EngineDialect engine, std::string_view utf8Program);

// The built-in demo programs, known by their first word after leading blanks.
bool isBuiltInDemoProgram(const QString& program);
bool isSiemensDemoProgram(const QString& program);
bool isOkumaDemoProgram(const QString& program);

}  // namespace dorvilex::milling
