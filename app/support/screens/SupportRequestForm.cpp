#include "app/support/screens/SupportRequestForm.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/support/screens/SupportConversationsScreen.h"
#include "app/support/screens/SupportScreenParts.h"
#include "app/support/screens/SupportUnreadBadge.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/SmallViews.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::support {
namespace {

using screen_parts::retire;

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;  // a layout item that is a layout is that layout
    }
}

QString icon(const char* name)
{
    return QStringLiteral("assets/icons/support/%1.svg").arg(QLatin1String(name));
}

QLabel* title(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(core::tr(key), parent);
    label->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 13px;"));
    return label;
}

QLabel* errorLine(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(key.isEmpty() ? QString() : core::tr(key), parent);
    label->setObjectName(QStringLiteral("supportFieldError"));
    label->setStyleSheet(QStringLiteral("color: #E53935; font-size: 11px;"));
    label->setVisible(!key.isEmpty());
    return label;
}

}  // namespace

SupportRequestForm::SupportRequestForm(const SupportEnvironment& env,
                                       std::optional<QString> preselectedReason, QWidget* parent)
    : QWidget(parent), m_env(env), m_preselected(std::move(preselectedReason))
{
    setObjectName(QStringLiteral("supportRequestForm"));
    if (m_preselected)
        m_values.reason = *m_preselected;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("supportContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    const QPointer<SupportRequestForm> self(this);
    m_conversations = new SupportConversationsScreen(
        m_env,
        [self](int count) {
            if (self && count != self->m_conversationCount) {
                self->m_conversationCount = count;
                self->rebuild();
            }
        },
        content);
    column->addWidget(m_conversations);
    m_formHost = new QWidget(content);
    m_formLayout = new QVBoxLayout(m_formHost);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(6);
    column->addWidget(m_formHost);
    column->addStretch();
    scroll->setWidget(content);
    loadContactData();
    rebuild();
}

SupportRequestForm::~SupportRequestForm() = default;

void SupportRequestForm::followTheme()
{
    if (m_builtDark && *m_builtDark != ui::isDarkView(this)) {
        m_values = fields();
        rebuild();
    }
}

void SupportRequestForm::showEvent(QShowEvent* event)
{
    // Built before it stood in the root view, it may have taken the other theme;
    // from now on it turns with the theme.
    if (auto* theme = ui::findProvider<ui::ThemeProvider>(this); theme && !m_themeWatched) {
        m_themeWatched = true;
        m_themeSub = core::Subscription(*theme, [this] { followTheme(); });
    }
    followTheme();
    QWidget::showEvent(event);
    if (m_offered || !m_env.offerNotifications)
        return;
    m_offered = true;
    const QPointer<SupportRequestForm> self(this);
    m_env.offerNotifications([self] { return self && self->isVisible(); });
}

bool SupportRequestForm::anyBeingWritten()
{
    const auto writing = [](const SupportRequestForm* form) {
        if (!form || !form->isVisible())
            return false;
        if (form->m_sending)
            return true;
        const QWidget* focus = form->window()->focusWidget();
        return focus && form->isAncestorOf(focus)
               && (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus)
                   || qobject_cast<const QComboBox*>(focus));
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (writing(qobject_cast<SupportRequestForm*>(top)))
            return true;
        for (const SupportRequestForm* form : top->findChildren<SupportRequestForm*>())
            if (writing(form))
                return true;
    }
    return false;
}

bool SupportRequestForm::isFormVisible() const
{
    return m_conversationCount == 0 || m_expanded || m_preselected;
}

void SupportRequestForm::setExpanded(bool expanded)
{
    m_values = fields();
    m_expanded = expanded;
    rebuild();
}

