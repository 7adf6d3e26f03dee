#include "app/support/screens/SupportTicketCardView.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/support/screens/SupportScreenParts.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/SmallViews.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvilex::support {
namespace {

// Keeps a message's minimum width within the card that holds it, as the card
// takes the width of its panel.
class MessageRoom : public QObject {
public:
    MessageRoom(QLabel* text, int natural, QObject* parent)
        : QObject(parent), m_text(text), m_natural(natural)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_text)
            m_text->setMinimumWidth(
                std::min(m_natural, std::max(120, room(static_cast<QWidget*>(watched)) - kAround)));
        return QObject::eventFilter(watched, event);
    }

private:
    // What stands beside a message in the list: the list's margins (16 a
    // side), the card's (12), the bubble's (10) and their borders. Less let
    // the opened card stand past the panel's edge, behind a sideways scroll.
    static constexpr int kAround = 2 * 16 + 2 * 12 + 2 * 10 + 8;

    // The width a card can take: the list's visible width when it scrolls
    // (its content grows with what it holds), else the card's own.
    static int room(const QWidget* card)
    {
        for (const QWidget* w = card->parentWidget(); w; w = w->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w))
                return area->viewport()->width();
        return card->width();
    }

    QPointer<QLabel> m_text;
    int m_natural;
};

using screen_parts::icon;
using screen_parts::retire;

QString hex(std::uint32_t argb) { return QColor::fromRgba(argb).name(); }

// Backend texts: never rich text.
// On the card's leading side whatever the text's own script: a Latin
// subject or message would otherwise take the far side of an Arabic card.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (label->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

class ClickRow : public QWidget {
public:
    ClickRow(std::function<void()> onClick, QWidget* parent) : QWidget(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

}  // namespace

SupportTicketCardView::SupportTicketCardView(SupportTicketCard card, OpenAttachment open, PickFile pick,
                                             core::Scheduler& clock, QWidget* parent)
    : QFrame(parent),
      m_card(std::move(card)),
      m_open(std::move(open)),
      m_pick(std::move(pick)),
      m_clock(clock)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 10, 12, 10);
    m_layout->setSpacing(8);
    rebuild();
}

void SupportTicketCardView::setCard(SupportTicketCard card)
{
    if (m_reply)
        m_replyText = m_reply->toPlainText();
    m_card = std::move(card);
    rebuild();
}

void SupportTicketCardView::setReplyText(const QString& text)
{
    m_replyText = text;
    if (m_reply)
        m_reply->setPlainText(text);
}

void SupportTicketCardView::addPendingFile(const QString& path)
{
    if (m_pendingFiles.size() >= kMaxAttachments || path.isEmpty())
        return;
    if (m_reply)
        m_replyText = m_reply->toPlainText();
    m_pendingFiles.push_back(path);
    rebuild();
}

void SupportTicketCardView::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            retire(w);
        delete item;
    }
    m_reply = nullptr;
    const QString number = m_card.ticket.ticketNumber;
    setObjectName(QStringLiteral("support_ticket_") + number);
    const bool dark = ui::isDarkView(this);
    const QString border = m_card.unreadCount > 0 ? QStringLiteral("1.5px solid #FF9800")
                                                  : (dark ? QStringLiteral("1px solid rgba(255,255,255,0.18)")
                                                          : QStringLiteral("1px solid rgba(0,0,0,0.14)"));
    setStyleSheet(QStringLiteral("QFrame#%1 { border: %2; border-radius: 12px; background: %3; }")
                      .arg(objectName(), border, ui::themeColors(dark).cardBackground.name()));
    m_layout->addWidget(buildHeader());
    if (m_card.expanded)
        m_layout->addWidget(buildBody());
}

