/*
 * Builds database files as older schema versions left them, opens them through CodesDatabase and
 * checks which migration steps ran and which rows and columns remain. The fixtures stack up: the
 * version 1 tables, the additions up to 5, then those up to 12, followed by a user_version stamp.
 * An old file has to be written before the first database() call, because that call opens and
 * migrates it. Results are mostly read back over a separate RawDb connection, while LogCapture
 * shows which steps spoke up and in what order. The last tests cover a failing step, operations
 * that tolerate existing objects, and foreign keys that are not enforced.
 */
#include "app/codes/database/tests/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

using testing::LogCapture;
using testing::RawDb;
using testing::TempDatabase;

// The codes table starts here with seven columns. The 23 added for version 5 make 30, and four
// languages of five columns make 50 at version 12. Portuguese brings the shared layout to 55.
const char* const kVersion1 = R"(
CREATE TABLE brands (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE controls (id INTEGER PRIMARY KEY AUTOINCREMENT, brand_id INTEGER NOT NULL,
  name TEXT NOT NULL, created_at TEXT DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE codes (id INTEGER PRIMARY KEY AUTOINCREMENT, control_id INTEGER NOT NULL,
  type TEXT NOT NULL, code TEXT NOT NULL, description_it TEXT NOT NULL,
  description_en TEXT NOT NULL, created_at TEXT DEFAULT CURRENT_TIMESTAMP);
)";

// What versions 2 to 5 added.
const char* const kTo5 = R"(
ALTER TABLE brands ADD COLUMN logo_path TEXT;
ALTER TABLE brands ADD COLUMN is_default INTEGER DEFAULT 0;
ALTER TABLE controls ADD COLUMN logo_path TEXT;
ALTER TABLE controls ADD COLUMN inherit_brand_logo INTEGER DEFAULT 1;
ALTER TABLE controls ADD COLUMN is_custom INTEGER DEFAULT 0;
)";

// What versions 6 to 12 added.
const char* const kTo12 = R"(
ALTER TABLE brands ADD COLUMN data_version TEXT;
ALTER TABLE controls ADD COLUMN data_version TEXT;
CREATE TABLE data_versions (id INTEGER PRIMARY KEY AUTOINCREMENT, brand_name TEXT NOT NULL UNIQUE,
  data_version TEXT NOT NULL, initialized_at TEXT DEFAULT CURRENT_TIMESTAMP,
  last_checked TEXT DEFAULT CURRENT_TIMESTAMP, initialization_count INTEGER DEFAULT 1,
  total_codes_count INTEGER DEFAULT 0);
CREATE TABLE initialization_metrics (id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id TEXT NOT NULL, brand_name TEXT NOT NULL, initialization_time_ms INTEGER NOT NULL,
  codes_loaded INTEGER DEFAULT 0, created_at TEXT DEFAULT CURRENT_TIMESTAMP);
CREATE INDEX idx_brands_name ON brands(name);
CREATE INDEX idx_controls_brand_id ON controls(brand_id);
CREATE INDEX idx_codes_control_id_type ON codes(control_id, type);
CREATE INDEX idx_data_versions_brand ON data_versions(brand_name);
ALTER TABLE controls ADD COLUMN machine_type TEXT DEFAULT 'tornio';
ALTER TABLE controls ADD COLUMN based_on TEXT;
)";

// Five column bases times five languages give 25 names, less the two that version 1 already has.
void add23CodeColumns(RawDb& raw)
{
    for (const char* base : {"description_", "usage_", "example_", "notes_", "title_override_"})
        for (const char* lang : {"it", "en", "es", "de", "fr"}) {
            const std::string column = base + std::string(lang);
            // SQLite refuses to add a column that exists, so without this test the fixture would
            // fail on the two description columns from version 1.
            if (column != "description_it" && column != "description_en")
                raw.exec("ALTER TABLE codes ADD COLUMN " + column + " TEXT");
        }
}

