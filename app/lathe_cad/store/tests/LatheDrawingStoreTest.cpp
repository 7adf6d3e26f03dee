#include "app/lathe_cad/store/LatheDrawingStore.h"

#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

struct StoreFixture : ::testing::Test {
    testing::TestServices services;
    LatheDrawingStore store{services};
    QString dir;

    void SetUp() override
    {
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        dir = *store.folder();
    }
    QString path(const QString& name) const { return dir + "/" + name; }
    Json readJson(const QString& name) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return Json::parse(f.readAll().toStdString());
    }
    void writeFile(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static LatheRecoveryRecord content()
    {
        LatheDrawing drawing(30, 58);
        drawing.updateViewport({600, 400});
        drawing.loadSample("Albero");
        drawing.threads.push_back({{1, 2}, 20, 1.5, 14, true, "M20x1.5"});
        return drawing.record();
    }
    std::string saveNew(const std::string& name)
    {
        const auto saved = store.save(std::nullopt, name, content(), QByteArray("png"));
        EXPECT_TRUE(saved) << (saved ? "" : saved.error());
        return saved ? saved->id : std::string();
    }
};

TEST_F(StoreFixture, FirstSaveWritesDrawingPreviewAndIndexThenLoadsBack)
{
    const std::string id = saveNew("Albero");
    EXPECT_EQ(id, "drawing_" + std::to_string(services.clock.now().toMSecsSinceEpoch()));
    EXPECT_TRUE(QFile::exists(path(QString::fromStdString(id + ".json"))));
    EXPECT_TRUE(QFile::exists(path(QString::fromStdString(id + ".png"))));
    // Compact JSON, one line.
    QFile raw(path(LatheDrawingStore::indexFileName));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains('\n'));

    const DrawingIndex index = store.readIndex();
    ASSERT_EQ(index.drawings.size(), 1u);
    EXPECT_EQ(index.drawings[0].createdAt, index.drawings[0].modifiedAt);
    EXPECT_EQ(services.breadcrumbs, QStringList{"cad.save"});
    const auto loaded = store.load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->segments.size(), 11u);
    ASSERT_TRUE(loaded->rawElements);
    EXPECT_EQ(loaded->rawElements->size(), 11u);
    ASSERT_EQ(loaded->threads.size(), 1u);
    EXPECT_EQ(loaded->rawDiameter, 30.0);
    EXPECT_EQ(QString::fromStdString(loaded->imagePath), path(QString::fromStdString(id + ".png")));
    ASSERT_TRUE(loaded->titleBlock);
    EXPECT_EQ((*loaded->titleBlock)["scala"], "1:1");
}

TEST_F(StoreFixture, SavingAgainKeepsCreationAndPutsTheDrawingFirst)
{
    const std::string first = saveNew("Albero");
    services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
    const std::string second = saveNew("Flangia");
    services.clock.setWallTime(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
    const auto again = store.save(first, "Albero", content(), QByteArray("png"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first);
    const DrawingIndex index = store.readIndex();
    ASSERT_EQ(index.drawings.size(), 2u);
    EXPECT_EQ(index.drawings[0].id, first);
    EXPECT_EQ(index.drawings[0].createdAt, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    EXPECT_EQ(index.drawings[0].modifiedAt, QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
    EXPECT_EQ(index.drawings[1].id, second);
    // An id the index does not know is created now.
    const auto unknown = store.save("drawing_42", "Perno", content());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->createdAt, services.clock.now());
    EXPECT_FALSE(unknown->imagePath);
}

TEST_F(StoreFixture, DeletingTheLastDrawingLeavesAnEmptyIndex)
{
    const std::string id = saveNew("Albero");
    ASSERT_TRUE(store.remove(id));
    EXPECT_FALSE(QFile::exists(path(QString::fromStdString(id + ".json"))));
    EXPECT_FALSE(QFile::exists(path(QString::fromStdString(id + ".png"))));
    EXPECT_EQ(readJson(LatheDrawingStore::indexFileName), Json::array());
    EXPECT_FALSE(store.load(id));
}

TEST_F(StoreFixture, OneBadEntryHidesNothingAndSurvivesTheNextSave)
{
    saveNew("Albero");
    Json index = readJson(LatheDrawingStore::indexFileName);
    index.push_back(Json{{"id", "drawing_7"}, {"name", 5}});
    writeFile(path(LatheDrawingStore::indexFileName), QByteArray::fromStdString(index.dump()));

    const DrawingIndex read = store.readIndex();
    EXPECT_EQ(read.drawings.size(), 1u);
    ASSERT_EQ(read.unreadable.size(), 1u);
    EXPECT_EQ(read.problems.size(), 1u);

    services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    saveNew("Flangia");
    const Json after = readJson(LatheDrawingStore::indexFileName);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2], (Json{{"id", "drawing_7"}, {"name", 5}}));
    EXPECT_EQ(store.readIndex().drawings.size(), 2u);
}

TEST_F(StoreFixture, IdsAndImagePathsFromFilesStayInTheFolder)
{
    // A file beside the folder that a crafted id would reach.
    const QString outside = QDir::cleanPath(dir + "/../victim.json");
    writeFile(outside, R"({"keep":true})");
    const std::string id = saveNew("Albero");
    Json index = readJson(LatheDrawingStore::indexFileName);
    index[0]["imagePath"] = "/etc/passwd";
    Json crafted = index[0];
    crafted["id"] = "../victim";
    index.push_back(crafted);
    writeFile(path(LatheDrawingStore::indexFileName), QByteArray::fromStdString(index.dump()));

    const DrawingIndex read = store.readIndex();
    ASSERT_EQ(read.drawings.size(), 1u);
    EXPECT_EQ(read.unreadable.size(), 1u);
    EXPECT_EQ(QString::fromStdString(*read.drawings[0].imagePath), path(QString::fromStdString(id + ".png")));

    EXPECT_FALSE(store.load("../victim"));
    EXPECT_FALSE(store.remove("../victim"));
    EXPECT_FALSE(store.save(std::string("../victim"), "x", content()));
    EXPECT_TRUE(QFile::exists(outside));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), R"({"keep":true})");
    for (const char* bad :
         {"drawing_", "drawing_12a", "x_1", "drawing_1/../../x", "drawing_12345678901234567890"})
        EXPECT_FALSE(LatheDrawingStore::isDrawingId(bad)) << bad;
    EXPECT_TRUE(LatheDrawingStore::isDrawingId("drawing_1718123456789"));

    // A drawing file naming another image still gets its own preview.
    const auto loaded = store.load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(QString::fromStdString(loaded->imagePath), path(QString::fromStdString(id + ".png")));
}

