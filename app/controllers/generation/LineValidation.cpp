// The line check: a quick plausibility test of one program line against the
// rules of a controller model, not a parser.

#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/generation/LineChecks.h"
#include "app/controllers/generation/ModelLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace dorvilex::controllers {

namespace {

using Re = QRegularExpression;

QString upperTrimmed(const QString& line) { return line.toUpper().trimmed(); }

bool matches(const Re& re, const QString& text) { return re.match(text).hasMatch(); }

// The numbers after a letter, in order; a group too long to read is skipped.
std::vector<long long> numbersAfter(const Re& re, const QString& text)
{
    std::vector<long long> numbers;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const long long value = it.next().captured(1).toLongLong(&ok);
        if (ok)
            numbers.push_back(value);
    }
    return numbers;
}

const Re& isoGNumber()
{
    static const Re re(QStringLiteral("G(\\d+)\\.?(\\d*)"));
    return re;
}
const Re& plainGNumber()
{
    static const Re re(QStringLiteral("G(\\d+)"));
    return re;
}
const Re& mNumber()
{
    static const Re re(QStringLiteral("M(\\d+)"));
    return re;
}

bool contains(const std::vector<int>& list, long long value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

const std::vector<int>& fanuc31iBGList()
{
    static const std::vector<int> list
        = {0,   1,   2,   3,   4,   10,  11,  17,  18,  19,  25,  26,  28,  30,  32,  34,  40,  41,
           42,  43,  44,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  65,  66,  67,  68,
           69,  70,  71,  72,  73,  74,  75,  76,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,
           90,  91,  92,  94,  95,  96,  97,  98,  99,  107, 108, 110, 111, 112, 113, 114, 115, 116,
           117, 160, 161, 162, 163, 164, 180, 181, 182, 183, 184, 185, 420, 421, 432};
    return list;
}

const std::vector<int>& fanuc31iBMList()
{
    static const std::vector<int> list
        = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  18,  19,  20,
           21,  23,  24,  25,  29,  30,  32,  33,  34,  35,  36,  37,  42,  46,  47,  48,  49,  50,  51,  52,
           53,  54,  55,  56,  57,  60,  61,  62,  63,  64,  68,  69,  70,  71,  76,  77,  78,  79,  80,  81,
           82,  83,  86,  87,  88,  89,  91,  92,  95,  96,  97,  98,  99,  103, 104, 105, 106, 108, 109, 113,
           114, 116, 123, 124, 125, 131, 132, 133, 134, 135, 136, 137, 138, 139, 150, 151, 174, 175, 203, 204,
           205, 219, 225, 226, 240, 241, 244, 245, 252, 253, 254, 255, 312, 320, 321, 322, 323, 324, 325};
    return list;
}

const std::vector<int>& latheGList()
{
    static const std::vector<int> list
        = {0,  1,  2,  3,  4,  17, 18, 19, 20, 21, 27, 28, 29, 30, 40, 41, 42, 43, 49, 54, 55,
           56, 57, 58, 59, 71, 72, 73, 74, 75, 76, 80, 81, 82, 83, 90, 91, 94, 95, 98, 99};
    return list;
}

const std::vector<int>& wideGList()
{
    static const std::vector<int> list
        = {0,  1,  2,  3,   4,   9,   10,  11,  15,  16,  17,  18,  19,  20,  21,  22,  23,  27,  28,
           29, 30, 31, 40,  41,  42,  43,  44,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,
           73, 74, 76, 80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  94,  95,  96,
           97, 98, 99, 107, 108, 110, 111, 112, 113, 114, 115, 120, 121, 122, 123, 124, 130, 131, 132};
    return list;
}

const std::vector<int>& wideMList()
{
    static const std::vector<int> list = [] {
        std::vector<int> out;
        for (int i = 0; i <= 30; ++i)
            out.push_back(i);
        for (int i = 40; i <= 49; ++i)
            out.push_back(i);
        for (int i = 60; i <= 69; ++i)
            out.push_back(i);
        for (int i = 98; i <= 109; ++i)
            out.push_back(i);
        for (int i : {150, 151, 152, 153, 154, 200, 201, 202})
            out.push_back(i);
        return out;
    }();
    return list;
}

