#pragma once

#include "app/core/analytics/AnalyticsEvent.h"
#include "app/core/analytics/AnalyticsEventQueue.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {

class SessionTracker;

// What the common properties are made of; each member only when it could be read.
struct AnalyticsPlatformInfo {
    std::optional<QString> channel;
    std::optional<QString> appVersion;
    std::optional<QString> buildNumber;
    bool deviceInfoRead = true;  // platform, os_version and model
    QString osVersion;
    std::optional<int> cores;
    std::optional<qint64> memoryMb;
    std::optional<QString> country;
    std::optional<QString> language;
    std::optional<QString> deviceLanguage;

    // The running system, the package information and the locale.
    static AnalyticsPlatformInfo current();
};

// "8 core, 8 GB" (the gigabytes rounded, halves away from zero).
QString deviceModelText(int cores, qint64 memoryMb);

// Usage events keyed by a random device id. Events are sent one by one; one
// that cannot be delivered waits in the queue and goes out again in the next
// batch. Nothing here throws or reaches the user.
class Analytics {
public:
    using Json = nlohmann::ordered_json;
    using Done = std::function<void()>;
    using InfoProvider = std::function<AnalyticsPlatformInfo()>;

    static constexpr char kDeviceIdKey[] = "analytics_device_id";
    static constexpr char kFirstInstallKey[] = "analytics_first_install_done";
    static constexpr char kEventsPath[] = "/api/v1/analytics/events";
    static constexpr Milliseconds kSendTimeout{10'000};

    Analytics(PreferencesStore& store, HttpClient& http, Scheduler& clock,
              InfoProvider info = &AnalyticsPlatformInfo::current);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Start-up: the install event and the queue, then the session. While
    // consent is required and not given, init waits for it and every event is
    // dropped, not queued: nothing is recorded of a user who has not agreed.
    void init(Done done = {});
    void requireConsent() { m_consentRequired = true; }
    // The disclaimer and the privacy notice are accepted: a waiting init runs now.
    void grantConsent();
    bool mayTrack() const { return !m_consentRequired || m_consented; }
    void trackFirstInstall(Done done = {});
    void track(EventType type, const Json& properties = Json::object(), Done done = {});
    // Sends the queued events in one batch; a flush asked for while one is on
    // its way does nothing, so no event goes out twice.
    void flushQueue(Done done = {});
    void trackFeatureOpened(CncFeature feature);
    void trackSimulatorOpened(const std::optional<QString>& brand, const QString& control,
                              const std::optional<QString>& dialect, const QString& machine,
                              const QString& mode);

    // POSTs the events as one JSON array; `done(true)` on a 2xx answer.
    void sendEvents(const std::vector<AnalyticsEvent>& events, std::function<void(bool)> done);
    // Another way out for the events (tests record them); empty restores HTTP.
    using Transport = std::function<void(const std::vector<AnalyticsEvent>&, std::function<void(bool)>)>;
    void setTransport(Transport transport) { m_transport = std::move(transport); }

    bool isInitialised() const { return m_initialised; }
    const std::optional<QString>& deviceId() const { return m_deviceId; }
    const Json& commonProperties() const { return m_common; }
    AnalyticsEventQueue& queue() { return m_queue; }
    Scheduler& clock() const { return m_clock; }
    SessionTracker& sessions();

private:
    void loadIdentity();

    PreferencesStore& m_store;
    HttpClient& m_http;
    Scheduler& m_clock;
    InfoProvider m_info;
    Transport m_transport;
    AnalyticsEventQueue m_queue;
    bool m_initialised = false;
    bool m_flushing = false;
    bool m_consentRequired = false;
    bool m_consented = false;
    bool m_initWaiting = false;
    std::optional<QString> m_deviceId;
    Json m_common = Json::object();
    std::unique_ptr<SessionTracker> m_sessions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::core
