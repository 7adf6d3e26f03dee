#pragma once

#include "app/codes/database/Records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::reference {

// The entries of the user code editor while it is open: the code text with
// its input rule, the chosen type and the 50 language texts (set up from the
// edited code by CodeEditorFields), the checks that save runs and the record
// it writes.
class CodeEditorForm {
public:
    // The language selector's row: code, native name and flag.
    struct Language {
        const char* code;
        const char* name;
        const char* flag;
    };
    static const std::array<Language, 10>& languageTable();
    // The name of a language code, or the code itself when the table has none.
    static std::string languageName(const std::string& code);
    // The six types the type selector offers.
    static const std::array<const char*, 6>& offeredTypes();
    static const std::array<const char*, 5>& fields();  // description, usage, example, notes, titleOverride

    // A failed check: the field (`code`, or a language's `description`) and
    // the message's translation key.
    struct Problem {
        std::string language;  // empty for the code field
        std::string field;  // "code" or "description"
        QString messageKey;
        bool operator==(const Problem&) const = default;
    };

    // `controlId`: where a new code is stored; an edited code keeps its own.
    CodeEditorForm(std::int64_t controlId, std::optional<codes::Code> edited, std::string initialType);

    const std::optional<codes::Code>& edited() const { return m_edited; }
    const std::string& codeText() const { return m_codeText; }
    const std::string& selectedType() const { return m_type; }
    std::string text(const std::string& language, const std::string& field) const;
    std::size_t fieldCount() const { return m_texts.size() * fields().size(); }

    // The input rule of the code field, run on every change: an empty text, or
    // one that starts with the type (in any case), stays; otherwise the type
    // followed by the typed digits. Answers the text the field shows.
    static std::string applyCodeInputRule(const std::string& typed, const std::string& type);
    // Sets the code text through the input rule; answers whether it was rewritten.
    bool onCodeChanged(const std::string& typed);
    // Choosing a type changes nothing else (the code text stays as typed).
    void setType(std::string type) { m_type = std::move(type); }
    void setText(const std::string& language, const std::string& field, std::string text);

    // The code field's check: none when it passes, else the message key. The
    // letter must be the selected type's, so a record never says M of "G7".
    static std::optional<QString> validateCode(const std::string& text, const std::string& type);
    // Every check of the editor, whatever page is in view: the code, the
    // quick description (the description of `uiLanguage`) and the English and
    // Italian descriptions. Empty when the code may be saved.
    std::vector<Problem> validate(const std::string& uiLanguage) const;

    // A language has content when one of its five fields holds a non-blank text.
    bool hasContent(const std::string& language) const;
    // Each non-blank English field is copied, unchanged, into the language's
    // field of the same key; the others stay.
    void copyFromEnglish(const std::string& language);

    // The record a save writes: id and control as edited (a new code gets the
    // form's control), the type as chosen, the code text in upper case, the
    // Italian and English descriptions as typed, every other text only when non-empty.
    codes::Code buildRecord() const;

private:
    std::int64_t m_controlId;
    std::optional<codes::Code> m_edited;
    std::string m_codeText;
    std::string m_type;
    std::map<std::string, std::map<std::string, std::string>> m_texts;
};

}  // namespace dorvilex::reference