// Adds one language group of five columns, with description_ first and title_override_ last. ADD
// COLUMN appends at the end of the table, so the order of calls becomes the column order.
void addLanguage(RawDb& raw, const char* lang)
{
    for (const char* base : {"description_", "usage_", "example_", "notes_", "title_override_"})
        raw.exec("ALTER TABLE codes ADD COLUMN " + std::string(base) + lang + " TEXT");
}

// The blocks are cumulative, and their order matters because kTo12 alters and indexes tables made
// earlier. Only the layouts of 1, 5 and 12 are modelled: a number in between gets the nearest
// lower layout under its own stamp. Version 15, for example, has the version 12 tables, so its
// Portuguese columns are still to be added.
void buildVersion(RawDb& raw, int version)
{
    raw.exec(kVersion1);
    if (version >= 5) {
        raw.exec(kTo5);
        add23CodeColumns(raw);
    }
    if (version >= 12) {
        raw.exec(kTo12);
        addLanguage(raw, "ru");
        addLanguage(raw, "zh");
        addLanguage(raw, "hi");
        addLanguage(raw, "ar");
    }
    raw.exec("PRAGMA user_version = " + std::to_string(version));
}

// Two SIEMENS controls (system, custom) and one FANUC control, with codes.
// Siemens' system controls and a user's own, beside another brand's.
constexpr const char* kSiemensRows = R"(
INSERT INTO brands (id, name) VALUES (1, 'Siemens'), (2, 'FANUC');
INSERT INTO controls (id, brand_id, name, is_custom) VALUES (10, 1, 'SINUMERIK 840D', 0),
  (11, 1, 'My 840D', 1), (12, 2, '0i-F', 0);
INSERT INTO codes (control_id, type, code, description_it, description_en) VALUES
  (10, 'G', 'G0', 'a', 'a'), (11, 'G', 'G0', 'b', 'b'), (11, 'M', 'M3', 'c', 'c'),
  (12, 'G', 'G1', 'd', 'd');
)";

// A file left by an older version, holding `rows`.
void writeOldFile(const QString& path, int version, const char* rows)
{
    // The raw connection is local, so it is gone before the test opens the same path through
    // CodesDatabase.
    RawDb raw(path);
    buildVersion(raw, version);
    raw.exec(rows);
}

TEST(CodesSchema, NewFileHasTablesIndexesAndVersion16)
{
    TempDatabase t;
    LogCapture log;
    // The first database() call creates the file. LogCapture has to exist by now, or the creation
    // message checked at the end would be missed.
    ASSERT_TRUE(t.db->database().ok());
    EXPECT_TRUE(QFile::exists(t.path));
    EXPECT_TRUE(t.path.endsWith("/Documents/dorvilex/dorvilex.db"));
    RawDb raw(t.path);
    // The filter drops SQLite's own entries, such as sqlite_sequence, which it makes for
    // AUTOINCREMENT tables. The index query below does the same for the automatic indexes behind
    // UNIQUE columns.
    EXPECT_EQ(
        raw.texts("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                  "'sqlite_%' ORDER BY name"),
        (std::vector<std::string>{"brands", "codes", "controls", "data_versions", "initialization_metrics"}));
    EXPECT_EQ(raw.texts("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE "
                        "'sqlite_%' ORDER BY name"),
              (std::vector<std::string>{"idx_brands_name", "idx_codes_control_id_type",
                                        "idx_controls_brand_id", "idx_data_versions_brand"}));
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 16);
    const auto codeColumns = raw.columns("codes");
    // The 55 columns of the shared layout (created_at last of them) and the user mark.
    ASSERT_EQ(codeColumns.size(), 56u);
    // Positions count from 0, so 54 is the 55th column. The user mark comes after created_at,
    // outside the shared layout.
    EXPECT_EQ(codeColumns[54], "created_at");
    EXPECT_EQ(codeColumns[55], "user_code");
    EXPECT_EQ(raw.columns("controls").size(), 11u);
    EXPECT_TRUE(log.has("Database V16 creato con sistema versioning"));
}

