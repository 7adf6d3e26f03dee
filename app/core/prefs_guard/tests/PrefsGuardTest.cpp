#include "app/core/prefs_guard/PrefsGuard.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::core;

using dorvilex::testing::fileBytes;
using dorvilex::testing::writeFileBytes;

namespace {

struct VerdictCase {
    const char* name;
    QByteArray bytes;
    PrefsFileVerdict expected;
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class VerdictOf : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictOf, ClassifiesBytes)
{
    EXPECT_EQ(PrefsGuard::verdictOf(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    PrefsGuard, VerdictOf,
    ::testing::Values(
        VerdictCase{"empty", QByteArray(), PrefsFileVerdict::ok},
        VerdictCase{"object", R"({"selected_language":"it"})", PrefsFileVerdict::ok},
        VerdictCase{"bareNull", "null", PrefsFileVerdict::ok},
        VerdictCase{"bareNumber", "42", PrefsFileVerdict::ok},
        VerdictCase{"malformedUtf8InString", QByteArray("{\"a\":\"\xff\xfe\"}"), PrefsFileVerdict::ok},
        VerdictCase{"zeroed", QByteArray(4096, '\0'), PrefsFileVerdict::corruptNul},
        VerdictCase{"cutInString", R"({"selected_language":"i)", PrefsFileVerdict::corruptNotJson},
        VerdictCase{"nulAfterJson", QByteArray("{\"a\":1}\0\0", 9), PrefsFileVerdict::corruptNotJson},
        VerdictCase{"onlyBlanks", "   \n", PrefsFileVerdict::corruptNotJson},
        VerdictCase{"html", "<html></html>", PrefsFileVerdict::corruptNotJson}),
    [](const auto& info) { return std::string(info.param.name); });

struct GuardFixture : ::testing::Test {
    QTemporaryDir dir;
    ManualScheduler clock{QDateTime(QDate(2024, 1, 31), QTime(17, 45, 2))};
    QString path() const { return dir.filePath("preferences.json"); }
};

}  // namespace

TEST_F(GuardFixture, SoundMissingAndEmptyFilesStayInPlace)
{
    EXPECT_FALSE(PrefsGuard::check(path(), clock));
    ASSERT_TRUE(writeFileBytes(path(), QByteArray()));
    EXPECT_FALSE(PrefsGuard::check(path(), clock));
    ASSERT_TRUE(writeFileBytes(path(), R"({"a":1})"));
    EXPECT_FALSE(PrefsGuard::check(path(), clock));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});
}

TEST_F(GuardFixture, ZeroedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    const QByteArray zeroed(4096, '\0');
    ASSERT_TRUE(writeFileBytes(path(), zeroed));

    const auto result = PrefsGuard::check(path(), clock);
    ASSERT_TRUE(result);
    const QString moved = dir.filePath("preferences.corrotto-20240131T174502.json");
    EXPECT_EQ(result->verdict, PrefsFileVerdict::corruptNul);
    EXPECT_EQ(result->size, 4096);
    EXPECT_EQ(result->path, moved);
    EXPECT_EQ(result->text(), "prefs corruptNul, 4096 byte → " + moved);
    EXPECT_EQ(fileBytes(moved), zeroed);
    EXPECT_FALSE(QFile::exists(path()));

    PreferencesStore store(path(), clock);
    EXPECT_TRUE(store.load());
    EXPECT_TRUE(store.keys().isEmpty());
}

TEST_F(GuardFixture, QuarantinesInTheSameSecondNeverOverwriteEachOther)
{
    const QByteArray first = R"({"cut)";
    const QByteArray second = "<html>";
    const QByteArray third(3, '\0');
    ASSERT_TRUE(writeFileBytes(path(), first));
    const auto a = PrefsGuard::check(path(), clock);
    ASSERT_TRUE(writeFileBytes(path(), second));
    const auto b = PrefsGuard::check(path(), clock);
    ASSERT_TRUE(writeFileBytes(path(), third));
    const auto c = PrefsGuard::check(path(), clock);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->path, dir.filePath("preferences.corrotto-20240131T174502.json"));
    EXPECT_EQ(b->path, dir.filePath("preferences.corrotto-20240131T174502-2.json"));
    EXPECT_EQ(c->path, dir.filePath("preferences.corrotto-20240131T174502-3.json"));
    EXPECT_EQ(fileBytes(a->path), first);
    EXPECT_EQ(fileBytes(b->path), second);
    EXPECT_EQ(fileBytes(c->path), third);
    EXPECT_EQ(c->verdict, PrefsFileVerdict::corruptNul);
    EXPECT_EQ(b->verdict, PrefsFileVerdict::corruptNotJson);
}

TEST_F(GuardFixture, UnreadableFileStaysAndIsLogged)
{
    // A folder in the file's place cannot be read as the preferences.
    ASSERT_TRUE(QDir(dir.path()).mkdir("preferences.json"));
    std::vector<std::string> lines;
    {
        ScopedLogSink sink([&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_FALSE(PrefsGuard::check(path(), clock));
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"preferences.json"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("⚠️ PrefsGuard: ", 0), 0u);
}
