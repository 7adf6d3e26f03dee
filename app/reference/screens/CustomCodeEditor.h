#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/reference/codes/CodeEditorForm.h"

#include <QFrame>
#include <QPointer>

#include <map>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::reference::screens {

// The editor of the user's own code: type and code text on the first page,
// the five texts of each of the ten languages on the second. Save checks every
// field of both pages, then writes through the provider; a failure keeps the
// dialog open with every entry.
class CustomCodeEditor : public QFrame {
    Q_OBJECT
public:
    // `controlId`: the id a new code is stored under (see reference::storageControlId).
    CustomCodeEditor(controllers::CNCProviderV2& provider, std::int64_t controlId,
                     std::optional<codes::Code> code, std::string initialType, bool dark,
                     QWidget* screen = nullptr);
    ~CustomCodeEditor() override;

    // Pushes the editor over the navigator of `screen`; null without one.
    static CustomCodeEditor* showOver(QWidget* screen, controllers::CNCProviderV2& provider,
                                      std::int64_t controlId, std::optional<codes::Code> code,
                                      std::string initialType);

    const reference::CodeEditorForm& form() const { return m_form; }
    const reference::CodeEditorForm& fields() const { return m_form; }
    bool editing() const { return m_form.edited().has_value(); }
    QLineEdit* codeField() const { return m_code; }
    QComboBox* typeSelector() const { return m_type; }
    // The text field of a language's key ("description", "usage", …).
    QWidget* field(const std::string& language, const std::string& key) const;
    QWidget* textField(const std::string& language, const std::string& key) const
    {
        return field(language, key);
    }
    QWidget* quickDescription() const;
    QPushButton* saveButton() const { return m_save; }
    void setPage(int page);
    void setSection(int section) { setPage(section); }
    void setLanguage(int index) { setLanguagePage(index); }
    int page() const;
    void setLanguagePage(int index);
    int languagePage() const;

    // The save button. Answers whether the code was stored (and the dialog closed).
    bool save();
    void copyFromEnglish(const std::string& language);
    void close();

    QSize sizeHint() const override;

private:
    QWidget* buildBasicPage();
    QWidget* buildLanguagesPage();
    QWidget* languagePage(const reference::CodeEditorForm::Language& language);
    QWidget* textField(const std::string& language, const std::string& key, int lines, const QString& label,
                       const QString& hint, const QString& glyph);
    void setFieldText(QWidget* field, const std::string& text);
    void onTextEdited(const std::string& language, const std::string& key, const std::string& text,
                      QWidget* source);
    void showProblems(const std::vector<reference::CodeEditorForm::Problem>& problems);
    void refreshDots();
    void updateCodeHint();

    controllers::CNCProviderV2& m_provider;
    reference::CodeEditorForm m_form;
    bool m_dark;
    bool m_saving = false;
    std::string m_uiLanguage;
    QPointer<QWidget> m_screen;
    QTabBar* m_pages = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTabBar* m_languages = nullptr;
    QStackedWidget* m_languageStack = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_codeError = nullptr;
    QPlainTextEdit* m_quick = nullptr;
    QLabel* m_quickError = nullptr;
    QPushButton* m_save = nullptr;
    // Every language field, and the error line under each description.
    std::map<std::pair<std::string, std::string>, QWidget*> m_fields;
    std::map<std::string, QLabel*> m_descriptionErrors;
};

}  // namespace dorvilex::reference::screens