TEST(CodesSchema, Version1GainsEveryColumnInOrder)
{
    TempDatabase t;
    // The table is empty, so the brand gets id 1, which the control row relies on. The rows are
    // there to show what old data looks like once the columns have been added.
    writeOldFile(t.path, 1,
                 "INSERT INTO brands (name) VALUES ('FANUC');"
                 "INSERT INTO controls (brand_id, name) VALUES (1, 'A');");
    LogCapture log;
    ASSERT_TRUE(t.db->database().ok());
    RawDb raw(t.path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 16);
    EXPECT_TRUE(log.has("Aggiornamento database da versione 1 a 16"));
    auto columns = raw.columns("codes");
    for (const char* name : codeColumnNames())
        EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end()) << name;
    // This row was stored before the columns existed. SQLite gives such rows the constant default
    // of an added column, so the old control reads as inheriting the logo, not custom, and a lathe
    // ("tornio").
    EXPECT_EQ(raw.integer("SELECT inherit_brand_logo FROM controls"), 1);
    EXPECT_EQ(raw.integer("SELECT is_custom FROM controls"), 0);
    EXPECT_EQ(raw.texts("SELECT machine_type FROM controls"), std::vector<std::string>{"tornio"});
    // Language groups come in the order the steps run: ru/zh, ar, pt, then hi.
    auto at = [&](const char* c) { return std::find(columns.begin(), columns.end(), c) - columns.begin(); };
    // For a name that is not found, at() gives columns.size(), which would satisfy the right-hand
    // side of these checks. The loop over codeColumnNames() above is what shows that the columns
    // exist.
    EXPECT_LT(at("title_override_zh"), at("description_ar"));
    EXPECT_LT(at("title_override_pt"), at("description_hi"));
    auto brands = t.db->getAllBrands();
    ASSERT_TRUE(brands.ok());
    EXPECT_EQ(brands->size(), 1u);
}

TEST(CodesSchema, Version5GainsVersioningAndRowsForBuiltInBrands)
{
    TempDatabase t;
    writeOldFile(t.path, 5, R"(
INSERT INTO brands (id, name) VALUES (1, 'Fanuc'), (2, 'DMG MORI'), (3, 'ACME'), (4, 'HAAS');
INSERT INTO controls (id, brand_id, name) VALUES (10, 1, 'A'), (11, 1, 'B'), (12, 2, 'C'), (13, 3, 'D');
INSERT INTO codes (control_id, type, code, description_it, description_en) VALUES
  (10, 'G', 'G0', 'a', 'a'), (11, 'G', 'G1', 'b', 'b'), (11, 'M', 'M3', 'c', 'c'),
  (12, 'G', 'G0', 'd', 'd'), (13, 'G', 'G0', 'e', 'e');
)");
    LogCapture log;
    ASSERT_TRUE(t.db->database().ok());
    RawDb raw(t.path);
    auto brandColumns = raw.columns("brands");
    auto controlColumns = raw.columns("controls");
    auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    EXPECT_TRUE(has(brandColumns, "data_version"));
    EXPECT_TRUE(has(controlColumns, "data_version"));
    // SQLite refuses a non-constant default on ADD COLUMN: logged, and the step goes on.
    EXPECT_FALSE(has(brandColumns, "last_updated"));
    EXPECT_FALSE(has(controlColumns, "last_updated"));
    EXPECT_TRUE(log.hasPrefix("Colonna last_updated già esistente in brands o errore: "));
    EXPECT_TRUE(log.has("Sistema versioning inizializzato con successo"));
    EXPECT_TRUE(CodesDatabase::tableExists(t.db->database().value(), "initialization_metrics"));
    // Each string reads brand key, data version, code count, initialization count. Fanuc has one
    // code on control 10 and two on control 11, hence 3, DMG MORI has one, and HAAS has no
    // controls but still gets a row with 0. ACME has a code but is not built in, so it gets none.
    // The keys are lower case without spaces: "DMG MORI" becomes "dmgmori".
    EXPECT_EQ(raw.texts("SELECT brand_name || ':' || data_version || ':' || total_codes_count || "
                        "':' || initialization_count FROM data_versions ORDER BY brand_name"),
              (std::vector<std::string>{"dmgmori:2.1.0:1:1", "fanuc:2.5.0:3:1", "haas:1.8.0:0:1"}));
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 16);
}

