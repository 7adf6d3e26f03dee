#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/FirstStart.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/codes/seed_data/SeedRows.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace dorvilex::codes {
namespace {

using testing::RawDb;
using testing::TempDatabase;

const char* const kLangs[] = {"it", "en", "es", "de", "fr", "ru", "zh", "hi", "ar", "pt"};
const char* const kFields[] = {"description", "usage", "example", "notes"};

// One first start on a fresh database with the built-in tables, shared by the
// tests below: seeding every brand takes a while and the tests only read.
class SeededDatabase : public testing::FirstStartSuite {
protected:
    static void SetUpTestSuite()
    {
        seed::registerBuiltInSeedTables();
        startOnce();
    }

    static RawDb raw() { return RawDb(s_db->path); }
    static std::int64_t count(const std::string& sql) { return raw().integer(sql); }
};

TEST_F(SeededDatabase, FirstStartSucceeds)
{
    EXPECT_TRUE(s_result->success) << s_result->error.value_or("");
    EXPECT_TRUE(s_result->minimalDefaults);
}

TEST_F(SeededDatabase, LegacyControlsCarryTheGenericSetOfTheirBrand)
{
    // 14 G + 10 M everywhere; FANUC adds G43 and G70-G76, FAGOR adds G05.
    const std::vector<std::string> fagor = perControl("FAGOR");
    ASSERT_EQ(fagor.size(), 10u);
    for (const std::string& row : fagor)
        EXPECT_EQ(row.substr(row.find('=')), "=25") << row;
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes co JOIN controls c ON c.id = co.control_id "
                    "WHERE c.name = 'Serie 0i-TF (Tornio)'"),
              32);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes co JOIN controls c ON c.id = co.control_id "
                    "WHERE c.name = 'Mazatrol 640T'"),
              24);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes co JOIN controls c ON c.id = co.control_id "
                    "WHERE c.name = '8055 CNC' AND co.code IN ('G05', 'G43', 'G71')"),
              1);
}

// Codes per type of every control of a brand, as "G:66 M:38 …" strings, one per control.
std::vector<std::string> typeCounts(RawDb& db, const std::string& brand)
{
    return db.texts("SELECT (SELECT GROUP_CONCAT(t || ':' || n, ' ') FROM (SELECT type AS t, COUNT(*) AS n "
                    "FROM codes WHERE control_id = c.id GROUP BY type ORDER BY type)) FROM controls c "
                    "JOIN brands b ON b.id = c.brand_id WHERE b.name = '"
                    + brand + "' ORDER BY c.id");
}

TEST_F(SeededDatabase, EveryHaasControlHoldsTheWholeHaasSet)
{
    RawDb db = raw();
    // 66 G, 38 M, 3 T, 2 S, 2 F, 2 H; the generic codes are all among them already.
    EXPECT_EQ(typeCounts(db, "HAAS"), std::vector<std::string>(4, "F:2 G:66 H:2 M:38 S:2 T:3"));
    const std::string ofNgc = " FROM codes co JOIN controls c ON c.id = co.control_id "
                              "WHERE c.name = 'Next Generation Control (NGC)' AND co.code = ";
    EXPECT_EQ(
        db.texts("SELECT description_it" + ofNgc + "'G92'"),
        std::vector<std::string>{"Tornio: ciclo di filettatura semplice (una passata per blocco) · Fresa: "
                                 "scostamento del sistema di coordinate"});
    EXPECT_EQ(db.texts("SELECT description_en || '|' || description_it" + ofNgc + "'G57'"),
              std::vector<std::string>{"Work coordinate system 4|Sistema di coordinate pezzo 4"});
    EXPECT_EQ(db.texts("SELECT description_en" + ofNgc + "'H02'"),
              std::vector<std::string>{"Length offset register 2"});
    EXPECT_EQ(db.texts("SELECT description_de" + ofNgc + "'S2000'"),
              std::vector<std::string>{"Spindeldrehzahl 2000 1/min"});
    // Stored in table order: M07 after M99, G50 after G91.
    EXPECT_EQ(db.texts("SELECT code" + ofNgc.substr(0, ofNgc.size() - 14)
                       + " AND co.type = 'M' ORDER BY co.id LIMIT 2 OFFSET 13"),
              (std::vector<std::string>{"M99", "M07"}));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM codes WHERE description_en LIKE '% · %' AND description_it NOT LIKE "
              "'% · %'"),
        0);
}

