/*
 * Runs the codes database against a temporary file and checks what its callers rely on: list
 * order, replacement of seed codes, survival of the user's codes, rollback, counts and the brand
 * readers. Data is built top down, since a brand's id is needed to add a control and a control's
 * id to add codes. Codes mostly go in through insertCodesBatch, which replaces a control's seed
 * codes, and come back through getCodesByControlAndType in sorted order. Where a test must see
 * what really reached the file, it opens a second, raw connection on the same path.
 */
#include "app/codes/database/BrandDataServices.h"
#include "app/codes/database/tests/Fixtures.h"

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

using testing::LogCapture;
using testing::RawDb;
using testing::TempDatabase;

// Derives both descriptions from the code text, so "G1" gets "it G1" and "en G1", and leaves the
// id unset for the database to assign. The control id must match the one given to
// insertCodesBatch, as it does throughout these tests.
Code makeCode(std::int64_t controlId, const std::string& type, const std::string& text)
{
    Code code = testing::codeRow(controlId, type, text);
    code.descriptionIt = "it " + text;
    code.descriptionEn = "en " + text;
    return code;
}

// Keeps the order of the rows, so one comparison with an expected list checks content, count and
// sorting together.
std::vector<std::string> texts(const std::vector<Code>& codes)
{
    std::vector<std::string> out;
    for (const Code& code : codes)
        out.push_back(code.code);
    return out;
}

// GoogleTest builds a new fixture object for each test, so brands and controls added by one test
// are not in the TempDatabase member of the next.
class CodesQueries : public ::testing::Test {
protected:
    std::int64_t brand(const std::string& name) { return t.addBrand(name); }
    // Controls are built-in unless custom is passed as true; the brand readers and the custom
    // queries treat the two kinds differently.
    std::int64_t control(std::int64_t brandId, const std::string& name, bool custom = false)
    {
        return t.addControl(brandId, name, custom);
    }

    // Holds the database pointer and the file path. The path lets a test open a RawDb beside the
    // database, and the pointer can be reset and reopened to start from a file prepared by hand.
    TempDatabase t;
};

TEST_F(CodesQueries, ListsComeInTheirContractOrder)
{
    // Added out of name order, so a list in insertion order would not pass; the controls below are
    // too.
    brand("mazak");
    brand("FANUC");
    const auto haas = brand("HAAS");
    std::vector<std::string> names;
    // The list is kept in a named local before the loop. If value() returns a reference into the
    // temporary result, looping over it directly would read a destroyed object.
    const auto brands = t.db->getAllBrands().value();
    for (const Brand& b : brands)
        names.push_back(b.name);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(names, (std::vector<std::string>{"FANUC", "HAAS", "mazak"}));

    control(haas, "ngc");
    control(haas, "Classic");
    std::vector<std::string> controls;
    const auto haasControls = t.db->getControlsByBrand(haas).value();
    for (const Control& c : haasControls)
        controls.push_back(c.name);
    EXPECT_EQ(controls, (std::vector<std::string>{"Classic", "ngc"}));

    const auto id = control(haas, "X");
    ASSERT_TRUE(t.db->insertCodesBatch(id, {makeCode(id, "G", "G10"), makeCode(id, "G", "G2"),
                                            makeCode(id, "G", "G1"), makeCode(id, "M", "M3")})
                    .ok());
    // Codes sort by their number and not as plain text, which would give G1, G10, G2. M3 is absent
    // because the type filters the rows.
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(id, "G").value()),
              (std::vector<std::string>{"G1", "G2", "G10"}));
}

