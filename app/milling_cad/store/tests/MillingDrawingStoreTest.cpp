// The saved milling drawings and the recovery copy on disk.

#include "app/milling_cad/store/MillingDrawingStore.h"
#include "app/milling_cad/store/MillingCadSession.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

namespace dorvilex::milling_cad {
namespace {

using namespace std::chrono_literals;

struct StoreFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    std::unique_ptr<MillingDrawingStore> store;

    void SetUp() override
    {
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        store = std::make_unique<MillingDrawingStore>(services);
    }
    QString path(const QString& name) const { return *store->folder() + "/" + name; }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static MillingRecoveryRecord plate()
    {
        MillingRecoveryRecord r;
        r.workpieceWidth = 120;
        r.workpieceHeight = 80;
        r.workpieceDepth = 10;
        r.rawElements = std::vector<Json>{exampleDrawingElements()[5]};
        r.titleBlock = MillingCartiglio{}.toJson();
        return r;
    }
};

TEST_F(StoreFixture, ANewDrawingGetsAMillisecondIdItsCompactFileAndTheFirstIndexPlace)
{
    const auto first = store->save("", std::nullopt, "Flangia", plate());
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->id, "milling_" + std::to_string(services.clock.now().toMSecsSinceEpoch()));
    const QByteArray file = read(QString::fromStdString(first->id) + ".json");
    EXPECT_TRUE(file.startsWith(R"({"id":")")) << "compact, keys in order";
    EXPECT_FALSE(file.contains('\n'));
    services.clock.advance(1s);
    const auto second = store->save("", std::nullopt, "Piastra", plate());
    ASSERT_TRUE(second.ok());
    const auto index = store->readIndex();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].name, "Piastra");
    EXPECT_EQ(index[1].name, "Flangia");
    EXPECT_NE(std::find(services.log.begin(), services.log.end(),
                        "Disegno fresatrice salvato: Piastra (ID: " + second->id + ")"),
              services.log.end());
}

TEST_F(StoreFixture, SavingAgainKeepsTheCreationTimeAndReplacesTheDescription)
{
    const auto first = store->save("prima", std::nullopt, "Flangia", plate());
    ASSERT_TRUE(first.ok());
    services.clock.advance(1h);
    const auto again = store->save("", first->id, "Flangia B", plate());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->createdAt, first->createdAt);
    EXPECT_EQ(again->modifiedAt, first->modifiedAt.addSecs(3600));
    const auto index = store->readIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].description, "");
    EXPECT_EQ(index[0].name, "Flangia B");
}

TEST_F(StoreFixture, IdsThatAreNotOursNameNoFile)
{
    for (const char* id : {"../evil", "milling_", "milling_12a", "drawing_1", "milling_1/../../x"}) {
        EXPECT_FALSE(MillingDrawingStore::isDrawingId(id)) << id;
        EXPECT_FALSE(store->save("", std::string(id), "x", plate()).ok()) << id;
        EXPECT_FALSE(store->load(id).has_value()) << id;
    }
    EXPECT_TRUE(MillingDrawingStore::isDrawingId("milling_1767225600000"));
}

TEST_F(StoreFixture, ALoadedDrawingTakesTheDefaultsOfItsMissingKeys)
{
    write("milling_7.json", R"({"id":"milling_7","name":"n","createdAt":"2026-01-01T00:00:00.000",)"
                            R"("modifiedAt":"2026-01-01T00:00:00.000","workpieceWidth":50})");
    const auto r = store->load("milling_7");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->workpieceWidth, 50.0);
    EXPECT_EQ(r->workpieceDepth, 20.0);
    EXPECT_FALSE(r->rawElements.has_value());
    EXPECT_EQ(r->imagePath, "");
    EXPECT_FALSE(store->load("milling_8").has_value()) << "missing file";
    write("milling_9.json", "{\"id\":");
    EXPECT_FALSE(store->load("milling_9").has_value());
}

TEST_F(StoreFixture, AnUnreadableIndexListsNothingAndIsReplacedByTheNextSave)
{
    write(MillingDrawingStore::indexFileName, "[{\"id\":1}]");
    EXPECT_TRUE(store->readIndex().empty());
    EXPECT_TRUE(services.log.back().starts_with("Errore lettura indice disegni fresatrice: "));
    ASSERT_TRUE(store->save("", std::nullopt, "Nuovo", plate()).ok());
    EXPECT_EQ(store->readIndex().size(), 1u);
}