QWidget* SupportTicketCardView::buildHeader()
{
    const SupportTicket& t = m_card.ticket;
    const bool dark = ui::isDarkView(this);
    auto* header = new ClickRow(m_card.onToggleExpanded, this);
    header->setObjectName(QStringLiteral("support_ticket_toggle_") + t.ticketNumber);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    const QString statusColor = hex(supportStatusColor(t.status));
    auto* dot = new QLabel(header);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(statusColor));
    row->addWidget(dot, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    QLabel* title = plainLabel(t.subject.isEmpty() ? t.ticketNumber : t.subject, header);
    title->setObjectName(QStringLiteral("supportTicketTitle"));
    title->setWordWrap(true);
    // A wrapped label asks for a wide minimum of its own; the subject wraps
    // to the card instead of widening it past a narrow panel.
    title->setMinimumWidth(80);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1;")
                             .arg(dark ? QStringLiteral("#FFFFFF") : QStringLiteral("rgba(0,0,0,0.87)")));
    column->addWidget(title);
    auto* meta = new QHBoxLayout;
    auto* chip = new QLabel(core::tr(supportStatusLabelKey(t.status)), header);
    QColor tint = QColor::fromRgba(supportStatusColor(t.status));
    tint.setAlphaF(0.15f);
    chip->setStyleSheet(
        QStringLiteral("color: %1; background: rgba(%2,%3,%4,0.15); font-weight: 700; font-size: 10px;"
                       " border-radius: 6px; padding: 1px 6px;")
            .arg(statusColor)
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    meta->addWidget(chip);
    QLabel* when
        = plainLabel(t.ticketNumber + QStringLiteral(" · ")
                         + formatSupportTime(t.lastMessageAt ? t.lastMessageAt : t.createdAt, m_clock.now()),
                     header);
    when->setStyleSheet(QStringLiteral("font-size: 11px; color: gray;"));
    // Beside a long status ("Waiting for your reply") the number and time
    // wrap under each other instead of widening the card past a narrow panel.
    when->setWordWrap(true);
    when->setMinimumWidth(60);
    meta->addWidget(when, 1);
    column->addLayout(meta);
    if (!m_card.expanded && t.lastMessage()) {
        const SupportMessage& last = *t.lastMessage();
        QLabel* preview = plainLabel(core::tr(last.isStaffReply ? QStringLiteral("support.convStaff")
                                                                : QStringLiteral("support.convYou"))
                                         + QStringLiteral(": ") + last.message.left(200),
                                     header);
        preview->setWordWrap(true);
        preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 2 + 4);
        preview->setStyleSheet(QStringLiteral("font-style: italic; font-size: 12px; color: gray;"));
        column->addWidget(preview);
    }
    row->addLayout(column, 1);
    if (m_card.unreadCount > 0) {
        auto* fresh = new QLabel(core::tr(QStringLiteral("support.convNew")), header);
        fresh->setObjectName(QStringLiteral("supportTicketNew"));
        fresh->setStyleSheet(QStringLiteral("background: #B45309; color: white; font-weight: 700; font-size: "
                                            "10px; border-radius: 8px; padding: 2px 7px;"));
        row->addWidget(fresh, 0, Qt::AlignTop);
    }
    row->addWidget(new ui::AssetIcon(icon(m_card.expanded ? "expand_less" : "expand_more"),
                                     dark ? QColor(0xFFCBD5E1) : QColor(0xFF475569), 20, header),
                   0, Qt::AlignTop);
    return header;
}

