#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace dorvilex::account {

class AuthService;
class RoleDocumentPicker;

// The account card of a student or a teacher: the proof of the role is sent
// from here, and the card shows how its check stands ("pending", "approved",
// "rejected", or no document yet) as the backend answers it when the card opens.
class RoleDocumentCard : public QWidget {
    Q_OBJECT
public:
    // `defaultRole` holds unless the signed-in user's role is "student" or "teacher".
    RoleDocumentCard(AuthService& auth, QString defaultRole = QStringLiteral("student"),
                     QWidget* parent = nullptr);

    const QString& role() const { return m_role; }
    // The last answer; none before it and when the backend gave none.
    const std::optional<QString>& documentStatus() const { return m_status; }
    bool statusLoaded() const { return m_loaded; }
    // Asks the account service; the answer is kept only while the card is shown.
    void loadStatus();
    QString statusText() const;

private:
    void refresh();
    void send();

    AuthService& m_auth;
    QString m_role;
    std::optional<QString> m_status;
    bool m_loaded = false;
    std::optional<QString> m_path;
    bool m_sending = false;
    QLabel* m_statusLabel = nullptr;
    RoleDocumentPicker* m_picker = nullptr;
    QPushButton* m_send = nullptr;
};

}  // namespace dorvilex::account
