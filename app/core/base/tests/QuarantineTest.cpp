#include "app/core/base/Quarantine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::core {
namespace {

const QDateTime kNow(QDate(2026, 3, 9), QTime(7, 5, 4, 321));

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(QuarantineTest, TheStampIsTheLocalTimeToTheSecond)
{
    EXPECT_EQ(quarantineStamp(kNow), "20260309T070504");
}

TEST(QuarantineTest, TakenNamesGetTheNextFreeSuffixBeforeTheEnding)
{
    // (ending, names already taken, expected name)
    const struct {
        const char* ending;
        QStringList taken;
        const char* expected;
    } rows[] = {
        {".json", {}, "prefs.corrotto-20260309T070504.json"},
        {".json", {"prefs.corrotto-20260309T070504.json"}, "prefs.corrotto-20260309T070504-2.json"},
        {".json",
         {"prefs.corrotto-20260309T070504.json", "prefs.corrotto-20260309T070504-2.json"},
         "prefs.corrotto-20260309T070504-3.json"},
        {"", {"prefs.corrotto-20260309T070504"}, "prefs.corrotto-20260309T070504-2"},
    };
    for (const auto& row : rows) {
        QTemporaryDir here;
        const QString at = here.filePath("prefs");
        for (const QString& name : row.taken)
            touch(here.filePath(name));
        QStringList tried;
        const auto used = quarantineAs(at, QString::fromLatin1(row.ending), kNow, [&](const QString& target) {
            tried << target;
            touch(target);
            return true;
        });
        ASSERT_TRUE(used) << row.expected;
        EXPECT_EQ(QFileInfo(*used).fileName(), row.expected);
        EXPECT_EQ(tried.size(), 1) << "a taken name is never handed to place";
    }
}

TEST(QuarantineTest, AFailureIsNoneAndANameTakenMeanwhileMovesOn)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath("state");
    EXPECT_EQ(quarantineAs(stem, ".json", kNow, [](const QString&) { return false; }), std::nullopt);

    int calls = 0;
    const auto used = quarantineAs(stem, ".json", kNow, [&](const QString& target) {
        // The first name is taken by someone else between the check and the move.
        if (++calls == 1) {
            touch(target);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(used);
    EXPECT_TRUE(used->endsWith("state.corrotto-20260309T070504-2.json")) << used->toStdString();
}

}  // namespace
}  // namespace dorvilex::core