const std::vector<int>& multiTaskingGList()
{
    static const std::vector<int> list = [] {
        std::vector<int> out = okumaAllowedGCodes("professional");
        for (int i : {12, 13, 68, 69, 120, 121, 122, 123, 32, 33, 34})
            out.push_back(i);
        return out;
    }();
    return list;
}

}  // namespace

namespace lines {

bool hasBalancedBrackets(const QString& line)
{
    int round = 0;
    int square = 0;
    for (const QChar c : line) {
        if (c == u'(')
            ++round;
        else if (c == u')')
            --round;
        else if (c == u'[')
            ++square;
        else if (c == u']')
            --square;
        if (round < 0 || square < 0)
            return false;
    }
    return round == 0 && square == 0;
}

bool isFanucSyntaxValid(const QString& line)
{
    static const Re re(QStringLiteral("^[GMTFXYZIJKPQRSHABCDEFUVWLNO\\d\\.\\-\\s\\(\\)\\[\\]]+$"),
                       Re::CaseInsensitiveOption);
    return !line.isEmpty() && matches(re, line) && hasBalancedBrackets(line);
}

bool isExtendedSyntax(const QString& line)
{
    static const Re re(
        QStringLiteral("^[GMTFXYZIJKPQRSHABCDEFUVWLNO\\d\\.\\-\\s\\(\\)\\[\\]CALLIFHENREPEAT]+$"),
        Re::CaseInsensitiveOption);
    const QString form = upperTrimmed(line);
    return !line.isEmpty() && !form.isEmpty() && matches(re, form) && hasBalancedBrackets(line);
}

bool isIsoWordLine(const QString& line)
{
    static const Re re(QStringLiteral("^[GMNXYZIJKRFSPQABCUVWTHODEL0-9. -]+$"));
    return !line.isEmpty() && matches(re, upperTrimmed(line));
}

bool hasExtensionPrefix(const QString& line)
{
    const QString form = upperTrimmed(line);
    for (const char* prefix : {"DTWN_", "PMON_", "CAD_", "AUTO_", "TOOL_"})
        if (form.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

bool isIsoAddressLine(const QString& line)
{
    static const Re re(QStringLiteral("^[GMNXYZIJKRFSPQABCUVW0-9. -]+$"));
    return !line.isEmpty() && matches(re, upperTrimmed(line));
}

bool isSinumerikLineValid(const QString& line)
{
    static const Re re(QStringLiteral("^[A-Z0-9\\s\\.\\-\\+\\(\\),;=_/]+$"));
    if (line.trimmed().isEmpty())
        return false;
    const QString form = upperTrimmed(line);
    if (!matches(re, form) || line.size() > 1024)
        return false;
    for (long long g : numbersAfter(plainGNumber(), form))
        if (g > 999)
            return false;
    for (long long m : numbersAfter(mNumber(), form))
        if (m > 999)
            return false;
    return true;
}

bool isKlartextLine(const QString& line)
{
    static const Re patterns[] = {
        Re(QStringLiteral("^\\d+\\s+")),
        Re(QStringLiteral("^L\\s+X[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^L\\s+Y[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^L\\s+Z[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^L\\s+M")),
        Re(QStringLiteral("^CC\\s+X[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^CC\\s+Y[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^C\\s+X[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^C\\s+Y[+-]?\\d*\\.?\\d*")),
        Re(QStringLiteral("^TOOL\\s+CALL\\s+\\d+")),
        Re(QStringLiteral("^M\\d{1,2}\\s*$")),
        Re(QStringLiteral("^STOP\\s*$")),
        Re(QStringLiteral("^\\s*;.*")),
        Re(QStringLiteral("^BEGIN\\s+PGM")),
        Re(QStringLiteral("^END\\s+PGM")),
    };
    if (line.isEmpty())
        return false;
    const QString form = upperTrimmed(line);
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const Re& re) { return matches(re, form); });
}

bool isKlartextLineTnc7(const QString& line)
{
    static const Re patterns[] = {
        Re(QStringLiteral("^\\d+\\s+")),
        Re(QStringLiteral("^L\\s+")),
        Re(QStringLiteral("^C\\s+")),
        Re(QStringLiteral("^CC\\s+")),
        Re(QStringLiteral("^TOOL\\s+CALL\\s+")),
        Re(QStringLiteral("^CYCL\\s+DEF\\s+")),
        Re(QStringLiteral("^CYCL\\s+CALL")),
        Re(QStringLiteral("^CALL\\s+")),
        Re(QStringLiteral("^M\\d{1,3}")),
        Re(QStringLiteral("^STOP")),
        Re(QStringLiteral("^BEGIN\\s+PGM")),
        Re(QStringLiteral("^END\\s+PGM")),
        Re(QStringLiteral("^\\s*;.*")),
    };
    if (line.isEmpty())
        return false;
    const QString form = upperTrimmed(line);
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const Re& re) { return matches(re, form); });
}