void SupportRequestForm::loadContactData()
{
    if (!m_env.prefs)
        return;
    const QString savedEmail
        = m_env.prefs->getString(QString::fromLatin1(kEmailKey)).value_or(QString()).trimmed();
    const QString savedFirst
        = m_env.prefs->getString(QString::fromLatin1(kNameKey)).value_or(QString()).trimmed();
    const QString savedLast
        = m_env.prefs->getString(QString::fromLatin1(kSurnameKey)).value_or(QString()).trimmed();
    const std::optional<SupportUser> user = m_env.currentUser ? m_env.currentUser() : std::nullopt;
    const QString accountEmail = user && !user->needsEmail ? user->email.trimmed() : QString();
    if (!accountEmail.isEmpty()) {
        m_values.email = accountEmail;
        m_emailFromAccount = true;
    } else if (!savedEmail.isEmpty()) {
        m_values.email = savedEmail;
    }
    const auto pick = [](const QString& fromUser, const QString& saved, QString& field) {
        if (!fromUser.isEmpty())
            field = fromUser;
        else if (!saved.isEmpty())
            field = saved;
    };
    pick(user ? user->firstName.trimmed() : QString(), savedFirst, m_values.firstName);
    pick(user ? user->lastName.trimmed() : QString(), savedLast, m_values.lastName);
}

void SupportRequestForm::saveContactData()
{
    if (!m_env.prefs)
        return;
    m_env.prefs->setString(QString::fromLatin1(kEmailKey), m_values.email.trimmed());
    m_env.prefs->setString(QString::fromLatin1(kNameKey), m_values.firstName.trimmed());
    m_env.prefs->setString(QString::fromLatin1(kSurnameKey), m_values.lastName.trimmed());
}

SupportRequestFields SupportRequestForm::fields() const
{
    SupportRequestFields f = m_values;
    if (m_first)
        f.firstName = m_first->text();
    if (m_last)
        f.lastName = m_last->text();
    if (m_email)
        f.email = m_email->text();
    if (m_message)
        f.message = m_message->toPlainText();
    if (m_reason && m_reason->currentIndex() >= 0)
        f.reason = m_reason->currentData().toString();
    return f;
}

void SupportRequestForm::setFields(const SupportRequestFields& fields)
{
    m_values = fields;
    rebuild();
}

QString SupportRequestForm::fieldError(const char* field) const
{
    const QString name = QString::fromLatin1(field);
    if (name == QLatin1String("firstName"))
        return m_errors.firstName;
    if (name == QLatin1String("lastName"))
        return m_errors.lastName;
    if (name == QLatin1String("email"))
        return m_errors.email;
    return m_errors.message;
}

void SupportRequestForm::warn(const QString& text, bool error)
{
    ui::showTopToast(this, text, error ? 0xFFC62828 : 0xFFB45309, std::nullopt, core::Milliseconds(4000));
}

void SupportRequestForm::addAttachment(const QString& path)
{
    m_values = fields();
    if (m_values.attachments.size() >= kMaxAttachments) {
        warn(core::tr(QStringLiteral("support.maxAttachmentsReached"),
                      {{QStringLiteral("max"), QStringLiteral("3")}}),
             false);
        return;
    }
    const qint64 size = QFileInfo(path).size();
    if (isVideoAttachment(path)) {
        const int maxMb = m_env.videoMaxMb ? m_env.videoMaxMb() : 50;
        if (size > qint64(maxMb) * 1024 * 1024) {
            warn(core::tr(QStringLiteral("support.videoTooLarge"),
                          {{QStringLiteral("max"), QString::number(maxMb)}}),
                 true);
            return;
        }
    } else if (size > kMaxPictureBytes) {
        warn(core::tr(QStringLiteral("support.pictureTooLarge")), true);
        return;
    }
    m_values.attachments.push_back(path);
    rebuild();
}

QString supportDialogStyle(bool dark)
{
    const ui::ThemeColors& c = ui::themeColors(dark);
    return QStringLiteral("QDialog, QMessageBox { background: %1; }"
                          "QLabel, QCheckBox, QRadioButton { color: %2; background: transparent; }"
                          "QLineEdit, QComboBox, QListView, QTreeView { background: %3; color: %2;"
                          " border: 1px solid %4; selection-background-color: %5; selection-color: %6; }"
                          "QHeaderView::section { background: %1; color: %2; border: 0; padding: 4px; }"
                          "QPushButton, QToolButton { background: %3; color: %2; border: 1px solid %4;"
                          " border-radius: 8px; padding: 6px 12px; }")
        .arg(c.pageBackground.name(), c.onSurface.name(), c.surface.name(), c.cardBorder.name(),
             c.primary.name(), c.onPrimary.name());
}

