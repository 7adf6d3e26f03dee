/*
 * Pins down the texts handed to the sketch page and the rules for storing, opening and saving its
 * drawings. Several tests run a table of inputs and expected results through the function under
 * test, often comparing whole strings, so that key order and the form of numbers count too. One
 * test loads the shipped translations, language by language; the others work on texts written in
 * place.
 */
#include "app/cad/sketcher_view/CadCamFiles.h"
#include "app/cad/sketcher_view/CadCamPageTexts.h"

#include "app/cad/dxf/DxfWriter.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

TEST(CadCamPageTexts, EveryPageKeyOnceWithItsTranslationKeyByTheRulesAndTheExceptions)
{
    const QStringList keys = cadCamPageTextKeys();
    EXPECT_EQ(keys.size(), 225);
    // A set drops repeats, so the same count here means no key is listed twice.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 225);
    EXPECT_EQ(keys.first(), QStringLiteral("tool.hand.label"));
    EXPECT_EQ(keys.last(), QStringLiteral("err.load"));
    // By the rules a tool's label goes to cadt_, its hint to cadh_ and other keys to cads_, with
    // the parts joined in camel case: rough.kind gives roughKind. Other rows are exceptions: the
    // hand's label is cadt_pan while its hint stays regular, and gdt.total_runout keeps its
    // underscore where gdt.symbol becomes gdtSymbol.
    const std::pair<const char*, const char*> cases[] = {
        {"tool.dim_angle.label", "lathe.cadt_dimAngle"},
        {"tool.holePlate.hint", "lathe.cadh_holePlate"},
        {"rough.kind", "lathe.cads_roughKind"},
        {"area.set", "lathe.cads_areaSet"},
        {"tool.hand.label", "lathe.cadt_pan"},
        {"tool.hand.hint", "lathe.cadh_hand"},
        {"tool.mirror_pick.hint", "lathe.cadh_mirror"},
        {"rough.noremoval", "lathe.cads_roughNoRemoval"},
        {"gdt.total_runout", "lathe.cads_gdt_total_runout"},
        {"gdt.symbol", "lathe.cads_gdtSymbol"},
        {"rhole.places", "lathe.cads_rholePlacesLbl"},
        {"err.save", "lathe.v3d_errSave"},
        {"tool.dim_diam.label", "lathe.ls_dimDiam"},
    };
    for (const auto& [page, key] : cases)
        EXPECT_EQ(cadCamTranslationKey(QString::fromLatin1(page)), QString::fromLatin1(key)) << page;
    // This translator puts "<" before the key it is asked for, so each value in the table shows
    // which key was looked up.
    const QJsonObject table
        = cadCamPageTranslations([](const QString& k) { return QStringLiteral("<") + k; });
    EXPECT_EQ(table.size(), 225 + 2);
    EXPECT_EQ(table.value(QStringLiteral("plate.thickness")).toString(), QStringLiteral("<lathe.cadt_plate"));
    EXPECT_EQ(table.value(QStringLiteral("tool.line.label")).toString(), QStringLiteral("<lathe.cadt_line"));
    // A text the application lacks comes back as its key and is left to the page.
    const QJsonObject partial = cadCamPageTranslations(
        [](const QString& k) { return k == QLatin1String("lathe.cadt_line") ? k : QStringLiteral("x"); });
    // Only one entry goes, 225 - 1, which also shows that no other page key uses lathe.cadt_line.
    EXPECT_EQ(partial.size(), 224 + 2);
    EXPECT_FALSE(partial.contains(QStringLiteral("tool.line.label")));
}

