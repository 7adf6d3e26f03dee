#include "app/core/crash/CrashReporting.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/ClockedAppPreferences.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using Json = CrashReporting::Json;
using std::chrono::seconds;

namespace {

// A reporter on a manual clock whose transport records every report.
struct ReporterFixture : ::testing::Test, dorvilex::testing::ClockedAppPreferences {
    ReporterFixture() : ClockedAppPreferences(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30, 250), Qt::UTC))
    {
    }

    CrashReporting reporter{clock};
    std::vector<Json> sent;
    std::optional<QString> failWith;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};

    void SetUp() override
    {
        reporter.setTransport([this](const Json& report, Milliseconds timeout, auto done) {
            EXPECT_EQ(timeout, Milliseconds(10'000));
            sent.push_back(report);
            done(failWith);
        });
    }
    void makeReady() { reporter.setContext({"26.11.4+105", "linux", "Debian GNU/Linux 12"}); }
};

std::vector<std::string> keysOf(const Json& j)
{
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

}  // namespace

TEST_F(ReporterFixture, ReportsBeforeTheContextAreDroppedSilently)
{
    bool done = false;
    reporter.report("fatal", "early", std::nullopt, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.empty());
    // Nor do they count against the limiter once the gate opens.
    makeReady();
    reporter.report("fatal", "early");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].contains("repeat_count"));
}

TEST_F(ReporterFixture, MinimalReportHasTheMandatoryMembersInOrder)
{
    makeReady();
    reporter.reportWarning("Preferenze corrotte");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keysOf(sent[0]),
              (std::vector<std::string>{"level", "message", "app_version", "platform", "device_type",
                                        "os_version", "module", "occurred_at"}));
    EXPECT_EQ(sent[0]["level"], "warning");
    EXPECT_EQ(sent[0]["app_version"], "26.11.4+105");
    EXPECT_EQ(sent[0]["module"], "home");
    EXPECT_EQ(sent[0]["occurred_at"], "2026-03-02T10:15:30.250Z");
}

TEST_F(ReporterFixture, FullReportCarriesEveryOptionalMemberInOrder)
{
    makeReady();
    prefs.setString("device_unique_id", "abc123");
    reporter.setLocaleFields([] {
        return Json{{"app_language", "it"}, {"device_language", "en"}, {"device_country", "IT"}};
    });
    reporter.setModule("tornio");
    reporter.setMachineContext(" 31i-B ", " standard ");
    reporter.breadcrumb("tornio.open");
    reporter.breadcrumb("program.start");
    reporter.breadcrumb("program.start");
    reporter.setUserEmail(QString("ada@example.com"));
    reporter.report("error", "boom", QString("frame"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(keysOf(sent[0]),
              (std::vector<std::string>{"level", "message", "stack_trace", "app_version", "platform",
                                        "device_type", "os_version", "module", "machine", "control",
                                        "device_id", "trail", "user_email", "app_language", "device_language",
                                        "device_country", "occurred_at"}));
    EXPECT_EQ(sent[0]["machine"], "standard");
    EXPECT_EQ(sent[0]["control"], "31i-B");
    EXPECT_EQ(sent[0]["device_id"], "abc123");
    EXPECT_EQ(sent[0]["trail"], "tornio.open > program.start ×2");
}

TEST_F(ReporterFixture, RepeatCountAfterTheDuplicateWindow)
{
    makeReady();
    for (int i = 0; i < 5; ++i)
        reporter.report("error", "same");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].contains("repeat_count"));
    EXPECT_EQ(
        std::count(log.begin(), log.end(), "CrashReporting: report soppresso (duplicato o tetto raggiunto)"),
        4);
    clock.advance(seconds(600));
    reporter.report("error", "same");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["repeat_count"], 5);
    EXPECT_EQ(keysOf(sent[1]).back(), "repeat_count");
}

TEST_F(ReporterFixture, OsVersionWithGpuIsCutToOneHundredCharacters)
{
    makeReady();
    reporter.report("error", "a");
    EXPECT_EQ(sent.back()["os_version"], "Debian GNU/Linux 12");
    reporter.setGpu("?");
    reporter.setGpu("");
    reporter.report("error", "b");
    EXPECT_EQ(sent.back()["os_version"], "Debian GNU/Linux 12");
    reporter.setGpu(QString(200, 'X'));
    reporter.report("error", "c");
    const QString os = QString::fromStdString(sent.back()["os_version"].get<std::string>());
    EXPECT_EQ(os.size(), 100);
    EXPECT_TRUE(os.startsWith("Debian GNU/Linux 12 · GPU XXX"));
}

TEST_F(ReporterFixture, FailedSendIsLoggedAndStillCounts)
{
    makeReady();
    failWith = QString("TimeoutException after 10 s");
    bool done = false;
    reporter.report("error", "x", std::nullopt, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.back(), "⚠️ CrashReporting send failed: TimeoutException after 10 s");
    EXPECT_EQ(reporter.limiter().sentCount(), 1);
}

TEST_F(ReporterFixture, ContextGenerationsProtectANewerSimulator)
{
    // Printer opened, then the lathe replaces it; the printer's route ends last.
    const int printer = reporter.setModule("stampante");
    reporter.setMachineContext("Marlin 2.x", "DORVILEX KWP-800");
    const int lathe = reporter.setModule("tornio");
    reporter.setMachineContext("standard", "standard");
    reporter.resetContext(printer);
    EXPECT_EQ(reporter.module(), "tornio");
    EXPECT_EQ(reporter.control(), "standard");
    reporter.resetContext(lathe);
    EXPECT_EQ(reporter.module(), "home");
    EXPECT_FALSE(reporter.machine());
    EXPECT_FALSE(reporter.control());

    reporter.setMachineContext("  ", "m");
    EXPECT_FALSE(reporter.control());
    EXPECT_EQ(reporter.machine(), "m");
    makeReady();
    reporter.report("error", "ctx");
    EXPECT_FALSE(sent.back().contains("control"));
}

TEST_F(ReporterFixture, DeviceIdIsAHashOfTheMachineIdAndIsKept)
{
    const QString machineIdPath = tempPrefs.home().root() + "/machine-id";
    {
        QFile f(machineIdPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789abcdef0123456789abcdef\n");
    }
    const QString id = getDeviceId(machineIdPath);
    EXPECT_EQ(id.size(), 64);
    EXPECT_FALSE(id.contains("0123456789abcdef"));
    EXPECT_EQ(prefs.getString("device_unique_id"), id);
    EXPECT_EQ(getDeviceId(tempPrefs.home().root() + "/elsewhere"), id);

    prefs.remove("device_unique_id");
    const QString fallback = getDeviceId(tempPrefs.home().root() + "/missing");
    EXPECT_TRUE(QRegularExpression("^cnc_\\d+_\\d{1,3}$").match(fallback).hasMatch())
        << fallback.toStdString();
    EXPECT_EQ(log.back().rfind("Errore ottenendo device ID: ", 0), 0u);
}
