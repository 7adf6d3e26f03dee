/*
 * Picks the text to show for a code: a language argument becomes a column index, the index selects
 * one of the code's per-language fields, and an absent field may give way to English. A second
 * source is a key lookup passed in as a function, with keys built from the code's own letters and
 * digits. The title and name functions chain both sources and take the first usable text, so the
 * order of their checks is the priority. Nothing is cached, so each call works afresh from its
 * arguments.
 */
#include "app/reference/codes/CodeTexts.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <array>
#include <cstring>

namespace dorvilex::reference {

namespace {

using Member = codes::Code::Text codes::Code::*;

// The position here is the column index used by the switch and the four tables below, so a
// language added or moved must change in all of them together.
constexpr const char* kLanguages[kLanguageCount]
    = {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"};

// Holds pointers to optional text fields, so one fallback routine serves usage, example and notes.
// Descriptions go through the switch below because two of them have a different type, which these
// pointers cannot hold.
struct Columns {
    std::array<Member, kLanguageCount> text;
};

// Italian and English descriptions are plain texts; the helpers read them as present.
codes::Code::Text descriptionColumn(const codes::Code& code, int index)
{
    switch (index) {
    case 0:
        return code.descriptionIt;
    case 1:
        return code.descriptionEn;
    case 2:
        return code.descriptionEs;
    case 3:
        return code.descriptionDe;
    case 4:
        return code.descriptionFr;
    case 5:
        return code.descriptionRu;
    case 6:
        return code.descriptionZh;
    case 7:
        return code.descriptionHi;
    case 8:
        return code.descriptionAr;
    default:
        return code.descriptionPt;
    }
}

const Columns usage{{&codes::Code::usageIt, &codes::Code::usageEn, &codes::Code::usageEs,
                     &codes::Code::usageDe, &codes::Code::usageFr, &codes::Code::usageRu,
                     &codes::Code::usageZh, &codes::Code::usageHi, &codes::Code::usageAr,
                     &codes::Code::usagePt}};
const Columns example{{&codes::Code::exampleIt, &codes::Code::exampleEn, &codes::Code::exampleEs,
                       &codes::Code::exampleDe, &codes::Code::exampleFr, &codes::Code::exampleRu,
                       &codes::Code::exampleZh, &codes::Code::exampleHi, &codes::Code::exampleAr,
                       &codes::Code::examplePt}};
const Columns notes{{&codes::Code::notesIt, &codes::Code::notesEn, &codes::Code::notesEs,
                     &codes::Code::notesDe, &codes::Code::notesFr, &codes::Code::notesRu,
                     &codes::Code::notesZh, &codes::Code::notesHi, &codes::Code::notesAr,
                     &codes::Code::notesPt}};
const Columns titles{{&codes::Code::titleOverrideIt, &codes::Code::titleOverrideEn,
                      &codes::Code::titleOverrideEs, &codes::Code::titleOverrideDe,
                      &codes::Code::titleOverrideFr, &codes::Code::titleOverrideRu,
                      &codes::Code::titleOverrideZh, &codes::Code::titleOverrideHi,
                      &codes::Code::titleOverrideAr, &codes::Code::titleOverridePt}};

codes::Code::Text withFallback(const codes::Code& code, const Columns& columns, const std::string& language)
{
    const int index = languageIndex(language);
    // Tests presence, not content: a German usage stored as an empty string is returned empty, and
    // only an absent one falls back to English.
    const codes::Code::Text& own = code.*columns.text[index];
    if (index <= 1 || own)
        return own;
    return code.*columns.text[1];
}

bool presentAndFilled(const codes::Code::Text& text) { return text && !text->empty(); }

std::optional<std::string> translated(const codes::Code& code, const Resolve& resolve, const char* suffix)
{
    // Code "G01.1" with suffix "Desc" looks up "cnc.g011Desc"; with an empty suffix it looks up
    // "cnc.g011".
    const QString text = ownTranslation(resolve, QStringLiteral("cnc.")
                                                     + QString::fromStdString(normalizedKey(code)) + suffix);
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

}  // namespace

QString ownTranslation(const Resolve& resolve, const QString& key)
{
    // Calling an empty std::function would throw, so having no resolver counts as having no
    // translation.
    if (!resolve)
        return {};
    const QString text = resolve(key);
    if (text == key)
        return {};
    static const QString cnc = QStringLiteral("cnc.");
    if (key.startsWith(cnc) && text == core::normalizeCodeKey(key.mid(cnc.size())))
        return {};
    return text;
}

Resolve resolverOf(const core::LocalizationProvider& provider)
{
    // The provider is captured by reference and must outlive the returned function.
    return [&provider](const QString& key) { return provider.resolveTranslation(key); };
}

std::string languageOf(const core::LocalizationProvider& provider)
{
    return provider.locale().language.toStdString();
}

const char* const* languageCodes() { return kLanguages; }

int languageIndex(const std::string& language)
{
    // Without an underscore, find gives npos and the whole string is kept. "pt_BR" becomes "pt",
    // index 9, while "pt-BR" matches nothing and ends as English.
    const std::string part = language.substr(0, language.find('_'));
    for (int i = 0; i < kLanguageCount; ++i)
        if (part == kLanguages[i])
            return i;
    return 1;
}

codes::Code::Text descriptionFor(const codes::Code& code, const std::string& language)
{
    const int index = languageIndex(language);
    // The result is present for every language, since the final fallback is a plain text, but it
    // can still be empty.
    codes::Code::Text own = descriptionColumn(code, index);
    if (index <= 1 || own)
        return own;
    return code.descriptionEn;
}

codes::Code::Text usageFor(const codes::Code& code, const std::string& language)
{
    return withFallback(code, usage, language);
}
codes::Code::Text exampleFor(const codes::Code& code, const std::string& language)
{
    return withFallback(code, example, language);
}
codes::Code::Text notesFor(const codes::Code& code, const std::string& language)
{
    return withFallback(code, notes, language);
}

std::string titleOverrideFor(const codes::Code& code, const std::string& language,
                             const std::string& fallback)
{
    // An override stored as an empty string is returned as it is; the fallback replaces only an
    // absent one.
    const codes::Code::Text& own = code.*titles.text[languageIndex(language)];
    return own ? *own : fallback;
}

std::string normalizedKey(const codes::Code& code)
{
    std::string key;
    for (char c : code.code) {
        // ASCII is lowered by hand, so the key does not depend on the C locale. Different codes
        // can share a key: "G1.1" and "G11" both give "g11".
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            key += lower;
    }
    return key;
}

std::optional<std::string> translatedTitle(const codes::Code& code, const Resolve& resolve)
{
    return translated(code, resolve, "");
}

std::optional<std::string> translatedDescription(const codes::Code& code, const Resolve& resolve)
{
    return translated(code, resolve, "Desc");
}

std::string localizedName(const codes::Code& code, const std::string& language, const Resolve& resolve)
{
    // An empty description is passed over here, so the key lookup gets its turn before the plain
    // Italian or English text, which may itself be empty.
    if (const auto own = descriptionFor(code, language); presentAndFilled(own))
        return *own;
    if (const auto fromKey = translatedDescription(code, resolve))
        return *fromKey;
    return language.rfind("it", 0) == 0 ? code.descriptionIt : code.descriptionEn;
}

std::string localizedTitle(const codes::Code& code, const std::string& language, const Resolve& resolve)
{
    // A text equal to the code itself, compared with case, is rejected so that a later source can
    // give a more telling title.
    auto usable = [&](const std::optional<std::string>& text) {
        return text && !text->empty() && *text != code.code;
    };
    if (std::optional<std::string> title = titleOverrideFor(code, language, ""); usable(title))
        return *title;
    if (const auto description = descriptionFor(code, language); usable(description))
        return *description;
    if (const auto fromKey = translatedTitle(code, resolve); usable(fromKey))
        return *fromKey;
    // Reached when no source has a usable text, so the title is empty only if the code is.
    return code.code;
}

bool hasDetails(const codes::Code& code, const std::string& language)
{
    // These lookups include the English fallback, so a German reader gets details even when only
    // the English notes are filled.
    return presentAndFilled(usageFor(code, language)) || presentAndFilled(exampleFor(code, language))
           || presentAndFilled(notesFor(code, language));
}

bool hasDocumentation(const codes::Code& code, const std::string& language, const Resolve& resolve)
{
    if (hasDetails(code, language))
        return true;
    return translatedTitle(code, resolve).has_value();
}

std::string cardTitle(const std::string& title)
{
    // For "G00 - Rapid - Fast" the first separator is at 3, the piece starts at 6 and the second
    // separator is at 11, giving "Rapid". A title that ends with its only separator gives an empty
    // text.
    static const std::string separator = " - ";
    const auto first = title.find(separator);
    if (first == std::string::npos)
        return title;
    const auto start = first + separator.size();
    const auto second = title.find(separator, start);
    return title.substr(start, second == std::string::npos ? std::string::npos : second - start);
}

}  // namespace dorvilex::reference
