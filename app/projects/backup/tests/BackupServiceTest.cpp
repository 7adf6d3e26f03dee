/*
 * Runs whole backups and restores against temporary installations and checks what lands in the
 * database, the folders and the preferences. Each test fills a Home with rows and files, lets its
 * service write or read a backup file, then queries the same Home or a second one for the outcome.
 * Round trips use two homes whose row ids differ on purpose, because a restore has to find rows by
 * name and not by id. Other tests write the backup JSON by hand, to feed in content that
 * createBackup would not produce. The homes share nothing but the backup file, so whatever shows
 * up in the second one came through it.
 */
#include "app/projects/backup/BackupService.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/SqliteStatement.h"
#include "app/core/base/PreferencesStore.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingStatePersistence.h"
#include "app/printer/storage/PrinterProgramStorage.h"
#include "app/printer/storage/PrinterSettingsStore.h"
#include "tests/support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::projects {
namespace {

using Json = nlohmann::ordered_json;

// One installation: its home, its services and its codes database.
struct Home {
    // The order of these members matters: documents is read from ts, db opens a path built from
    // documents, and service keeps references to both the services and db. C++ builds them in this
    // order and destroys them in reverse, so service never outlives what it refers to.
    testing::TestServices ts;
    QString documents = ts.services().folders.documents;
    codes::CodesDatabase db{documents + QStringLiteral("/dorvilex/dorvilex.db")};
    BackupService service{ts.services(), db};

