#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/brand_tables/SeedTableCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dorvilex::codes::brand {
namespace {

std::vector<Code> table(SeedTable which, std::int64_t controlId = 42, const std::string& name = {})
{
    registerBrandSeedTables();
    return SeedTableRegistry::instance().codes(which, controlId, name);
}

std::vector<std::string> codesOf(const std::vector<Code>& rows)
{
    std::vector<std::string> out;
    for (const Code& row : rows)
        out.push_back(row.code);
    return out;
}

std::size_t indexOf(const std::vector<Code>& rows, const std::string& code)
{
    const auto codes = codesOf(rows);
    return static_cast<std::size_t>(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

const Code& row(const std::vector<Code>& rows, const std::string& code)
{
    static const Code none;
    for (const Code& r : rows)
        if (r.code == code)
            return r;
    ADD_FAILURE() << "no row " << code;
    return none;
}

// The ten texts of one field, it first.
std::vector<Code::Text> usages(const Code& c)
{
    return {c.usageIt, c.usageEn, c.usageEs, c.usageDe, c.usageFr,
            c.usageRu, c.usageZh, c.usageHi, c.usageAr, c.usagePt};
}
std::vector<Code::Text> examples(const Code& c)
{
    return {c.exampleIt, c.exampleEn, c.exampleEs, c.exampleDe, c.exampleFr,
            c.exampleRu, c.exampleZh, c.exampleHi, c.exampleAr, c.examplePt};
}
std::vector<Code::Text> notes(const Code& c)
{
    return {c.notesIt, c.notesEn, c.notesEs, c.notesDe, c.notesFr,
            c.notesRu, c.notesZh, c.notesHi, c.notesAr, c.notesPt};
}

struct TableCase {
    SeedTable table;
    const char* type;
    std::size_t rows;
    const char* controlName;
};

// Sizes as the reference gives them; the numbered SIEMENS tables by control.
const TableCase kTables[] = {
    {SeedTable::siemensG, "G", 63, ""},
    {SeedTable::siemensM, "M", 30, ""},
    {SeedTable::siemensCycle, "CYCLE", 4, ""},
    {SeedTable::siemensSpeed, "S", 3, ""},
    {SeedTable::siemensFeed, "F", 4, ""},
    {SeedTable::siemensTool, "T", 200, "SINUMERIK 840D sl"},
    {SeedTable::siemensOffset, "H", 100, "SINUMERIK 828D Mill"},
    {SeedTable::siemensRadiusOffset, "D", 99, "SINUMERIK 810D"},
    {SeedTable::mitsubishiG, "G", 61, ""},
    {SeedTable::mitsubishiM, "M", 16, ""},
    {SeedTable::mitsubishiTool, "T", 1, ""},
    {SeedTable::mitsubishiSpeed, "S", 1, ""},
    {SeedTable::mitsubishiFeed, "F", 1, ""},
    {SeedTable::mitsubishiOffset, "H", 1, ""},
    {SeedTable::dmgMoriG, "G", 50, ""},
    {SeedTable::dmgMoriM, "M", 24, ""},
    {SeedTable::dmgMoriTool, "T", 3, ""},
    {SeedTable::vexmorMill3AxG, "G", 25, ""},
    {SeedTable::vexmorMill3AxM, "M", 13, ""},
    {SeedTable::vexmorMill3AxTool, "T", 1, ""},
    {SeedTable::vexmorMill3AxSpeed, "S", 1, ""},
    {SeedTable::vexmorMill3AxFeed, "F", 1, ""},
    {SeedTable::vexmorMill5AxConversational, "G", 14, ""},
    {SeedTable::vexmorMill5AxM, "M", 6, ""},
    {SeedTable::vexmorMill5AxTool, "T", 1, ""},
    {SeedTable::vexmorMill5AxSpeed, "S", 1, ""},
    {SeedTable::vexmorMill5AxFeed, "F", 1, ""},
    {SeedTable::vexmorLathe2AxG, "G", 27, ""},
    {SeedTable::vexmorLathe2AxM, "M", 13, ""},
    {SeedTable::vexmorLathe5AxG, "G", 50, ""},
    {SeedTable::vexmorLathe5AxM, "M", 57, ""},
    {SeedTable::vexmorLatheTool, "T", 1, ""},
    {SeedTable::vexmorLatheSpeed, "S", 1, ""},
    {SeedTable::vexmorLatheFeed, "F", 1, ""},
};

TEST(BrandTables, EveryTableHasItsSizeAndPassesTheIntegrityCheck)
{
    for (const TableCase& c : kTables) {
        const std::vector<Code> rows = table(c.table, 42, c.controlName);
        EXPECT_EQ(rows.size(), c.rows) << c.type << " table of " << c.controlName;
        const auto faults = checkSeedTable(rows, 42, c.type);
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

TEST(BrandTables, TwoCallsGiveDistinctRecords)
{
    std::vector<Code> first = table(SeedTable::siemensG, 1);
    first.front().descriptionIt = "changed";
    first.push_back(first.front());
    const std::vector<Code> second = table(SeedTable::siemensG, 2);
    ASSERT_EQ(second.size(), 63u);
    EXPECT_EQ(second.front().descriptionIt, "Posizionamento rapido");
    EXPECT_EQ(second.front().controlId, 2);
}

TEST(IntegrityCheck, NamesEachFaultOfABrokenTable)
{
    std::vector<Code> rows = table(SeedTable::mitsubishiM, 5);
    ASSERT_GE(rows.size(), 4u);
    rows[0].controlId = 6;
    rows[1].code = rows[2].code;
    rows[2].usageDe.reset();
    rows[3].exampleIt = "M05\\nM09";
    rows[3].titleOverrideEn = "x";
    rows[3].descriptionHi = "";
    const auto faults = checkSeedTable(rows, 5, "M");
    const auto has = [&](const std::string& part) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("control id 6"));
    EXPECT_TRUE(has("code repeated"));
    EXPECT_TRUE(has("usage in 9 of 10 languages"));
    EXPECT_TRUE(has("example_it has a stray line break"));
    EXPECT_TRUE(has("title override set"));
    EXPECT_TRUE(has("description_hi missing"));
    EXPECT_EQ(faults.size(), 6u) << ::testing::PrintToString(faults);
}

TEST(SiemensTables, NumberedRowCountFollowsTheControlName)
{
    const std::pair<const char*, int> cases[] = {
        {"SINUMERIK ONE", 200},  {"SINUMERIK 840D sl", 200},   {"SINUMERIK 840D sl 5AX", 200},
        {"SINUMERIK 828D", 100}, {"SINUMERIK 828D Mill", 100}, {"SINUMERIK 808D ADVANCED", 100},
        {"SINUMERIK 808D", 99},  {"SINUMERIK 840D", 99},       {"SINUMERIK 810D", 99},
        {"Sinumerik One", 99},   {"SINUMERIK 840D SL", 99},    {"", 99},
    };
    for (const auto& [name, count] : cases) {
        EXPECT_EQ(siemensNumberedCount(name), count) << name;
        for (SeedTable t : {SeedTable::siemensTool, SeedTable::siemensOffset, SeedTable::siemensRadiusOffset})
            EXPECT_EQ(table(t, 3, name).size(), static_cast<std::size_t>(count)) << name;
    }
}

TEST(SiemensTables, NumberedRowsFollowTheirTemplates)
{
    const auto tools = table(SeedTable::siemensTool, 3, "SINUMERIK 808D");
    ASSERT_EQ(tools.size(), 99u);
    EXPECT_EQ(tools.front().code, "T1");
    EXPECT_EQ(tools.back().code, "T99");
    const Code& t7 = tools[6];
    EXPECT_EQ(t7.code, "T7");
    EXPECT_EQ(t7.descriptionIt, "Selezione utensile 7");
    EXPECT_EQ(t7.descriptionEn, "Tool selection 7");
    EXPECT_EQ(t7.exampleIt, "T7 M6 ; Seleziona e monta utensile 7");
    EXPECT_EQ(t7.exampleEn, "T7 M6 ; Select and mount tool 7");
    for (const auto& usage : usages(t7))
        EXPECT_EQ(usage, "T7 M6");
    for (const auto& note : notes(t7))
        EXPECT_FALSE(note.has_value());

    const auto lengths = table(SeedTable::siemensOffset, 3, "SINUMERIK ONE");
    ASSERT_EQ(lengths.size(), 200u);
    EXPECT_EQ(lengths.back().code, "H200");
    EXPECT_EQ(lengths[11].descriptionIt, "Correzione lunghezza utensile 12");
    EXPECT_EQ(lengths[11].exampleDe, "G43 H12 ; Längenkorrektur 12 aktivieren");
    EXPECT_EQ(lengths[11].usageAr, "G43 H12");

    const auto radii = table(SeedTable::siemensRadiusOffset, 3, "SINUMERIK 828D");
    ASSERT_EQ(radii.size(), 100u);
    EXPECT_EQ(radii[99].code, "D100");
    EXPECT_EQ(radii[0].descriptionEn, "Tool radius offset 1");
    EXPECT_EQ(radii[0].exampleIt, "G41 D1 ; Compensazione raggio sinistra con D1");
    EXPECT_EQ(radii[0].usageZh, "G41 D1");
    // Every comment carries the number where the language puts it.
    for (const auto& example : examples(radii[41]))
        EXPECT_NE(example->find("D42"), std::string::npos) << *example;
}

TEST(SiemensTables, OrderAndTellingRows)
{
    const auto g = table(SeedTable::siemensG);
    EXPECT_EQ(indexOf(g, "G62"), indexOf(g, "G05") + 1);
    EXPECT_EQ(indexOf(g, "G70"), indexOf(g, "G21") + 1);
    EXPECT_EQ(indexOf(g, "G25"), indexOf(g, "G71") + 1);
    EXPECT_EQ(indexOf(g, "TRANS"), 54u);
    EXPECT_EQ(g.back().code, "G500");
    EXPECT_EQ(row(g, "G04").usageDe, "G4 F2.5");
    EXPECT_EQ(row(g, "G02").usageIt, "G2 X100 Y100 I50 J0 F300");
    EXPECT_EQ(row(g, "G70").exampleIt, "G70 ; Attiva unità pollici (SIEMENS)");
    EXPECT_EQ(row(g, "SCALE").exampleEn,
              "SCALE X2 ; Double size in X\nSCALE X-1 Y-1 ; Mirror on X and Y\nSCALE ; Reset scale");
    EXPECT_EQ(row(g, "MIRROR").usageIt, "MIRROR X0 oppure MIRROR Y0");
    EXPECT_EQ(row(g, "MIRROR").usageEn, "MIRROR X0 or MIRROR Y0");
    EXPECT_EQ(row(g, "MIRROR").exampleEn,
              "MIRROR X0 ; Mirror about the Y axis (X changes sign)\nMIRROR ; Reset mirror");
    EXPECT_EQ(row(g, "G500").notesEn,
              "Cancels all programmable frames (TRANS/ROT/SCALE/MIRROR). Equivalent to "
              "calling TRANS, ROT, SCALE, MIRROR without values in sequence.");

    std::size_t withNotes = 0;
    std::size_t descriptionOnly = 0;
    for (const Code& c : g) {
        withNotes += c.notesIt.has_value();
        descriptionOnly += !c.usageIt && !c.exampleIt && !c.notesIt;
        // A usage is program text: the same in every language but for MIRROR's joining word.
        if (c.usageIt && c.code != "MIRROR") {
            for (const auto& usage : usages(c))
                EXPECT_EQ(usage, c.usageIt) << c.code;
        }
    }
    EXPECT_EQ(withNotes, 9u);
    EXPECT_EQ(descriptionOnly, 19u);

    const auto m = table(SeedTable::siemensM);
    EXPECT_EQ(indexOf(m, "M30"), indexOf(m, "M02") + 1);
    EXPECT_EQ(indexOf(m, "M19"), indexOf(m, "M05") + 1);
    EXPECT_EQ(indexOf(m, "M88"), indexOf(m, "M09") + 1);
    EXPECT_EQ(row(m, "M06").usageIt, "T5 M6");
    EXPECT_EQ(row(m, "M98").exampleEn, "M98 P1000 ; Call subroutine O1000");
    EXPECT_TRUE(row(m, "M48").usageIt.has_value());
    EXPECT_FALSE(row(m, "M48").exampleIt.has_value());
    EXPECT_FALSE(row(m, "M12").usageIt.has_value());

    const auto cycles = table(SeedTable::siemensCycle);
    EXPECT_EQ(codesOf(cycles), (std::vector<std::string>{"CYCLE81", "CYCLE82", "CYCLE83", "CYCLE961"}));
    // The cycles take positional parameters; the corner measurement reads its
    // parameters from the measuring-cycle variables set before the call.
    EXPECT_EQ(cycles[2].usageEn, "CYCLE83(RTP, RFP, SDIS, DP, DPR, FDEP, FDPR, DAM, DTB, DTS, FRF, VARI)");
    EXPECT_EQ(cycles[2].exampleEn->substr(0, 49), "CYCLE83(2, 0, 1, -20, , -5, , 2, 0.5, 0, 1, 1) ; ");
    EXPECT_NE(cycles[3].descriptionEn.find("corner"), std::string::npos);
    for (const auto& usage : usages(cycles[3]))
        EXPECT_EQ(usage, "_MVAR=105 _SETV[0]=20 _SETV[1]=20 _PRNUM=1 _KNUM=1\nCYCLE961");
    EXPECT_FALSE(cycles[3].exampleEn.has_value());
    EXPECT_EQ(codesOf(table(SeedTable::siemensSpeed)), (std::vector<std::string>{"S", "S1", "S2"}));
    const auto feeds = table(SeedTable::siemensFeed);
    EXPECT_EQ(codesOf(feeds), (std::vector<std::string>{"F", "FA", "FB", "FC"}));
    EXPECT_FALSE(row(feeds, "FB").exampleIt.has_value());
}

TEST(MitsubishiTables, FullAndDescriptionOnlyRows)
{
    const auto g = table(SeedTable::mitsubishiG);
    EXPECT_EQ(g[22].code, "G61");
    EXPECT_EQ(g[23].code, "G64");
    EXPECT_EQ(g[24].code, "G07.1");
    EXPECT_EQ(g[25].code, "G12.1");
    for (std::size_t i = 0; i < g.size(); ++i) {
        const bool full = i < 24;
        EXPECT_EQ(g[i].usagePt.has_value(), full) << g[i].code;
        EXPECT_EQ(g[i].exampleAr.has_value(), full) << g[i].code;
        EXPECT_EQ(g[i].notesZh.has_value(), full) << g[i].code;
    }
    // Notes lead with the control's name, except five rows that name it inside.
    for (std::size_t i = 0; i < 24; ++i) {
        const bool inside = g[i].code == "G00" || g[i].code == "G01" || g[i].code == "G03"
                            || g[i].code == "G17" || g[i].code == "G21";
        EXPECT_EQ(g[i].notesEn->rfind("MELDAS: ", 0) == 0, !inside) << g[i].code;
        EXPECT_EQ(g[i].notesIt->rfind("MELDAS: ", 0) == 0, !inside) << g[i].code;
    }
    EXPECT_EQ(row(g, "G00").notesEn, "Maximum machine speed. Mitsubishi supports optimized acceleration.");
    EXPECT_EQ(row(g, "G54").notesIt, "MELDAS: supporta G54-G59 più sistemi estesi G54.1 P1-P48.");
    // Only G04's example differs between languages.
    for (const Code& c : g)
        if (c.exampleIt && c.code != "G04") {
            for (const auto& example : examples(c))
                EXPECT_EQ(example, c.exampleIt) << c.code;
        }
    EXPECT_EQ(row(g, "G04").exampleIt, "G04 P2000 o G04 X2.0");
    EXPECT_EQ(row(g, "G04").exampleEn, "G04 P2000 or G04 X2.0");

    const auto m = table(SeedTable::mitsubishiM);
    EXPECT_EQ(codesOf(m).back(), "M129");
    EXPECT_EQ(indexOf(m, "M107"), indexOf(m, "M99") + 1);
    EXPECT_EQ(row(m, "M06").exampleRu, "M05\nT02 M06\nG43 H02 Z100");
    for (const auto& rows : {m, table(SeedTable::mitsubishiTool), table(SeedTable::mitsubishiSpeed),
                             table(SeedTable::mitsubishiFeed), table(SeedTable::mitsubishiOffset)})
        for (const Code& c : rows)
            for (const auto& note : notes(c))
                EXPECT_EQ(note->rfind("MELDAS: ", 0), 0u) << c.code << ": " << *note;
    EXPECT_EQ(table(SeedTable::mitsubishiOffset).front().code, "H01");
    EXPECT_EQ(table(SeedTable::mitsubishiSpeed).front().usageEn, "S100 - Sets spindle speed to 100 rpm.");
}

TEST(DmgMoriTables, EveryRowIsWrittenInEachLanguage)
{
    const auto g = table(SeedTable::dmgMoriG);
    const auto m = table(SeedTable::dmgMoriM);
    const auto t = table(SeedTable::dmgMoriTool);
    EXPECT_EQ(g[13].code, "G05");
    EXPECT_EQ(m[8].code, "M19");
    EXPECT_EQ(m[9].code, "M01");
    EXPECT_EQ(m.back().code, "M99");
    EXPECT_EQ(codesOf(t), (std::vector<std::string>{"T", "T-CELOS", "T-PRESET"}));

    for (const auto* rows : {&g, &m, &t}) {
        for (const Code& c : *rows) {
            for (const auto& texts : {usages(c), notes(c)}) {
                // Every language but English has its own usage and notes.
                for (std::size_t l = 0; l < texts.size(); ++l) {
                    if (l != 1) {
                        EXPECT_NE(texts[l], texts[1]) << c.code << " language " << l;
                    }
                }
            }
            if (c.code != "G04") {
                for (const auto& example : examples(c))
                    EXPECT_EQ(example, c.exampleIt) << c.code;
            }
        }
    }
    EXPECT_EQ(row(g, "G92").descriptionIt, "Limite velocità mandrino");
    EXPECT_EQ(row(g, "G04").exampleDe, "G04 P2000 oder G04 X2.0");
    EXPECT_EQ(row(g, "G30").exampleIt, "G30 P2 Z0\nM06 T03");
    EXPECT_EQ(row(m, "M00").exampleZh, "G01 X50 F100\nM00\nG01 Y50");
    EXPECT_EQ(row(t, "T").notesEn,
              "DMG MORI: CELOS magazine supports up to 240 tools with RFID identification.");
}

// Every row of the maker's tables fills all forty texts.
void expectFullRows(const std::vector<Code>& rows)
{
    for (const Code& c : rows)
        for (const auto& texts : {usages(c), examples(c), notes(c)})
            for (const auto& text : texts)
                EXPECT_TRUE(text && !text->empty()) << c.code;
}

TEST(VexmorMillingTables, ThreeAxisRowsAndTexts)
{
    const auto g = table(SeedTable::vexmorMill3AxG);
    const auto m = table(SeedTable::vexmorMill3AxM);
    EXPECT_EQ(codesOf(g),
              (std::vector<std::string>{"G00", "G01", "G02", "G03", "G17", "G18", "G19", "G28", "G40",
                                        "G41", "G42", "G43", "G49", "G54", "G55", "G80", "G81", "G83",
                                        "G84", "G85", "G90", "G91", "G94", "G98", "G99"}));
    EXPECT_EQ(codesOf(m), (std::vector<std::string>{"M00", "M01", "M03", "M04", "M05", "M06", "M08", "M09",
                                                    "M19", "M29", "M30", "M98", "M99"}));
    expectFullRows(g);
    expectFullRows(m);
    // Only the Italian names of the arcs carry the direction in parentheses.
    EXPECT_EQ(row(g, "G02").descriptionIt, "Interpolazione circolare oraria (CW)");
    EXPECT_EQ(row(g, "G02").descriptionEn, "Clockwise circular interpolation");
    EXPECT_EQ(row(g, "G43").exampleDe, "T01 M06\nG43 H01 Z50.0");
    EXPECT_EQ(row(g, "G84").notesEn, "M29 activates rigid tapping. F = pitch. Ex: M6×1.0 → F1.0.");
    EXPECT_EQ(row(g, "G98").usageIt, "G98 — al termine del ciclo fisso, ritorna al piano Z iniziale.");
    EXPECT_EQ(row(m, "M00").exampleIt, "M00 (misura o ispezione)");
    EXPECT_EQ(row(m, "M00").exampleEn, "M00 (measure or inspect)");
    EXPECT_EQ(row(m, "M98").exampleEn, "M98 P1000 L4 (executes O1000 four times)");
    EXPECT_EQ(row(m, "M19").notesIt, "Eseguito automaticamente da M06 su KWM 3AX.");
    const Code tool = table(SeedTable::vexmorMill3AxTool).front();
    EXPECT_EQ(tool.code, "T01 M06");
    EXPECT_EQ(tool.exampleAr, "G91 G28 Z0\nT02 M06\nG43 H02\nG90");
    EXPECT_EQ(tool.usageEn, "T{n} M06 followed by G43 H{n} to activate length compensation.");
    const Code speed = table(SeedTable::vexmorMill3AxSpeed).front();
    EXPECT_EQ(speed.usageIt, "S{valore} — imposta la velocità del mandrino in giri/min.");
    EXPECT_EQ(speed.usageEn, "S{value} — sets spindle speed in rpm.");
    EXPECT_EQ(speed.notesIt, "KWM 3AX: max 15000 giri/min. Formula: S = (Vc × 1000) / (π × D).");
    EXPECT_EQ(table(SeedTable::vexmorMill3AxFeed).front().code, "F");
}

TEST(VexmorMillingTables, FiveAxisConversationalWords)
{
    const auto g = table(SeedTable::vexmorMill5AxConversational);
    EXPECT_EQ(codesOf(g),
              (std::vector<std::string>{"L", "CC", "C", "TOOL CALL", "TOOL DEF", "CYCL DEF 200",
                                        "CYCL DEF 202", "CYCL DEF 206", "CYCL DEF 251", "CYCL DEF 252",
                                        "CYCL CALL", "CYCL CALL PAT", "PLANE SPATIAL", "PLANE RESET"}));
    expectFullRows(g);
    expectFullRows(table(SeedTable::vexmorMill5AxM));
    for (const Code& c : g) {
        // The dialect's tags stay in every language.
        const char* tag = c.descriptionEn.find("(Heidenhain)") != std::string::npos ? "(Heidenhain)"
                          : c.descriptionEn.find("KLARTEXT") != std::string::npos   ? "KLARTEXT"
                                                                                    : "5";
        for (const auto& d :
             {c.descriptionIt, *c.descriptionEs, *c.descriptionDe, *c.descriptionZh, *c.descriptionAr})
            EXPECT_NE(d.find(tag), std::string::npos) << c.code << ": " << d;
        // Examples are the same program everywhere; only cycle comments after ";" differ.
        if (c.code.rfind("CYCL DEF", 0) != 0) {
            for (const auto& example : examples(c))
                EXPECT_EQ(example, c.exampleIt) << c.code;
        }
    }
    EXPECT_EQ(row(g, "CC").exampleEn, "CC X+25 Y+0\nC X+0 Y+25 DR+ F150");
    EXPECT_EQ(row(g, "C").exampleZh, row(g, "CC").exampleZh);
    EXPECT_EQ(row(g, "L").notesEn, "Equivalent to Fanuc G00/G01. F MAX = rapid move, F{n} = cutting.");
    // Rows 6 to 8: English comments everywhere but in German.
    EXPECT_EQ(row(g, "CYCL DEF 200").exampleFr, row(g, "CYCL DEF 200").exampleEn);
    EXPECT_NE(row(g, "CYCL DEF 200").exampleDe, row(g, "CYCL DEF 200").exampleEn);
    EXPECT_EQ(
        row(g, "CYCL DEF 206").exampleEn,
        "CYCL DEF 206 TAPPING\n  Q200=2 ;CLEARANCE\n  Q201=-20 ;DEPTH\n  Q206=1.0 ;PITCH\n  Q211=0 ;DWELL\n"
        "  Q203=+0 ;SURFACE\n  Q204=50 ;2ND CLEARANCE\nCYCL CALL");
    // Rows 9 and 10: comments in every language's own words.
    EXPECT_NE(row(g, "CYCL DEF 252").exampleRu, row(g, "CYCL DEF 252").exampleEn);
    EXPECT_NE(row(g, "CYCL DEF 252").exampleIt.value().find("  Q223=60 ;DIAMETRO"), std::string::npos);
    EXPECT_EQ(row(g, "CYCL CALL PAT").exampleEn, "CYCL CALL PAT FMAX");
    EXPECT_EQ(row(g, "PLANE RESET").notesEn, "Always call PLANE RESET at end of each 5-axis operation.");

    const auto m = table(SeedTable::vexmorMill5AxM);
    EXPECT_EQ(codesOf(m), (std::vector<std::string>{"M03", "M04", "M05", "M08", "M09", "M30"}));
    EXPECT_EQ(row(m, "M30").exampleHi, "M09\nM05\nL Z+100 F MAX\nM30");
    const Code tool = table(SeedTable::vexmorMill5AxTool).front();
    EXPECT_EQ(tool.code, "TOOL CALL n Z S");
    EXPECT_EQ(tool.notesEn, "Combines tool change + speed activation. KWM 5AX: max 99 tools.");
    EXPECT_EQ(table(SeedTable::vexmorMill5AxFeed).front().examplePt,
              "L X+50 Y+30 F MAX\nL X+50 Y+30 Z-5 F250");
    // "KWM 5AX" in the notes of the nine rows that state the machine's figures.
    std::size_t naming = 0;
    for (const auto& rows : {g, m, table(SeedTable::vexmorMill5AxTool), table(SeedTable::vexmorMill5AxSpeed),
                             table(SeedTable::vexmorMill5AxFeed)})
        for (const Code& c : rows)
            naming += c.notesEn->find("KWM 5AX") != std::string::npos;
    EXPECT_EQ(naming, 9u);
}

TEST(VexmorLatheTables, TheFiveAxisTablesBeginWithTheTwoAxisRows)
{
    const auto g2 = table(SeedTable::vexmorLathe2AxG, 8);
    const auto m2 = table(SeedTable::vexmorLathe2AxM, 8);
    const auto g5 = table(SeedTable::vexmorLathe5AxG, 8);
    const auto m5 = table(SeedTable::vexmorLathe5AxM, 8);
    ASSERT_EQ(g5.size(), 50u);
    ASSERT_EQ(m5.size(), 57u);
    for (std::size_t i = 0; i < g2.size(); ++i) {
        EXPECT_EQ(g5[i].code, g2[i].code);
        EXPECT_EQ(g5[i].notesHi, g2[i].notesHi);
    }
    for (std::size_t i = 0; i < m2.size(); ++i)
        EXPECT_EQ(m5[i].exampleAr, m2[i].exampleAr) << m2[i].code;
    EXPECT_EQ(g5[27].code, "G10");
    EXPECT_EQ(g5[45].code, "G88");
    EXPECT_EQ(g5[46].code, "G85");
    EXPECT_EQ(g5[49].code, "G900");
    EXPECT_EQ(m5[13].code, "M07");
    EXPECT_EQ(m5[56].code, "M901");
    for (const auto& rows : {g5, m5}) {
        expectFullRows(rows);
        for (const Code& c : rows)
            EXPECT_EQ(c.controlId, 8);
    }
    // The two-axis tables rise strictly and skip G73.
    for (const auto& rows : {g2, m2})
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_LT(rows[i - 1].code, rows[i].code);
    EXPECT_EQ(indexOf(g2, "G73"), g2.size());
    EXPECT_EQ(indexOf(g5, "G68.1") + 1, indexOf(g5, "G69.1"));
}

TEST(VexmorLatheTables, TellingRows)
{
    const auto g = table(SeedTable::vexmorLathe5AxG);
    const auto m = table(SeedTable::vexmorLathe5AxM);
    EXPECT_EQ(row(g, "G54").notesEn, "KWL 2AX supports G54-G59. Offsets set via control panel.");
    EXPECT_EQ(
        row(g, "G71").exampleRu,
        "G71 U1.5 R0.5\nG71 P10 Q20 U0.3 W0.1 F0.3 S800\nN10 G00 X20.\n...\nN20 G01 X60. Z-40.\nG70 P10 Q20");
    EXPECT_EQ(row(g, "G76").usageIt,
              "G76 P_ Q_ R_ — G76 X_ Z_ P_ Q_ R_ F_ — Ciclo filettatura con passate progressive.");
    EXPECT_EQ(row(g, "G74").exampleIt, "G74 R1.\nG74 Z-30. Q5000 F0.1\n(foratura assiale con peck da 5mm)");
    EXPECT_EQ(row(g, "G91").exampleEn, "G91 G0 C30. (rotates C by +30°: bolt-circle holes)\nG90");
    EXPECT_EQ(row(g, "G90").exampleDe, "G90 G0 X40. Z2.");
    EXPECT_EQ(row(g, "G96").descriptionEn, "Constant surface speed (CSS) ON");
    EXPECT_EQ(row(g, "G88").exampleIt,
              "M19 C0\nM23 S500\nG0 X400. Z-40.\nG88 X366. R400. F1.75\nG80 (M12x1.75 sul Ø390)");
    EXPECT_EQ(
        row(g, "G68.1").notesIt,
        "Specifico 5 assi Tsugami/Fanuc. Cancellare con G69.1. I,J,K=vettore asse rotazione, R=angolo.");
    EXPECT_EQ(row(g, "G900").notesEn->rfind("Tsugami/moving spindle specific.", 0), 0u);
    EXPECT_EQ(row(m, "M10").exampleZh, "M10\nG04 P500\nG97 S800 M03");
    EXPECT_EQ(row(m, "M99").exampleIt, "O1000 (sottoprogramma)\nG01 X30. F0.2\nM99");
    EXPECT_EQ(row(m, "M125").descriptionIt, "Utensile motorizzato 2 STOP");
    EXPECT_EQ(row(m, "M50").exampleFr, "M50\nG00 C90.0");
    EXPECT_EQ(row(m, "M88").notesEn, "Transfer sequence: M86 → M88 → M11 → M87.");
    EXPECT_EQ(row(m, "M500").exampleEs, "M205\nM500\nM86\nM88\nM11\nM501");
    for (const char* code : {"M21", "M80", "M86", "M123", "M165", "M500", "M901"})
        EXPECT_NE(row(m, code).notesEn->find("Tsugami/KWL"), std::string::npos) << code;
    const Code tool = table(SeedTable::vexmorLatheTool).front();
    EXPECT_EQ(tool.code, "T____");
    EXPECT_EQ(tool.code.size(), 5u);
    EXPECT_EQ(tool.exampleEn,
              "T0101 (tool 1, offset 1)\nT0202 (tool 2, offset 2)\nT0100 (tool 1, cancel offset)");
    EXPECT_EQ(table(SeedTable::vexmorLatheSpeed).front().notesEn,
              "KWL 2AX max speed: 6000 rpm. Always specify M03 or M04.");
    EXPECT_EQ(table(SeedTable::vexmorLatheFeed).front().usageIt,
              "F[valore] — Con G95: mm/giro. Con G94: mm/min.");
}

}  // namespace
}  // namespace dorvilex::codes::brand
