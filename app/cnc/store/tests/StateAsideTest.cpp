// A saved state that did not read back is kept beside the preferences under
// its damaged-file name, a second one beside the first; a folder that cannot
// be written says why and gives no file.

#include "app/cnc/store/StateAside.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dorvilex;

using dorvilex::testing::fileBytes;

namespace {

TEST(StateAside, KeepsEachDamagedTextBesideThePreferencesWithoutOverwriting)
{
    QTemporaryDir dir;
    const QString prefs = dir.path() + "/prefs.json";
    const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::systemTimeZone());
    int failures = 0;
    const auto failed = [&](const QString&) { ++failures; };

    const QString first = cnc::keepStateAside(prefs, "machine_state_v1", noon, "{broken", failed);
    const QString second = cnc::keepStateAside(prefs, "machine_state_v1", noon, "{other", failed);

    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(prefs).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("machine_state_v1.corrotto-"));
    EXPECT_TRUE(first.endsWith(".json"));
    EXPECT_EQ(fileBytes(first), "{broken");
    EXPECT_EQ(fileBytes(second), "{other");
    EXPECT_EQ(failures, 0);
}

TEST(StateAside, AFolderThatCannotBeWrittenGivesNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be written under it.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString reason;
    const QString aside = cnc::keepStateAside(dir.path() + "/blocked/prefs.json", "machine_state_v1",
                                              QDateTime::currentDateTime(), "{broken",
                                              [&](const QString& error) { reason = error; });
    EXPECT_TRUE(aside.isEmpty());
    EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