// The callers' own statements: the rows a query finds, the rows a statement
// changes, and the database's message for a statement it refuses.
TEST_F(CodesQueries, OwnQueriesAndStatementsAnswerRowsChangesOrTheError)
{
    const auto fanuc = brand("FANUC");
    // B goes in before A so that the ORDER BY has something to do, and the built-in control below
    // must be left out by the is_custom filter.
    control(fanuc, "B mine", true);
    control(fanuc, "A mine", true);
    control(fanuc, "Built in");
    // The values bind to the question marks by position: first the brand id, then 1 for is_custom.
    const auto rows
        = t.db->queryRows("SELECT name FROM controls WHERE brand_id = ? AND is_custom = ? ORDER BY name",
                          {RowMap(fanuc), RowMap(1)});
    ASSERT_TRUE(rows.ok()) << rows.error();
    // An assertion that stops the test, because front() and back() on an empty list are undefined.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->front().at("name"), "A mine");
    EXPECT_EQ(rows->back().at("name"), "B mine");

    const auto renamed = t.db->executeStatement("UPDATE controls SET name = ? WHERE is_custom = ?",
                                                {RowMap("mine"), RowMap(1)});
    ASSERT_TRUE(renamed.ok()) << renamed.error();
    // Both custom controls change and the built-in one does not, so the value is the number of
    // changed rows.
    EXPECT_EQ(renamed.value(), 2);
    // No row has the id -1. Changing nothing is a success with the value 0, not an error.
    const auto none = t.db->executeStatement("DELETE FROM controls WHERE id = ?", {RowMap(-1)});
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_EQ(none.value(), 0);

    const auto badQuery = t.db->queryRows("SELECT name FROM nowhere", {});
    ASSERT_FALSE(badQuery.ok());
    // Looks just for the table name, so the error must carry the database's own message while its
    // exact wording stays free.
    EXPECT_NE(badQuery.error().find("nowhere"), std::string::npos) << badQuery.error();
    const auto badStatement = t.db->executeStatement("UPDATE nowhere SET x = 1", {});
    ASSERT_FALSE(badStatement.ok());
    EXPECT_NE(badStatement.error().find("nowhere"), std::string::npos) << badStatement.error();
}

TEST_F(CodesQueries, TextsWithoutANumberComeInAFixedOrderAfterTheNumericOne)
{
    const auto id = control(brand("HEIDENHAIN"), "TNC 640");
    // Every text here casts to 0 after its first letter but L1 and L10; rows in a scrambled order.
    ASSERT_TRUE(t.db->insertCodesBatch(id, {makeCode(id, "G", "TOOL CALL"), makeCode(id, "G", "L10"),
                                            makeCode(id, "G", "L"), makeCode(id, "G", "CYCL DEF 200"),
                                            makeCode(id, "G", "L1"), makeCode(id, "G", "CC"),
                                            makeCode(id, "G", "BLK FORM")})
                    .ok());
    // Five texts tie at 0, even "CYCL DEF 200", whose digits come after letters. Ties are settled
    // by the text itself, then L1 follows with 1 and L10 with 10. Without that second key the
    // order of the tied rows would not be fixed.
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(id, "G").value()),
              (std::vector<std::string>{"BLK FORM", "CC", "CYCL DEF 200", "L", "TOOL CALL", "L1", "L10"}));
}

TEST_F(CodesQueries, InsertedIdsAndNullIdMaps)
{
    const auto b = brand("FANUC");
    const auto c = control(b, "0i");
    Code code = makeCode(c, "G", "G0");
    ASSERT_FALSE(code.id);
    // The code goes in without an id, so the id found below was assigned by the database.
    ASSERT_TRUE(t.db->insertCodesBatch(c, {code}).ok());
    const auto stored = t.db->getCodesByControlAndType(c, "G").value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].id.has_value());
    EXPECT_FALSE(stored[0].createdAt) << "a seed row keeps its empty created_at";
}

TEST_F(CodesQueries, BatchReplacesTheControlsSeedCodes)
{
    const auto b = brand("FANUC");
    const auto c = control(b, "0i");
    const auto other = control(b, "1i");
    const std::vector<Code> codes = {makeCode(c, "G", "G0"), makeCode(c, "M", "M3")};
    ASSERT_TRUE(t.db->insertCodesBatch(other, {makeCode(other, "G", "G0")}).ok());
    ASSERT_TRUE(t.db->insertCodesBatch(c, codes).ok());
    // The same batch again must replace the first one: the count below is 2, not 4.
    ASSERT_TRUE(t.db->insertCodesBatch(c, codes).ok());
    // Counting over a separate connection shows what is committed in the file, not what the
    // writing connection sees.
    RawDb raw(t.path);
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(c)), 2);

    // An empty batch is not skipped: it clears this control's seed codes and leaves the other
    // control's single code in place.
    ASSERT_TRUE(t.db->insertCodesBatch(c, {}).ok());
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(c)), 0);
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(other)), 1);
}