QWidget* SupportTicketCardView::bubble(const SupportMessage& m)
{
    const bool dark = ui::isDarkView(this);
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("support_msg_%1").arg(m.id));
    auto* line = new QHBoxLayout(outer);
    line->setContentsMargins(0, 0, 0, 0);
    auto* box = new QFrame(outer);
    box->setObjectName(QStringLiteral("supportBubble"));
    box->setMaximumWidth(520);
    // Never taller than its content, whatever room the page has.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    outer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const QString background = m.isStaffReply ? (dark ? QStringLiteral("#1E2A3A") : QStringLiteral("#EDF2F7"))
                                              : (dark ? QStringLiteral("rgba(255,152,0,0.28)")
                                                      : QStringLiteral("rgba(255,152,0,0.18)"));
    box->setStyleSheet(QStringLiteral("QFrame#supportBubble { background: %1; border-radius: 12px; %2 }")
                           .arg(background, m.isStaffReply
                                                ? QStringLiteral("border-bottom-left-radius: 3px;")
                                                : QStringLiteral("border-bottom-right-radius: 3px;")));
    auto* content = new QVBoxLayout(box);
    content->setContentsMargins(10, 8, 10, 8);
    content->setSpacing(4);
    auto* author = new QHBoxLayout;
    const QColor accent = m.isStaffReply ? QColor(0xFF2196F3) : QColor(0xFFFF9800);
    author->addWidget(new ui::AssetIcon(icon(m.isStaffReply ? "agent" : "person"), accent, 13, box));
    auto* who = new QLabel(
        core::tr(m.isStaffReply ? QStringLiteral("support.convStaff") : QStringLiteral("support.convYou")),
        box);
    who->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 11px; color: %1;").arg(accent.name()));
    author->addWidget(who);
    QLabel* when = plainLabel(formatSupportTime(m.createdAt, m_clock.now()), box);
    when->setStyleSheet(QStringLiteral("font-size: 10px; color: gray;"));
    author->addWidget(when);
    author->addStretch();
    content->addLayout(author);
    QLabel* text = plainLabel(m.message, box);
    text->setObjectName(QStringLiteral("supportMessageText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A wrapped label is laid out at its minimum width, tall; short messages keep their own width.
    int natural = 0;
    for (const QString& line : m.message.split(QLatin1Char('\n')))
        natural = std::max(natural, text->fontMetrics().horizontalAdvance(line));
    text->setMinimumWidth(std::min(natural + 4, 120));
    // Never wider than the card it opens in: in the simulators' narrow side
    // panel a long message pushed the card past the panel's edge, cut off.
    installEventFilter(new MessageRoom(text, std::min(natural + 4, 496), this));
    text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;")
                            .arg(dark ? QStringLiteral("#FFFFFF") : QStringLiteral("rgba(0,0,0,0.87)")));
    content->addWidget(text);
    if (!m.attachments.empty()) {
        auto* chips = new QHBoxLayout;
        for (const SupportAttachment& a : m.attachments) {
            auto* chip = new QPushButton(box);
            chip->setObjectName(QStringLiteral("support_attachment_%1").arg(a.id));
            chip->setIcon(QIcon(ui::assetIconPixmap(
                icon(a.mimeType.startsWith(QLatin1String("image/")) ? "image" : "file"), accent, 16)));
            // A button's text is never rich text.
            chip->setText(chip->fontMetrics().elidedText(a.originalFilename, Qt::ElideMiddle, 180));
            chip->setToolTip(a.originalFilename);
            chip->setStyleSheet(
                QStringLiteral("QPushButton { font-size: 11px; padding: 3px 8px; border-radius: 10px; "
                               "color: %1; background: rgba(128,128,128,0.16); border: none; }")
                    .arg(dark ? QStringLiteral("#E2E8F0") : QStringLiteral("#1E293B")));
            connect(chip, &QPushButton::clicked, this, [this, a] {
                if (m_open)
                    m_open(a);
            });
            chips->addWidget(chip);
        }
        chips->addStretch();
        content->addLayout(chips);
    }
    if (m.isStaffReply) {
        line->addWidget(box);
        line->addStretch();
    } else {
        line->addStretch();
        line->addWidget(box);
    }
    return outer;
}

