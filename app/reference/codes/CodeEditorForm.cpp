/*
 * Holds the state of the open code editor, from the first filling to the record that a save
 * writes. CodeEditorFields supplies the initial values; after that the form keeps its own copy,
 * which typing changes through onCodeChanged and setText. validate reports what stands in the way
 * of saving and changes nothing, and buildRecord does not run it, so the caller has to validate
 * first. The set of languages and fields is fixed by the constructor, and later calls ignore names
 * outside it.
 */
#include "app/reference/codes/CodeEditorForm.h"

#include "app/codes/database/BrandRules.h"
#include "app/reference/codes/CodeEditorFields.h"
#include "app/reference/codes/CodeTexts.h"

#include <QRegularExpression>

#include <algorithm>

namespace dorvilex::reference {

namespace {

codes::Code::Text* column(codes::Code& code, const std::string& field, const std::string& language)
{
    // The title field is the one whose column name differs from its key: "titleOverride" with "fr"
    // gives "title_override_fr", while "usage" gives "usage_fr". The result is null when the table
    // has no such column.
    const std::string prefix = field == "titleOverride" ? "title_override_" : field + "_";
    const std::string name = prefix + language;
    for (const codes::CodeTextColumn& entry : codes::codeTextColumns())
        if (name == entry.column)
            return &(code.*entry.member);
    return nullptr;
}

bool blank(const std::string& text)
{
    // An empty text is blank too, since all_of holds for an empty range.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

const std::array<CodeEditorForm::Language, 10>& CodeEditorForm::languageTable()
{
    static const std::array<Language, 10> table = {{
        {"it", "Italiano", "🇮🇹"},
        {"en", "English", "🇬🇧"},
        {"fr", "Français", "🇫🇷"},
        {"de", "Deutsch", "🇩🇪"},
        {"es", "Español", "🇪🇸"},
        {"pt", "Português (BR)", "🇧🇷"},
        {"ru", "Русский", "🇷🇺"},
        {"zh", "中文", "🇨🇳"},
        {"hi", "हिन्दी", "🇮🇳"},
        {"ar", "العربية", "🇸🇦"},
    }};
    return table;
}

std::string CodeEditorForm::languageName(const std::string& code)
{
    for (const Language& language : languageTable())
        if (code == language.code)
            return language.name;
    return code;
}

const std::array<const char*, 6>& CodeEditorForm::offeredTypes()
{
    // validateCode accepts the same six letters in its pattern; a type added here needs adding
    // there as well.
    static const std::array<const char*, 6> types = {"G", "M", "T", "S", "F", "H"};
    return types;
}

const std::array<const char*, 5>& CodeEditorForm::fields() { return CodeEditorFields::fields(); }

CodeEditorForm::CodeEditorForm(std::int64_t controlId, std::optional<codes::Code> edited,
                               std::string initialType)
    : m_controlId(controlId), m_edited(std::move(edited))
{
    // `edited` has been moved from by now, so the set-up reads m_edited.
    const CodeEditorFields setUp(controlId, m_edited, std::move(initialType), false);
    m_codeText = setUp.codeText();
    m_type = setUp.selectedType();
    for (const Language& language : languageTable())
        for (const char* field : fields())
            m_texts[language.code][field] = setUp.text(language.code, field);
}

std::string CodeEditorForm::text(const std::string& language, const std::string& field) const
{
    const auto lang = m_texts.find(language);
    if (lang == m_texts.end())
        return {};
    const auto it = lang->second.find(field);
    return it == lang->second.end() ? std::string() : it->second;
}

std::string CodeEditorForm::applyCodeInputRule(const std::string& typed, const std::string& type)
{
    if (typed.empty())
        return typed;
    const std::string upper = QString::fromStdString(typed).toUpper().toStdString();
    // A prefix test on the upper-case copy, so the type has to be given in upper case. With type
    // "G", "g54" stays as typed, "54" becomes "G54", "M8" becomes "G8" and "abc" becomes "G".
    // "G5x" also stays, and is left for validateCode to reject.
    if (upper.rfind(type, 0) == 0)
        return typed;
    std::string digits;
    for (char c : typed)
        if (c >= '0' && c <= '9')
            digits += c;
    return type + digits;
}

bool CodeEditorForm::onCodeChanged(const std::string& typed)
{
    m_codeText = applyCodeInputRule(typed, m_type);
    // True tells the caller that the input field no longer shows the stored text and has to be
    // updated.
    return m_codeText != typed;
}

void CodeEditorForm::setText(const std::string& language, const std::string& field, std::string text)
{
    auto lang = m_texts.find(language);
    // Unknown names are dropped, so the map keeps the full grid that fieldCount computes.
    if (lang == m_texts.end() || !lang->second.count(field))
        return;
    lang->second[field] = std::move(text);
}

std::optional<QString> CodeEditorForm::validateCode(const std::string& text, const std::string& type)
{
    if (text.empty())
        return QStringLiteral("validation.codeRequired");
    // With type "M", "G54.1" fails here as an invalid code, while "G7" passes and fails on the
    // letter below. Lower case is accepted in both checks.
    static const QRegularExpression pattern(QStringLiteral("^[GMTSFH]\\d+$"));
    const QString upper = QString::fromStdString(text).toUpper();
    if (!pattern.match(upper).hasMatch())
        return QStringLiteral("validation.invalidCode");
    if (upper.left(1).toStdString() != codes::toUpper(type))
        return QStringLiteral("validation.codeTypeMismatch");
    return std::nullopt;
}

std::vector<CodeEditorForm::Problem> CodeEditorForm::validate(const std::string& uiLanguage) const
{
    std::vector<Problem> problems;
    if (auto key = validateCode(m_codeText, m_type))
        problems.push_back({"", "code", *key});
    std::vector<std::string> required = {"en", "it"};
    // "pt_BR" becomes "pt" and the checks run in the order pt, en, it. For "it" or "en" nothing is
    // added, so no description is reported twice, and a language without texts is skipped.
    const std::string quick = uiLanguage.substr(0, uiLanguage.find('_'));
    if (m_texts.count(quick) && std::find(required.begin(), required.end(), quick) == required.end())
        required.insert(required.begin(), quick);
    for (const std::string& language : required)
        if (blank(text(language, "description")))
            problems.push_back({language, "description", QStringLiteral("validation.fieldRequired")});
    return problems;
}

bool CodeEditorForm::hasContent(const std::string& language) const
{
    const auto lang = m_texts.find(language);
    if (lang == m_texts.end())
        return false;
    return std::any_of(lang->second.begin(), lang->second.end(),
                       [](const auto& entry) { return !blank(entry.second); });
}

void CodeEditorForm::copyFromEnglish(const std::string& language)
{
    if (language == "en" || !m_texts.count(language))
        return;
    for (const char* field : fields()) {
        const std::string english = text("en", field);
        if (!blank(english))
            m_texts[language][field] = english;
    }
}

codes::Code CodeEditorForm::buildRecord() const
{
    // Built from an empty record with the id and control carried over, so a text cleared in the
    // editor ends up unset instead of keeping its old value.
    codes::Code code;
    if (m_edited) {
        code.id = m_edited->id;
        code.controlId = m_edited->controlId;
    } else {
        code.controlId = m_controlId;
    }
    code.type = m_type;
    code.code = QString::fromStdString(m_codeText).toUpper().toStdString();
    code.descriptionIt = text("it", "description");
    code.descriptionEn = text("en", "description");
    for (const Language& language : languageTable()) {
        const std::string lang = language.code;
        for (const char* field : fields()) {
            // These two are plain strings set above, not optional columns.
            if ((lang == "it" || lang == "en") && std::string(field) == "description")
                continue;
            const std::string value = text(lang, field);
            if (codes::Code::Text* target = column(code, field, lang); target && !value.empty())
                *target = value;
        }
    }
    return code;
}

}  // namespace dorvilex::reference
