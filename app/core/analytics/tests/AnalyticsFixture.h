#pragma once

#include "app/core/analytics/Analytics.h"

#include "app/core/backend/BackendConfig.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/backend/tests/PointedStandIn.h"
#include "app/core/base/Log.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace dorvilex::testing {

using namespace dorvilex::core;
using dorvilex::tools::StandInReply;
using dorvilex::tools::StandInRequest;
using Json = nlohmann::ordered_json;

inline constexpr char kPath[] = "/api/v1/analytics/events";

inline AnalyticsPlatformInfo fixedInfo()
{
    AnalyticsPlatformInfo i;
    i.channel = QStringLiteral("exe_sito");
    i.appVersion = QStringLiteral("26.11.4");
    i.buildNumber = QStringLiteral("105");
    i.osVersion = QStringLiteral("Linux 6.1");
    i.cores = 8;
    i.memoryMb = 8191;
    i.country = QStringLiteral("IT");
    i.language = QStringLiteral("it");
    i.deviceLanguage = QStringLiteral("it");
    return i;
}

struct AnalyticsFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualScheduler clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<PreferencesStore> store
        = std::make_unique<PreferencesStore>(dir.filePath("prefs.json"), clock);
    PointedStandIn standIn;
    HttpClient http{clock};
    int status = 200;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};

    void SetUp() override
    {
        ASSERT_TRUE(standIn.start());
        standIn.route("POST", kPath,
                      [this](const StandInRequest&) { return StandInReply::json(status, Json::object()); });
    }
    std::unique_ptr<Analytics> make() { return std::make_unique<Analytics>(*store, http, clock, fixedInfo); }
    // Every event the stand-in received, in arrival order.
    std::vector<Json> received() const
    {
        std::vector<Json> out;
        for (const StandInRequest& r : standIn.requestsTo(kPath))
            for (const Json& e : r.json().value_or(Json::array()))
                out.push_back(e);
        return out;
    }
    void settle(Analytics&)
    {
        waitUntil([this] { return http.pending() == 0; });
    }
    bool logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    QStringList queued() const
    {
        return store->getStringList("analytics_event_queue").value_or(QStringList());
    }
};

}  // namespace dorvilex::testing
