#pragma once

#include "app/codes/database/Records.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace dorvilex::reference {

// The set-up of the custom-code editor: the code text, the type and one text
// per language and content field, filled from the code being edited exactly
// as stored (no English fallback: an empty column stays empty).
class CodeEditorFields {
public:
    // Tab order of the editor's languages and of its content fields.
    static const std::array<const char*, 10>& languages();  // it, en, fr, de, es, pt, ru, zh, hi, ar
    static const std::array<const char*, 5>& fields();  // description, usage, example, notes, titleOverride

    CodeEditorFields(std::int64_t controlId, std::optional<codes::Code> edited, std::string type, bool flag);

    std::int64_t controlId() const { return m_controlId; }
    const std::optional<codes::Code>& edited() const { return m_edited; }
    const std::string& codeText() const { return m_codeText; }
    const std::string& selectedType() const { return m_type; }
    // The text of a field in a language; empty for one outside the lists.
    std::string text(const std::string& language, const std::string& field) const;
    std::size_t fieldCount() const;

    // The stored text of a field in a language; none without an edited code or
    // for a field or language outside the lists.
    std::optional<std::string> initialText(const std::string& field, const std::string& language) const;

    // What the editor's fields hold now; false for a field or language outside the lists.
    void setCodeText(std::string text);
    void setSelectedType(std::string type);
    bool setText(const std::string& language, const std::string& field, std::string text);
    // The code to store: the edited code with the fields' texts, or a new one
    // of the editor's control.
    codes::Code toCode() const;

private:
    void buildTextFields();

    std::int64_t m_controlId;
    std::optional<codes::Code> m_edited;
    std::string m_codeText;
    std::string m_type;
    bool m_flag;
    std::map<std::string, std::map<std::string, std::string>> m_texts;
};

}  // namespace dorvilex::reference
