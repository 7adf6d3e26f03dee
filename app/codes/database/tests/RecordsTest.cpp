/*
 * Checks how database rows become typed records and back, and the rules that judge brand names,
 * descriptions and machine types, without opening a database. Rows are written by hand as RowMap
 * values, pass through fromMap, which can refuse them, and return through toMap for comparison.
 * Stored words, column names and column order are compared with literals, because rows already in
 * a file depend on them. Most tests walk a table of cases and print the case on failure.
 */
#include "app/codes/database/Records.h"
#include "app/codes/database/BrandRules.h"

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

// A row that Control::fromMap accepts as it is; tests add just the columns they are about.
RowMap controlRow() { return RowMap{{"id", 4}, {"brand_id", 2}, {"name", "TNC 640"}}; }

// Nothing is converted on the way in: the logo flag is true for the integer 1 alone, and a machine
// type that is not spelled exactly as stored falls back to lathe. Such values never make fromMap
// fail.
TEST(Records, ControlBooleansAndMachineTypeReadStrictly)
{
    struct Case {
        const char* label;
        // Null here means that the column is left out of the row, not that it is stored as null.
        RowMap inherit;
        RowMap machineType;
        bool expectInherit;
        cnc::MachineKind expectType;
    };
    // The integer 2 and the text "1" both read as false, and "FRESATRICE" in capitals reads as
    // lathe, not mill.
    const Case cases[] = {
        {"absent values", nullptr, nullptr, false, cnc::MachineKind::lathe},
        {"stored defaults", 1, "tornio", true, cnc::MachineKind::lathe},
        {"other integer", 2, "fresatrice", false, cnc::MachineKind::mill},
        {"empty type", 0, "", false, cnc::MachineKind::lathe},
        {"capitals", 1, "FRESATRICE", true, cnc::MachineKind::lathe},
        {"text one", "1", "tornio", false, cnc::MachineKind::lathe},
        {"printer", 0, "stampante", false, cnc::MachineKind::printer},
        {"printer in capitals", 0, "STAMPANTE", false, cnc::MachineKind::lathe},
    };
    for (const Case& c : cases) {
        // A new row for each case, so a column set by one case can't reach the next.
        RowMap row = controlRow();
        if (!c.inherit.is_null())
            row["inherit_brand_logo"] = c.inherit;
        if (!c.machineType.is_null())
            row["machine_type"] = c.machineType;
        auto control = Control::fromMap(row);
        ASSERT_TRUE(control.ok()) << c.label;
        EXPECT_EQ(control->inheritBrandLogo, c.expectInherit) << c.label;
        EXPECT_EQ(control->machineType, c.expectType) << c.label;
    }
}

TEST(Records, EachMachineIsStoredByItsOwnNameAndReadBack)
{
    // The names are spelled out because a round trip alone would still pass if two machines had
    // swapped names in both directions.
    const std::pair<cnc::MachineKind, const char*> stored[] = {
        {cnc::MachineKind::lathe, "tornio"},
        {cnc::MachineKind::mill, "fresatrice"},
        {cnc::MachineKind::printer, "stampante"},
    };
    for (const auto& [machine, name] : stored) {
        Control control;
        control.brandId = 1;
        control.name = "X";
        control.machineType = machine;
        const RowMap row = control.toMap();
        EXPECT_EQ(row["machine_type"], name);
        auto back = Control::fromMap(row);
        ASSERT_TRUE(back.ok()) << name;
        EXPECT_EQ(back->machineType, machine) << name;
    }
}

TEST(Records, RequiredColumnsRejectMissingValuesButAcceptEmptyTexts)
{
    RowMap code{{"control_id", 3}, {"type", "G"}, {"code", "G1"}, {"description_it", "Lineare"}};
    // The English description is missing here, null in the next step and empty in the last. Just
    // the empty text is accepted, so a required text must be present but may say nothing.
    EXPECT_FALSE(Code::fromMap(code).ok());
    code["description_en"] = nullptr;
    EXPECT_FALSE(Code::fromMap(code).ok());
    code["description_en"] = "";
    ASSERT_TRUE(Code::fromMap(code).ok());
    EXPECT_EQ(Code::fromMap(code)->descriptionEn, "");

    // The row was accepted just before, so the refusal can come from this column alone: the text
    // "3" is not turned into a number.
    code["control_id"] = "3";
    EXPECT_FALSE(Code::fromMap(code).ok()) << "an integer column holding a text";

    EXPECT_FALSE(Brand::fromMap(RowMap{{"id", 1}}).ok());
    EXPECT_FALSE(Control::fromMap(RowMap{{"name", "x"}}).ok());
}