void SupportRequestForm::rebuild()
{
    clearLayout(m_formLayout);
    m_reason = nullptr;
    m_first = m_last = m_email = nullptr;
    m_message = nullptr;
    QWidget* host = m_formHost;
    const bool dark = ui::isDarkView(this);
    m_builtDark = dark;
    // The page's own surfaces, so that the fields follow the theme inside the scrolling area.
    const ui::ThemeColors& c = ui::themeColors(dark);
    setStyleSheet(
        QStringLiteral("QWidget#supportContent { background: %1; }"
                       "QLineEdit, QPlainTextEdit, QComboBox { background: %2; color: %3;"
                       " border: 1px solid %4; border-radius: 6px; padding: 4px; }"
                       // The reason's list opens on the same surface: it stood light grey
                       // under the form's light ink in the dark theme.
                       "QComboBox QAbstractItemView { background: %2; color: %3; border: 1px solid %4;"
                       " selection-background-color: %5; selection-color: %6; }"
                       "QLabel { color: %3; }"
                       "QPushButton { background: %2; color: %3; border: 1px solid %4; border-radius: 8px;"
                       " padding: 6px 12px; text-align: center; }")
            .arg(c.pageBackground.name(), c.surface.name(), c.onSurface.name(), c.cardBorder.name(),
                 c.primary.name(), c.onPrimary.name()));
    const QColor onSurface = dark ? QColor(0xFFE2E8F0) : QColor(0xFF334155);
    if (!isFormVisible()) {
        m_formLayout->addSpacing(8);
        auto* open = new QPushButton(core::tr(QStringLiteral("support.convNewRequest")), host);
        open->setObjectName(QStringLiteral("support_new_request"));
        open->setMinimumHeight(44);
        open->setIcon(QIcon(ui::assetIconPixmap(icon("add_comment"), onSurface, 20)));
        connect(open, &QPushButton::clicked, this, [this] { setExpanded(true); });
        m_formLayout->addWidget(open);
        return;
    }
    if (m_conversationCount > 0) {
        auto* heading = new QHBoxLayout;
        heading->addWidget(new ui::AssetIcon(icon("add_comment"), QColor(0xFFFF9800), 20, host));
        auto* text = new QLabel(core::tr(QStringLiteral("support.convNewRequest")), host);
        text->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        heading->addWidget(text, 1);
        if (!m_preselected) {
            auto* close = new QToolButton(host);
            close->setObjectName(QStringLiteral("support_new_request_close"));
            close->setToolTip(core::tr(QStringLiteral("support.convStatusClosed")));
            close->setAutoRaise(true);
            close->setIcon(QIcon(ui::assetIconPixmap(icon("expand_less"), onSurface, 20)));
            connect(close, &QToolButton::clicked, this, [this] { setExpanded(false); });
            heading->addWidget(close);
        }
        m_formLayout->addLayout(heading);
    }
    auto* send = new QPushButton(host);
    send->setObjectName(QStringLiteral("support_send"));
    send->setMinimumHeight(44);
    send->setText(
        core::tr(m_sending ? QStringLiteral("support.sending") : QStringLiteral("support.sendButton")));
    send->setIcon(QIcon(ui::assetIconPixmap(icon("send"), QColor(0xFFFFFFFF), 20)));
    send->setEnabled(!m_sending);
    send->setStyleSheet(QStringLiteral(
        "QPushButton { background: #B45309; color: white; font-weight: 700; text-align: center; "
        "border-radius: 10px; } QPushButton:disabled { background: #BDBDBD; }"));
    connect(send, &QPushButton::clicked, this, [this] { submit(); });
    m_formLayout->addWidget(send);

    m_formLayout->addWidget(title(QStringLiteral("support.contactReasonTitle"), host));
    m_reason = new QComboBox(host);
    m_reason->setObjectName(QStringLiteral("support_reason"));
    m_reason->setPlaceholderText(core::tr(QStringLiteral("support.selectReason")));
    for (const SupportContactReason& r : kSupportContactReasons)
        m_reason->addItem(core::tr(QString::fromLatin1(r.labelKey)), QString::fromLatin1(r.value));
    m_reason->setCurrentIndex(m_reason->findData(m_values.reason));
    m_formLayout->addWidget(m_reason);

    auto* names = new QHBoxLayout;
    const auto field = [&](const char* titleKey, const char* hintKey, const QString& value,
                           const QString& error, const char* name) {
        auto* box = new QVBoxLayout;
        box->addWidget(title(QString::fromLatin1(titleKey), host));
        auto* edit = new QLineEdit(value, host);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(core::tr(QString::fromLatin1(hintKey)));
        box->addWidget(edit);
        box->addWidget(errorLine(error, host));
        return std::pair{box, edit};
    };
    auto [firstBox, first] = field("support.firstName", "support.firstNameHint", m_values.firstName,
                                   m_errors.firstName, "support_first_name");
    auto [lastBox, last] = field("support.lastName", "support.lastNameHint", m_values.lastName,
                                 m_errors.lastName, "support_last_name");
    m_first = first;
    m_last = last;
    names->addLayout(firstBox);
    names->addLayout(lastBox);
    m_formLayout->addLayout(names);
    auto [emailBox, email] = field("support.emailTitle", "support.emailPlaceholder", m_values.email,
                                   m_errors.email, "support_email");
    m_email = email;
    m_formLayout->addLayout(emailBox);
    if (m_emailFromAccount) {
        auto* note = new QHBoxLayout;
        note->addWidget(new ui::AssetIcon(icon("mail_check"), QColor(0xFF4CAF50), 14, host));
        auto* text = new QLabel(core::tr(QStringLiteral("support.emailFromAccount")), host);
        text->setObjectName(QStringLiteral("supportEmailFromAccount"));
        text->setStyleSheet(QStringLiteral("font-size: 11px; color: gray;"));
        note->addWidget(text, 1);
        m_formLayout->addLayout(note);
    }
    m_formLayout->addWidget(title(QStringLiteral("support.messageTitle"), host));
    m_message = new QPlainTextEdit(m_values.message, host);
    m_message->setObjectName(QStringLiteral("support_message"));
    m_message->setPlaceholderText(core::tr(QStringLiteral("support.messagePlaceholder")));
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 5 + 16);
    ui::keepProseOnThePageSide(m_message);
    m_formLayout->addWidget(m_message);
    m_formLayout->addWidget(errorLine(m_errors.message, host));

    auto* attachRow = new QHBoxLayout;
    attachRow->addWidget(title(QStringLiteral("support.attachmentsOptional"), host), 1);
    auto* counter
        = new QLabel(QStringLiteral("%1/%2").arg(m_values.attachments.size()).arg(kMaxAttachments), host);
    counter->setObjectName(QStringLiteral("supportAttachmentCount"));
    attachRow->addWidget(counter);
    m_formLayout->addLayout(attachRow);
    if (m_values.attachments.size() < kMaxAttachments) {
        auto* add = new QPushButton(core::tr(QStringLiteral("support.addScreenshot")), host);
        add->setObjectName(QStringLiteral("support_add_attachment"));
        add->setIcon(
            QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/account/attach.svg"), onSurface, 18)));
        connect(add, &QPushButton::clicked, this, [this] {
            if (!m_env.pickFile)
                return;
            const QPointer<SupportRequestForm> self(this);
            const bool video = m_env.videoAllowed && m_env.videoAllowed();
            const QString path = m_env.pickFile(this, video);
            if (self && !path.isEmpty())
                addAttachment(path);
        });
        m_formLayout->addWidget(add);
    }
    for (int i = 0; i < m_values.attachments.size(); ++i) {
        const QString path = m_values.attachments[i];
        auto* row = new QFrame(host);
        row->setObjectName(QStringLiteral("supportAttachmentRow"));
        row->setStyleSheet(
            QStringLiteral("QFrame#supportAttachmentRow { border: 1px solid rgba(128,128,128,0.35); "
                           "border-radius: 8px; }"));
        auto* h = new QHBoxLayout(row);
        auto* thumb = new QLabel(row);
        thumb->setFixedSize(50, 50);
        const QPixmap picture = isVideoAttachment(path) ? QPixmap() : QPixmap(path);
        if (!picture.isNull())
            thumb->setPixmap(
                picture.scaled(50, 50, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        else
            thumb->setPixmap(
                ui::assetIconPixmap(icon(isVideoAttachment(path) ? "videocam" : "image"), onSurface, 28));
        thumb->setAlignment(Qt::AlignCenter);
        h->addWidget(thumb);
        auto* info = new QVBoxLayout;
        auto* name = new QLabel(row);
        name->setTextFormat(Qt::PlainText);
        name->setText(name->fontMetrics().elidedText(attachmentFileName(path), Qt::ElideMiddle, 260));
        info->addWidget(name);
        auto* size = new QLabel(
            QString::number(QFileInfo(path).size() / 1024.0, 'f', 1) + QStringLiteral(" KB"), row);
        size->setStyleSheet(QStringLiteral("font-size: 11px; color: gray;"));
        info->addWidget(size);
        h->addLayout(info, 1);
        auto* remove = new QToolButton(row);
        remove->setAutoRaise(true);
        remove->setToolTip(core::tr(QStringLiteral("support.removeAttachment")));
        remove->setIcon(QIcon(ui::assetIconPixmap(icon("close"), QColor(0xFFE53935), 18)));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            m_values = fields();
            if (i < m_values.attachments.size())
                m_values.attachments.removeAt(i);
            rebuild();
        });
        h->addWidget(remove);
        m_formLayout->addWidget(row);
    }
}

