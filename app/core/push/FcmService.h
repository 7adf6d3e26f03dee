#pragma once

#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/push/PushService.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {

// The process-wide connection to the push service: the device's token, its
// registration with the backend, and support-ticket replies.
class FcmService {
public:
    using Done = std::function<void(bool)>;
    // A ticket reply: the ticket number (or none) and whether to open it.
    using TicketReplySink = std::function<void(const std::optional<QString>& ticket, bool open)>;

    static constexpr char kTokenKey[] = "fcm_token";
    static constexpr char kRegisterPath[] = "/api/v1/devices/register";

    FcmService(PushService& push, PreferencesStore& store, HttpClient& http);
    ~FcmService();

    void setTicketReplySink(TicketReplySink sink) { m_ticketSink = std::move(sink); }

    // Subscribes to the push service; asks no permission and fetches no token.
    // Fails (answers false) when the service throws; a later call tries again.
    bool init();
    bool isInitialised() const { return m_initialised; }
    void requestPermission(Done done);
    void getToken(std::function<void(std::optional<QString>)> done);
    void ensureToken(std::function<void(std::optional<QString>)> done);
    void registerDevice(Done done = {});
    const std::optional<QString>& token() const { return m_token; }

    void handleTokenRefresh(const QString& token);
    void handleForegroundMessage(const PushMessage& message);
    void handleOpenedNotification(const PushMessage& message);

    // The stored "device_unique_id", trimmed; none when missing, empty or in
    // the legacy "ABCD.123456.789…" form.
    static std::optional<QString> backendDeviceId(PreferencesStore& store);

private:
    void ticketReply(const PushMessage& message, bool open);

    PushService& m_push;
    PreferencesStore& m_store;
    HttpClient& m_http;
    TicketReplySink m_ticketSink;
    std::optional<QString> m_token;
    bool m_initialised = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// When to ask the user to allow notifications; read fresh from the
// preferences for each decision.
struct NotificationPromptState {
    static constexpr char kSimulatorsKey[] = "notifiche_simulatori_aperti";
    static constexpr char kGrantedKey[] = "notifiche_permesso_concesso";
    static constexpr char kDialogShownKey[] = "notifiche_dialogo_sistema_mostrato";
    static constexpr char kPostponedKey[] = "notifiche_rinviato_il";
    static constexpr qint64 kPostponeSeconds = 2'592'000;

    qint64 simulatorsOpened = 0;
    bool permissionGranted = false;
    bool systemDialogShown = false;
    std::optional<QDateTime> postponedAt;

    static NotificationPromptState load(const PreferencesStore& store);
    bool canAsk(const QDateTime& now) const;
};
bool shouldAskNotifications(const NotificationPromptState& state, const QDateTime& now);
void recordSimulatorOpened(PreferencesStore& store);

// The prompt: waits, asks again whether it may ask, then shows the dialog
// (one at a time) and stores its outcome.
class NotificationPrompter {
public:
    // Shows the dialog and calls its argument with true for "enable".
    using Dialog = std::function<void(std::function<void(bool accepted)>)>;
    using StillShown = std::function<bool()>;

    static constexpr Milliseconds kAfterSimulator{6000};
    static constexpr Milliseconds kAfterRun{2500};

    NotificationPrompter(PreferencesStore& store, Scheduler& clock, FcmService& fcm);
    ~NotificationPrompter();

    void setDialog(Dialog dialog) { m_dialog = std::move(dialog); }
    // While this holds (a guided demo under way), a due prompt waits and is
    // decided again later instead of covering what the user follows.
    void setHold(std::function<bool()> hold) { m_hold = std::move(hold); }

    void maybeAskNotifications(StillShown stillShown);
    void maybeOfferNotifications(StillShown stillShown);
    void askNotificationPermission(const StillShown& stillShown = {});
    bool isAsking() const { return m_asking; }

private:
    using Rule = std::function<bool(const NotificationPromptState&, const QDateTime&)>;
    void askLater(const Rule& rule, Milliseconds delay, StillShown stillShown);

    PreferencesStore& m_store;
    Scheduler& m_clock;
    FcmService& m_fcm;
    Dialog m_dialog;
    std::function<bool()> m_hold;
    bool m_asking = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::core