TEST_F(CodesQueries, FailedBatchRollsBackAndKeepsPreviousCodes)
{
    const auto b = brand("FANUC");
    const auto c = control(b, "0i");
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G0"), makeCode(c, "G", "G1")}).ok());
    Code clash = makeCode(c, "G", "G5");
    // An explicit id used by two rows of one batch makes the second one break the uniqueness of
    // the key.
    clash.id = 777;
    auto failed = t.db->insertCodesBatch(c, {makeCode(c, "G", "G9"), clash, clash});
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("UNIQUE"), std::string::npos);
    // The batch replaces the old codes, so finding G0 and G1 again, without G9, shows that both
    // the removal and the new rows were undone.
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(c, "G").value()), (std::vector<std::string>{"G0", "G1"}));
}

TEST_F(CodesQueries, BatchWhoseCommitFailsLeavesLaterWritesCommitted)
{
    const auto b = brand("FANUC");
    const auto c = control(b, "0i");
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G0")}).ok());
    {
        // Another reader of the file keeps the batch's commit from taking its lock.
        RawDb reader(t.path);
        // In SQLite a plain BEGIN takes no lock yet; the SELECT takes the shared lock, and the
        // open transaction holds it until the COMMIT below.
        reader.exec("BEGIN; SELECT COUNT(*) FROM codes;");
        EXPECT_FALSE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G1")}).ok());
        reader.exec("COMMIT");
    }
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(c, "G").value()), (std::vector<std::string>{"G0"}));
    // If the failed commit had left its transaction open, this batch would either fail or stay
    // inside that transaction, unseen by others. The fresh connection below tells the difference.
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G2")}).ok());
    EXPECT_EQ(RawDb(t.path).texts("SELECT code FROM codes"), std::vector<std::string>{"G2"})
        << "visible to another connection, so committed";
}

TEST_F(CodesQueries, UserCodesSurviveReseedingAndStandForTheirSeedCode)
{
    const auto b = brand("FANUC");
    const auto c = control(b, "0i");
    const std::vector<Code> seed = {makeCode(c, "G", "G0"), makeCode(c, "G", "G1"), makeCode(c, "M", "M3")};
    ASSERT_TRUE(t.db->insertCodesBatch(c, seed).ok());
    // The user adds G99 and edits the seed code G1.
    ASSERT_TRUE(t.db->insertCode(makeCode(c, "G", "G99")).ok());
    // Index 1 is G1 because the order is G0, G1, G99; the assertion below guards that, so a change
    // in sorting can't make the test edit another code.
    Code edited = t.db->getCodesByControlAndType(c, "G").value()[1];
    ASSERT_EQ(edited.code, "G1");
    edited.descriptionEn = "my own words";
    // Editing a seed code makes it the user's: from here on G1 keeps its text and its id through
    // reseeding.
    ASSERT_TRUE(t.db->updateCode(edited).ok());

    // The seed holds G1 again, but the edited row stands in for it, so the list below shows G1
    // once.
    ASSERT_TRUE(t.db->insertCodesBatch(c, seed).ok());
    const auto g = t.db->getCodesByControlAndType(c, "G").value();
    EXPECT_EQ(texts(g), (std::vector<std::string>{"G0", "G1", "G99"}));
    EXPECT_EQ(g[1].descriptionEn, "my own words");
    EXPECT_EQ(g[1].id, edited.id);
    // G0, G1, G99 and M3. A second G1 from the seed would make it 5.
    EXPECT_EQ(t.db->countCodesByType(c)->total(), 4);
    // deleteCode removes just the user's rows. For a seed code it answers 0 changed rows, and that
    // is not an error.
    EXPECT_EQ(t.db->deleteCode(*g[0].id).value(), 0) << "the seed code G0 is not the user's";

    // Removes the seed codes alone, so the edited G1 and the added G99 remain.
    ASSERT_TRUE(t.db->deleteSeedCodesOfControl(c).ok());
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(c, "G").value()), (std::vector<std::string>{"G1", "G99"}));

    // A copy with an id that no row has: the update succeeds and changes 0 rows.
    Code missing = edited;
    missing.id = 123456;
    EXPECT_EQ(t.db->updateCode(missing).value(), 0);
    // Read again because G0 is gone, which puts G1 at index 0. This local list keeps the id for
    // the second delete, after the row itself has been removed.
    const auto ids = t.db->getCodesByControlAndType(c, "G").value();
    EXPECT_EQ(t.db->deleteCode(*ids[0].id).value(), 1) << "G1, edited, is the user's";
    EXPECT_EQ(t.db->deleteCode(*ids[0].id).value(), 0) << "already gone";
}