void SupportRequestForm::submit()
{
    if (m_sending)
        return;
    m_values = fields();
    m_errors = validateSupportFields(m_values);
    if (m_errors.any()) {
        rebuild();
        return;
    }
    if (m_values.reason.isEmpty()) {
        rebuild();
        warn(core::tr(QStringLiteral("validation.reasonRequired")), false);
        return;
    }
    m_sending = true;
    rebuild();
    const std::optional<SupportUser> user = m_env.currentUser ? m_env.currentUser() : std::nullopt;
    const Json device = collectSupportDeviceInfo(
        user ? std::optional<QString>(user->email) : std::nullopt,
        user ? std::optional<QString>(user->firstName + QLatin1Char(' ') + user->lastName) : std::nullopt);
    const QPointer<SupportRequestForm> self(this);
    SupportTicketStore* store = m_env.store;
    core::PreferencesStore* prefs = m_env.prefs;
    const SupportRequestFields sent = m_values;
    SupportRequestSender(*m_env.http)
        .send(sent, device, [self, store, prefs, sent](NewTicketOutcome outcome) {
            if (outcome.ok) {
                // The store and the preferences hear of the ticket even when the page has closed.
                if (prefs) {
                    prefs->setString(QString::fromLatin1(kEmailKey), sent.email.trimmed());
                    prefs->setString(QString::fromLatin1(kNameKey), sent.firstName.trimmed());
                    prefs->setString(QString::fromLatin1(kSurnameKey), sent.lastName.trimmed());
                }
                if (!outcome.ticketNumber.isEmpty() && store)
                    store->addNewTicket(outcome.ticketNumber, outcome.email);
            }
            if (!self)
                return;
            self->m_sending = false;
            if (!outcome.ok) {
                QString text = core::tr(outcome.errorKey);
                if (!outcome.errorDetail.isEmpty())
                    text += QStringLiteral(" (") + outcome.errorDetail + QStringLiteral(")");
                self->rebuild();
                self->warn(text, true);
                return;
            }
            self->m_values.firstName.clear();
            self->m_values.lastName.clear();
            // The account's address stays, with its note; a typed one goes with the rest.
            if (!self->m_emailFromAccount)
                self->m_values.email.clear();
            self->m_values.message.clear();
            self->m_values.reason = self->m_preselected.value_or(QString());
            self->m_values.attachments.clear();
            self->m_expanded = false;
            self->m_errors = {};
            self->rebuild();
            auto* box
                = new QMessageBox(QMessageBox::Information, core::tr(QStringLiteral("support.successTitle")),
                                  core::tr(QStringLiteral("support.successMessage")), QMessageBox::Ok, self);
            box->setObjectName(QStringLiteral("supportSuccessDialog"));
            // Its own colours of the theme, not the page's text colour on the dialog's grey.
            box->setStyleSheet(supportDialogStyle(ui::isDarkView(self)));
            box->button(QMessageBox::Ok)->setText(core::tr(QStringLiteral("support.ok")));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
}

}  // namespace dorvilex::support