TEST_F(SeededDatabase, GenericRowsKeepTheirStatedTexts)
{
    RawDb db = raw();
    const std::string of8055
        = " FROM codes co JOIN controls c ON c.id = co.control_id WHERE c.name = '8055 CNC' AND ";
    EXPECT_EQ(db.texts("SELECT example_en" + of8055 + "co.code = 'G00'"),
              std::vector<std::string>{"G00 X10 Y20 Z5\nG00 X0 Y0 Z10\nG00 X100 Y50\nM05\nG00 Z100"});
    EXPECT_EQ(db.texts("SELECT notes_it" + of8055 + "co.code = 'M00'"),
              std::vector<std::string>{"Ferma movimento, mandrino continua."});
    EXPECT_EQ(db.texts("SELECT description_en" + of8055 + "co.code = 'G05'"),
              std::vector<std::string>{"Cubic spline"});
    // Seed rows leave the title override and the creation time NULL.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM codes WHERE title_override_it IS NOT NULL OR created_at IS NOT NULL"), 0);
    const std::string ofTf
        = " FROM codes co JOIN controls c ON c.id = co.control_id WHERE c.name = 'Serie 0i-TF (Tornio)' AND ";
    const std::vector<std::string> g71 = db.texts("SELECT usage_it" + ofTf + "co.code = 'G71'");
    ASSERT_EQ(g71.size(), 1u);
    const std::string blocks = "G71 U_ R_\nG71 P_ Q_ U_ W_ F_\nN_ ...profilo... N_\n\nU = ";
    EXPECT_EQ(g71[0].substr(0, blocks.size()), blocks);
    const std::vector<std::string> g76 = db.texts("SELECT example_de" + ofTf + "co.code = 'G76'");
    ASSERT_EQ(g76.size(), 1u);
    EXPECT_EQ(g76[0], "N10 G00 X22 Z5\nN20 G76 P011060 Q100 R50\nN30 G76 X17.835 Z-30 R0 P867 Q800 F1.5\n"
                      "(Gewinde M20x1.5 von Z5 bis Z-30)");
}

// Every text whose Italian is filled exists in the nine other languages.
TEST_F(SeededDatabase, EveryFilledTextExistsInAllTenLanguages)
{
    RawDb db = raw();
    for (const char* field : kFields) {
        for (const char* lang : kLangs) {
            const std::string column = std::string(field) + "_" + lang;
            const std::vector<std::string> missing
                = db.texts("SELECT DISTINCT code || ' (' || type || ')' FROM codes WHERE "
                           + std::string(field) + "_it IS NOT NULL AND " + std::string(field)
                           + "_it <> '' AND (" + column + " IS NULL OR " + column + " = '') LIMIT 5");
            EXPECT_TRUE(missing.empty()) << column << " missing for " << ::testing::PrintToString(missing);
        }
    }
}

std::multiset<std::string> placeholders(const std::string& text)
{
    // Address placeholders ("X_", "P(m)") and template tokens ("{n}"). A value
    // named in braces is written in the row's language ("S{valore}", "S{value}"):
    // only its place counts.
    static const QRegularExpression pattern(QStringLiteral("\\b[A-Z]{1,3}_|[A-Z]?\\{[^{}]+\\}"));
    std::multiset<std::string> out;
    auto it = pattern.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        const QString found = it.next().captured();
        const qsizetype brace = found.indexOf(QLatin1Char('{'));
        out.insert((brace < 0 ? found : found.left(brace) + QStringLiteral("{}")).toStdString());
    }
    return out;
}