TEST_F(CodesQueries, UserMarkIsAddedToFilesThatLackIt)
{
    // The database object is released first, so the raw connection alone lays out the tables.
    t.db.reset();
    {
        RawDb raw(t.path);
        raw.exec("CREATE TABLE brands (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                 "logo_path TEXT, is_default INTEGER DEFAULT 0, created_at TEXT);"
                 "CREATE TABLE controls (id INTEGER PRIMARY KEY AUTOINCREMENT, brand_id INTEGER "
                 "NOT NULL, name TEXT NOT NULL, is_custom INTEGER DEFAULT 0);"
                 "PRAGMA user_version = 16;");
        // Builds the column list from codeColumnNames, so the table has those columns and no mark
        // for user rows. The id becomes an autoincrement key; the others are bare names, which
        // SQLite accepts without a type.
        std::string columns;
        for (const char* name : codeColumnNames())
            columns += std::string(columns.empty() ? "" : ", ") + name
                       + (std::string(name) == "id" ? " INTEGER PRIMARY KEY AUTOINCREMENT" : "");
        raw.exec("CREATE TABLE codes (" + columns + ")");
    }
    t.reopen();
    // No control with this id exists; the codes table made above declares no foreign key that
    // would require one.
    const auto c = 5;
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G0")}).ok()) << "works without the mark";
    ASSERT_TRUE(t.db->insertCode(makeCode(c, "G", "G7")).ok());
    // This second batch is the real check: G7 survives it only if user rows can by now be told
    // from seed rows.
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, "G", "G0")}).ok());
    EXPECT_EQ(texts(t.db->getCodesByControlAndType(c, "G").value()), (std::vector<std::string>{"G0", "G7"}));
}

TEST_F(CodesQueries, CountsByTypeIgnoreDAndCycleCodes)
{
    const auto c = control(brand("SIEMENS"), "840D");
    std::vector<Code> codes;
    for (int i = 1; i <= 5; ++i)
        codes.push_back(makeCode(c, "D", "D" + std::to_string(i)));
    codes.push_back(makeCode(c, "CYCLE", "CYCLE81"));
    ASSERT_TRUE(t.db->insertCodesBatch(c, codes).ok());
    // Six rows are stored, five D and one CYCLE, yet the total is 0 because those types are not
    // part of the counts by type.
    EXPECT_EQ(t.db->countCodesByType(c)->total(), 0);
    codes.push_back(makeCode(c, "H", "H1"));
    codes.push_back(makeCode(c, "T", "T1"));
    // The grown list replaces the earlier six rows. The table then holds 5 + 1 + 2 = 8 codes,
    // which getCounts reports in full, while the counts by type see just H1 and T1.
    ASSERT_TRUE(t.db->insertCodesBatch(c, codes).ok());
    const CodeTypeCounts counts = t.db->countCodesByType(c).value();
    EXPECT_EQ(counts.hCodes, 1);
    EXPECT_EQ(counts.tCodes, 1);
    EXPECT_EQ(counts.total(), 2);
    EXPECT_EQ(t.db->getCounts()->codes, 8);
}

