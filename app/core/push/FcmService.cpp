#include "app/core/push/FcmService.h"

#include "app/core/base/EnumTable.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"

#include <QRegularExpression>

#include <exception>

namespace dorvilex::core {
namespace {

constexpr EnumName<PushPermission> kPermissionNames[] = {{PushPermission::authorized, "authorized"},
                                                         {PushPermission::provisional, "provisional"},
                                                         {PushPermission::denied, "denied"},
                                                         {PushPermission::notDetermined, "notDetermined"}};

std::string describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "errore sconosciuto";
    }
}

QString localIso(const QDateTime& t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace

const char* permissionName(PushPermission p)
{
    return orderedName<kPermissionNames>(p, PushPermission::notDetermined);
}

FcmService::FcmService(PushService& push, PreferencesStore& store, HttpClient& http)
    : m_push(push), m_store(store), m_http(http)
{
}

FcmService::~FcmService() { *m_alive = false; }

bool FcmService::init()
{
    if (m_initialised)
        return true;
    try {
        m_push.initialise();
        PushService::Handlers h;
        h.tokenRefreshed = [this, alive = m_alive](const QString& t) {
            if (*alive)
                handleTokenRefresh(t);
        };
        h.foregroundMessage = [this, alive = m_alive](const PushMessage& m) {
            if (*alive)
                handleForegroundMessage(m);
        };
        h.openedApp = [this, alive = m_alive](const PushMessage& m) {
            if (*alive)
                handleOpenedNotification(m);
        };
        m_push.subscribe(std::move(h));
        if (auto initial = m_push.initialMessage())
            handleOpenedNotification(*initial);
        m_initialised = true;
        debugLog("FCM Service initialized (permissions will be requested when needed)");
        return true;
    } catch (...) {
        debugLog("Error initializing FCM: " + describe(std::current_exception()));
        return false;
    }
}

void FcmService::requestPermission(Done done)
{
    if (!m_initialised) {
        done(false);
        return;
    }
    try {
        m_push.requestPermission([done](PushPermission p) {
            debugLog(std::string("FCM Permission status: ") + permissionName(p));
            done(p == PushPermission::authorized || p == PushPermission::provisional);
        });
    } catch (...) {
        debugLog("Error requesting FCM permissions: " + describe(std::current_exception()));
        done(false);
    }
}

void FcmService::getToken(std::function<void(std::optional<QString>)> done)
{
    if (!m_initialised) {
        done(std::nullopt);
        return;
    }
    try {
        m_push.token([this, alive = m_alive, done](std::optional<QString> token) {
            if (*alive) {
                debugLog(token ? "FCM Token obtained" : "FCM Token not available");
                m_token = token;
                if (token)
                    m_store.setString(QString::fromLatin1(kTokenKey), *token);
            }
            done(token);
        });
    } catch (...) {
        debugLog("Error getting FCM token: " + describe(std::current_exception()));
        done(std::nullopt);
    }
}

void FcmService::ensureToken(std::function<void(std::optional<QString>)> done)
{
    if (m_token) {
        done(m_token);
        return;
    }
    getToken(std::move(done));
}

std::optional<QString> FcmService::backendDeviceId(PreferencesStore& store)
{
    static const QRegularExpression legacy(QStringLiteral("^[A-Z0-9]{4}\\.\\d{6}\\.\\d{3}"));
    std::optional<QString> id = store.getString(QStringLiteral("device_unique_id"));
    if (!id)
        return std::nullopt;
    const QString trimmed = id->trimmed();
    if (trimmed.isEmpty() || legacy.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

void FcmService::registerDevice(Done done)
{
    if (!done)
        done = [](bool) {};
    requestPermission([this, alive = m_alive, done](bool granted) {
        if (!*alive)
            return done(false);
        if (!granted)
            debugLog("FCM: Notification permissions not granted");
        ensureToken([this, alive, done](std::optional<QString> token) {
            if (!*alive)
                return done(false);
            if (!token) {
                debugLog("FCM: No token available");
                return done(false);
            }
            const std::optional<QString> device = backendDeviceId(m_store);
            if (!device) {
                debugLog("FCM: device id non ancora disponibile, registrazione rinviata");
                return done(false);
            }
            HttpRequest request;
            request.method = "POST";
            request.url = QString::fromLatin1(kRegisterPath);
            request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
            // The platform this build runs on, as every other call reports it.
            request.jsonBody = nlohmann::ordered_json{{"device_id", device->toStdString()},
                                                      {"fcm_token", token->toStdString()},
                                                      {"platform", kReportPlatform}};
            request.timeout = Milliseconds(10'000);
            m_http.send(std::move(request), [done](const HttpResponse& r) {
                if (r.hasAnswer() && (r.status == 200 || r.status == 201)) {
                    debugLog("FCM token registered successfully");
                    done(true);
                } else if (r.hasAnswer()) {
                    debugLog("FCM token registration failed: " + std::to_string(r.status));
                    done(false);
                } else {
                    debugLog("Error registering FCM token: " + r.error.toStdString());
                    done(false);
                }
            });
        });
    });
}

void FcmService::handleTokenRefresh(const QString& token)
{
    debugLog("FCM Token refreshed");
    m_token = token;
    m_store.setString(QString::fromLatin1(kTokenKey), token);
    registerDevice();
}

void FcmService::ticketReply(const PushMessage& message, bool open)
{
    auto action = message.data.find(QStringLiteral("action"));
    if (action == message.data.end() || action->second != QLatin1String("ticket_reply"))
        return;
    std::optional<QString> ticket;
    if (auto n = message.data.find(QStringLiteral("ticket_number")); n != message.data.end())
        ticket = n->second;
    if (m_ticketSink)
        m_ticketSink(ticket, open);
}

void FcmService::handleForegroundMessage(const PushMessage& message)
{
    debugLog("FCM Foreground message: " + message.title.toStdString());
    ticketReply(message, false);
}

void FcmService::handleOpenedNotification(const PushMessage& message)
{
    debugLog("FCM Message opened app: " + message.title.toStdString());
    ticketReply(message, true);
}

NotificationPromptState NotificationPromptState::load(const PreferencesStore& store)
{
    NotificationPromptState s;
    s.simulatorsOpened = store.getInt(QString::fromLatin1(kSimulatorsKey)).value_or(0);
    s.permissionGranted = store.getBool(QString::fromLatin1(kGrantedKey)).value_or(false);
    s.systemDialogShown = store.getBool(QString::fromLatin1(kDialogShownKey)).value_or(false);
    if (auto text = store.getString(QString::fromLatin1(kPostponedKey))) {
        const QDateTime t = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
        if (t.isValid())
            s.postponedAt = t;
    }
    return s;
}

bool NotificationPromptState::canAsk(const QDateTime& now) const
{
    if (permissionGranted || systemDialogShown)
        return false;
    return !postponedAt || postponedAt->secsTo(now) >= kPostponeSeconds;
}

bool shouldAskNotifications(const NotificationPromptState& s, const QDateTime& now)
{
    return s.simulatorsOpened >= 2 && s.canAsk(now);
}

void recordSimulatorOpened(PreferencesStore& store)
{
    const QString key = QString::fromLatin1(NotificationPromptState::kSimulatorsKey);
    store.setInt(key, store.getInt(key).value_or(0) + 1);
}

NotificationPrompter::NotificationPrompter(PreferencesStore& store, Scheduler& clock, FcmService& fcm)
    : m_store(store), m_clock(clock), m_fcm(fcm)
{
}

NotificationPrompter::~NotificationPrompter() { *m_alive = false; }

void NotificationPrompter::askLater(const Rule& rule, Milliseconds delay, StillShown stillShown)
{
    if (!rule(NotificationPromptState::load(m_store), m_clock.now()))
        return;
    m_clock.singleShot(delay, [this, alive = m_alive, rule, stillShown = std::move(stillShown)] {
        if (!*alive || (stillShown && !stillShown()))
            return;
        if (m_hold && m_hold()) {
            askLater(rule, kAfterRun, stillShown);
            return;
        }
        // Another path may have asked meanwhile: decide again on what is stored now.
        if (m_asking || !rule(NotificationPromptState::load(m_store), m_clock.now()))
            return;
        askNotificationPermission(stillShown);
    });
}

void NotificationPrompter::maybeAskNotifications(StillShown stillShown)
{
    askLater(&shouldAskNotifications, kAfterSimulator, std::move(stillShown));
}

void NotificationPrompter::maybeOfferNotifications(StillShown stillShown)
{
    askLater([](const NotificationPromptState& s, const QDateTime& now) { return s.canAsk(now); }, kAfterRun,
             std::move(stillShown));
}

void NotificationPrompter::askNotificationPermission(const StillShown&)
{
    if (m_asking || !m_dialog)
        return;
    m_asking = true;
    m_dialog([this, alive = m_alive](bool accepted) {
        if (!*alive)
            return;
        m_asking = false;
        if (!accepted) {
            m_store.setString(QString::fromLatin1(NotificationPromptState::kPostponedKey),
                              localIso(m_clock.now()));
            return;
        }
        m_store.setBool(QString::fromLatin1(NotificationPromptState::kDialogShownKey), true);
        m_fcm.requestPermission([this, alive](bool granted) {
            if (!*alive)
                return;
            m_store.setBool(QString::fromLatin1(NotificationPromptState::kGrantedKey), granted);
            if (granted)
                m_fcm.ensureToken([](std::optional<QString>) {});
        });
    });
}

}  // namespace dorvilex::core
