#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/reference/CodeEditorFields.h"
#include "app/controllers/screens/ControlDialogs.h"

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace dorvilex::codes::screens {

// The dialog in which the user writes a code of their own for the control on
// screen or changes one of its own codes: the type, the code text, and five
// texts in each of the ten languages. Save hands the code to `onSave`, which
// stores it and closes the dialog; cancel discards every entry.
class CustomCodeEditor : public controllers::CatalogueDialog {
    Q_OBJECT
public:
    // The types the selector offers, in its order.
    static const std::array<const char*, 6>& types();

    CustomCodeEditor(std::int64_t controlId, std::optional<Code> edited, std::string type, bool dark,
                     QWidget* screen);

    bool editing() const { return m_fields.edited().has_value(); }
    const reference::CodeEditorFields& fields() const { return m_fields; }
    QLineEdit* codeField() const { return m_code; }
    QComboBox* typeField() const { return m_type; }
    // The text field of a language and content field; null outside the lists.
    QWidget* textField(const std::string& language, const std::string& field) const;
    void setSection(int section);
    void setLanguage(int language);

    // The fields' texts as the code to store.
    Code currentCode();
    std::function<void(CustomCodeEditor& editor, const Code& code)> onSave;
    void save();

private:
    reference::CodeEditorFields m_fields;
    QTabBar* m_sections = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTabBar* m_languages = nullptr;
    QStackedWidget* m_languagePages = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_type = nullptr;
    std::map<std::string, std::map<std::string, QWidget*>> m_texts;
};

}  // namespace dorvilex::codes::screens