// A damaged index is the user's list of drawings: it is set aside under its
// ".corrotto-" name, never written over by the next save.
TEST_F(StoreFixture, AnIndexThatIsNotAListIsSetAsideAndTheNextSaveStartsANewOne)
{
    const QByteArray damaged = R"({"drawings":[{"id":"milling_1","name":"Piastra"}]})";
    write(MillingDrawingStore::indexFileName, damaged);
    EXPECT_TRUE(store->readIndex().empty());
    EXPECT_EQ(services.log.back(), "Errore lettura indice disegni fresatrice: the index is not a list");
    const QStringList aside
        = QDir(*store->folder()).entryList({QStringLiteral("milling_drawings_index.json.corrotto-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read(aside.front()), damaged);

    ASSERT_TRUE(store->save("", std::nullopt, "Nuovo", plate()).ok());
    const auto index = store->readIndex();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].name, "Nuovo");
    EXPECT_EQ(read(aside.front()), damaged);
}

TEST_F(StoreFixture, ASaveWaitsForTheIndexAndReportsWhenItStaysBusy)
{
    ASSERT_TRUE(store->save("", std::nullopt, "Piastra", plate()).ok());
    QLockFile other(path(QStringLiteral("milling_drawings_index.json.lock")));
    ASSERT_TRUE(other.tryLock(0));
    store->setIndexLockWait(50);
    services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    const auto busy = store->save("", std::nullopt, "Flangia", plate());
    ASSERT_FALSE(busy.ok());
    EXPECT_NE(busy.error().find("in use"), std::string::npos);
    EXPECT_EQ(store->readIndex().size(), 1u);
    other.unlock();
    EXPECT_TRUE(store->save("", std::nullopt, "Flangia", plate()).ok());
    EXPECT_EQ(store->readIndex().size(), 2u);
}

TEST_F(StoreFixture, TheRecoveryCopyKeepsItsKeysTitleBlockIdAndName)
{
    MillingRecoveryRecord r = plate();
    r.dimensions.push_back({});
    r.profile = MillingCamProject{}.toJson();
    r.drawingId = "milling_42";
    r.drawingName = "Flangia Ø40 ±0.1 à";
    store->writeRecovery(r);
    const QByteArray text = read(MillingDrawingStore::recoveryFileName);
    const QString s = QString::fromUtf8(text);
    QStringList order;
    for (const char* key :
         {"savedAt", "workpieceWidth", "workpieceHeight", "workpieceDepth", "canvasWidth", "canvasHeight",
          "dimensionsJson", "rawElementsJson", "cadProfileJson", "cartiglioJson", "drawingId", "drawingName"})
        order << QString::number(s.indexOf(QStringLiteral("\"%1\":").arg(key)));
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1].toInt(), order[i].toInt()) << i;
    const auto back = store->readRecovery();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->drawingId, "milling_42");
    EXPECT_EQ(back->drawingName, "Flangia Ø40 ±0.1 à");
    ASSERT_TRUE(back->titleBlock.has_value());
    EXPECT_EQ(back->dimensions.size(), 1u);
    EXPECT_EQ(store->recoveryTime(), services.clock.now());
}

TEST_F(StoreFixture, ARecoveryCopyWithoutPlateKeysOrWithABadDimension)
{
    write(MillingDrawingStore::recoveryFileName,
          R"({"savedAt":"2026-03-05T09:30:00.000Z","rawElementsJson":[]})");
    auto r = store->readRecovery();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->workpieceWidth, 100.0);
    EXPECT_EQ(r->workpieceHeight, 100.0);
    EXPECT_EQ(r->workpieceDepth, 20.0);
    EXPECT_FALSE(r->rawElements.has_value());
    write(MillingDrawingStore::recoveryFileName,
          R"({"savedAt":"2026-03-05T09:30:00Z","dimensionsJson":[{"x":1}]})");
    EXPECT_FALSE(store->readRecovery().has_value());
    EXPECT_TRUE(services.log.back().starts_with("Errore caricamento recovery fresatrice: "));
    // An id of another form in the copy is not taken.
    write(MillingDrawingStore::recoveryFileName, R"({"savedAt":"2026-03-05T09:30:00Z","drawingId":"../x"})");
    r = store->readRecovery();
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->drawingId.has_value());
}

// The age in the recovery question is in the user's language, from the
// translation files (it was the Italian "min fa" / "ore fa" in every one).
TEST(MillingRecoveryAge, MinutesBelowAnHourHoursBelowADayInTheUsersLanguage)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    dorvilex::testing::TestServices services;
    services.services().translator
        = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); };
    const QDateTime saved(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC);
    struct Case {
        const char* language;
        int minutesLater;
        const char* label;
    };
    const Case cases[] = {
        {"it", 30, "30 min fa"},     {"it", 59, "59 min fa"},   {"it", 60, "1 ore fa"},
        {"it", 125, "2 ore fa"},     {"it", 1439, "23 ore fa"}, {"en", 30, "30 min ago"},
        {"en", 125, "2 h ago"},      {"de", 59, "vor 59 Min."}, {"fr", 125, "il y a 2 h"},
        {"ru", 30, "30 мин назад"},  {"zh", 125, "2 小时前"},   {"ar", 30, "منذ 30 دقيقة"},
        {"ar", 1439, "منذ 23 ساعة"},
    };
    for (const Case& c : cases) {
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        const auto age = recoveryAge(saved, saved.addSecs(c.minutesLater * 60));
        ASSERT_TRUE(age.has_value()) << c.minutesLater;
        EXPECT_EQ(drawingAgeLabel(*age, services), QString::fromUtf8(c.label))
            << c.language << " " << c.minutesLater;
    }
    EXPECT_FALSE(recoveryAge(saved, saved.addSecs(24 * 3600)).has_value());
}

}  // namespace
}  // namespace dorvilex::milling_cad
