#pragma once

#include "app/core/analytics/SessionTracker.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace dorvilex::core {

class CrashReporting;
class HardwareCheck;

struct UpdateInfo {
    QString latestVersion;  // empty when the answer named none
    std::optional<qint64> latestVersionCode;
    QString downloadUrl;  // never empty

    bool operator==(const UpdateInfo&) const = default;
};

// "v3.2.0.45", or "v3.2.0" without a code.
QString updateVersionLabel(const UpdateInfo& update);
// Only https addresses with a host are handed to the system opener.
bool isSafeDownloadUrl(const QString& url);

// The latest check's result; none while no update is known.
class UpdateNotifier : public ChangeNotifier {
public:
    const std::optional<UpdateInfo>& value() const { return m_value; }
    void setValue(std::optional<UpdateInfo> value);

private:
    std::optional<UpdateInfo> m_value;
};
UpdateNotifier& updateNotifier();

// The "features" member of an answer; a member that is missing or cannot be
// used is none.
struct RemoteFeatures {
    std::optional<bool> supportVideo;
    std::optional<int> supportVideoMaxMb;  // 1 … 1000
    std::optional<bool> includedControls;
    std::optional<bool> stepImport;

    static RemoteFeatures parse(const nlohmann::ordered_json& map);
};

// Remote feature flags; every start begins from the defaults.
class AppFeatures : public ChangeNotifier {
public:
    explicit AppFeatures(PreferencesStore& store) : m_store(store) {}

    bool supportVideo() const { return m_supportVideo; }
    int supportVideoMaxMb() const { return m_supportVideoMaxMb; }
    bool includedControls() const { return m_includedControls; }
    bool stepImport() const { return m_stepImport; }

    void apply(const nlohmann::ordered_json& features);
    // The developer page changed its override of the included controls: the
    // screens that show support levels look again.
    void notifyOverrideChanged() { notifyListeners(); }

private:
    PreferencesStore& m_store;
    bool m_supportVideo = false;
    int m_supportVideoMaxMb = 100;
    bool m_includedControls = false;
    bool m_stepImport = false;
};

// The device members backend requests merge into their bodies; "hw" comes
// from `hardware` when there is one.
nlohmann::ordered_json deviceInfoFields(const HardwareCheck* hardware);
nlohmann::ordered_json deviceInfoWithIds(PreferencesStore& store, const HardwareCheck* hardware);

// The update check: at most every 6 hours unless forced, one at a time, and
// again each time the application comes back to the foreground once the
// first check has run.
class UpdateCheck {
public:
    static constexpr char kPath[] = "/api/v1/app/check-update";
    static constexpr std::int64_t kIntervalMs = 6LL * 60 * 60 * 1000;
    static constexpr Milliseconds kTimeout{10'000};

    // An answer that is not JSON is reported to `reporter`; the request
    // names the machine `hardware` found, when given.
    UpdateCheck(HttpClient& http, Scheduler& clock, UpdateNotifier& notifier, AppFeatures& features,
                PreferencesStore& store, CrashReporting& reporter, const HardwareCheck* hardware = nullptr);
    ~UpdateCheck();

    void checkForUpdate(bool force = false, std::function<void()> done = {});
    // Each "resumed" checks again, unforced, once the first check has run.
    void onLifecycleChange(LifecycleState state);

    bool isInFlight() const { return m_inFlight; }
    // The request body, as sent.
    nlohmann::ordered_json requestBody() const;

private:
    void interpret(const HttpResponse& response);

    HttpClient& m_http;
    Scheduler& m_clock;
    UpdateNotifier& m_notifier;
    AppFeatures& m_features;
    PreferencesStore& m_store;
    CrashReporting& m_reporter;
    const HardwareCheck* m_hardware;
    std::optional<std::int64_t> m_lastCheckAt;
    bool m_inFlight = false;
    bool m_observing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::core
