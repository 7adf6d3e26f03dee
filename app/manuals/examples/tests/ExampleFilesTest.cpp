/*
 * Runs the seeding and copying of the example files on a temporary home folder, with the real
 * assets of the source tree. The fixture tests follow one pattern: copy, change or delete some
 * targets, copy again, then read the bytes back from disk. The fixture is built anew for each
 * test, so no test sees the files of another. The last test needs no disk and checks the example
 * table alone.
 */
#include "app/manuals/examples/ExampleFiles.h"
#include "app/core/base/Folders.h"
#include "app/viewer/server/AssetBundle.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed assertion here ends only this helper, not the test that called it. The file is closed
// on return, so the bytes can be read back at once.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The order of the members matters: folders is built from the path of home, and destruction runs
// backwards, so the folders override ends before the temporary directory is removed.
struct ExamplesFixture : ::testing::Test {
    QTemporaryDir home;
    core::ScopedFolders folders{core::Folders::under(home.path())};
    viewer::AssetBundle assets{dorvilex::testing::sourceAssets(), QString()};
};

TEST_F(ExamplesFixture, FirstStartCopiesAllNineIntoTheMachineFolders)
{
    const SeedOutcome first = seedExampleFiles(assets, std::nullopt);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.copied, 9);
    EXPECT_TRUE(first.storeVersion);
    for (const char* folder : {"Tornio", "Fresa", "Stampante"}) {
        const QDir dir(examplesRootDir() + "/" + folder);
        EXPECT_EQ(dir.entryList(QDir::Files).size(), 3) << folder;
    }
    // The "x" keeps the comparison honest: an asset that cannot be read gives "x" while a missing
    // target gives empty bytes, so two failures never count as equal.
    for (const ExampleFile& f : exampleFiles())
        EXPECT_EQ(readAll(f.targetFile()), assets.read(f.assetPath).value_or("x")) << f.id;
    EXPECT_EQ(examplesRootDir(), home.path() + "/Documents/Dorvilex/Esempi");

    // With the current version stored and every file in place there is nothing to copy and nothing
    // new to store.
    const SeedOutcome again = seedExampleFiles(assets, kExampleSeedVersion);
    EXPECT_EQ(again.copied, 0);
    EXPECT_FALSE(again.storeVersion);
}

// A missing example used to bring all nine back, overwriting the user's
// edits of the other eight; now only the missing one is copied.
TEST_F(ExamplesFixture, AMissingExampleIsCopiedAloneAndEditsSurvive)
{
    ASSERT_TRUE(seedExampleFiles(assets, std::nullopt).ok);
    const ExampleFile& edited = exampleFiles()[3];
    const ExampleFile& deleted = exampleFiles()[7];
    writeAll(edited.targetFile(), "{\"my\": \"drawing\"}");
    ASSERT_TRUE(QFile::remove(deleted.targetFile()));

    // The order of the two values matters: the first pass finds one file missing and copies it, so
    // the second, without a stored version, finds all nine and copies none. Both ask for the
    // version to be stored.
    for (std::optional<qint64> stored :
         {std::optional<qint64>(kExampleSeedVersion), std::optional<qint64>()}) {
        const SeedOutcome next = seedExampleFiles(assets, stored);
        ASSERT_TRUE(next.ok);
        EXPECT_EQ(next.copied, stored ? 1 : 0);
        EXPECT_TRUE(next.storeVersion);
        EXPECT_EQ(readAll(edited.targetFile()), "{\"my\": \"drawing\"}");
        EXPECT_TRUE(QFileInfo::exists(deleted.targetFile()));
    }
    // A newer set (another stored version) adds what is missing, nothing more.
    EXPECT_EQ(seedExampleFiles(assets, 0).copied, 0);
    EXPECT_EQ(readAll(edited.targetFile()), "{\"my\": \"drawing\"}");
}

TEST_F(ExamplesFixture, AFailedCopyStopsTheSeedingWithoutAVersionOrAHalfFile)
{
    // An empty asset folder makes the very first copy fail, so neither the first target nor its
    // ".tmp" may exist afterwards.
    QTemporaryDir emptyAssets;
    const viewer::AssetBundle none(emptyAssets.path(), QString());
    const SeedOutcome outcome = seedExampleFiles(none, std::nullopt);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.storeVersion);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(exampleFiles()[0].targetFile()));
    EXPECT_FALSE(QFileInfo::exists(exampleFiles()[0].targetFile() + ".tmp"));

    // A left-over ".tmp" is replaced by the next copy.
    QDir().mkpath(QFileInfo(exampleFiles()[0].targetFile()).absolutePath());
    // Opening for writing creates the file but not its folder, hence the mkpath before it.
    writeAll(exampleFiles()[0].targetFile() + ".tmp", "half");
    ASSERT_TRUE(copyToDocuments(exampleFiles()[0], assets));
    EXPECT_FALSE(QFileInfo::exists(exampleFiles()[0].targetFile() + ".tmp"));
    EXPECT_EQ(readAll(exampleFiles()[0].targetFile()), assets.read(exampleFiles()[0].assetPath).value());
}

TEST_F(ExamplesFixture, EnsureCopiedKeepsAnExistingFile)
{
    const ExampleFile& lathe = exampleFiles()[0];
    const std::optional<QString> path = ensureCopied(lathe, assets);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, lathe.targetFile());
    writeAll(*path, "edited");
    // The second call must give the same path and leave "edited" in the file, since existing
    // content is not compared with the asset.
    EXPECT_EQ(ensureCopied(lathe, assets), path);
    EXPECT_EQ(readAll(*path), "edited");
}

TEST(ExampleTable, MachinesFilesAndLabels)
{
    // The order is checked as well as the count, because the gallery lists its rows in this order.
    const std::vector<ExampleFile> mill = exampleFilesOf(ExampleMachine::mill);
    ASSERT_EQ(mill.size(), 3u);
    EXPECT_STREQ(mill[0].id, "piastra_forata");
    EXPECT_STREQ(mill[1].id, "tasca_con_isola");
    EXPECT_STREQ(mill[2].id, "scalino_spianatura");
    EXPECT_EQ(mill[0].fileName(), "piastra_forata.cnccad.json");
    EXPECT_EQ(examplesFolderLabel(ExampleMachine::printer), "Documenti/Dorvilex/Esempi/Stampante");
    for (const ExampleFile& f : exampleFiles())
        EXPECT_TRUE(QString::fromLatin1(f.assetPath).startsWith("assets/examples/")) << f.id;
}

}  // namespace
}  // namespace dorvilex::manuals