TEST(CodesSchema, Version12CleansSiemensSystemRowsAndKeepsUserOnes)
{
    TempDatabase t;
    writeOldFile(t.path, 12, kSiemensRows);
    LogCapture log;
    ASSERT_TRUE(t.db->database().ok());
    // The cleaning steps run from the newest down, v15, v14, then v13, after the Portuguese
    // columns have been added. The positions of the messages in the log stand for that order.
    const int pt = log.indexOf("Aggiunta colonne portoghesi...");
    const int ptDone = log.indexOf("Colonne PT aggiunte con successo");
    const int v15
        = log.indexOf("Migrazione v15: controlli Siemens duplicati rimossi — verranno ricreati (9 canonici)");
    const int v14 = log.indexOf("Migrazione v14: codici Siemens eliminati per rigenerazione");
    const int v13 = log.indexOf("Pulizia codici Siemens con valori placeholder...");
    const int v13Done = log.indexOf("Codici Siemens eliminati — verranno ricreati al prossimo accesso");
    // Checking the first index against 0 and then requiring strictly rising positions also proves
    // that all the messages are present, since a missing one would have to give an index above its
    // predecessor to pass.
    EXPECT_GE(pt, 0);
    EXPECT_LT(pt, ptDone);
    EXPECT_LT(ptDone, v15);
    EXPECT_LT(v15, v14);
    EXPECT_LT(v14, v13);
    EXPECT_LT(v13, v13Done);
    // The version 12 layout already has based_on and the Hindi columns, so neither message may
    // appear.
    EXPECT_FALSE(log.has("Colonna based_on aggiunta a controls"));
    EXPECT_FALSE(log.hasPrefix("Aggiunta colonne hindi"));

    RawDb raw(t.path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 16);
    // Only control 10, the Siemens control with is_custom 0, is gone. Control 11 shares its brand
    // and control 12 shares its is_custom value, so both conditions are needed for a removal.
    EXPECT_EQ(raw.texts("SELECT name FROM controls ORDER BY id"),
              (std::vector<std::string>{"My 840D", "0i-F"}));
    EXPECT_EQ(raw.texts("SELECT code FROM codes ORDER BY id"), (std::vector<std::string>{"G0", "M3", "G1"}));
    // Controls 10 and 11 both had a G0, so the code names alone don't tell whose G0 survived. Two
    // codes left on control 11 show that it was the user's.
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM codes WHERE control_id = 11"), 2);
}

// Uses the same Siemens rows as the version 12 test, but stamped 15. The cleaning steps must now
// stay away, so all three controls and four codes remain, the system control's among them.
TEST(CodesSchema, Version15RunsOnlyThePortugueseStep)
{
    TempDatabase t;
    writeOldFile(t.path, 15, kSiemensRows);
    LogCapture log;
    ASSERT_TRUE(t.db->database().ok());
    EXPECT_TRUE(log.has("Colonne PT aggiunte con successo"));
    EXPECT_FALSE(log.hasPrefix("Migrazione v15: "));
    EXPECT_FALSE(log.hasPrefix("Migrazione v14: "));
    EXPECT_FALSE(log.has("Pulizia codici Siemens con valori placeholder..."));
    RawDb raw(t.path);
    auto columns = raw.columns("codes");
    EXPECT_NE(std::find(columns.begin(), columns.end(), "title_override_pt"), columns.end());
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM controls"), 3);
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM codes"), 4);
}

