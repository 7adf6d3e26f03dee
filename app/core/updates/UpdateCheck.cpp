#include "app/core/updates/UpdateCheck.h"

#include "app/core/appinfo/AppChannel.h"
#include "app/core/appinfo/AppVersion.h"
#include "app/core/backend/JsonBody.h"
#include "app/core/base/Log.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/hardware/HardwareCheck.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QHostInfo>
#include <QUrl>

#include <cmath>
#include <exception>

namespace dorvilex::core {
namespace {

using Json = nlohmann::ordered_json;

std::optional<bool> flagOf(const Json& v)
{
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() != 0;
    if (v.is_string()) {
        const QString s = QString::fromStdString(v.get<std::string>()).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> integerOf(const Json& v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 9e15)
            return std::nullopt;
        return static_cast<qint64>(std::round(d));
    }
    return std::nullopt;
}

std::optional<bool> member(const Json& map, const char* name)
{
    auto it = map.find(name);
    return it == map.end() ? std::nullopt : flagOf(*it);
}

}  // namespace

QString updateVersionLabel(const UpdateInfo& u)
{
    QString s = QLatin1Char('v') + u.latestVersion;
    if (u.latestVersionCode)
        s += QLatin1Char('.') + QString::number(*u.latestVersionCode);
    return s;
}

bool isSafeDownloadUrl(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

void UpdateNotifier::setValue(std::optional<UpdateInfo> value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    notifyListeners();
}

UpdateNotifier& updateNotifier()
{
    static UpdateNotifier notifier;
    return notifier;
}

RemoteFeatures RemoteFeatures::parse(const Json& map)
{
    RemoteFeatures f;
    if (!map.is_object())
        return f;
    if (auto it = map.find("support_video_max_mb"); it != map.end()) {
        std::optional<qint64> n = integerOf(*it);
        if (it->is_string()) {
            bool ok = false;
            const qint64 parsed
                = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok, 10);
            if (ok)
                n = parsed;
        }
        if (n)
            f.supportVideoMaxMb = static_cast<int>(std::clamp<qint64>(*n, 1, 1000));
    }
    f.supportVideo = member(map, "support_video");
    f.includedControls = member(map, "included_controls");
    f.stepImport = member(map, "step_import");
    return f;
}

void AppFeatures::apply(const Json& features)
{
    if (!features.is_object())
        return;
    const RemoteFeatures r = RemoteFeatures::parse(features);
    bool changed = false;
    auto take = [&changed](auto& field, const auto& value) {
        if (value && *value != field) {
            field = *value;
            changed = true;
        }
    };
    take(m_supportVideo, r.supportVideo);
    take(m_supportVideoMaxMb, r.supportVideoMaxMb);
    take(m_includedControls, r.includedControls);
    take(m_stepImport, r.stepImport);
    if (!changed)
        return;
    notifyListeners();
    try {
        m_store.setBool(QStringLiteral("features.support_video"), m_supportVideo);
        m_store.setInt(QStringLiteral("features.support_video_max_mb"), m_supportVideoMaxMb);
        m_store.setBool(QStringLiteral("features.included_controls"), m_includedControls);
        m_store.setBool(QStringLiteral("features.step_import"), m_stepImport);
    } catch (const std::exception& e) {
        debugLog(std::string("AppFeatures: errore nel salvataggio: ") + e.what());
    }
}

Json deviceInfoFields(const HardwareCheck* hardware)
{
    Json j = Json::object();
    j["platform"] = kReportPlatform;
    j["app_version"] = AppVersion::text().toStdString();
    if (const QString host = QHostInfo::localHostName(); !host.isEmpty())
        j["device_name"] = host.toStdString();
    if (const QString hw = hardware ? hardware->summary() : QString(); !hw.isEmpty())
        j["hw"] = hw.toStdString();
    const Json locale = localeFields();
    for (const auto& [k, v] : locale.items())
        j[k] = v;
    if (const QString channel = AppChannel::current(); !channel.isEmpty())
        j["channel"] = channel.toStdString();
    return j;
}

Json deviceInfoWithIds(PreferencesStore& store, const HardwareCheck* hardware)
{
    Json j = deviceInfoFields(hardware);
    for (const char* key : {"device_unique_id", "device_unique_id_legacy"}) {
        auto v = store.getString(QString::fromLatin1(key));
        if (v && !v->isEmpty())
            j[std::string(key) == "device_unique_id" ? "device_id" : "legacy_device_id"] = v->toStdString();
    }
    return j;
}

UpdateCheck::UpdateCheck(HttpClient& http, Scheduler& clock, UpdateNotifier& notifier, AppFeatures& features,
                         PreferencesStore& store, CrashReporting& reporter, const HardwareCheck* hardware)
    : m_http(http),
      m_clock(clock),
      m_notifier(notifier),
      m_features(features),
      m_store(store),
      m_reporter(reporter),
      m_hardware(hardware)
{
}

UpdateCheck::~UpdateCheck() { *m_alive = false; }

Json UpdateCheck::requestBody() const
{
    Json body = deviceInfoWithIds(m_store, m_hardware);
    const AppVersion::Info& v = AppVersion::info();
    bool ok = false;
    const qint64 code = v.buildNumber.value_or(QStringLiteral("0")).toLongLong(&ok);
    body["version_code"] = ok ? code : 0;
    body["version_name"] = v.version.value_or(QStringLiteral("0.0.0")).toStdString();
    body["platform"] = kReportPlatform;
    return body;
}

void UpdateCheck::onLifecycleChange(LifecycleState state)
{
    if (m_observing && state == LifecycleState::resumed)
        checkForUpdate(false);
}

void UpdateCheck::checkForUpdate(bool force, std::function<void()> done)
{
    m_observing = true;
    const std::int64_t now = m_clock.monotonicMs();
    if ((!force && m_lastCheckAt && now - *m_lastCheckAt < kIntervalMs) || m_inFlight) {
        if (done)
            done();
        return;
    }
    m_inFlight = true;
    m_lastCheckAt = now;
    HttpRequest request;
    request.method = "POST";
    request.url = QString::fromLatin1(kPath);
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.withSessionToken = true;
    request.timeout = kTimeout;
    try {
        request.jsonBody = requestBody();
    } catch (const std::exception& e) {
        debugLog(std::string("UpdateCheck: ") + e.what());
        m_inFlight = false;
        if (done)
            done();
        return;
    }
    m_http.send(std::move(request), [this, alive = m_alive, done = std::move(done)](const HttpResponse& r) {
        if (*alive) {
            try {
                interpret(r);
            } catch (const std::exception& e) {
                debugLog(std::string("UpdateCheck: ") + e.what());
            }
            m_inFlight = false;
        }
        if (done)
            done();
    });
}

void UpdateCheck::interpret(const HttpResponse& r)
{
    if (!r.hasAnswer())
        return;  // network errors keep the previous result
    if (r.status != 200) {
        m_notifier.setValue(std::nullopt);
        return;
    }
    Json map = decodeJsonMap(r, m_reporter).value_or(Json::object());
    if (auto f = map.find("features"); f != map.end())
        m_features.apply(*f);
    std::optional<UpdateInfo> result;
    auto available = map.find("update_available");
    auto url = map.find("download_url");
    if (available != map.end() && available->is_boolean() && available->get<bool>() && url != map.end()
        && url->is_string() && !url->get<std::string>().empty()) {
        UpdateInfo info;
        info.downloadUrl = QString::fromStdString(url->get<std::string>());
        if (auto v = map.find("latest_version"); v != map.end() && v->is_string())
            info.latestVersion = QString::fromStdString(v->get<std::string>());
        if (auto c = map.find("latest_version_code"); c != map.end())
            info.latestVersionCode = integerOf(*c);
        result = info;
    }
    m_notifier.setValue(result);
}

}  // namespace dorvilex::core
