/*
 * Tells from a program's text alone which engine dialect it is written in, and whether it is a
 * built-in demo. The dialect tests run in a fixed order with ISO as the fallback, so a text that
 * fits two of them gets the earlier one. The Klartext test is defined here, the others come from
 * the shared sniffing. Only the compiled patterns outlive a call.
 */
#include "app/milling/workspace/ProgramDialect.h"

#include "app/dialects/sniffing/DialectSniffing.h"

#include <QRegularExpression>
#include <QString>

namespace dorvilex::milling {

bool looksLikeMillingKlartext(std::string_view text)
{
    static const QRegularExpression frame(
        QStringLiteral("^\\s*\\d*\\s*BEGIN\\s+PGM\\b|^\\s*\\d*\\s*END\\s+PGM\\b"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression words(
        QStringLiteral(
            "^\\s*\\d+\\s+L\\s+[IXYZABC]|^\\s*\\d+\\s+(CC|CR|C)\\s+[XYZ][+-]|\\bTOOL\\s+CALL\\s+\\d|"
            "\\bCYCL\\s+(DEF|CALL)\\b|\\bFN\\s+\\d+\\s*:|^\\s*\\d+\\s+(CALL\\s+)?LBL\\s+\\d|"
            "\\bBLK\\s+FORM\\b|\\bFMAX\\b"),
        QRegularExpression::MultilineOption);
    // The frame is searched in the raw text, but the words only after the comments are stripped,
    // so FMAX in a remark does not count.
    const QString raw = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (frame.match(raw).hasMatch())
        return true;
    return words.match(QString::fromStdString(dialects::stripProgramComments(text))).hasMatch();
}

cnc::EngineDialect millingProgramDialect(std::string_view text)
{
    if (dialects::looksLikeSinumerik(text))
        return cnc::EngineDialect::siemens;
    if (dialects::looksLikeOkumaOsp(text))
        return cnc::EngineDialect::okuma;
    if (looksLikeMillingKlartext(text))
        return cnc::EngineDialect::heidenhain;
    if (dialects::looksLikePal(text))
        return cnc::EngineDialect::pal;
    return cnc::EngineDialect::fanuc;
}

bool isBuiltInMillingDemo(std::string_view text)
{
    // Leading blanks are skipped and the rest is compared by prefix: "\n%O1015" starts at 1 and
    // matches.
    const std::size_t start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string_view::npos)
        return false;
    const std::string_view t = text.substr(start);
    for (const std::string_view head :
         {std::string_view("%O1015"), std::string_view("O1015"), std::string_view("%_N_DEMO_5AXIS_MPF"),
          std::string_view("0 BEGIN PGM O1015_HEIDENHAIN")})
        if (t.starts_with(head))
            return true;
    return false;
}
}  // namespace dorvilex::milling