TEST_F(StoreFixture, AnIndexThatIsNotJsonIsSetAsideAndANewOneStarts)
{
    saveNew("Albero");
    writeFile(path(LatheDrawingStore::indexFileName), "{not json");
    EXPECT_TRUE(store.readIndex().drawings.empty());
    const QStringList aside = QDir(dir).entryList({"drawings_index.json.corrotto-*"});
    EXPECT_EQ(aside.size(), 1);
    services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    saveNew("Flangia");
    EXPECT_EQ(store.readIndex().drawings.size(), 1u);
    EXPECT_EQ(QDir(dir).entryList({"drawings_index.json.corrotto-*"}).size(), 1);
}

TEST_F(StoreFixture, ASaveWaitsForTheIndexAndReportsWhenItStaysBusy)
{
    saveNew("Albero");
    QLockFile other(path("drawings_index.json.lock"));
    ASSERT_TRUE(other.tryLock(0));
    store.setIndexLockWait(50);
    services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    const auto busy = store.save(std::nullopt, "Flangia", content());
    ASSERT_FALSE(busy);
    EXPECT_NE(busy.error().find("in use"), std::string::npos);
    EXPECT_EQ(store.readIndex().drawings.size(), 1u);
    other.unlock();
    EXPECT_TRUE(store.save(std::nullopt, "Flangia", content()));
    EXPECT_EQ(store.readIndex().drawings.size(), 2u);
}

TEST_F(StoreFixture, RecoveryCopyRoundTripsInUtc)
{
    LatheRecoveryRecord record = content();
    record.boreDiameter = 12.0;
    store.writeRecovery(record);
    const Json file = readJson(LatheDrawingStore::recoveryFileName);
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"savedAt", "rawDiameter", "rawLength", "boreDiameter",
                                              "canvasWidth", "canvasHeight", "elementsJson", "dimensionsJson",
                                              "threadsJson", "rawElementsJson", "cadProfileJson"}));
    const std::string savedAt = file["savedAt"];
    EXPECT_EQ(savedAt.back(), 'Z');
    EXPECT_EQ(store.recoveryTime()->toMSecsSinceEpoch(), services.clock.now().toMSecsSinceEpoch());

    const auto back = store.readRecovery();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->boreDiameter, 12.0);
    EXPECT_EQ(back->segments.size(), 11u);
    EXPECT_EQ(back->threads, record.threads);
    EXPECT_FALSE(back->titleBlock);
    store.deleteRecovery();
    EXPECT_FALSE(store.readRecovery());
    EXPECT_FALSE(store.recoveryTime());
}

TEST_F(StoreFixture, BadRecoveryFilesGiveNothing)
{
    writeFile(path(LatheDrawingStore::recoveryFileName),
              R"({"savedAt":"2026-03-05T09:00:00.000","rawDiameter":30})");
    EXPECT_TRUE(store.recoveryTime());  // written by an older version, local time
    EXPECT_FALSE(store.readRecovery());
    EXPECT_TRUE(QFile::exists(path(LatheDrawingStore::recoveryFileName)));

    writeFile(path(LatheDrawingStore::recoveryFileName), "garbage");
    EXPECT_FALSE(store.recoveryTime());
    EXPECT_FALSE(QFile::exists(path(LatheDrawingStore::recoveryFileName)));
    EXPECT_EQ(QDir(dir).entryList({"drawing_recovery.json.corrotto-*"}).size(), 1);

    writeFile(path(LatheDrawingStore::recoveryFileName), R"({"rawDiameter":30,"rawLength":58})");
    EXPECT_FALSE(store.recoveryTime());
    EXPECT_TRUE(store.readRecovery());
}

}  // namespace
}  // namespace dorvilex::lathe_cad