TEST_F(CodesQueries, DataVersionRowsCountSeedingsAndKeepTheirCodeCount)
{
    ASSERT_TRUE(t.db->upsertDataVersion("fanuc", "2.5.0").ok());
    ASSERT_TRUE(t.db->updateVersionCodeCount("fanuc", 42).ok());
    // The second upsert for the same brand updates its row: the version becomes 2.5.1 and the
    // count of seedings 2, while the code count 42 stays.
    ASSERT_TRUE(t.db->upsertDataVersion("fanuc", "2.5.1").ok());
    // An unknown brand is no error and creates no row; the query below returns a single row.
    ASSERT_TRUE(t.db->updateVersionCodeCount("nobody", 3).ok());
    RawDb raw(t.path);
    EXPECT_EQ(raw.texts("SELECT brand_name || ' ' || data_version || ' ' || initialization_count "
                        "|| ' ' || total_codes_count FROM data_versions"),
              std::vector<std::string>{"fanuc 2.5.1 2 42"});
}

TEST_F(CodesQueries, OutsideTextIsBoundNotSpliced)
{
    // The quote in this text would end an SQL literal if it were pasted into a statement. It
    // serves as brand name, control name, type and code, and must come back unchanged from each.
    const std::string hostile = "x'); DROP TABLE codes; --";
    const auto b = brand(hostile);
    const auto c = control(b, hostile);
    ASSERT_TRUE(t.db->insertCodesBatch(c, {makeCode(c, hostile, hostile)}).ok());
    EXPECT_EQ(t.db->getCodesByControlAndType(c, hostile)->front().code, hostile);
    // True although the brand already has a code, as the next line shows.
    EXPECT_TRUE(t.db->needsInitialization(hostile));
    EXPECT_EQ(t.db->countCodesOfBrand(hostile), 1);
    EXPECT_EQ(t.db->getAllBrands()->front().name, hostile);
}

TEST_F(CodesQueries, BrandReadersPickTheFirstControlAndNeverFail)
{
    {
        // The capture lives in its own block, so the later check for an empty log looks at a
        // separate capture.
        LogCapture log;
        EXPECT_TRUE(BrandDataService::haas(*t.db).getCodesByType("G").empty());
        EXPECT_TRUE(log.has("⚠️ Brand Haas non trovato per recupero codici"));
        EXPECT_TRUE(BrandDataService::okuma(*t.db).getCodesByType("G").empty());
        // Compares just the start, since the rest is the text of the error. In both cases the
        // caller gets an empty list and the reason goes to the log.
        EXPECT_TRUE(log.hasPrefix("Error getting OKUMA codes by type G: "));
    }
    const auto vexmor = brand("Vexmor");
    {
        LogCapture log;
        EXPECT_TRUE(BrandDataService::vexmor(*t.db).getCodesByType("G", "x").empty());
        EXPECT_TRUE(log.lines().empty()) << "a brand without controls is not an error";
    }
    const auto lathe = control(vexmor, "VEXMOR KWL 2AX");
    const auto mill = control(vexmor, "VEXMOR KWM 3AX");
    ASSERT_TRUE(t.db->insertCodesBatch(lathe, {makeCode(lathe, "G", "G0")}).ok());
    ASSERT_TRUE(t.db->insertCodesBatch(mill, {makeCode(mill, "G", "G1")}).ok());
    auto service = BrandDataService::vexmor(*t.db);
    // Type and control name are matched without regard to case.
    EXPECT_EQ(texts(service.getCodesByType("g", "vexmor kwm 3ax")), std::vector<std::string>{"G1"});
    // No control has this name, so the reader falls back to the first one, the lathe, and returns
    // its G0 instead of nothing.
    EXPECT_EQ(texts(service.getCodesByType("G", "SINUMERIK")), std::vector<std::string>{"G0"});

    // Stored in lower case with spaces around it, and still found by the reader.
    const auto haas = brand(" haas ");
    const auto ngc = control(haas, "NGC");
    ASSERT_TRUE(t.db->insertCodesBatch(ngc, {makeCode(ngc, "M", "M3")}).ok());
    LogCapture log;
    EXPECT_EQ(texts(BrandDataService::haas(*t.db).getCodesByType("M")), std::vector<std::string>{"M3"});
    // The log text is compared whole, with count, type and control name, so rewording it in the
    // service means changing it here too.
    EXPECT_TRUE(log.has("📋 Trovati 1 codici M per controllo: NGC"));
}

}  // namespace
}  // namespace dorvilex::codes