TEST(Records, CodeMapHasAllColumnsInOrderWithNullId)
{
    Code code;
    code.controlId = 7;
    code.type = "M";
    code.code = "M5";
    code.descriptionIt = "Arresto mandrino";
    code.descriptionEn = "Spindle stop";
    // Text outside the Latin alphabet, which must come through the map unchanged.
    code.usageHi = "हिंदी";
    code.titleOverridePt = "Parada";
    const RowMap map = code.toMap();
    // Stops the test on a wrong size, since the checks below index into the keys and count back
    // from their end.
    ASSERT_EQ(map.size(), 55u);
    std::vector<std::string> keys;
    // Follows the map's own order, which must be the order of insertion; a map sorted by key would
    // not start with "id".
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> head = {"id",
                                           "control_id",
                                           "type",
                                           "code",
                                           "description_it",
                                           "description_en",
                                           "created_at",
                                           "description_es",
                                           "description_de",
                                           "description_fr",
                                           "description_ru",
                                           "description_zh",
                                           "usage_it"};
    // Compares as many keys as head has, so it pins the first 13 columns and ignores the rest.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), keys.begin()));
    const std::vector<std::string> tail
        = {"description_hi", "usage_hi", "example_hi", "notes_hi", "title_override_hi",
           "description_ar", "usage_ar", "example_ar", "notes_ar", "title_override_ar",
           "description_pt", "usage_pt", "example_pt", "notes_pt", "title_override_pt"};
    // The last 15 keys are three languages with five columns each, starting at index 40 of 55.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), keys.end() - 15));
    // Indexes 33 and 39 are the two ends of a run of title columns that finishes right before the
    // tail at 40.
    EXPECT_EQ(keys[33], "title_override_it");
    EXPECT_EQ(keys[39], "title_override_zh");
    // A record without an id still has the key, with a null value, so the number of columns does
    // not depend on it.
    EXPECT_TRUE(map["id"].is_null());
    EXPECT_EQ(map["control_id"].get<int>(), 7);
    EXPECT_EQ(map["usage_hi"], "हिंदी");

    auto back = Code::fromMap(map);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->toMap(), map);
    // codeColumnNames must list the same names in the same order as toMap.
    EXPECT_EQ(std::vector<std::string>(codeColumnNames().begin(), codeColumnNames().end()), keys);
}

TEST(Records, RoundTripKeepsEveryCarriedColumnAndIgnoresOthers)
{
    // Holds two columns that Brand does not carry, data_version and last_updated. They are
    // accepted on reading and absent from the map written back.
    RowMap brandRow{{"id", 3},          {"name", "DMG MORI"},      {"logo_path", "a.png"},
                    {"is_default", 1},  {"data_version", "2.1.0"}, {"last_updated", "x"},
                    {"created_at", "t"}};
    auto brand = Brand::fromMap(brandRow);
    ASSERT_TRUE(brand.ok());
    EXPECT_EQ(brand->toMap(), (RowMap{{"id", 3},
                                      {"name", "DMG MORI"},
                                      {"logo_path", "a.png"},
                                      {"is_default", 1},
                                      {"created_at", "t"}}));

    RowMap row = controlRow();
    // Explicit nulls must come back as nulls and not vanish, because the whole row is compared
    // below.
    row["logo_path"] = nullptr;
    row["inherit_brand_logo"] = 0;
    row["is_custom"] = 1;
    row["machine_type"] = "fresatrice";
    row["based_on"] = "Fanuc 0i-MD (3-Axis Milling)";
    row["created_at"] = nullptr;
    auto control = Control::fromMap(row);
    ASSERT_TRUE(control.ok());
    EXPECT_EQ(control->toMap(), row);
    // toString prints absent values as null, flags as words and the machine by its stored name. It
    // leaves out based_on, though toMap keeps it.
    EXPECT_EQ(control->toString(),
              "Control{id: 4, brandId: 2, name: TNC 640, logoPath: null, inheritBrandLogo: false, "
              "isCustom: true, machineType: fresatrice, createdAt: null}");
}

