#include "app/core/analytics/Analytics.h"

#include "app/core/analytics/SessionTracker.h"
#include "app/core/appinfo/AppChannel.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/hardware/SystemInfo.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <cmath>

namespace dorvilex::core {
namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

}  // namespace

QString deviceModelText(int cores, qint64 memoryMb)
{
    const auto gb = static_cast<qint64>(std::round(static_cast<double>(memoryMb) / 1024.0));
    return QString::number(cores) + QStringLiteral(" core, ") + QString::number(gb) + QStringLiteral(" GB");
}

AnalyticsPlatformInfo AnalyticsPlatformInfo::current()
{
    AnalyticsPlatformInfo info;
    if (const QString c = AppChannel::current(); !c.isEmpty())
        info.channel = c;
    const AppVersion::Info& v = AppVersion::info();
    info.appVersion = v.version;
    info.buildNumber = v.buildNumber;
    info.osVersion = osVersionText();
    info.cores = logicalCores();
    info.memoryMb = totalMemoryMb();
    info.deviceInfoRead = info.cores.has_value() && info.memoryMb.has_value();
    info.country = deviceCountry();
    info.language = appLanguage();
    info.deviceLanguage = core::deviceLanguage();
    return info;
}

Analytics::Analytics(PreferencesStore& store, HttpClient& http, Scheduler& clock, InfoProvider info)
    : m_store(store), m_http(http), m_clock(clock), m_info(std::move(info)), m_queue(store)
{
}

Analytics::~Analytics() { *m_alive = false; }

SessionTracker& Analytics::sessions()
{
    if (!m_sessions)
        m_sessions = std::make_unique<SessionTracker>(*this);
    return *m_sessions;
}

void Analytics::loadIdentity()
{
    std::optional<QString> id = m_store.getString(QString::fromLatin1(kDeviceIdKey));
    if (!id || id->isEmpty()) {
        id = generateUuidV4();
        m_store.setString(QString::fromLatin1(kDeviceIdKey), *id);
        debugLog("[Analytics] Nuovo device_id generato: " + utf8(*id));
    }
    m_deviceId = id;

    const AnalyticsPlatformInfo info = m_info ? m_info() : AnalyticsPlatformInfo{};
    Json c = Json::object();
    if (info.channel && !info.channel->isEmpty())
        c["channel"] = utf8(*info.channel);
    if (info.appVersion && info.buildNumber) {
        c["app_version"] = utf8(*info.appVersion);
        c["build_number"] = utf8(*info.buildNumber);
    }
    if (info.deviceInfoRead) {
        c["platform"] = kReportPlatform;
        c["os_version"] = utf8(info.osVersion);
        if (info.cores && info.memoryMb)
            c["model"] = utf8(deviceModelText(*info.cores, *info.memoryMb));
    }
    if (auto token = m_store.getString(QStringLiteral("fcm_token")))
        c["fcm_token"] = utf8(*token);
    if (info.country)
        c["country"] = utf8(*info.country);
    if (info.language)
        c["language"] = utf8(*info.language);
    if (info.deviceLanguage)
        c["device_language"] = utf8(*info.deviceLanguage);
    m_common = std::move(c);
}

void Analytics::init(Done done)
{
    if (!mayTrack()) {
        // Start-up goes on; the install event and the session wait for the consent.
        m_initWaiting = true;
        debugLog("[Analytics] In attesa del consenso: nessun evento inviato");
        if (done)
            done();
        return;
    }
    trackFirstInstall([this, done = std::move(done)] {
        sessions().start();
        if (done)
            done();
    });
}

void Analytics::grantConsent()
{
    m_consented = true;
    if (!m_initWaiting)
        return;
    m_initWaiting = false;
    init();
}

void Analytics::trackFirstInstall(Done done)
{
    if (m_initialised || !mayTrack()) {
        if (done)
            done();
        return;
    }
    loadIdentity();
    m_initialised = true;
    auto flush = [this, done = std::move(done)] { flushQueue(done); };
    if (!m_store.contains(QString::fromLatin1(kFirstInstallKey))) {
        m_store.setBool(QString::fromLatin1(kFirstInstallKey), true);
        track(EventType::install, Json::object(), [flush] {
            debugLog("[Analytics] Prima installazione tracciata");
            flush();
        });
        return;
    }
    flush();
}

void Analytics::track(EventType type, const Json& properties, Done done)
{
    if (!m_initialised || !mayTrack()) {
        if (done)
            done();
        return;
    }
    AnalyticsEvent event;
    event.deviceId = m_deviceId.value_or(QStringLiteral("unknown"));
    event.type = type;
    event.occurredAt = m_clock.now();
    event.payload = m_common;
    if (properties.is_object())
        for (const auto& [k, v] : properties.items())
            event.payload[k] = v;
    sendEvents({event}, [this, alive = m_alive, event, done = std::move(done)](bool ok) {
        if (!ok && *alive) {
            m_queue.enqueue(event);
            debugLog(std::string("[Analytics] Evento accodato offline: ") + wireName(event.type));
        }
        if (done)
            done();
    });
}

void Analytics::flushQueue(Done done)
{
    if (m_flushing || !mayTrack()) {
        if (done)
            done();
        return;
    }
    AnalyticsEventQueue::Batch batch = m_queue.peekAll();
    if (batch.events.empty()) {
        if (done)
            done();
        return;
    }
    m_flushing = true;
    debugLog("[Analytics] Flush coda: " + std::to_string(batch.events.size()) + " eventi");
    // The queue keeps the events until the backend has them: a failed send or
    // an ended process loses nothing.
    sendEvents(batch.events, [this, alive = m_alive, texts = batch.texts, done = std::move(done)](bool ok) {
        if (*alive) {
            m_flushing = false;
            if (ok)
                m_queue.removeDelivered(texts);
        }
        if (done)
            done();
    });
}

void Analytics::trackFeatureOpened(CncFeature feature)
{
    track(EventType::action, Json{{"action", "feature_opened"}, {"feature", wireName(feature)}});
}

void Analytics::trackSimulatorOpened(const std::optional<QString>& brand, const QString& control,
                                     const std::optional<QString>& dialect, const QString& machine,
                                     const QString& mode)
{
    Json p = Json::object();
    p["action"] = "simulator_opened";
    p["control"] = utf8(control);
    if (brand)
        p["brand"] = utf8(*brand);
    p["machine"] = utf8(machine);
    if (dialect)
        p["dialect"] = utf8(*dialect);
    p["mode"] = utf8(mode);
    track(EventType::action, p);
}

void Analytics::sendEvents(const std::vector<AnalyticsEvent>& events, std::function<void(bool)> done)
{
    if (m_transport) {
        m_transport(events, std::move(done));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = QString::fromLatin1(kEventsPath);
    Json body = Json::array();
    for (const AnalyticsEvent& e : events)
        body.push_back(e.toJson());
    request.jsonBody = std::move(body);
    request.headers = {{"Content-Type", "application/json"}};
    request.timeout = kSendTimeout;
    const std::size_t count = events.size();
    m_http.send(std::move(request), [count, done = std::move(done)](const HttpResponse& r) {
        if (r.isSuccess()) {
            debugLog("[Analytics] " + std::to_string(count) + " eventi inviati ✓");
            done(true);
        } else if (r.hasAnswer()) {
            debugLog("[Analytics] Server error " + std::to_string(r.status));
            done(false);
        } else {
            debugLog("[Analytics] Network error: " + r.error.toStdString());
            done(false);
        }
    });
}

}  // namespace dorvilex::core