// The shipped texts: in every language each page key and the two extra
// texts have their own wording, never the key and never the page's fallback.
TEST(CadCamPageTexts, EveryPageKeyHasItsTextInEveryLanguageOfTheShippedFiles)
{
    dorvilex::core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    dorvilex::core::LocalizationProvider provider(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(provider.waitUntilReady(5000));
    // Asks the provider at each call, so this one function follows the language loaded in the
    // loop.
    const auto tr = [&](const QString& key) { return provider.translate(key); };
    struct Case {
        const char* language;
        const char* pageKey;
        const char* text;
    };
    // A few rows per language, written from the trade's vocabulary.
    const Case cases[] = {
        {"it", "gdt.flatness", "Planarità"},
        {"it", "rough.noremoval", "Senza asportazione di truciolo"},
        {"en", "gdt.total_runout", "Total runout"},
        {"en", "hole.blind", "Blind"},
        {"es", "tool.balloon.hint", "Haz clic en el detalle y luego en la posición del globo"},
        {"de", "tol.plus", "Oberes Abmaß (mm)"},
        {"de", "hole.blind", "Sackbohrung"},
        {"fr", "gdt.runout", "Battement circulaire"},
        {"fr", "facing.stock", "Surépaisseur (mm)"},
        {"pt", "file.save.label", "Salvar"},
        {"pt", "rough.removal", "Com remoção de cavaco"},
        {"ru", "gdt.perpendicularity", "Перпендикулярность"},
        {"zh", "gdt.position", "位置度"},
        {"zh", "thread.external", "外螺纹"},
        {"hi", "gdt.yes", "हाँ"},
        {"ar", "gdt.flatness", "الاستواء"},
        {"ar", "err.save", "تعذّر الحفظ"},
    };
    for (const QString& language : dorvilex::core::supportedLanguages()) {
        provider.load(language, false);
        // The table is built only after the load has settled, so that its texts belong to this
        // language and not to the one before.
        ASSERT_TRUE(provider.waitUntilSettled(5000)) << language.toStdString();
        const QJsonObject table = cadCamPageTranslations(tr);
        // A text that is missing is left out of the table, so the full 227 catches it; the loop
        // below catches texts made of blanks only.
        EXPECT_EQ(table.size(), 225 + 2) << language.toStdString();
        for (const QString& key : cadCamPageTextKeys())
            EXPECT_FALSE(table.value(key).toString().trimmed().isEmpty())
                << language.toStdString() << " " << key.toStdString();
        for (const Case& c : cases) {
            // A row is checked only while its own language is loaded, so a new row needs a code
            // that supportedLanguages() gives.
            if (language == QLatin1String(c.language)) {
                EXPECT_EQ(table.value(QLatin1String(c.pageKey)).toString(), QString::fromUtf8(c.text))
                    << c.language << " " << c.pageKey;
            }
        }
    }
}

// Both ends are included: 1 and 20 are kept, 0.5 and 25 refused. Each key is judged on its own, so
// the scale "2", a string, is dropped while the font of 12 stays. When nothing is left, or the
// message is no JSON object, the result is nullopt and not an empty object. A whole number loses
// its fraction: 20.0 is stored as 20.
TEST(CadCamFiles, SheetSettingsKeepOnlyAFontFromOneToTwentyAndAScaleThatIsAutoOrANumber)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {R"({"dimFontMm":0.5})", std::nullopt},
        {R"({"dimFontMm":25})", std::nullopt},
        {R"({"dimFontMm":12,"sheetScale":"2"})", QStringLiteral(R"({"dimFontMm":12})")},
        {R"({"dimFontMm":1,"sheetScale":"auto"})", QStringLiteral(R"({"dimFontMm":1,"sheetScale":"auto"})")},
        {R"({"sheetScale":0.5})", QStringLiteral(R"({"sheetScale":0.5})")},
        {R"({"dimFontMm":20.0})", QStringLiteral(R"({"dimFontMm":20})")},
        {"[1]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(sheetSettingsToStore(QString::fromLatin1(message)), expected) << message;
}

// Acceptance rests on the lathe format name and on entities being an array; version 2 and an
// entity of type "x" pass. Refused are missing or non-array entities, another format, a root that
// is an array, a string with the byte 0xff, which is not valid UTF-8, and a DXF that holds just an
// empty HEADER section.
TEST(CadCamFiles, OpeningAcceptsOurFormatWhateverItsVersionAndKeepsItsOtherKeys)
{
    struct Case {
        const char* path;
        const char* text;
        bool accepted;
    } cases[] = {
        {"a.cnccad.json", R"({"format":"dorvilex_cadcam_lathe","version":1,"entities":[]})", true},
        {"a.json", R"({"format":"dorvilex_cadcam_lathe","version":2,"entities":[{"type":"x"}],"k":5})", true},
        {"a.json", R"({"format":"dorvilex_cadcam_lathe","version":1})", false},
        {"a.json", R"({"format":"dorvilex_cadcam_mill","entities":[]})", false},
        {"a.json", R"({"format":"dorvilex_cadcam_lathe","entities":{}})", false},
        {"a.json", R"([1,2])", false},
        {"a.json", "{\"format\":\"dorvilex_cadcam_lathe\",\"entities\":[\"\xff\"]}", false},
        {"a.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", false},
    };
    for (const auto& c : cases) {
        const auto doc = documentFromFile(QString::fromLatin1(c.path), QByteArray(c.text));
        EXPECT_EQ(doc.has_value(), c.accepted) << c.text;
    }
    const auto kept = documentFromFile(QStringLiteral("a.json"),
                                       R"({"format":"dorvilex_cadcam_lathe","version":2,"entities":[],"k":5,)"
                                       R"("cartiglio":{"titolo":"Albero"}})");
    ASSERT_TRUE(kept);
    // Compared as text: the extra key k and the title block must come back, in the order they had
    // in the file.
    EXPECT_EQ(kept->dump(), R"({"format":"dorvilex_cadcam_lathe","version":2,"entities":[],"k":5,)"
                            R"("cartiglio":{"titolo":"Albero"}})");
}

TEST(CadCamFiles, ADxfSavedFromTheDocumentOpensBackAsTheSameLinesWhateverTheExtensionsCase)
{
    Json doc = Json::parse(R"({"format":"dorvilex_cadcam_lathe","version":1,"entities":[
        {"type":"line","pts":[{"x":0,"z":0},{"x":40,"z":0}]},
        {"type":"circle","pts":[{"x":10,"z":10},{"x":13,"z":10}]}]})");
    const SaveContent dxf = saveContent(SaveFormat::dxf, doc, std::nullopt);
    ASSERT_TRUE(dxf.text) << dxf.error.toStdString();
    const auto back = documentFromFile(QStringLiteral("PEZZO.DXF"), QByteArray::fromStdString(*dxf.text));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["format"], "dorvilex_cadcam_lathe");
    EXPECT_EQ((*back)["version"], 1);
    const Json& entities = (*back)["entities"];
    // An assert, since indexing a const JSON array past its end is undefined.
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]["type"], "line");
    EXPECT_DOUBLE_EQ(entities[0]["pts"][1]["x"].get<double>(), 40.0);
    EXPECT_EQ(entities[1]["type"], "circle");
    // The circle's two points lie 3 apart in x; a radius lost or misread on the way through DXF
    // would move this one from 13.
    EXPECT_DOUBLE_EQ(entities[1]["pts"][1]["x"].get<double>(), 13.0);
}