int tncLineLimit(const QString& model)
{
    const QString key = model.toUpper();
    if (key == u"TNC7")
        return 512;
    if (key == u"TNC 640" || key == u"TNC640" || key == u"TNC 620" || key == u"TNC620")
        return 256;
    if (key == u"ITNC 530" || key == u"ITNC530")
        return 128;
    if (key == u"TNC 320" || key == u"TNC320")
        return 80;
    return 200;
}

bool isKnownSiemensGCode(long long number, const QString& model)
{
    if (siemensGCodeDescriptions().count(static_cast<int>(number)) && number <= 999)
        return true;
    const QString key = model.toLower();
    return number <= (key == u"840d sl" ? 999 : key == u"840d" ? 199 : 99);
}

bool isKnownSiemensMCode(long long number, const QString& model)
{
    if (siemensMCodeDescriptions().count(static_cast<int>(number)) && number <= 999)
        return true;
    const QString key = model.toLower();
    return number <= (key == u"840d sl" ? 999 : key == u"840d" ? 199 : 99);
}

}  // namespace lines

bool ControlCodes::validateLine(std::string_view text) const
{
    using namespace lines;
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString model = QString::fromStdString(m_model);
    const QString upperLine = line.toUpper();

    auto refuse = [&](const char* message, char letter, long long number) {
        logError(message, {{"code", std::string(1, letter) + std::to_string(number)}});
        return false;
    };
    // The G numbers, then the M numbers, against their lists; the first refused one ends the check.
    auto checkLists
        = [&](const Re& gPattern, const std::vector<int>* gList, const std::vector<int>* mList, bool logged) {
              if (gList)
                  for (long long g : numbersAfter(gPattern, upperLine))
                      if (!contains(*gList, g))
                          return logged ? refuse("Invalid G-code detected", 'G', g) : false;
              if (mList)
                  for (long long m : numbersAfter(mNumber(), upperLine))
                      if (!contains(*mList, m))
                          return refuse("Invalid M-code detected", 'M', m);
              return true;
          };
    // A SINUMERIK rule: the first G (or M) number outside the model's range is refused.
    auto sinumerikRange
        = [&](bool (*gOk)(long long), const char* gMessage, bool (*mOk)(long long), const char* mMessage) {
              if (!isSinumerikLineValid(line))
                  return false;
              for (long long g : numbersAfter(plainGNumber(), upperLine))
                  if (!gOk(g))
                      return refuse(gMessage, 'G', g);
              if (mOk)
                  for (long long m : numbersAfter(mNumber(), upperLine))
                      if (!mOk(m))
                          return refuse(mMessage, 'M', m);
              return true;
          };

    switch (m_forms->line) {
    case LineRule::nonEmpty:
        return !line.trimmed().isEmpty();
    case LineRule::isoWordsOrExtension:
        return !line.isEmpty() && (isIsoWordLine(line) || hasExtensionPrefix(line));
    case LineRule::fanucByCategory: {
        if (!isFanucSyntaxValid(line))
            return false;
        const std::string category = fanucCategory(m_model);
        const std::vector<int> g = allowedGCodesForCategory(category);
        const std::vector<int> m = allowedMCodesForCategory(category);
        return checkLists(isoGNumber(), &g, &m, true);
    }
    case LineRule::fanuc31iB:
        return isFanucSyntaxValid(line)
               && checkLists(isoGNumber(), &fanuc31iBGList(), &fanuc31iBMList(), true);
    case LineRule::fanucSyntax:
        return isFanucSyntaxValid(line);
    case LineRule::isoAddresses:
        return isIsoAddressLine(line);
    case LineRule::klartext:
        return isKlartextLine(line);
    case LineRule::tnc7:
        if (!isKlartextLine(line))
            return false;
        if (!isKlartextLineTnc7(line)) {
            logError("Invalid command for TNC7", {{"command", text}});
            return false;
        }
        if (line.size() > tncLineLimit(model)) {
            logError("Command too long for TNC7", {{"command", text}, {"length", line.size()}});
            return false;
        }
        return true;
    case LineRule::klartextTnc7Forms:
        return isKlartextLineTnc7(line);
    case LineRule::isoWords:
        return isIsoWordLine(line);
    case LineRule::extendedSyntax:
        return isExtendedSyntax(line);
    case LineRule::extendedLatheGList:
        return isExtendedSyntax(line) && checkLists(isoGNumber(), &latheGList(), nullptr, true);
    case LineRule::extendedWideLists:
        return isExtendedSyntax(line) && checkLists(isoGNumber(), &wideGList(), &wideMList(), true);
    case LineRule::okumaWideLists:
        // The OSP mills check the wide lists, and assign with "=" as every OSP does.
        return isExtendedSyntax(QString(line).remove(u'='))
               && checkLists(isoGNumber(), &wideGList(), &wideMList(), true);
    case LineRule::extendedMultiTasking:
        return isExtendedSyntax(line) && checkLists(isoGNumber(), &multiTaskingGList(), nullptr, true);
    case LineRule::okumaByCategory: {
        // OSP assigns with "=" (V1=10, X=V1, the values a CALL passes).
        if (!isExtendedSyntax(QString(line).remove(u'=')))
            return false;
        const std::vector<int> g = okumaAllowedGCodes(okumaCategory(m_model));
        return checkLists(isoGNumber(), &g, nullptr, false);
    }
    case LineRule::sinumerik808DAdvanced:
        return sinumerikRange([](long long g) { return g < 100; }, "G-code not supported by 808D ADVANCED",
                              nullptr, nullptr);
    case LineRule::sinumerik808D:
        return sinumerikRange([](long long g) { return g < 51; }, "G-code not supported by basic 808D",
                              nullptr, nullptr);
    case LineRule::sinumerik810D:
        return sinumerikRange([](long long g) { return g <= 80; }, "G-code not supported by legacy 810D",
                              [](long long m) { return m < 51; }, "M-code not supported by legacy 810D");
    case LineRule::sinumerik828D:
        return sinumerikRange([](long long g) { return g >= 0 && g <= 99; }, "G-code not supported by 828D",
                              [](long long m) { return m >= 0 && m <= 99; }, "M-code not supported by 828D");
    case LineRule::sinumerik828DMill:
        return sinumerikRange([](long long g) { return g >= 0 && g <= 99; },
                              "G-code not supported by 828D Mill", nullptr, nullptr);
    case LineRule::sinumerik840D:
        return sinumerikRange([](long long g) { return g < 200; }, "G-code not supported by legacy 840D",
                              nullptr, nullptr);
    case LineRule::sinumerikKnownCodes: {
        if (!isSinumerikLineValid(line))
            return false;
        for (long long g : numbersAfter(plainGNumber(), upperLine))
            if (!isKnownSiemensGCode(g, model))
                return refuse("Invalid G-code detected", 'G', g);
        for (long long m : numbersAfter(mNumber(), upperLine))
            if (!isKnownSiemensMCode(m, model))
                return refuse("Invalid M-code detected", 'M', m);
        return true;
    }
    }
    return false;
}

}  // namespace dorvilex::controllers
