#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/support/screens/SupportEnvironment.h"
#include "app/support/tickets/SupportTickets.h"

#include <QWidget>

#include <map>
#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace dorvilex::support {

class SupportTicketCardView;

// The user's support conversations: open tickets newest first, then a
// folded group of closed ones. It loads at start and whenever the store
// says the tickets changed (a new request, an announced reply), at most once
// per change, and when the unread total the badge shows grows past what the
// list holds (a reply the list has not got yet); a seen mark never reloads it.
class SupportConversationsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr core::Milliseconds kStaleAfter{180'000};
    static constexpr core::Milliseconds kTickPeriod{30'000};
    static constexpr core::Milliseconds kHintDuration{8'000};
    // Back in the foreground after longer than this, the list loads again.
    static constexpr core::Milliseconds kResumeReloadAfter{60'000};

    SupportConversationsScreen(const SupportEnvironment& env, std::function<void(int)> onTicketCount,
                               QWidget* parent = nullptr);
    ~SupportConversationsScreen() override;

    SupportConversations& model() { return *m_model; }
    void reload();
    // The application came back to the foreground.
    void onAppResumed();
    bool stale() const { return m_stale; }
    bool hintVisible() const { return m_hintVisible; }
    SupportTicketCardView* card(const QString& number) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void onTick();
    void openAttachment(const SupportTicket& ticket, const SupportAttachment& attachment);
    QWidget* infoRow(const char* iconName, const QString& text, const QColor& color);
    QWidget* sectionHeader(const char* iconName, const QString& title, int count, bool muted);

    SupportEnvironment m_env;
    std::function<void(int)> m_onTicketCount;
    std::unique_ptr<SupportTicketService> m_service;
    std::unique_ptr<SupportConversations> m_model;
    core::Subscription m_modelSub;
    core::Subscription m_ticketsSub;
    core::Subscription m_unreadSub;
    int m_storeUnread = 0;
    QVBoxLayout* m_layout = nullptr;
    std::map<QString, SupportTicketCardView*> m_cards;
    bool m_showClosed = false;
    bool m_stale = false;
    bool m_hintVisible = false;
    std::int64_t m_elapsedMs = 0;
    std::optional<std::int64_t> m_lastLoadMs;  // monotonic, when the last load ended
    core::Scheduler::TimerId m_tick = 0;
    core::Scheduler::TimerId m_hint = 0;
};

}  // namespace dorvilex::support
