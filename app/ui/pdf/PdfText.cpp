/*
 * Prepares strings for a PDF: finds the scripts a language or text needs, swaps typographic
 * characters for plain ones, replaces what no face can draw, strips control characters and formats
 * numbers. The functions that take text apart do so through forEachCodePoint, so a surrogate pair
 * is handled as one character. Nothing is stored between calls. The mark boundPdfText puts at a
 * cut is U+2026, which normalizePdfPunctuation turns into "...", so the order of these two decides
 * which form is printed.
 */
#include "app/ui/pdf/PdfText.h"

#include "app/core/base/EnumTable.h"

#include <cmath>

namespace dorvilex::ui::pdf {
namespace {

constexpr core::EnumName<PdfScript> kScriptNames[] = {{PdfScript::latin, "latin"},
                                                      {PdfScript::devanagari, "devanagari"},
                                                      {PdfScript::arabic, "arabic"},
                                                      {PdfScript::cjk, "cjk"}};
static_assert(core::rowsInEnumOrder(kScriptNames, &core::EnumName<PdfScript>::value));

// Walks a text by code point: a lone surrogate counts as itself.
template <class F>
void forEachCodePoint(const QString& text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // The callback gets the code point, its index in UTF-16 units and its length in units, and
        // returns false to stop the walk. U+20000 at index 3 arrives as (0x20000, 3, 2), and the
        // extra increment then steps over its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            if (!f(cp, i, qsizetype(2)))
                return;
            ++i;
        } else if (!f(char32_t(c), i, qsizetype(1))) {
            return;
        }
    }
}

void append(QString& out, char32_t cp)
{
    // A single QChar holds 16 bits, so a higher code point must go in as two halves, high one
    // first.
    if (cp > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// Null means the character stays as it is. Each replacement consists of Latin-1 characters, so
// normalising a text twice gives the same result as once. The strings are UTF-8, since "·", "Ø"
// and "µ" are not ASCII, and must be decoded as such.
const char* punctuationReplacement(char32_t cp)
{
    switch (cp) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return "-";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
        return "\"";
    case 0x2026:
        return "...";
    case 0x2022:
    case 0x2023:
        return "\u00B7";
    case 0x2300:
    case 0x2205:
        return "\u00D8";
    case 0x03BC:
        return "\u00B5";
    case 0x2264:
        return "<=";
    case 0x2265:
        return ">=";
    case 0x2260:
        return "<>";
    case 0x2248:
        return "~";
    case 0x2192:
        return "->";
    case 0x2190:
        return "<-";
    case 0x2194:
        return "<->";
    case 0x20AC:
        return "EUR";
    case 0x2122:
        return "TM";
    case 0x2030:
        return "%o";
    case 0x202F:
    case 0x2009:
        return " ";
    default:
        return nullptr;
    }
}

}  // namespace

const char* pdfScriptName(PdfScript script) { return core::nameIn(kScriptNames, script, PdfScript::latin); }

PdfScript pdfScriptForLanguage(const QString& code)
{
    QString c = code.toLower();
    // A code of fewer than two letters, the empty one included, matches nothing below and ends as
    // latin.
    if (c.size() >= 2)
        c = c.left(2);
    if (c == u"zh" || c == u"ja" || c == u"ko")
        return PdfScript::cjk;
    if (c == u"hi" || c == u"mr" || c == u"ne" || c == u"sa")
        return PdfScript::devanagari;
    if (c == u"ar" || c == u"fa" || c == u"ur")
        return PdfScript::arabic;
    return PdfScript::latin;
}

std::set<PdfScript> scriptsInText(const QString& text)
{
    std::set<PdfScript> found;
    forEachCodePoint(text, [&](char32_t cp, qsizetype, qsizetype) {
        // Quick way out for Latin, Greek, Cyrillic and Hebrew. Code points above this that match
        // no range, such as the dash U+2013, add no script either.
        if (cp <= 0x05FF)
            return true;
        if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF)
            || (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
            found.insert(PdfScript::arabic);
        else if ((cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF)
                 || (cp >= 0x1CD0 && cp <= 0x1CFF))
            found.insert(PdfScript::devanagari);
        else if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)
                 || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF)
                 || (cp >= 0x20000 && cp <= 0x3FFFF))
            found.insert(PdfScript::cjk);
        // Three is the number of non-Latin scripts, so once all are found the rest of the text
        // cannot change the result.
        return found.size() < 3;
    });
    return found;
}

QString normalizePdfPunctuation(const QString& text)
{
    bool latin1 = true;
    for (QChar c : text)
        if (c.unicode() >= 256) {
            latin1 = false;
            break;
        }
    // Nothing below 256 has a replacement, so the walk and the copy are spared for such a text.
    if (latin1)
        return text;
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t cp, qsizetype, qsizetype) {
        const char* r = cp > 0xFF ? punctuationReplacement(cp) : nullptr;
        if (r)
            out.append(QString::fromUtf8(r));
        else
            append(out, cp);
        return true;
    });
    return out;
}

QString replaceUncovered(const QString& text, const std::function<bool(char32_t)>& covered)
{
    // An empty function means there is nothing to ask, so the text passes whole.
    if (text.isEmpty() || !covered)
        return text;
    QString out;
    bool copying = false;
    forEachCodePoint(text, [&](char32_t cp, qsizetype at, qsizetype) {
        const bool keep = cp == 0x09 || cp == 0x0A || cp == 0x0D || covered(cp);
        // The copy starts at the first refused code point. With "€" refused in "a€b", `at` is 1,
        // `out` becomes "a", then takes "?" and "b", giving "a?b". `at` counts UTF-16 units, which
        // is what left() expects.
        if (!keep && !copying) {
            out = text.left(at);
            copying = true;
        }
        if (copying) {
            if (keep)
                append(out, cp);
            else
                out.append(QLatin1Char('?'));
        }
        return true;
    });
    return copying ? out : text;
}

QString boundPdfText(const QString& text, int maxChars, bool keepLines)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), qsizetype(maxChars) * 2 + 1));
    int count = 0;
    bool cut = false;
    forEachCodePoint(text, [&](char32_t cp, qsizetype, qsizetype) {
        if (cp == 0x0A && keepLines) {
            out.append(QLatin1Char('\n'));
        } else if (cp == 0x0A || cp == 0x0D || cp == 0x09) {
            // With keepLines a carriage return is dropped, so CR LF gives one line break; without
            // it each of the two becomes a space.
            if (cp != 0x0D || !keepLines)
                out.append(QLatin1Char(' '));
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
            // Returning here skips the count, so dropped characters use up none of maxChars.
            return true;  // control characters print as nothing
        } else {
            if (count == maxChars) {
                cut = true;
                return false;
            }
            append(out, cp);
        }
        ++count;
        return true;
    });
    if (cut)
        out.append(QChar(0x2026));
    return out;
}

QString formatDimension(double value)
{
    // QString::number writes a dot in every locale, which the ".00" test relies on. 100 gives
    // "100.00" and then "100", 12.5 gives "12.50" and then "12.5", and 0.004 gives "0.00" and then
    // "0".
    QString s = QString::number(value, 'f', 2);
    if (s.endsWith(QStringLiteral(".00")))
        s.chop(3);
    else if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

}  // namespace dorvilex::ui::pdf
