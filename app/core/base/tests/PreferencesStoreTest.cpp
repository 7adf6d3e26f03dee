#include "app/core/base/PreferencesStore.h"

#include "app/core/base/AtomicFile.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::core;
using std::chrono::milliseconds;

using dorvilex::testing::fileBytes;

namespace {
}  // namespace

TEST(PreferencesStore, CoalescesWritesAndReloadsTypedValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    ManualScheduler clock;
    {
        PreferencesStore store(path, clock, milliseconds(100));
        ASSERT_TRUE(store.load());
        store.setString("selected_language", "ar");
        store.setBool("developer_mode_enabled", true);
        store.setInt("count", 3);
        store.setDouble("ratio", 45.0);
        store.setStringList("order", {"fanuc", "haas"});
        EXPECT_FALSE(QFile::exists(path));  // nothing written yet
        clock.advance(milliseconds(100));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_FALSE(store.hasPendingWrite());
    }
    EXPECT_EQ(
        fileBytes(path),
        R"({"selected_language":"ar","developer_mode_enabled":true,"count":3,"ratio":45.0,"order":["fanuc","haas"]})");
    PreferencesStore again(path, clock);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.getString("selected_language"), "ar");
    EXPECT_EQ(again.getBool("developer_mode_enabled"), true);
    EXPECT_EQ(again.getInt("count"), 3);
    EXPECT_EQ(again.getDouble("count"), 3.0);
    EXPECT_EQ(again.getDouble("ratio"), 45.0);
    EXPECT_EQ(again.getStringList("order"), (QStringList{"fanuc", "haas"}));
    // A value of another type reads as absent.
    EXPECT_FALSE(again.getBool("count").has_value());
    EXPECT_FALSE(again.getInt("ratio").has_value());
    EXPECT_FALSE(again.getString("missing").has_value());
}

TEST(PreferencesStore, DestructionFlushesPendingChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    ManualScheduler clock;
    {
        PreferencesStore store(path, clock, milliseconds(1000));
        store.setBool("disclaimer_accepted", true);
        store.remove("never_there");
    }
    PreferencesStore again(path, clock);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.getBool("disclaimer_accepted"), true);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(PreferencesStore, DamagedFileStartsEmptyAndIsNotOverwrittenUntilAChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    ASSERT_TRUE(writeFileAtomic(path, "{not json"));
    ManualScheduler clock;
    {
        PreferencesStore store(path, clock);
        EXPECT_FALSE(store.load());
        EXPECT_TRUE(store.keys().isEmpty());
    }
    EXPECT_EQ(fileBytes(path), "{not json");

    ASSERT_TRUE(writeFileAtomic(path, ""));
    PreferencesStore empty(path, clock);
    EXPECT_TRUE(empty.load());
}

TEST(PreferencesStore, SettingTheSameValueWritesNothing)
{
    QTemporaryDir dir;
    ManualScheduler clock;
    PreferencesStore store(dir.filePath("prefs.json"), clock);
    store.setInt("a", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("a", 1);
    EXPECT_FALSE(store.hasPendingWrite());
}
