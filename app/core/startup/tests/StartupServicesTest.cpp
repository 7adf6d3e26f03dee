#include "app/core/startup/StartupServices.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/ScopedPreferencesFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dorvilex::core;
using Slot = StartupServices::Slot;

namespace {

struct ServicesFixture : ::testing::Test, dorvilex::testing::ScopedPreferencesFile {
    StartupServices services;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};

    void SetUp() override { services.setExecutableDir(dir.path()); }
    bool logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

StartupServices::Task succeeding()
{
    return [](StartupServices::Completion done) { done(std::nullopt); };
}

}  // namespace

TEST_F(ServicesFixture, AFailingTaskNeverStopsTheOthers)
{
    for (Slot s : {Slot::exampleFiles, Slot::pushNotifications, Slot::iso286, Slot::iso2768, Slot::session})
        services.setTask(s, succeeding());
    services.setTask(Slot::analytics, [](StartupServices::Completion done) { done(QString("offline")); });
    bool finished = false;
    services.run([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "✅ AppVersion inizializzato: 26.11.4+105",
                       "AppChannel: exe_sito",
                       "✅ File di esempio su disco",
                       "✅ FCM Service inizializzato",
                       "✅ ToleranceCalculator inizializzato",
                       "✅ GeneralToleranceCalculator inizializzato",
                       "✅ AuthService inizializzato",
                       "⚠️ Errore Analytics: offline",
                   }));
}

TEST_F(ServicesFixture, AbsentAndThrowingTasksLogTheirFailureLines)
{
    services.setTask(Slot::iso286,
                     [](StartupServices::Completion) { throw std::runtime_error("tabella mancante"); });
    services.setTask(Slot::session, succeeding());
    services.run();
    const std::string absent = StartupServices::kAbsentError;
    EXPECT_TRUE(logged("⚠️ File di esempio: " + absent));
    EXPECT_TRUE(logged("⚠️ Errore FCM: " + absent));
    EXPECT_TRUE(logged("⚠️ Errore ToleranceCalculator: tabella mancante"));
    EXPECT_TRUE(logged("⚠️ Errore GeneralToleranceCalculator: " + absent));
    EXPECT_TRUE(logged("✅ AuthService inizializzato"));
    EXPECT_TRUE(logged("⚠️ Errore Analytics: " + absent));
    EXPECT_TRUE(services.isFinished());
}

TEST_F(ServicesFixture, TasksRunTogetherAndAreJoined)
{
    // All six start before any has ended; the run ends with the last one.
    std::vector<StartupServices::Completion> open;
    for (std::size_t i = 0; i < StartupServices::kSlotCount; ++i)
        services.setTask(static_cast<Slot>(i),
                         [&](StartupServices::Completion done) { open.push_back(done); });
    int finished = 0;
    services.run([&] { ++finished; });
    services.run([&] { ++finished; });  // a second caller waits for the same run
    ASSERT_EQ(open.size(), 6u);
    EXPECT_EQ(finished, 0);
    for (int i = 5; i >= 1; --i)
        open[i](std::nullopt);
    open[1](QString("late second answer"));  // ignored: each task ends once
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(logged("⚠️ Errore FCM: late second answer"));
    open[0](std::nullopt);
    EXPECT_EQ(finished, 2);
    // A later call finds the run finished and does not start the tasks again.
    services.run([&] { ++finished; });
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("✅ File di esempio su disco")), 1);
}

TEST_F(ServicesFixture, AFailingEarlyStepLogsItsLineAndTheStartGoesOn)
{
    bool taskStarted = false;
    services.setTask(Slot::analytics, [&](StartupServices::Completion done) {
        taskStarted = true;
        done(std::nullopt);
    });
    services.setTask(Slot::session, succeeding());
    services.setHardwareCheck([] { throw std::runtime_error("GPU query failed"); });
    bool viewSettingsLoaded = false;
    services.setMachineViewSettings([&] { viewSettingsLoaded = true; });
    bool finished = false;
    services.run([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(taskStarted);
    EXPECT_TRUE(viewSettingsLoaded);
    EXPECT_TRUE(logged("⚠️ Errore HardwareCheck: GPU query failed"));
    EXPECT_TRUE(logged("AppChannel: exe_sito"));
    EXPECT_TRUE(logged("✅ AuthService inizializzato"));
    EXPECT_TRUE(logged("✅ Analytics inizializzato"));
}
