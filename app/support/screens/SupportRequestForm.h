#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include "app/support/screens/SupportEnvironment.h"
#include "app/support/tickets/SupportRequest.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::support {

class SupportConversationsScreen;

// The support page: the user's conversations, then the form of a new
// request (reason, names, address, message, up to three pictures or videos).
// A sent request joins the followed tickets and the contact data are kept
// for the next one.
class SupportRequestForm : public QWidget {
    Q_OBJECT
public:
    static constexpr char kEmailKey[] = "user_email_support";
    static constexpr char kNameKey[] = "user_name_support";
    static constexpr char kSurnameKey[] = "user_surname_support";

    explicit SupportRequestForm(const SupportEnvironment& env,
                                std::optional<QString> preselectedReason = std::nullopt,
                                QWidget* parent = nullptr);
    ~SupportRequestForm() override;

    bool isFormVisible() const;
    // Whether the user is writing a request on screen (the keyboard in one of
    // a shown form's fields, or a request on its way): a prompt waits for it.
    static bool anyBeingWritten();
    bool isSending() const { return m_sending; }
    void setExpanded(bool expanded);
    SupportConversationsScreen* conversations() const { return m_conversations; }

    // The form's fields, for tests and the screenshots.
    void setFields(const SupportRequestFields& fields);
    SupportRequestFields fields() const;
    // Adds a picked file after the size checks (5 MiB per picture, the remote limit for videos).
    void addAttachment(const QString& path);
    void submit();
    // The shown message of each field ("" when valid).
    QString fieldError(const char* field) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // Built again, keeping what was typed, when the theme differs from the one it was built in.
    void followTheme();
    void loadContactData();
    void saveContactData();
    void warn(const QString& text, bool error);

    SupportEnvironment m_env;
    std::optional<QString> m_preselected;
    SupportConversationsScreen* m_conversations = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QWidget* m_formHost = nullptr;
    SupportRequestFields m_values;
    SupportFieldErrors m_errors;
    bool m_sending = false;
    bool m_expanded = false;
    bool m_emailFromAccount = false;
    bool m_offered = false;
    std::optional<bool> m_builtDark;
    core::Subscription m_themeSub;
    bool m_themeWatched = false;
    int m_conversationCount = 0;
    QPointer<QComboBox> m_reason;
    QPointer<QLineEdit> m_first;
    QPointer<QLineEdit> m_last;
    QPointer<QLineEdit> m_email;
    QPointer<QPlainTextEdit> m_message;
};

// Registers the support page for the header and the menus, and the badge on
// the header's support entry.
void installSupportPages(const SupportEnvironment& env);
// The form as a full page: a back header with the title over it.
QWidget* supportFullPage();

// The style sheet of the support's own dialogs (the confirmation, the file
// picker): the theme's surface behind the theme's text, readable in both.
QString supportDialogStyle(bool dark);

}  // namespace dorvilex::support