namespace dorvilex::codes {
namespace {

// The default data's controls ("CNC PILOT 620", "C70 Series") sort before the
// seeded ones and hold only generic codes; a custom control may sort first too.
TEST_F(CodesQueries, BrandReadersTakeTheSeededControlNeverADefaultOrCustomOne)
{
    struct Case {
        const char* brand;
        const char* defaultControl;
        const char* seededControl;
        // Points to the function that makes the reader for a brand, so one loop can cover several
        // readers.
        BrandDataService (*reader)(CodesDatabase&);
    };
    const Case cases[] = {
        {"HEIDENHAIN", "CNC PILOT 620", "HEIDENHAIN TNC 640", &BrandDataService::heidenhain},
        {"MITSUBISHI", "C70 Series", "MITSUBISHI MELDAS M70", &BrandDataService::mitsubishi},
        {"FANUC", "Serie 0i-MF (Fresatrice)", "FANUC 0i-MF", &BrandDataService::fanuc},
    };
    for (const Case& c : cases) {
        // Each control gets a code of its own, so the code returned tells which control answered:
        // G99 the custom one, G00 the default one, G1 the seeded one. The default control sorts
        // before the seeded one in the first two cases and after it in the third.
        const auto b = brand(c.brand);
        const auto custom = t.addControl(b, "AAA mine", true);
        const auto generic = control(b, c.defaultControl);
        const auto seeded = control(b, c.seededControl);
        ASSERT_TRUE(t.db->insertCodesBatch(custom, {makeCode(custom, "G", "G99")}).ok());
        ASSERT_TRUE(t.db->insertCodesBatch(generic, {makeCode(generic, "G", "G00")}).ok());
        ASSERT_TRUE(t.db->insertCodesBatch(seeded, {makeCode(seeded, "G", "G1")}).ok());
        EXPECT_EQ(texts(c.reader(*t.db).getCodesByType("G")), std::vector<std::string>{"G1"}) << c.brand;
    }
    // Without a seeded control the first built-in one answers, never the custom one.
    const auto haas = brand("HAAS");
    const auto custom = t.addControl(haas, "AAA mine", true);
    const auto ngc = control(haas, "Next Generation Control (NGC)");
    // The custom control sorts first by name, so M99 in the result would mean that custom controls
    // were not left out.
    ASSERT_TRUE(t.db->insertCodesBatch(custom, {makeCode(custom, "M", "M99")}).ok());
    ASSERT_TRUE(t.db->insertCodesBatch(ngc, {makeCode(ngc, "M", "M3")}).ok());
    EXPECT_EQ(texts(BrandDataService::haas(*t.db).getCodesByType("M")), std::vector<std::string>{"M3"});
}

TEST_F(CodesQueries, ControlsAreUpdatedAndDeletedByTheirId)
{
    const auto b = brand("ACME");
    const auto id = t.addControl(b, "Old", true);
    // Starts from the stored row, so the id is set and the other fields keep their values when the
    // whole record is written back.
    Control changed = t.db->getControlsByBrand(b)->front();
    changed.name = "New";
    changed.machineType = cnc::MachineKind::mill;
    EXPECT_EQ(t.db->updateControl(changed).value(), 1);
    // Read again from the database, because the local copy would show the new values even if
    // nothing had been stored.
    const Control read = t.db->getControlsByBrand(b)->front();
    EXPECT_EQ(read.name, "New");
    EXPECT_EQ(read.machineType, cnc::MachineKind::mill);
    // The brand has one control, so this id matches nothing. Update and delete then both succeed
    // with 0 changed rows.
    changed.id = id + 100;
    EXPECT_EQ(t.db->updateControl(changed).value(), 0);
    EXPECT_EQ(t.db->deleteControl(id + 100).value(), 0);
    EXPECT_EQ(t.db->deleteControl(id).value(), 1);
    EXPECT_TRUE(t.db->getControlsByBrand(b)->empty());
}

}  // namespace
}  // namespace dorvilex::codes