QWidget* SupportTicketCardView::buildBody()
{
    const SupportTicket& t = m_card.ticket;
    const bool dark = ui::isDarkView(this);
    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 4, 0, 0);
    v->setSpacing(8);
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.3);"));
    v->addWidget(divider);
    for (const SupportMessage& m : t.messages)
        v->addWidget(bubble(m));
    if (t.isClosed) {
        auto* note = new QLabel(core::tr(QStringLiteral("support.convReopenNote")), body);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("font-style: italic; font-size: 11px; color: gray;"));
        v->addWidget(note);
    }
    auto* row = new QHBoxLayout;
    auto* attach = new QToolButton(body);
    attach->setAutoRaise(true);
    attach->setObjectName(QStringLiteral("support_reply_attach_") + t.ticketNumber);
    attach->setToolTip(core::tr(QStringLiteral("support.convAttach")));
    const bool full = m_pendingFiles.size() >= kMaxAttachments;
    attach->setIcon(QIcon(ui::assetIconPixmap(
        QStringLiteral("assets/icons/account/attach.svg"),
        full ? QColor(0xFF9E9E9E) : (dark ? QColor(0xFFE2E8F0) : QColor(0xFF334155)), 20)));
    attach->setEnabled(!m_sending && !full);
    connect(attach, &QToolButton::clicked, this, [this] {
        if (!m_pick || m_pendingFiles.size() >= kMaxAttachments)
            return;
        const QPointer<SupportTicketCardView> self(this);
        const QString file = m_pick(this);
        if (self && !file.isEmpty())
            addPendingFile(file);
    });
    row->addWidget(attach, 0, Qt::AlignBottom);
    auto* field = new QPlainTextEdit(body);
    field->setObjectName(QStringLiteral("support_reply_field_") + t.ticketNumber);
    field->setPlaceholderText(core::tr(QStringLiteral("support.convReplyHint")));
    field->setPlainText(m_replyText);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 14);
    ui::keepProseOnThePageSide(field);
    field->setEnabled(!m_sending);
    field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128,128,128,0.5); border-radius: 14px; "
                       "padding: 4px 8px; }"));
    m_reply = field;
    row->addWidget(field, 1);
    auto* send = new QToolButton(body);
    send->setAutoRaise(true);
    send->setObjectName(QStringLiteral("support_reply_send_") + t.ticketNumber);
    send->setToolTip(core::tr(QStringLiteral("support.convSend")));
    send->setIcon(
        QIcon(ui::assetIconPixmap(icon("send"), m_sending ? QColor(0xFF9E9E9E) : QColor(0xFFFF9800), 22)));
    send->setEnabled(!m_sending);
    connect(send, &QToolButton::clicked, this, [this] { submitReply(); });
    row->addWidget(send, 0, Qt::AlignBottom);
    v->addLayout(row);
    if (!m_pendingFiles.isEmpty()) {
        auto* chips = new QHBoxLayout;
        for (int i = 0; i < m_pendingFiles.size(); ++i) {
            auto* chip = new QPushButton(body);
            chip->setObjectName(QStringLiteral("supportPendingFile"));
            chip->setIcon(QIcon(ui::assetIconPixmap(icon("close"), QColor(0xFFE53935), 14)));
            chip->setText(
                chip->fontMetrics().elidedText(attachmentFileName(m_pendingFiles[i]), Qt::ElideMiddle, 160));
            chip->setToolTip(core::tr(QStringLiteral("support.removeAttachment")));
            chip->setEnabled(!m_sending);
            chip->setStyleSheet(
                QStringLiteral("QPushButton { font-size: 11px; padding: 2px 8px; border-radius: 10px; "
                               "color: %1; background: rgba(128,128,128,0.16); border: none; }")
                    .arg(dark ? QStringLiteral("#E2E8F0") : QStringLiteral("#1E293B")));
            connect(chip, &QPushButton::clicked, this, [this, i] {
                if (m_reply)
                    m_replyText = m_reply->toPlainText();
                if (i < m_pendingFiles.size())
                    m_pendingFiles.removeAt(i);
                rebuild();
            });
            chips->addWidget(chip);
        }
        chips->addStretch();
        v->addLayout(chips);
    }
    if (!m_replyError.isEmpty()) {
        QLabel* error = plainLabel(m_replyError, body);
        error->setObjectName(QStringLiteral("supportReplyError"));
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: #E53935; font-size: 12px;"));
        v->addWidget(error);
    }
    return body;
}

void SupportTicketCardView::submitReply()
{
    if (m_sending)
        return;
    if (m_reply)
        m_replyText = m_reply->toPlainText();
    const QString text = m_replyText.trimmed();
    if (text.size() < 5) {
        m_replyError = core::tr(QStringLiteral("support.convReplyTooShort"));
        rebuild();
        return;
    }
    if (!m_card.onReply)
        return;
    m_sending = true;
    m_replyError.clear();
    rebuild();
    const QPointer<SupportTicketCardView> self(this);
    m_card.onReply(text, m_pendingFiles, [self](const ReplyResult& result) {
        if (!self)
            return;
        self->m_sending = false;
        if (result.ticket) {
            self->m_replyText.clear();
            self->m_pendingFiles.clear();
            self->rebuild();
            ui::showTopToast(self, core::tr(QStringLiteral("support.convReplySent")), 0xFF4CAF50);
            return;
        }
        // By the backend's code: its message may be in another language than the user's.
        static const std::pair<const char*, const char*> keys[] = {
            {"rate_limit_exceeded", "support.errorRateLimit"},
            {"attachment_too_large", "support.errorAttachmentTooLarge"},
            {"too_large", "support.errorAttachmentTooLarge"},
            {"http_413", "support.errorAttachmentTooLarge"},
            {"attachment_type", "support.errorAttachmentType"},
            {"unauthenticated", "support.errorSignIn"},
        };
        QString key;
        for (const auto& [code, k] : keys)
            if (result.error == QLatin1String(code))
                key = QString::fromLatin1(k);
        // Any other refusal says the backend's own reason beside the general text.
        self->m_replyError = !key.isEmpty() ? core::tr(key)
                             : result.message.isEmpty()
                                 ? core::tr(QStringLiteral("support.errorGeneric"))
                                 : core::tr(QStringLiteral("support.errorGeneric")) + QStringLiteral(" (")
                                       + result.message + QLatin1Char(')');
        self->rebuild();
    });
}

}  // namespace dorvilex::support
