/*
 * Checks the lookups by name, the drawings with their label keys, and the choice of the shown
 * name. Since the two tables behind them are joined by position alone, names from the middle and
 * the end of the list are used to reveal a shift between them.
 */
#include "app/manuals/gdt/GdtCharacteristics.h"

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

TEST(GdtCharacteristics, StemsExamplesAndKeys)
{
    EXPECT_EQ(gdtCharacteristics().size(), 14u);
    EXPECT_STREQ(gdtCharacteristics()[4].name, "line profile");
    // With value_or a missing stem fails the comparison instead of reading an empty optional.
    EXPECT_EQ(gdtTranslationStem("line profile").value_or(""), "lineProfile");
    EXPECT_EQ(gdtTranslationStem("total runout").value_or(""), "totalRunout");
    // "roundness" stands for names outside the list here and below; the characteristic is listed
    // as "circularity".
    EXPECT_FALSE(gdtTranslationStem("roundness"));

    const GdtSymbolData d = gdtSymbolData("line profile");
    EXPECT_EQ(d.definitionKey, "geometries.lineProfile_definition");
    EXPECT_EQ(d.interpretationKey, "geometries.lineProfile_interpretation");
    EXPECT_EQ(d.exampleKey, "geometries.lineProfile_example");
    EXPECT_EQ(d.exampleValue, "0.1");
    // Fatal, because the next line reads index 4 and must not run on a shorter list.
    ASSERT_EQ(d.appKeys.size(), 5);
    EXPECT_EQ(d.appKeys[4], "geometries.lineProfile_app5");

    const GdtSymbolData none = gdtSymbolData("roundness");
    EXPECT_EQ(none.definitionKey, "geometries.geom_notAvailable_definition");
    EXPECT_EQ(none.appKeys, QStringList{"geometries.geom_notAvailable_app"});
    EXPECT_EQ(none.exampleValue, "0.1");

    // The values with the diameter sign would come out garbled if they were read as Latin-1;
    // "nothing" takes the fallback.
    const std::vector<std::pair<const char*, const char*>> examples = {
        {"position", "\u23000.2"}, {"concentricity", "\u23000.1"},
        {"circularity", "0.005"},  {"flatness", "0.08"},
        {"nothing", "0.1"},
    };
    for (const auto& [name, value] : examples)
        EXPECT_EQ(gdtExampleValue(name), QString::fromUtf8(value)) << name;
}

TEST(GdtCharacteristics, DrawingsAndTheirLabels)
{
    const GdtDrawing profile = gdtDrawingFor("line profile");
    EXPECT_EQ(profile.picture, GdtPicture::lineProfile);
    EXPECT_STREQ(profile.firstLabelKey, "geometries.painter_realProfile");
    // A one-label picture is told by a null pointer, not by an empty string.
    EXPECT_EQ(profile.secondLabelKey, nullptr);
    const GdtDrawing fallback = gdtDrawingFor("roundness");
    EXPECT_EQ(fallback.picture, GdtPicture::straightness);
    EXPECT_STREQ(fallback.firstLabelKey, "geometries.painter_toleranceZone");
    EXPECT_STREQ(fallback.secondLabelKey, "geometries.painter_realLine");
    // The characteristic and its picture differ in name here: "circular runout" is drawn in its
    // radial form.
    EXPECT_EQ(gdtDrawingFor("circular runout").picture, GdtPicture::radialRunout);
    // The axial pictures belong to no listed name, so they can be reached only by picture.
    EXPECT_STREQ(gdtDrawingOf(GdtPicture::totalAxialRunout).firstLabelKey,
                 "geometries.painter_totalAxialErrors");
    EXPECT_STREQ(gdtDrawingOf(GdtPicture::axialRunout).firstLabelKey, "geometries.painter_axialOscillation");
}

TEST(GdtCharacteristics, DisplayNameFallsBackByLanguageWhenTheTranslationIsMissing)
{
    struct Case {
        const char* resolved;
        const char* language;
        const char* shown;
    };
    // The same untranslated key gives "flatness" under "de" and "planarità" under "it", so only
    // the language decides there. The first row shows that a real translation wins over both
    // built-in names.
    const std::vector<Case> cases = {
        {"Planheit", "de", "Planheit"},
        {"geometries.flatness_name", "de", "flatness"},
        {"geometries.flatness_name", "it", "planarità"},
        {"Flat. name", "en", "flatness"},  // a dot counts as a miss
        {"", "fr", "flatness"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gdtDisplayName("flatness", QString::fromUtf8("planarità"), QString::fromUtf8(c.resolved),
                                 c.language),
                  QString::fromUtf8(c.shown))
            << c.resolved << " " << c.language;
    EXPECT_EQ(gdtNameKey("surface profile"), "geometries.surfaceProfile_name");
}

}  // namespace
}  // namespace dorvilex::manuals
