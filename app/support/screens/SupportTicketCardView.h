#pragma once

#include "app/core/base/UiOnly.h"

#include "app/support/tickets/SupportRequest.h"
#include "app/support/tickets/SupportTickets.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace dorvilex::support {

// One ticket of the conversations: a summary that opens into the messages
// and a reply box. Everything from the backend is shown as plain text. The
// text being written and the picked files survive updates of the ticket.
class SupportTicketCardView : public QFrame {
    Q_OBJECT
public:
    using OpenAttachment = std::function<void(const SupportAttachment& attachment)>;
    using PickFile = std::function<QString(QWidget* parent)>;

    SupportTicketCardView(SupportTicketCard card, OpenAttachment open, PickFile pick, core::Scheduler& clock,
                          QWidget* parent = nullptr);

    void setCard(SupportTicketCard card);
    const SupportTicketCard& card() const { return m_card; }

    // What the reply box holds; tests and the screenshots drive it.
    void setReplyText(const QString& text);
    void addPendingFile(const QString& path);
    const QStringList& pendingFiles() const { return m_pendingFiles; }
    QString replyError() const { return m_replyError; }
    bool sending() const { return m_sending; }
    void submitReply();

private:
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* bubble(const SupportMessage& message);

    SupportTicketCard m_card;
    OpenAttachment m_open;
    PickFile m_pick;
    core::Scheduler& m_clock;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QPlainTextEdit> m_reply;
    QString m_replyText;
    QStringList m_pendingFiles;
    QString m_replyError;
    bool m_sending = false;
};

}  // namespace dorvilex::support