TEST(BrandRules, PlaceholderDescriptionsAndBrandNames)
{
    struct Placeholder {
        const char* description;
        bool placeholder;
    };
    // Empty text and single words that end in "desc" count as placeholders, whatever their case.
    // The word need not contain the code, as "feeddesc" shows, while "tool desc" with its space
    // and the shorter "esc" are real descriptions.
    const Placeholder descriptions[] = {
        {"", true},           {"g01desc", true},         {"G01DESC", true}, {"feeddesc", true},
        {"tool desc", false}, {"Rapid traverse", false}, {"esc", false},    {"desc", true},
    };
    for (const Placeholder& c : descriptions) {
        Code code;
        code.code = "G01";
        code.descriptionIt = c.description;
        EXPECT_EQ(hasPlaceholderDescription(code), c.placeholder) << '"' << c.description << '"';
    }

    struct Name {
        const char* stored;
        const char* word;
        bool matches;
    };
    // Case is ignored for the stored name and the word alike. Outer spaces are forgiven in the
    // first row but not in " FANUC", so trimming does not hold for every brand, and a missing
    // inner space is a mismatch.
    const Name names[] = {
        {" haas ", "HAAS", true},       {"Haas", "HAAS", true},     {"HAAS", "haas", true},
        {"Fanuc", "FANUC", true},       {" FANUC", "FANUC", false}, {"DMG MORI", "DMG MORI", true},
        {"DMGMORI", "DMG MORI", false},
    };
    for (const Name& c : names) {
        Brand brand;
        brand.name = c.stored;
        EXPECT_EQ(matchesBrandName(brand, c.word), c.matches) << '"' << c.stored << "\" as " << c.word;
    }

    Control tnc;
    // The control's name is raised to capitals before comparing, so the text passed in is given in
    // capitals.
    tnc.name = "tnc 640";
    EXPECT_TRUE(matchesUpperCaseText(tnc, "TNC 640"));
    // The custom flag is enough to stop a control from counting as a system one.
    tnc.isCustom = true;
    EXPECT_FALSE(isSystemControl(tnc));
}

}  // namespace
TEST(BrandRules, SeededControlsGetTheMachineTheyAreMadeFor)
{
    using T = cnc::MachineKind;
    // Many rows differ from a neighbour by a letter or a word, as "KWM 5AX" is a mill and "KWL
    // 5AX" a lathe, so loosening one pattern tends to break another row. A brand without a rule
    // gives lathe, as the last row shows. The escaped bytes are one UTF-8 letter; the escape ends
    // there because the S after it is not a hex digit.
    const struct {
        const char* brand;
        const char* control;
        T expected;
    } cases[] = {
        {"FANUC", "FANUC 0i-MF", T::mill},
        {"FANUC", "FANUC Series 31i-B5", T::mill},
        {"FANUC", "FANUC Series 0i-F", T::lathe},
        {"FANUC", "Serie 0i-MF (Fresatrice)", T::mill},
        {"FANUC", "Serie 0i-TF (Tornio)", T::lathe},
        {"MAZAK", "MAZAK Mazatrol SmoothX", T::mill},
        {"MAZAK", "MAZAK Mazatrol T-Plus", T::lathe},
        {"OKUMA", "OKUMA GENOS", T::mill},
        {"OKUMA", "OKUMA OSP-P300MA", T::mill},
        {"OKUMA", "OKUMA OSP-P300L", T::lathe},
        {"HEIDENHAIN", "HEIDENHAIN TNC 640", T::mill},
        {"HEIDENHAIN", "HEIDENHAIN CNC PILOT 640", T::lathe},
        {"MITSUBISHI", "MITSUBISHI MELDAS E70", T::lathe},
        {"MITSUBISHI", "MITSUBISHI M800W 5AX", T::mill},
        {"SIEMENS", "SINUMERIK ONE", T::mill},
        {"SIEMENS", "SINUMERIK 828D Mill", T::mill},
        {"SIEMENS", "SINUMERIK 840D sl", T::lathe},
        {"DMG MORI", "DMG MORI CELOS", T::mill},
        {"DMG MORI", "DMG MORI MAPPS", T::lathe},
        {"VEXMOR", "VEXMOR KWM 5AX", T::mill},
        {"VEXMOR", "VEXMOR KWL 5AX", T::lathe},
        {"HAAS", "Next Generation Control (NGC)", T::mill},
        {"PAL", "PAL CNC-FR\xc3\x84SMASCHINE", T::mill},
        {"PAL", "PAL CNC-DREHMASCHINE", T::lathe},
        {"FAGOR", "8055 CNC", T::lathe},
        {"My Shop", "Standard", T::lathe},
    };
    // Brand and control are both printed on failure, since the result depends on the pair.
    for (const auto& c : cases)
        EXPECT_EQ(seededMachineType(c.brand, c.control), c.expected) << c.brand << " / " << c.control;
}

}  // namespace dorvilex::codes
