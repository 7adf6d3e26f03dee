#include "app/account/screens/RoleDocumentCard.h"

#include "app/account/screens/RoleDocumentPicker.h"
#include "app/account/session/AuthService.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvilex::account {
namespace {

bool isRole(const std::optional<QString>& r)
{
    return r && (*r == QLatin1String("student") || *r == QLatin1String("teacher"));
}

}  // namespace

RoleDocumentCard::RoleDocumentCard(AuthService& auth, QString defaultRole, QWidget* parent)
    : QWidget(parent), m_auth(auth), m_role(std::move(defaultRole))
{
    setObjectName(QStringLiteral("roleDocumentCard"));
    if (const std::optional<UserProfile> user = m_auth.getCurrentUser(); user && isRole(user->customerType))
        m_role = *user->customerType;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("roleDocumentStatus"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    column->addWidget(m_statusLabel);
    m_picker = new RoleDocumentPicker(
        m_role,
        [this](std::optional<QString> path) {
            m_path = std::move(path);
            refresh();
        },
        true, this);
    column->addWidget(m_picker);
    m_send = new QPushButton(core::tr(QStringLiteral("ui.doc_send")), this);
    m_send->setObjectName(QStringLiteral("roleDocumentSend"));
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    column->addWidget(m_send, 0, Qt::AlignLeft);
    refresh();
    loadStatus();
}

void RoleDocumentCard::loadStatus()
{
    m_auth.studentDocumentStatus([guard = ui::StillShown<RoleDocumentCard>(this)](std::optional<QString> s) {
        if (!guard)
            return;
        guard->m_status = std::move(s);
        guard->m_loaded = true;
        guard->refresh();
    });
}

QString RoleDocumentCard::statusText() const
{
    if (!m_loaded)
        return core::tr(QStringLiteral("ui.doc_status_loading"));
    if (m_status == QLatin1String("pending"))
        return core::tr(QStringLiteral("ui.doc_status_pending"));
    if (m_status == QLatin1String("approved"))
        return core::tr(QStringLiteral("ui.doc_status_approved"));
    if (m_status == QLatin1String("rejected"))
        return core::tr(QStringLiteral("ui.doc_status_rejected"));
    return core::tr(QStringLiteral("ui.doc_status_none"));
}

void RoleDocumentCard::refresh()
{
    const char* colour = m_status == QLatin1String("approved")   ? "#43A047"
                         : m_status == QLatin1String("rejected") ? "#E53935"
                         : m_status == QLatin1String("pending")  ? "#F59E0B"
                                                                 : "#808A99";
    m_statusLabel->setText(statusText());
    m_statusLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(QLatin1String(colour)));
    m_send->setEnabled(m_path.has_value() && !m_sending);
}

void RoleDocumentCard::send()
{
    if (!m_path || m_sending)
        return;
    m_sending = true;
    refresh();
    m_auth.uploadRoleDocument(*m_path, m_role,
                              [guard = ui::StillShown<RoleDocumentCard>(this)](std::optional<QString> error) {
                                  if (!guard)
                                      return;
                                  guard->m_sending = false;
                                  guard->refresh();
                                  if (error)
                                      guard->m_statusLabel->setText(*error);
                                  else
                                      guard->loadStatus();
                              });
}

}  // namespace dorvilex::account
