/*
 * Holds the custom-code editor's texts as a map from language to field to string, and converts
 * between that map and the columns of a code record. The constructor fills the map from the edited
 * code, the setters change it, and toCode writes it back over a copy of that code. Both directions
 * go through member(), so a text is stored in the column it was read from. Languages are matched
 * by their code, because the tab order differs from the column order.
 */
#include "app/reference/codes/CodeEditorFields.h"

#include "app/reference/codes/CodeTexts.h"

namespace dorvilex::reference {

namespace {

using Member = codes::Code::Text codes::Code::*;

// The column a field of a language is stored in; Italian and English
// descriptions are plain texts and come back as `plain`.
Member member(const std::string& field, int index, std::string codes::Code::** plain)
{
    // The five tables are indexed by languageIndex, not by tab position. All entries have the same
    // type, so swapping two of them compiles and files texts under the wrong language.
    static const std::array<Member, kLanguageCount> usage
        = {&codes::Code::usageIt, &codes::Code::usageEn, &codes::Code::usageEs, &codes::Code::usageDe,
           &codes::Code::usageFr, &codes::Code::usageRu, &codes::Code::usageZh, &codes::Code::usageHi,
           &codes::Code::usageAr, &codes::Code::usagePt};
    static const std::array<Member, kLanguageCount> example
        = {&codes::Code::exampleIt, &codes::Code::exampleEn, &codes::Code::exampleEs, &codes::Code::exampleDe,
           &codes::Code::exampleFr, &codes::Code::exampleRu, &codes::Code::exampleZh, &codes::Code::exampleHi,
           &codes::Code::exampleAr, &codes::Code::examplePt};
    static const std::array<Member, kLanguageCount> notes
        = {&codes::Code::notesIt, &codes::Code::notesEn, &codes::Code::notesEs, &codes::Code::notesDe,
           &codes::Code::notesFr, &codes::Code::notesRu, &codes::Code::notesZh, &codes::Code::notesHi,
           &codes::Code::notesAr, &codes::Code::notesPt};
    static const std::array<Member, kLanguageCount> titles
        = {&codes::Code::titleOverrideIt, &codes::Code::titleOverrideEn, &codes::Code::titleOverrideEs,
           &codes::Code::titleOverrideDe, &codes::Code::titleOverrideFr, &codes::Code::titleOverrideRu,
           &codes::Code::titleOverrideZh, &codes::Code::titleOverrideHi, &codes::Code::titleOverrideAr,
           &codes::Code::titleOverridePt};
    // The two null entries are Italian and English, which are reached through `plain` instead.
    static const std::array<Member, kLanguageCount> descriptions = {nullptr,
                                                                    nullptr,
                                                                    &codes::Code::descriptionEs,
                                                                    &codes::Code::descriptionDe,
                                                                    &codes::Code::descriptionFr,
                                                                    &codes::Code::descriptionRu,
                                                                    &codes::Code::descriptionZh,
                                                                    &codes::Code::descriptionHi,
                                                                    &codes::Code::descriptionAr,
                                                                    &codes::Code::descriptionPt};
    *plain = nullptr;
    // The index must lie in 0 to 9; it is not checked here.
    const auto at = static_cast<std::size_t>(index);
    // For Italian and English descriptions the returned member is null and `plain` is set, so
    // callers have to test `plain` before they use the result.
    if (field == "description") {
        if (index <= 1)
            *plain = index == 0 ? &codes::Code::descriptionIt : &codes::Code::descriptionEn;
        return descriptions[at];
    }
    // Any other field name ends up in the title table, so names have to be checked against
    // fields() beforehand.
    const auto& table = field == "usage"     ? usage
                        : field == "example" ? example
                        : field == "notes"   ? notes
                                             : titles;
    return table[at];
}

// The text of a field of a language, in the column order of CodeTexts (it, en, es, de, fr, ru, zh, hi, ar,
// pt).
codes::Code::Text column(const codes::Code& code, const std::string& field, int index)
{
    std::string codes::Code::*plain = nullptr;
    const Member m = member(field, index, &plain);
    // `plain` decides first: applying the null member to a record would be undefined.
    return plain ? codes::Code::Text(code.*plain) : code.*m;
}

template <std::size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& value)
{
    // Comparing with a std::string compares the characters, not the pointers.
    for (const char* item : list)
        if (value == item)
            return true;
    return false;
}

}  // namespace