TEST(CadCamFiles, AJsonSaveCarriesTheOwnersTitleBlockOnlyWhenItHoldsSomething)
{
    const Json doc = Json::parse(R"({"format":"dorvilex_cadcam_lathe","entities":[{"type":"line"}],)"
                                 R"("cartiglio":{"titolo":"dalla pagina"}})");
    // An empty title block from the owner does not wipe the one the page wrote; a filled one,
    // "Flangia" below, replaces it.
    const SaveContent empty = saveContent(SaveFormat::project, doc, Json::object());
    ASSERT_TRUE(empty.text);
    EXPECT_EQ(Json::parse(*empty.text)["cartiglio"]["titolo"], "dalla pagina");
    const SaveContent owner = saveContent(SaveFormat::project, doc, Json::parse(R"({"titolo":"Flangia"})"));
    EXPECT_EQ(Json::parse(*owner.text)["cartiglio"]["titolo"], "Flangia");
    // Two-space indent for people who open the file.
    EXPECT_NE(owner.text->find("\n  \"format\""), std::string::npos);
}

TEST(CadCamFiles, ASaveGetsTheDefaultExtensionOnlyWhenItHasNoneOfTheAccepted)
{
    const QStringList json = {QStringLiteral("json")};
    const QStringList dxf = {QStringLiteral("dxf")};
    EXPECT_EQ(withSaveExtension(QStringLiteral("/d/pezzo"), json, QStringLiteral(".cnccad.json")),
              QStringLiteral("/d/pezzo.cnccad.json"));
    // The path already ends in an accepted extension, so it is not lengthened to .cnccad.json.
    EXPECT_EQ(withSaveExtension(QStringLiteral("/d/pezzo.json"), json, QStringLiteral(".cnccad.json")),
              QStringLiteral("/d/pezzo.json"));
    // The extension is matched without regard to case, and the name keeps its capitals.
    EXPECT_EQ(withSaveExtension(QStringLiteral("/d/PEZZO.DXF"), dxf, QStringLiteral(".dxf")),
              QStringLiteral("/d/PEZZO.DXF"));
    // An extension of another kind is not replaced; the default goes after it.
    EXPECT_EQ(withSaveExtension(QStringLiteral("/d/pezzo.json"), dxf, QStringLiteral(".dxf")),
              QStringLiteral("/d/pezzo.json.dxf"));
    EXPECT_EQ(fileNameOf(QStringLiteral("/home/u/Disegni CAD/albero.dxf")), QStringLiteral("albero.dxf"));
    // Backslashes part a path too, whatever platform the test runs on.
    EXPECT_EQ(fileNameOf(QStringLiteral("C:\\Disegni\\albero.dxf")), QStringLiteral("albero.dxf"));
}
