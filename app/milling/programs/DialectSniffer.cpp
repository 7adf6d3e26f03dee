/*
 * Maps the dialect guess of the shared sniffer onto the mill's engine dialects, and derives the
 * wrong-control alarm key from it. The QString overloads convert to UTF-8 and hand over to the
 * string_view ones, where the decisions are made. The demo tests do not sniff at all: they compare
 * the start of the text with fixed prefixes.
 */
#include "app/milling/programs/DialectSniffer.h"

#include "app/dialects/sniffing/DialectSniffing.h"

#include <QByteArray>

#include <optional>
#include <string_view>
#include <utility>

namespace dorvilex::milling {

namespace {

// Strips the front only. A text of nothing but blanks becomes empty and so matches no demo prefix.
QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

}  // namespace

cnc::EngineDialect sniffMillingDialect(const QString& program)
{
    // Named local on purpose: the view passed on points into these bytes, so they must live until
    // the call returns.
    const QByteArray utf8 = program.toUtf8();
    return sniffMillingDialect(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

cnc::EngineDialect sniffMillingDialect(std::string_view utf8Program)
{
    using dialects::ForeignDialect;
    // No answer from the sniffer is folded into dinPlus, so both leave the switch and end as
    // fanuc.
    switch (dialects::sniffForeignDialect(utf8Program, cnc::MachineKind::mill)
                .value_or(ForeignDialect::dinPlus)) {
    case ForeignDialect::sinumerik:
        return cnc::EngineDialect::siemens;
    case ForeignDialect::okumaOsp:
        return cnc::EngineDialect::okuma;
    case ForeignDialect::klartext:
        return cnc::EngineDialect::heidenhain;
    case ForeignDialect::pal:
        return cnc::EngineDialect::pal;
    case ForeignDialect::dinPlus:  // no mill control writes it: the mill's test never answers it
        break;
    }
    return cnc::EngineDialect::fanuc;
}

const char* wrongDialectKey(cnc::EngineDialect engine, const QString& program)
{
    // Tested before the conversion too, so the other engines do not pay for a UTF-8 copy of a long
    // program.
    if (engine != cnc::EngineDialect::fanuc)
        return nullptr;
    const QByteArray utf8 = program.toUtf8();
    return wrongDialectKey(engine, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

const char* wrongDialectKey(cnc::EngineDialect engine, std::string_view utf8Program)
{
    if (engine != cnc::EngineDialect::fanuc)
        return nullptr;
    // A PAL text is left to the ISO engine's own alarms, as it always was.
    static constexpr std::pair<cnc::EngineDialect, const char*> keys[] = {
        {cnc::EngineDialect::siemens, "fresa.pe_wrongDialectSinumerik"},
        {cnc::EngineDialect::okuma, "fresa.pe_wrongDialectOsp"},
        {cnc::EngineDialect::heidenhain, "fresa.pe_wrongDialectKlartext"},
    };
    const cnc::EngineDialect sniffed = sniffMillingDialect(utf8Program);
    // A text sniffed as fanuc or pal has no row in the table and falls through to nullptr.
    for (const auto& [dialect, key] : keys)
        if (dialect == sniffed)
            return key;
    return nullptr;
}

bool isBuiltInDemoProgram(const QString& program)
{
    const QString text = withoutLeadingBlanks(program);
    // The plain "O1015" prefix also covers the Okuma demo, whose text starts with "O1015 (OKUMA
    // OSP".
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