const std::array<const char*, 10>& CodeEditorFields::languages()
{
    // French is third here but has index 4 in the column tables, so a position in this list must
    // not be used as a column index.
    static const std::array<const char*, 10> list
        = {"it", "en", "fr", "de", "es", "pt", "ru", "zh", "hi", "ar"};
    return list;
}

const std::array<const char*, 5>& CodeEditorFields::fields()
{
    static const std::array<const char*, 5> list
        = {"description", "usage", "example", "notes", "titleOverride"};
    return list;
}

CodeEditorFields::CodeEditorFields(std::int64_t controlId, std::optional<codes::Code> edited,
                                   std::string type, bool flag)
    : m_controlId(controlId), m_edited(std::move(edited)), m_type(std::move(type)), m_flag(flag)
{
    // An edited code's own type replaces the one passed in; a code with an empty type keeps the
    // passed one.
    if (m_edited) {
        m_codeText = m_edited->code;
        if (!m_edited->type.empty())
            m_type = m_edited->type;
    }
    (void)m_flag;
    buildTextFields();
}

void CodeEditorFields::buildTextFields()
{
    // Creates all 10 x 5 = 50 entries even for a new code, with missing texts as empty strings.
    // From here on an absent column and an empty one look the same.
    for (const char* language : languages()) {
        auto& texts = m_texts[language];
        texts.clear();
        for (const char* field : fields())
            texts[field] = m_edited ? initialText(field, language).value_or(std::string()) : std::string();
    }
}

std::string CodeEditorFields::text(const std::string& language, const std::string& field) const
{
    const auto lang = m_texts.find(language);
    if (lang == m_texts.end())
        return {};
    const auto it = lang->second.find(field);
    return it == lang->second.end() ? std::string() : it->second;
}

std::size_t CodeEditorFields::fieldCount() const
{
    std::size_t n = 0;
    for (const auto& [language, texts] : m_texts)
        n += texts.size();
    return n;
}

std::optional<std::string> CodeEditorFields::initialText(const std::string& field,
                                                         const std::string& language) const
{
    // Both names are checked before languageIndex and member(), which rely on known values.
    if (!m_edited || !listed(fields(), field) || !listed(languages(), language))
        return std::nullopt;
    return column(*m_edited, field, languageIndex(language));
}

void CodeEditorFields::setCodeText(std::string text) { m_codeText = std::move(text); }

void CodeEditorFields::setSelectedType(std::string type) { m_type = std::move(type); }

bool CodeEditorFields::setText(const std::string& language, const std::string& field, std::string text)
{
    // Checked before the map is touched, because operator[] would add an entry for an unknown name
    // and fieldCount would grow.
    if (!listed(fields(), field) || !listed(languages(), language))
        return false;
    m_texts[language][field] = std::move(text);
    return true;
}

codes::Code CodeEditorFields::toCode() const
{
    // Starting from a copy keeps the id and whatever else the record holds beyond the editor's
    // fields. A new code starts from a default record and takes the editor's control id.
    codes::Code code = m_edited.value_or(codes::Code{});
    code.controlId = m_edited ? m_edited->controlId : m_controlId;
    code.type = m_type;
    code.code = m_codeText;
    for (const char* language : languages()) {
        const int index = languageIndex(language);
        for (const char* field : fields()) {
            std::string codes::Code::*plain = nullptr;
            const Member column = member(field, index, &plain);
            std::string value = text(language, field);
            // Italian and English descriptions have no unset state, so an empty one is stored as
            // an empty string. In the optional columns a text of blanks counts as text and is
            // stored as typed.
            if (plain)
                code.*plain = std::move(value);
            else if (value.empty())
                code.*column = std::nullopt;  // an empty field stores no text, so the English one shows
            else
                code.*column = std::move(value);
        }
    }
    return code;
}

}  // namespace dorvilex::reference