TEST(CodesSchema, CurrentAndNewerFilesRunNoStep)
{
    TempDatabase t;
    ASSERT_TRUE(t.db->database().ok());
    // Closes the database so that the file is read with no open connection to it.
    t.db.reset();
    auto bytes = [&] {
        QFile file(t.path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    const QByteArray before = bytes();
    {
        LogCapture log;
        t.reopen();
        ASSERT_TRUE(t.db->database().ok());
        t.db.reset();
        // Checked after the reset, so opening and closing must both be silent.
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(bytes(), before) << "a version 16 file is not written";

    {
        // The inner scope ends this connection before the database is opened again with a stamp
        // above the current one.
        RawDb raw(t.path);
        raw.exec("PRAGMA user_version = 20");
    }
    LogCapture log;
    t.reopen();
    ASSERT_TRUE(t.db->database().ok());
    EXPECT_TRUE(log.lines().empty());
    RawDb raw(t.path);
    // No step is logged for the newer file, yet its stamp goes from 20 to 16.
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 16);
}

// The table already has logo_path while the stamp says 1, so the first step meets a duplicate
// column. Here that is an error that database() returns, unlike in the tolerant operations tested
// below. The stamp stays at 1, which is why a later call starts from the same step again.
TEST(CodesSchema, FailingFirstStepFailsTheOpenAndLeavesTheFile)
{
    TempDatabase t;
    {
        RawDb raw(t.path);
        raw.exec("CREATE TABLE brands (id INTEGER PRIMARY KEY, name TEXT, logo_path TEXT);"
                 "PRAGMA user_version = 1;");
    }
    auto opened = t.db->database();
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("logo_path"), std::string::npos);
    RawDb raw(t.path);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    EXPECT_FALSE(t.db->getAllBrands().ok()) << "the next call tries again, and fails again";
}

TEST(CodesSchema, TolerantOperationsLogAndChangeNothing)
{
    TempDatabase t;
    // The file is created before the log is captured, so just the three messages from the calls
    // below are counted.
    sqlite3* db = t.db->database().value();
    LogCapture log;
    CodesDatabase::addColumnIfMissing(db, "codes", "usage_it", "TEXT");
    // The statement describes a different brands table on purpose. The existing table wins, and
    // its name alone decides, not its columns.
    CodesDatabase::createTableIfMissing(db, "brands", "CREATE TABLE brands (id INTEGER)");
    CodesDatabase::createIndexIfMissing(db, "idx_brands_name", "brands", "name");
    ASSERT_EQ(log.lines().size(), 3u);
    // rfind with position 0 matches at the start of the string only, so this is a prefix test. The
    // text after the prefix comes from SQLite and is pinned here just as far as "duplicate".
    EXPECT_EQ(log.lines()[0].rfind("Colonna usage_it già esistente in codes o errore: duplicate", 0), 0u);
    EXPECT_EQ(log.lines()[1].rfind("Tabella brands già esistente o errore: ", 0), 0u);
    EXPECT_EQ(log.lines()[2].rfind("Indice idx_brands_name già esistente o errore: ", 0), 0u);
    EXPECT_EQ(RawDb(t.path).columns("codes").size(), 56u);
    EXPECT_FALSE(CodesDatabase::tableExists(db, "nope"));
}

TEST(CodesSchema, ForeignKeysAreDeclarationsOnly)
{
    TempDatabase t;
    const auto brandId = t.db->insertBrand(testing::brandRow("X")).value();
    const auto controlId = t.addControl(brandId, "C");
    ASSERT_TRUE(t.db->insertCodesBatch(controlId, {testing::codeRow(controlId, "G", "G1")}).ok());
    ASSERT_TRUE(t.db->withDatabase([&](sqlite3* db) {
                        sqlite3_exec(db,
                                     ("DELETE FROM controls WHERE id = " + std::to_string(controlId)).c_str(),
                                     nullptr, nullptr, nullptr);
                        return Status(Done{});
                    })
                    .ok());
    // The code outlives its control. Code that deletes controls must delete their codes itself, as
    // no cascade does it.
    EXPECT_EQ(t.db->getCodesByControlAndType(controlId, "G")->size(), 1u);
}

}  // namespace
}  // namespace dorvilex::codes
