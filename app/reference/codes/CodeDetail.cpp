/*
 * Works out everything the detail view of one code displays in a given language, with no drawing
 * of its own. codeDetail starts from the texts stored in the record and turns to the translations
 * reached through `resolve` when the record has no usage, example or notes in the display
 * language, English or Italian. The same helpers then decide the fallback flag and the text
 * offered for copying, so the three results rest on one reading of the record.
 */
#include "app/reference/codes/CodeDetail.h"

#include <QStringList>

namespace dorvilex::reference {

namespace {

// Text made of blanks alone counts as absent here, while nonEmpty accepts it.
bool present(const codes::Code::Text& text)
{
    return text && !QString::fromStdString(*text).trimmed().isEmpty();
}

bool nonEmpty(const codes::Code::Text& text) { return text && !text->empty(); }

// The language's own column, without the English fallback.
codes::Code::Text ownColumn(const codes::Code& code, const char* field, const std::string& language)
{
    // Builds a column name such as "usage_ru" and looks it up in the column table. A name that has
    // no column gives no text, which the caller treats as missing.
    const std::string name = std::string(field) + "_" + languageCodes()[languageIndex(language)];
    for (const codes::CodeTextColumn& column : codes::codeTextColumns())
        if (name == column.column)
            return code.*column.member;
    return std::nullopt;
}

}  // namespace

QString nativeLanguageName(const std::string& language)
{
    // The order must stay that of languageIndex (it, en, es, de, fr, ru, zh, hi, ar, pt), because
    // the index is used unchecked.
    static const char* const names[kLanguageCount]
        = {"Italiano", "English", "Español", "Deutsch", "Français",
           "Русский",  "中文",    "हिन्दी",   "العربية", "Português"};
    return QString::fromUtf8(names[languageIndex(language)]);
}

std::map<std::string, std::string> localizedField(const codes::Code& code, const std::string& language,
                                                  const Resolve& resolve)
{
    std::map<std::string, std::string> out;
    const std::pair<const char*, codes::Code::Text> own[] = {
        {"usage", usageFor(code, language)},
        {"example", exampleFor(code, language)},
        {"notes", notesFor(code, language)},
    };
    for (const auto& [key, text] : own)
        if (nonEmpty(text))
            out[key] = *text;
    // Stored texts win as a group: with a usage but no notes, the result holds the usage alone and
    // no translation is looked up.
    if (!out.empty())
        return out;
    const QString base = QStringLiteral("cnc.") + QString::fromStdString(normalizedKey(code));
    const std::pair<const char*, const char*> keys[]
        = {{"usage", "Usage"}, {"example", "Example"}, {"notes", "Notes"}};
    for (const auto& [key, suffix] : keys) {
        const QString text = ownTranslation(resolve, base + QLatin1String(suffix));
        if (!text.isEmpty())
            out[key] = text.toStdString();
    }
    return out;
}

bool hasContentFor(const codes::Code& code, const std::string& language)
{
    return nonEmpty(usageFor(code, language)) || nonEmpty(exampleFor(code, language))
           || nonEmpty(notesFor(code, language));
}

bool hasStandardTranslations(const codes::Code& code, const std::string& language, const Resolve& resolve)
{
    if (hasContentFor(code, language))
        return true;
    return !ownTranslation(resolve, QStringLiteral("cnc.") + QString::fromStdString(normalizedKey(code)))
                .isEmpty();
}

CodeDetail codeDetail(const codes::Code& code, const std::string& language, const Resolve& resolve)
{
    using Kind = CodeDetail::Section::Kind;
    CodeDetail detail;

    // The code text serves as the default, so getting it back means that there is no override.
    const std::string override = titleOverrideFor(code, language, code.code);
    const std::string title = override != code.code ? override : localizedTitle(code, language, resolve);
    // "G54 - Work offset" gives the header "G54"; a title without " - " gives the plain code text.
    const auto dash = title.find(" - ");
    detail.headerLine = dash == std::string::npos ? code.code : title.substr(0, dash);

    // Added even when empty, so the section list starts with the description and has at least one
    // entry.
    detail.sections.push_back({Kind::description, QStringLiteral("common.description"),
                               descriptionFor(code, language).value_or("")});
    const codes::Code::Text usage = usageFor(code, language);
    const codes::Code::Text example = exampleFor(code, language);
    const codes::Code::Text notes = notesFor(code, language);
    if (present(usage))
        detail.sections.push_back({Kind::usage, QStringLiteral("cnc.usage"), *usage});
    if (present(example))
        detail.sections.push_back({Kind::example, QStringLiteral("cnc.example"), *example});
    if (present(notes))
        detail.sections.push_back({Kind::notes, QStringLiteral("cnc.notes"), *notes});

    const bool hasContent
        = hasContentFor(code, language) || hasContentFor(code, "en") || hasContentFor(code, "it");
    const bool hasTranslated = hasStandardTranslations(code, language, resolve);
    std::map<std::string, std::string> translated;
    // hasContent already covers the display language, so hasTranslated can be true here just
    // through the bare key. That says nothing about the usage, example and notes keys, so each is
    // added when it was found.
    if (!hasContent && hasTranslated) {
        translated = localizedField(code, language, resolve);
        const std::tuple<const char*, Kind, const char*> order[] = {
            {"usage", Kind::usage, "cnc.usage"},
            {"example", Kind::example, "cnc.example"},
            {"notes", Kind::notes, "cnc.notes"},
        };
        for (const auto& [key, kind, label] : order)
            if (auto it = translated.find(key); it != translated.end())
                detail.sections.push_back({kind, QString::fromLatin1(label), it->second});
    } else if (!hasContent) {
        detail.genericExample = true;
    }

    // The English texts against the display language's own columns, for each
    // of the ten languages: the body of a Russian view with only English texts
    // is English, and the line says so.
    const int index = languageIndex(language);
    // Index 1 is English, where showing English texts is no fallback.
    if (index != 1) {
        const char* const fields[] = {"usage", "example", "notes"};
        const codes::Code::Text english[] = {code.usageEn, code.exampleEn, code.notesEn};
        for (int i = 0; i < 3 && !detail.fallback; ++i)
            if (present(english[i]) && !present(ownColumn(code, fields[i], language)))
                detail.fallback = true;
    }
    detail.languageName = nativeLanguageName(language);

    detail.showCopy = present(example) || hasTranslated || !hasContent;
    if (present(example)) {
        detail.copyText = *example;
    } else {
        // Still empty when the record has content of its own, since the branch above was skipped.
        // Without any example the copy text is the code followed by the translated parameter word
        // in brackets, or by "[]" when there is no resolver.
        if (translated.empty())
            translated = localizedField(code, language, resolve);
        if (auto it = translated.find("example"); it != translated.end())
            detail.copyText = it->second;
        else
            detail.copyText
                = code.code + " ["
                  + (resolve ? resolve(QStringLiteral("cnc.parameters")) : QString()).toStdString() + "]";
    }
    return detail;
}

}  // namespace dorvilex::reference