// The program words of an example, line by line. Comments are translated: a
// closing comment line or any comment in parentheses, a ";" comment (Siemens,
// Klartext), and a joining word between two forms ("G04 P2000 o G04 X2.0").
// A program word holds a capital letter, a digit or a sign.
std::string programLines(const std::string& text)
{
    static const QRegularExpression comment(QStringLiteral("\\([^()]*\\)|;.*$"));
    static const QRegularExpression programWord(QStringLiteral("[A-Z0-9#=+\\-.*/\\[\\]_]"));
    std::string out;
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString bare = line;
        bare.remove(comment);
        for (const QString& word : bare.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (word.contains(programWord))
                out += word.toStdString() + " ";
        out += "\n";
    }
    return out;
}

TEST_F(SeededDatabase, PlaceholdersAndProgramsAreTheSameInEveryLanguage)
{
    RawDb db = raw();
    for (const char* field : {"usage", "example"}) {
        std::string columns;
        for (const char* lang : kLangs)
            columns += std::string(columns.empty() ? "" : " || char(1) || ") + "IFNULL(" + field + "_" + lang
                       + ", '')";
        const std::vector<std::string> rows = db.texts("SELECT DISTINCT code || char(2) || " + columns
                                                       + " FROM codes WHERE " + field + "_it IS NOT NULL");
        for (const std::string& row : rows) {
            const std::string code = row.substr(0, row.find('\2'));
            std::vector<std::string> texts;
            std::size_t start = row.find('\2') + 1;
            for (;;) {
                std::size_t end = row.find('\1', start);
                texts.push_back(
                    row.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            ASSERT_EQ(texts.size(), 10u);
            for (std::size_t i = 1; i < texts.size(); ++i) {
                if (std::string(field) == "usage")
                    EXPECT_EQ(placeholders(texts[i]), placeholders(texts[0]))
                        << code << " usage_" << kLangs[i] << ": " << texts[i];
                else
                    EXPECT_EQ(programLines(texts[i]), programLines(texts[0]))
                        << code << " example_" << kLangs[i];
            }
        }
    }
}

// A translated text is never the English one where the Italian differs from it.
TEST_F(SeededDatabase, NoLanguageCopiesTheEnglishText)
{
    RawDb db = raw();
    // Examples are programs: their copies are told apart word by word (SeedTextsTest).
    for (const char* field : {"description", "usage", "notes"}) {
        for (const char* lang : {"es", "de", "fr", "ru", "zh", "hi", "ar", "pt"}) {
            const std::string f(field);
            const std::vector<std::string> copies
                = db.texts("SELECT DISTINCT code || ': ' || " + f + "_en FROM codes WHERE " + f + "_" + lang
                           + " = " + f + "_en AND " + f + "_it <> " + f + "_en LIMIT 5");
            EXPECT_TRUE(copies.empty())
                << f << "_" << lang << " copies English: " << ::testing::PrintToString(copies);
        }
    }
}

// One brand seeded alone on a fresh database (its brand row and legacy controls
// first, as every start does), without the generic set of a first start.
struct BrandCase {
    const char* key;
    const char* brand;
    // Per seeded control in insertion order: codes per type.
    std::vector<std::string> perControl;
};

class SeedOneBrand : public ::testing::TestWithParam<BrandCase> {};

TEST_P(SeedOneBrand, HoldsTheStatedCodesPerControl)
{
    seed::registerBuiltInSeedTables();
    TempDatabase t;
    DefaultDataInitializer initializer(*t.db);
    ASSERT_TRUE(initializer.ensureBrandsExist().ok());
    const BrandCase& c = GetParam();
    const std::optional<Status> done = initializer.seeders().seedBrand(c.key);
    ASSERT_TRUE(done && done->ok()) << (done ? done->error() : "no seeder");
    RawDb db(t.path);
    std::vector<std::string> seeded;
    for (const std::string& row : typeCounts(db, c.brand))
        if (row != "NULL")
            seeded.push_back(row);
    EXPECT_EQ(seeded, c.perControl);
}

INSTANTIATE_TEST_SUITE_P(
    Brands, SeedOneBrand,
    ::testing::Values(
        BrandCase{"heidenhain", "HEIDENHAIN", std::vector<std::string>(6, "F:15 G:50 H:15 M:28 S:15 T:30")},
        BrandCase{"pal", "PAL", {"G:40 M:10", "G:45 M:9"}},
        BrandCase{"haas", "HAAS", std::vector<std::string>(4, "F:2 G:66 H:2 M:38 S:2 T:3")},
        BrandCase{"mazak", "MAZAK", std::vector<std::string>(7, "G:59 M:15")},
        BrandCase{"okuma", "OKUMA", std::vector<std::string>(8, "F:22 G:41 H:100 M:13 S:22 T:99")},
        BrandCase{"fanuc", "FANUC", std::vector<std::string>(6, "F:26 G:48 H:100 M:94 S:24 T:99")}),
    [](const ::testing::TestParamInfo<BrandCase>& info) { return std::string(info.param.key); });

// Texts of one code on one control, by column.
std::string text(RawDb& db, const std::string& control, const std::string& code, const std::string& column)
{
    const std::vector<std::string> rows
        = db.texts("SELECT IFNULL(co." + column
                   + ", 'NULL') FROM codes co JOIN controls c ON c.id = co.control_id "
                     "WHERE c.name = '"
                   + control + "' AND co.code = '" + code + "'");
    return rows.size() == 1 ? rows.front() : "<" + std::to_string(rows.size()) + " rows>";
}

TEST_F(SeededDatabase, PalAndHeidenhainTextsSayWhatTheirControlsDo)
{
    RawDb db = raw();
    const std::string lathe = "PAL CNC-DREHMASCHINE";
    const std::string mill = "PAL CNC-FRÄSMASCHINE";
    struct Case {
        std::string control, code, column, has, hasNot;
    };
    const Case cases[] = {
        // Dwell is U in seconds on PAL; the OSP is another control.
        {lathe, "G04", "description_en", "U, in seconds", "OSP"},
        {mill, "G04", "usage_it", "G04 U2,5", "OSP"},
        // G56 is the third settable zero shift, on the lathe as on the mill.
        {lathe, "G56", "description_en", "Work coordinate system 3", "Mill:"},
        {lathe, "G56", "description_de", "Nullpunktverschiebung 3", "H"},
        // The speed limit before G96 is G92 on PAL; G50 cancels shifts there.
        {lathe, "G96", "description_it", "col G92", "G50"},
        {lathe, "G50", "description_en", "Cancel incremental zero shifts", ""},
        {mill, "G53", "description_en", "Cancel all zero shifts", "length"},
        {lathe, "G81", "description_en", "Longitudinal roughing cycle", ""},
        {mill, "G81", "description_en", "Drilling cycle", ""},
        {mill, "G79", "usage_it", "⚠️ In PAL il ciclo si DEFINISCE", ""},
        // Klartext calls a tool by its number, without a T.
        {"HEIDENHAIN TNC 640", "H01", "usage_en", "TOOL CALL 1 Z... - KLARTEXT automatic compensation",
         "T01"},
        {"HEIDENHAIN TNC 640", "H12", "usage_de", "TOOL CALL 12 Z...", "T12"},
        {"HEIDENHAIN TNC 640", "T07", "usage_en", "TOOL CALL 07 - HEIDENHAIN KLARTEXT tool call", ""},
        {"HEIDENHAIN TNC 640", "T07", "description_en", "Tool selection 7 HEIDENHAIN", ""},
        {"HEIDENHAIN TNC7", "G71", "description_it", "⚠️ Torno DIN PLUS: FORATURA semplice", ""},
        {"HEIDENHAIN TNC7", "M129", "description_en", "HEIDENHAIN function 10", ""},
        {"HEIDENHAIN TNC7", "S1500", "description_ru", "1500 об/мин", ""},
        // Generated OKUMA rows: the bare number in the name, two digits in code and usage.
        {"OKUMA GENOS", "H07", "description_en", "OKUMA length compensation 7", "07"},
        {"OKUMA GENOS", "H07", "usage_en", "G43 H07 Z_", ""},
        {"OKUMA GENOS", "T05", "description_it", "Selezione utensile 5 OKUMA", ""},
        {"OKUMA GENOS", "S20000", "usage_zh", "M03 S20000", ""},
        {"OKUMA GENOS", "G04", "description_it", "Sull'OSP il tempo è F", ""},
        // FANUC numbered rows: bands of ten tools and of feed and speed values.
        {"FANUC 0i-MF", "H07", "description_en", "Tool length compensation 7", "07"},
        {"FANUC 0i-MF", "H07", "usage_en", "G43 H07 Z_ - Activates length compensation for tool 7.", ""},
        {"FANUC 0i-MF", "H10", "notes_it", "Frese sgrossatura", ""},
        {"FANUC 0i-MF", "H11", "notes_de", "Schlichtfräser", ""},
        {"FANUC 0i-MF", "T90", "example_en", "M03 S400", ""},
        {"FANUC 0i-MF", "T91", "notes_en", "Diamond tool", ""},
        {"FANUC 0i-MF", "T91", "example_en", "M03 S2500", ""},
        {"FANUC 0i-MF", "F25", "notes_it", "Lavorazioni delicate", ""},
        {"FANUC 0i-MF", "F30", "notes_it", "Foratura e maschiatura", ""},
        {"FANUC 0i-MF", "F600", "notes_en", "High-productivity machining", ""},
        {"FANUC 0i-MF", "F800", "notes_fr", "Usinages ultra-rapides", ""},
        {"FANUC 0i-MF", "S300", "notes_it", "Sgrossatura materiali duri", ""},
        {"FANUC 0i-MF", "S400", "notes_it", "Lavorazioni generali", ""},
        {"FANUC 0i-MF", "S4000", "notes_es", "Mecanizados de alta velocidad", ""},
        {"FANUC 0i-MF", "S4500", "notes_en", "Ultra-fast machining", ""},
        {"FANUC 0i-MF", "G92", "example_it", "NULL", ""},
        {"FANUC 0i-MF", "G95", "notes_ar", "NULL", ""},
        {"FANUC 0i-MF", "G930", "example_it", "(Troncatura con origine su controtesta)", ""},
        {"FANUC 0i-MF", "M955", "example_en", "M955(LOAD G55 ORIGIN)", ""},
        {"FANUC 0i-MF", "M20000", "usage_hi", "M[20000+#4000] - ", ""},
        {"FANUC 0i-MF", "M560", "notes_en", "Closes M550-M559 sequence.", ""},
    };
    for (const Case& c : cases) {
        const std::string value = text(db, c.control, c.code, c.column);
        EXPECT_NE(value.find(c.has), std::string::npos)
            << c.control << " " << c.code << " " << c.column << ": " << value;
        if (!c.hasNot.empty()) {
            EXPECT_EQ(value.find(c.hasNot), std::string::npos) << c.control << " " << c.code << ": " << value;
        }
    }
    // The G80 example of the mill runs only cycles the mill has.
    const std::string g80 = text(db, mill, "G80", "example_en");
    static const QRegularExpression gWord(QStringLiteral("\\bG\\d+"));
    auto words = gWord.globalMatch(QString::fromStdString(g80));
    int checked = 0;
    while (words.hasNext()) {
        const std::string word = words.next().captured().toStdString();
        EXPECT_EQ(text(db, mill, word, "code"), word) << "G80 example uses " << word;
        ++checked;
    }
    EXPECT_GE(checked, 2);
    // HEIDENHAIN rows with no brand-wide ISO mistake: the ISO set holds no G04.
    EXPECT_EQ(text(db, "HEIDENHAIN TNC 620", "G04", "code"), "<0 rows>");
}

TEST(SeedTables, EveryCallBuildsNewRecordsForTheGivenControl)
{
    const seed::SeedRowTable* g00 = seed::findTable("generic_g00");
    ASSERT_NE(g00, nullptr);
    std::vector<Code> first = seed::buildCodes(*g00, 7);
    first.front().descriptionIt = "changed";
    const std::vector<Code> second = seed::buildCodes(*g00, 9);
    ASSERT_EQ(second.size(), 14u);
    EXPECT_EQ(second.front().descriptionIt, "Posizionamento rapido");
    EXPECT_EQ(second.front().controlId, 9);
    EXPECT_FALSE(second.front().titleOverrideIt.has_value());
    EXPECT_FALSE(second.front().id.has_value());
    EXPECT_EQ(seed::findTable("no_such_table"), nullptr);
}

}  // namespace
}  // namespace dorvilex::codes