    // The handle comes from the same CodesDatabase that service refers to, so the rows inserted by
    // the helpers are those a backup reads.
    sqlite3* handle() { return db.database().value(); }
    // Params fill the question marks in order. The returned id means something only after an
    // INSERT: after any other statement SQLite still reports the row inserted before it.
    std::int64_t exec(const std::string& sql, const std::vector<Json>& params = {})
    {
        auto done = codes::execute(handle(), sql, params);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile
        // only in void functions. The statement is added to the message since many tests share
        // this helper.
        EXPECT_TRUE(done) << (done ? "" : done.error()) << " in " << sql;
        return sqlite3_last_insert_rowid(handle());
    }
    // A failed query gives an empty list but also records a test failure, so a check that expects
    // no rows cannot pass on broken SQL.
    std::vector<Json> rows(const std::string& sql, const std::vector<Json>& params = {})
    {
        auto found = codes::query(handle(), sql, params);
        EXPECT_TRUE(found) << (found ? "" : found.error());
        return found ? found.value() : std::vector<Json>{};
    }
    // isDefault 1 makes a built-in brand, 0 one the user added. Only the second kind goes into a
    // backup.
    std::int64_t brand(const std::string& name, int isDefault)
    {
        return exec("INSERT INTO brands (name, is_default) VALUES (?, ?)", {name, isDefault});
    }
    // The flag runs the other way round from the one for brands: isCustom 1 is the user's control,
    // 0 a built-in one.
    std::int64_t control(std::int64_t brandId, const std::string& name, int isCustom)
    {
        return exec(
            "INSERT INTO controls (brand_id, name, is_custom, machine_type) VALUES (?, ?, ?, 'tornio')",
            {brandId, name, isCustom});
    }
    // Leaves user_code out of the insert, so whether such a code is backed up depends on its
    // control: codes under a custom control are taken, those under a built-in one are not.
    std::int64_t code(std::int64_t controlId, const std::string& code, const std::string& it)
    {
        return exec(
            "INSERT INTO codes (control_id, type, code, description_it, description_en) VALUES (?, 'G', ?, "
            "?, 'en')",
            {controlId, code, it});
    }
    // Creates the missing parent folders first, as QFile does not. The file closes when f goes out
    // of scope, so the bytes are on disk before the service looks for them. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = documents + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // A missing file gives a null value and unreadable JSON a discarded one instead of an
    // exception, so a comparison with the expected object fails and the test still reaches its
    // other checks.
    Json readJson(const QString& relative)
    {
        QFile f(documents + QLatin1Char('/') + relative);
        if (!f.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(f.readAll().toStdString(), nullptr, false);
    }
    // The query must select a column called id. With several matches the first row is taken, so
    // tests that care about duplicates count the rows separately.
    std::optional<std::int64_t> idOf(const std::string& sql, const std::vector<Json>& params)
    {
        const auto found = rows(sql, params);
        if (found.empty())
            return std::nullopt;
        return found.front()["id"].get<std::int64_t>();
    }
};

// Writes the content as picked.txt, which also shows that a restore does not depend on the
// extension. The name is fixed, so a second call for the same folder overwrites the first file.
QString writeBackup(const QString& folder, const Json& content)
{
    const QString path = folder + QStringLiteral("/picked.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(content.dump()));
    return path;
}

// Covers each kind of content in one pass: what is counted into the backup, what arrives under the
// ids of the second home, and what a repeated restore leaves alone.
TEST(BackupRoundTrip, AFreshHomeGetsEveryFileAndUserRowWithItsOwnIds)
{
    Home made;
    // FANUC, 0i-TF and its G0 are built in and must stay out of the counts below, while ACME, its
    // control and that control's two codes must be in them.
    const auto fanucA = made.brand("FANUC", 1);
    const auto tfA = made.control(fanucA, "0i-TF", 0);
    made.code(tfA, "G0", "rapido di serie");
    const auto acmeA = made.brand("ACME", 0);
    const auto mineA = made.control(acmeA, "Mio", 1);
    made.code(mineA, "G71", "sgrossatura");
    made.code(mineA, "M30", "fine");
    // A code the user added to a built-in control.
    made.exec(
        "INSERT INTO codes (control_id, type, code, description_it, description_en, user_code) VALUES (?, "
        "'G', 'G500', 'mio ciclo', 'my cycle', 1)",
        {tfA});

    made.write("cnc_programs/FANUC/0i-TF/O0001.json", R"({"name":"O0001","data":{"ch1":"G0 X10"}})");
    made.write("cnc_programs/milling/FANUC/0i-MF/Piastra.json", R"({"name":"Piastra","code":"G0 Z5"})");
    made.write("cnc_full_projects/VEXMOR/KWL 2AX/Albero.cncproj", R"({"version":"2.0.0","name":"Albero"})");
    made.write("tornio_3d_config/tool_library.json", R"({"tools":[{"id":1,"radius":0.8}]})");
    made.write("saved_drawings/drawing_17.json", R"({"id":"drawing_17","name":"Flangia"})");
    made.write("milling_drawings/tasca.json", R"({"name":"Tasca"})");
    // The machine states are plain preference strings. They are compared as text after the
    // restore, so even the form of a number such as 3.0 has to survive.
    made.ts.services().preferences.setString(QStringLiteral("lathe_state_v1"),
                                             QStringLiteral(R"({"x":12.5})"));
    made.ts.services().preferences.setString(QStringLiteral("milling_state_v1"),
                                             QStringLiteral(R"({"z":3.0})"));
    // The printer's programs as its own storage saves them (one name needs
    // its file name mapped), and its settings.
    const printer::PrinterProgramStorage printerA(made.ts.services());
    printerA.save(QStringLiteral("Vaso a spirale"), QStringLiteral("G28\nG1 X10 Y10 F1500"));
    printerA.save(QStringLiteral("Pezzo#1"), QStringLiteral("G28\nM104 S210"));
    printer::PrinterSettingsValue printerSettings;
    printerSettings.speed = 10.0;
    printer::savePrinterSettings(made.ts.services(), printerSettings);
    // Not one of the printer's: it lists only its folder itself.
    made.write("Dorvilex/stampante/programmi/vecchi/altro.json", R"({"name":"altro","code":"G28"})");

    const BackupResult backup = made.service.createBackup();
    ASSERT_TRUE(backup.success) << backup.error.toStdString();
    EXPECT_EQ(backupCount(backup.stats, "customBrandsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "customControlsCount"), 1);
    // G71 and M30 come in through the custom control and G500 through its own user_code. The
    // built-in G0 is the fourth code in this home and is not counted.
    EXPECT_EQ(backupCount(backup.stats, "customCodesCount"), 3);
    EXPECT_EQ(backupCount(backup.stats, "latheProgramsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "millingProgramsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "projectsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "toolLibrariesCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "latheDrawingsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "millingDrawingsCount"), 1);
    // Two and not three: altro.json lies in a subfolder of the printer's programs.
    EXPECT_EQ(backupCount(backup.stats, "printerProgramsCount"), 2);
    // One each for the lathe, the mill and the printer's settings.
    EXPECT_EQ(backupCount(backup.stats, "machineStatesCount"), 3);

    // Another installation: the same built-in brand under another id, rows before it.
    Home fresh;
    // HAAS and ZETA are inserted first so that FANUC is the third brand here but the first in the
    // other home. In the same way 0i-MF pushes 0i-TF to second place among the controls.
    fresh.brand("HAAS", 1);
    fresh.brand("ZETA", 0);
    const auto fanucB = fresh.brand("FANUC", 1);
    fresh.control(fanucB, "0i-MF", 0);
    const auto tfB = fresh.control(fanucB, "0i-TF", 0);
    const auto builtInG0 = fresh.code(tfB, "G0", "rapido di serie");
    // Guards the test itself: with equal ids, a restore that copied the ids straight from the
    // backup would pass too.
    ASSERT_NE(fanucA, fanucB);
    ASSERT_NE(tfA, tfB);

    const RestoreResult restored = fresh.service.restoreBackup(backup.filePath);
    ASSERT_TRUE(restored.success) << restored.error.toStdString();
    EXPECT_EQ(restored.brandsRestored, 1);
    EXPECT_EQ(restored.controlsRestored, 1);
    EXPECT_EQ(restored.codesRestored, 3);
    // One lathe, one milling and two printer programs.
    EXPECT_EQ(restored.programsRestored, 4);
    // The 4 programs, 1 project, 1 tool library and 2 drawings. Machine states and printer
    // settings are restored as well but do not count as files.
    EXPECT_EQ(restored.filesRestored, 8);
    ASSERT_TRUE(restored.backupDate.has_value());

    const auto acmeB = fresh.idOf("SELECT id FROM brands WHERE name = 'ACME' AND is_default = 0", {});
    ASSERT_TRUE(acmeB);
    // ACME was the second brand in the first home, and that place belongs to ZETA here. Reusing
    // the old id would collide with it.
    EXPECT_NE(*acmeB, acmeA);
    const auto mineB = fresh.idOf(
        "SELECT id FROM controls WHERE name = 'Mio' AND is_custom = 1 AND brand_id = ?", {*acmeB});
    ASSERT_TRUE(mineB) << "the control hangs off the brand of this installation";
    EXPECT_EQ(fresh.rows("SELECT code FROM codes WHERE control_id = ? ORDER BY code", {*mineB}).size(), 2u);
    const auto userCode = fresh.rows("SELECT control_id, user_code FROM codes WHERE code = 'G500'");
    ASSERT_EQ(userCode.size(), 1u);
    // G500 was saved with the id of 0i-TF in the first home and must now point to the 0i-TF of
    // this one. That works although the control itself is built in and is not among the restored
    // controls.
    EXPECT_EQ(userCode[0]["control_id"], tfB);
    EXPECT_EQ(userCode[0]["user_code"], 1);
    // What is built in stays as it was.
    EXPECT_EQ(fresh.rows("SELECT is_default FROM brands WHERE id = ?", {fanucB})[0]["is_default"], 1);
    EXPECT_EQ(fresh.rows("SELECT description_it FROM codes WHERE id = ?", {builtInG0})[0]["description_it"],
              "rapido di serie");
    // Still a single G0: the restore did not add a copy beside the built-in one.
    EXPECT_EQ(fresh.rows("SELECT id FROM codes WHERE code = 'G0'").size(), 1u);

    EXPECT_EQ(fresh.readJson("cnc_programs/FANUC/0i-TF/O0001.json"),
              Json::parse(R"({"name":"O0001","data":{"ch1":"G0 X10"}})"));
    EXPECT_EQ(fresh.readJson("cnc_programs/milling/FANUC/0i-MF/Piastra.json"),
              Json::parse(R"({"name":"Piastra","code":"G0 Z5"})"));
    EXPECT_EQ(fresh.readJson("cnc_full_projects/VEXMOR/KWL 2AX/Albero.cncproj"),
              Json::parse(R"({"version":"2.0.0","name":"Albero"})"));
    EXPECT_EQ(fresh.readJson("tornio_3d_config/tool_library.json"),
              Json::parse(R"({"tools":[{"id":1,"radius":0.8}]})"));
    EXPECT_EQ(fresh.readJson("saved_drawings/drawing_17.json"),
              Json::parse(R"({"id":"drawing_17","name":"Flangia"})"));
    EXPECT_EQ(fresh.readJson("milling_drawings/tasca.json"), Json::parse(R"({"name":"Tasca"})"));
    EXPECT_EQ(fresh.ts.services().preferences.getString(QStringLiteral("lathe_state_v1")),
              QStringLiteral(R"({"x":12.5})"));
    EXPECT_EQ(fresh.ts.services().preferences.getString(QStringLiteral("milling_state_v1")),
              QStringLiteral(R"({"z":3.0})"));
    // The printer lists its programs again and runs at the saved speed.
    std::vector<std::pair<QString, QString>> printerPrograms;
    for (const auto& program : printer::PrinterProgramStorage(fresh.ts.services()).list())
        printerPrograms.emplace_back(program.name, program.code);
    // Sorted by name so that the check does not depend on the order in which the storage lists its
    // files.
    std::sort(printerPrograms.begin(), printerPrograms.end());
    EXPECT_EQ(printerPrograms,
              (std::vector<std::pair<QString, QString>>{
                  {QStringLiteral("Pezzo#1"), QStringLiteral("G28\nM104 S210")},
                  {QStringLiteral("Vaso a spirale"), QStringLiteral("G28\nG1 X10 Y10 F1500")}}));
    EXPECT_TRUE(printer::PrinterProgramStorage(fresh.ts.services()).exists(QStringLiteral("Pezzo#1")))
        << "found under the file name the printer gives it";
    EXPECT_EQ(printer::loadPrinterSettings(fresh.ts.services()).speed, 10.0);

    // Twice changes nothing: every row is found again by name.
    const RestoreResult again = fresh.service.restoreBackup(backup.filePath);
    ASSERT_TRUE(again.success);
    EXPECT_EQ(fresh.rows("SELECT id FROM brands WHERE name = 'ACME'").size(), 1u);
    EXPECT_EQ(fresh.rows("SELECT id FROM controls WHERE name = 'Mio'").size(), 1u);
    // The built-in G0 plus the three restored codes, the same total as after the first restore.
    EXPECT_EQ(fresh.rows("SELECT id FROM codes").size(), 4u);
}

// The mill keeps its cut stock in a grid file beside the preferences and the
// drawing lists show a preview picture beside each drawing: a backup carries
// both, so a fresh home gets the cut stock and the previews back.
TEST(BackupRoundTrip, TheMillsCutStockAndTheDrawingPreviewsComeBackOnAFreshHome)
{
    // The cut is made through the real milling classes and saved by their own persistence, so the
    // backup meets the grid file exactly as the program writes it.
    Home made;
    milling::MillingState cut(made.ts.clock);
    milling::HeightMap& grid = cut.workpiece().heightMap();
    // The uncut height is read before any cell changes. It is the base of both cuts here and the
    // expected value of an untouched cell at the end.
    const float top = grid.cell(3, 4);
    grid.setCell(3, 4, top - 2.5f);
    grid.setCell(10, 7, top - 0.25f);
    milling::MillingStatePersistence savedBy(made.ts.services().preferences, made.ts.clock);
    ASSERT_TRUE(savedBy.save(cut));
    ASSERT_TRUE(QFileInfo::exists(savedBy.gridFilePath())) << "the grid lives in its own file";
    // Preview pictures: the PNG signature, then bytes of every value.
    QByteArray lathePicture = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    // Running through all 256 byte values, zero included, shows that the picture survives being
    // carried inside a text file without loss.
    for (int b = 0; b < 256; ++b)
        lathePicture.append(char(b));
    // QByteArrayLiteral takes its length from the literal, so the zero bytes and what follows them
    // are kept. Conversion from a plain character pointer would stop at the first zero.
    const QByteArray millingPicture = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe");
    made.write("saved_drawings/drawing_17.json", R"({"id":"drawing_17","name":"Flangia"})");
    made.write("saved_drawings/drawing_17.png", lathePicture);
    made.write("milling_drawings/tasca.json", R"({"name":"Tasca"})");
    made.write("milling_drawings/tasca.png", millingPicture);
    // Named like a picture, but none.
    made.write("milling_drawings/finta.png", "plain text");

    const BackupResult backup = made.service.createBackup();
    ASSERT_TRUE(backup.success) << backup.error.toStdString();
    EXPECT_EQ(backupCount(backup.stats, "latheDrawingPreviewsCount"), 1);
    // tasca.png counts and finta.png does not: the content decides, not the extension, and it does
    // so already when the backup is made.
    EXPECT_EQ(backupCount(backup.stats, "millingDrawingPreviewsCount"), 1);
    EXPECT_EQ(backupCount(backup.stats, "latheDrawingsCount"), 1);
    // Only the mill has saved a state in this home, so the lathe and the printer add nothing.
    EXPECT_EQ(backupCount(backup.stats, "machineStatesCount"), 1);

    Home fresh;
    // The grid file lives beside the preferences. If both homes shared that folder, the grid saved
    // by the first would be found there and the restore would prove nothing.
    ASSERT_NE(QFileInfo(fresh.ts.services().preferences.filePath()).absolutePath(),
              QFileInfo(made.ts.services().preferences.filePath()).absolutePath());
    const RestoreResult restored = fresh.service.restoreBackup(backup.filePath);
    ASSERT_TRUE(restored.success) << restored.error.toStdString();
    // The marker text keeps a missing file apart from an empty one, and serves below as the
    // expected value for a picture that must not arrive.
    const auto bytes = [&fresh](const char* relative) {
        QFile f(fresh.documents + QLatin1Char('/') + QLatin1String(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(bytes("saved_drawings/drawing_17.png"), lathePicture);
    EXPECT_EQ(bytes("milling_drawings/tasca.png"), millingPicture);
    EXPECT_EQ(bytes("milling_drawings/finta.png"), QByteArray("(missing)"));

    // Starts from a new state with its own persistence, so the cuts can only come from what the
    // restore put into this home.
    milling::MillingState back(fresh.ts.clock);
    milling::MillingStatePersistence restoredBy(fresh.ts.services().preferences, fresh.ts.clock);
    ASSERT_TRUE(restoredBy.restore(back).restored());
    // Checked before the cells are read, since the stored grid may be absent and is dereferenced
    // in the next lines.
    ASSERT_TRUE(back.workpiece().storedHeightMap());
    // An exact comparison of floats: the same subtraction is done on both sides, so any rounding
    // in the grid file or in the backup would show.
    EXPECT_EQ(back.workpiece().storedHeightMap()->cell(3, 4), top - 2.5f);
    EXPECT_EQ(back.workpiece().storedHeightMap()->cell(10, 7), top - 0.25f);
    EXPECT_EQ(back.workpiece().storedHeightMap()->cell(0, 0), top);
    // The whole stock as it was (the machine's old bare control name is renamed on any restore).
    EXPECT_TRUE(back.toJson()["workpiece"] == cut.toJson()["workpiece"]);
    // Its next save keeps the grid beside the preferences again.
    ASSERT_TRUE(restoredBy.save(back));
    EXPECT_TRUE(QFileInfo::exists(restoredBy.gridFilePath()));
}

// A preview in a backup is only ever a PNG picture under its own name.
TEST(BackupRestore, APreviewThatIsNoPictureOrHasNoNameIsLeftOut)
{
    // A single home is enough, because the backup is written by hand and not created by the
    // service.
    Home home;
    // In these nested braces nlohmann turns a list into an object when each element is a pair that
    // starts with a string, and into an array otherwise. The previews therefore become an array of
    // five objects. The text of rotto.png differs from that of buono.png only in its last
    // character, and the third entry has no _fileName.
    const Json backup = {
        {"version", "1.0"},
        {"appName", "Dorvilex"},
        {"latheDrawingPreviews",
         {{{"_fileName", "testo.png"}, {"png", "aGVsbG8="}},
          {{"_fileName", "rotto.png"}, {"png", "iVBORw0KGgo*"}},
          {{"png", "iVBORw0KGgo="}},
          {{"_fileName", "../fuori.png"}, {"png", "iVBORw0KGgo="}},
          {{"_fileName", "buono.png"}, {"png", "iVBORw0KGgo="}}}},
    };
    home.write(QStringLiteral("scelto.cncbackup"), QByteArray::fromStdString(backup.dump()));
    const RestoreResult r = home.service.restoreBackup(home.documents + QStringLiteral("/scelto.cncbackup"));
    // Bad previews are skipped one by one and do not make the restore fail.
    ASSERT_TRUE(r.success) << r.error.toStdString();
    EXPECT_EQ(r.filesRestored, 2);
    QStringList written = QDir(home.documents + QStringLiteral("/saved_drawings")).entryList(QDir::Files);
    written.sort();
    // Compares the whole folder, so a file written under a made-up name for the nameless entry
    // would be noticed too. Of the five entries two remain.
    EXPECT_EQ(written, (QStringList{QStringLiteral("buono.png"), QStringLiteral("fuori.png")}));
    // The path in front of the name is dropped, so ../fuori.png ends up as fuori.png inside
    // saved_drawings and not one level above it.
    EXPECT_FALSE(QFileInfo::exists(home.documents + QStringLiteral("/fuori.png")));
}

TEST(BackupCreate, AnEmptyHomeGivesEmptySectionsAndAPrivateFile)
{
    Home home;
    const BackupResult first = home.service.createBackup();
    ASSERT_TRUE(first.success) << first.error.toStdString();
    // Each key is present with a count of 0, and the key is printed when one is not.
    for (const auto& [key, count] : first.stats)
        EXPECT_EQ(count, 0) << key;
    EXPECT_TRUE(first.filePath.startsWith(home.ts.services().folders.temporary + QStringLiteral("/backup/")));
    // The stamp comes from the test's clock, with dashes where a time has colons. Only the start
    // is compared, as a further part may follow the stamp.
    EXPECT_TRUE(QFileInfo(first.filePath)
                    .fileName()
                    .startsWith(QStringLiteral("Dorvilex_Backup_2026-01-01T12-00-00")));
    EXPECT_TRUE(first.filePath.endsWith(QStringLiteral(".cncbackup")));
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everybody else, so the mask is
    // zero only when neither can read, write or enter the folder.
    EXPECT_EQ(QFileInfo(home.service.backupFolder()).permissions() & 0x0077, 0)
        << "nobody but the user reads the folder";
    // For a file of the current user Qt reports the owner bits and the user bits together, so both
    // pairs must be named although they describe the same two rights.
    EXPECT_EQ(
        QFile::permissions(first.filePath),
        QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));

    QFile f(first.filePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json file = Json::parse(f.readAll().toStdString());
    EXPECT_EQ(file["version"], "1.0");
    EXPECT_EQ(file["appName"], "Dorvilex");
    EXPECT_EQ(file["customBrands"], Json::array());
    EXPECT_EQ(file["lathePrograms"], Json::array());
    // Two ways of saying nothing: the tool library is written as null, while a machine state that
    // was never saved has no key. As file is const, operator[] may only be used for keys that
    // exist, so the second check needs contains.
    EXPECT_TRUE(file["toolLibrary"].is_null());
    EXPECT_FALSE(file.contains("latheState"));

    // A second backup in the same second keeps the first.
    const BackupResult second = home.service.createBackup();
    ASSERT_TRUE(second.success);
    // Both backups are made within one second and share the stamp, so the name has to differ in
    // some other part.
    EXPECT_NE(second.filePath, first.filePath);
    EXPECT_TRUE(QFileInfo::exists(first.filePath));
}

// Making a backup is not purely a read: a tool library that cannot be parsed is renamed in the
// documents folder, and the backup then succeeds without it.
TEST(BackupCreate, ADamagedToolLibraryIsSetAsideAndLeftOut)
{
    Home home;
    home.write("tornio_3d_config/tool_library.json", "{not json");
    const BackupResult backup = home.service.createBackup();
    ASSERT_TRUE(backup.success);
    EXPECT_EQ(backupCount(backup.stats, "toolLibrariesCount"), 0);
    EXPECT_FALSE(QFileInfo::exists(home.documents + QStringLiteral("/tornio_3d_config/tool_library.json")));
    // The damaged file is kept under a new name with a varying ending, hence the wildcard, so the
    // user's data is not lost.
    EXPECT_FALSE(QDir(home.documents + QStringLiteral("/tornio_3d_config"))
                     .entryList({QStringLiteral("tool_library.json.corrotto-*")})
                     .isEmpty());
}

TEST(BackupRestore, FilesThatAreNoBackupChangeNothing)
{
    struct Case {
        const char* what;
        QByteArray content;
        const char* error;
    };
    // The first two cases each leave out one of the two required keys, and the third has both but
    // names another program. The last one passes these checks and fails only on the type of a
    // section.
    const std::vector<Case> cases{
        {"no version", R"({"appName":"Dorvilex"})", "ui.svc_notABackup"},
        {"no app name", R"({"version":"1.0"})", "ui.svc_notABackup"},
        {"another app", R"({"version":"1.0","appName":"Altro"})", "ui.svc_backupOtherApp"},
        {"not JSON", "nothing", "ui.svc_restoreError"},
        {"an array", "[1,2]", "ui.svc_restoreError"},
        {"brands not an array", R"({"version":"1.0","appName":"Dorvilex","customBrands":{}})",
         "ui.svc_restoreError"},
    };
    for (const Case& c : cases) {
        // A new home for each case, so rows left behind by one cannot be blamed on another.
        Home home;
        const QString path = home.documents + QStringLiteral("/x.cncbackup");
        home.write(QStringLiteral("x.cncbackup"), c.content);
        const RestoreResult r = home.service.restoreBackup(path);
        EXPECT_FALSE(r.success) << c.what;
        // Messages are matched by their translation key, and only at the start, so details may
        // follow the key.
        EXPECT_TRUE(r.error.startsWith(QLatin1String(c.error))) << c.what << ": " << r.error.toStdString();
        EXPECT_TRUE(home.rows("SELECT id FROM brands").empty()) << c.what;
    }
    Home home;
    // Choosing no file has a message of its own, apart from the one for a file that cannot be
    // restored.
    EXPECT_EQ(home.service.restoreBackup(QString()).error, QStringLiteral("ui.svc_noFileSelected"));
}

TEST(BackupRestore, HostileRowsAndNamesStayInTheirPlace)
{
    Home home;
    const auto fanuc = home.brand("FANUC", 1);
    const auto tf = home.control(fanuc, "0i-TF", 0);
    const auto g0 = home.code(tf, "G0", "di serie");
    // The ids 7, 9, 70 and 71 exist only inside the backup and are mapped by name, so 7 becomes
    // the local FANUC and 70 its 0i-TF. Ids 1234 and 999 belong to no row in it, so what hangs
    // from them is dropped. Parent ids are accepted as brand_id or brandId and as control_id or
    // controlId. The flags of ACME and Mio claim the opposite of what the restore must store.
    const Json backup = Json::parse(R"({
      "version": "0.9", "appName": "Dorvilex",
      "customBrands": [
        {"id": 7, "name": "FANUC", "logo_path": "/etc/passwd", "is_default": 0, "created_at": null},
        {"id": 8, "name": "X", "is_default": 0, "name\") VALUES ('a'); DROP TABLE codes; --": 1},
        {"id": 9, "name": "ACME", "logo_path": "/etc/passwd", "is_default": 1, "created_at": null}
      ],
      "customControls": [
        {"id": 70, "brand_id": 7, "name": "0i-TF", "is_custom": 1},
        {"id": 71, "brandId": 9, "name": "Mio", "is_custom": 0},
        {"id": 72, "brand_id": 1234, "name": "Orfano", "is_custom": 1}
      ],
      "customCodes": [
        {"id": 1, "control_id": 70, "type": "G", "code": "G0", "description_it": "sovrascritto", "description_en": "x"},
        {"id": 2, "controlId": 71, "type": "G", "code": "G1", "description_it": "lineare", "description_en": "linear"},
        {"id": 3, "control_id": 999, "type": "G", "code": "G2", "description_it": "orfano", "description_en": "x"}
      ],
      "lathePrograms": [
        {"_fileName": "../../../evil.json", "name": "a"},
        {"_fileName": "b.json", "_folder": "../../outside", "name": "b"},
        {"name": "senza nome"}
      ],
      "projects": [{"_fileName": "p.cncproj", "_folder": "FANUC/..", "name": "p"}],
      "printerPrograms": [
        {"_fileName": "../stampa.json", "name": "stampa", "code": "G28"},
        {"_fileName": "sotto.json", "_folder": "sotto", "name": "sotto", "code": "G28"}
      ]
    })");
    const RestoreResult r = home.service.restoreBackup(writeBackup(home.documents, backup));
    ASSERT_TRUE(r.success) << r.error.toStdString();

    // The built-in brand keeps its flag; the smuggled column made its row fail.
    EXPECT_EQ(home.rows("SELECT is_default FROM brands WHERE id = ?", {fanuc})[0]["is_default"], 1);
    // The row fails alone: ACME comes after it in the list and is still restored. The codes table
    // named in the column text is queried further down, so it still exists.
    EXPECT_TRUE(home.rows("SELECT id FROM brands WHERE name = 'X'").empty());
    // FANUC, matched to the existing brand, and the new ACME. X is not counted.
    EXPECT_EQ(r.brandsRestored, 2);
    const auto acme = home.rows("SELECT id, is_default, logo_path FROM brands WHERE name = 'ACME'");
    ASSERT_EQ(acme.size(), 1u);
    // The backup said is_default 1. Whatever a restore adds is stored as the user's, so a file
    // cannot create built-in brands.
    EXPECT_EQ(acme[0]["is_default"], 0);
    EXPECT_TRUE(acme[0]["logo_path"].is_null()) << "a logo from outside the logo folder is not taken";

    // The built-in control's codes are untouched; "Mio" is the user's under ACME.
    EXPECT_EQ(home.rows("SELECT description_it FROM codes WHERE id = ?", {g0})[0]["description_it"],
              "di serie");
    EXPECT_EQ(home.rows("SELECT id FROM controls WHERE name = '0i-TF'").size(), 1u);
    const auto mio = home.rows("SELECT brand_id, is_custom FROM controls WHERE name = 'Mio'");
    ASSERT_EQ(mio.size(), 1u);
    EXPECT_EQ(mio[0]["brand_id"], acme[0]["id"]);
    // The same rule for controls: is_custom 0 in the backup becomes 1.
    EXPECT_EQ(mio[0]["is_custom"], 1);
    EXPECT_TRUE(home.rows("SELECT id FROM controls WHERE name = 'Orfano'").empty());
    EXPECT_EQ(r.controlsRestored, 1);
    // Only G1 under Mio. G0 aims at a built-in code and G2 at a control that is not there.
    EXPECT_EQ(r.codesRestored, 1);
    EXPECT_TRUE(home.rows("SELECT id FROM codes WHERE code = 'G2'").empty());

    // Names reduced to one component inside their folder; folder parts that
    // leave it are refused.
    const QString programs = home.documents + QStringLiteral("/cnc_programs/tornio_standard");
    // With no _folder given, a lathe program goes to tornio_standard, and ../../../evil.json keeps
    // only its last part.
    EXPECT_TRUE(QFileInfo::exists(programs + QStringLiteral("/evil.json")));
    EXPECT_FALSE(QFileInfo::exists(home.documents + QStringLiteral("/../evil.json")));
    EXPECT_FALSE(QFileInfo::exists(home.documents + QStringLiteral("/outside/b.json")));
    // FANUC/.. would resolve to the projects folder itself, yet the entry is refused: a folder
    // containing .. is not taken, wherever it leads.
    EXPECT_FALSE(QFileInfo::exists(home.documents + QStringLiteral("/cnc_full_projects/p.cncproj")));
    // The program without a _fileName is not lost but stored under a generated name.
    EXPECT_EQ(QDir(programs).entryList({QStringLiteral("program_*.json")}).size(), 1);
    // The printer lists only its own folder: nothing goes above it or into a subfolder.
    const QString printer = home.documents + QStringLiteral("/Dorvilex/stampante");
    EXPECT_TRUE(QFileInfo::exists(printer + QStringLiteral("/programmi/stampa.json")));
    EXPECT_FALSE(QFileInfo::exists(printer + QStringLiteral("/stampa.json")));
    EXPECT_FALSE(QFileInfo::exists(printer + QStringLiteral("/programmi/sotto")));
    // evil.json, the program with the generated name and stampa.json. b.json and sotto.json were
    // refused because of their folders.
    EXPECT_EQ(r.programsRestored, 3);
}

}  // namespace
}  // namespace dorvilex::projects
