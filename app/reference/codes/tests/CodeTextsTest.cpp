#include "app/reference/codes/CodeTexts.h"

#include <gtest/gtest.h>

using namespace dorvilex::codes;
using namespace dorvilex::reference;

namespace {

// What resolveTranslation answers for keys the translations lack: in namespace
// cnc the name part, upper-cased for a G or M code.
QString cncFallback(const QString& key)
{
    if (!key.startsWith("cnc."))
        return key;
    const QString name = key.mid(4);
    if (name.size() > 1 && (name[0] == 'g' || name[0] == 'm') && name[1].isDigit())
        return name.toUpper();
    return name;
}

Code code(const std::string& type, const std::string& text)
{
    Code c;
    c.type = type;
    c.code = text;
    c.descriptionIt = "Interpolazione lineare";
    c.descriptionEn = "Linear interpolation";
    return c;
}

TEST(CodeTexts, LanguageColumnsAndTheirEnglishFallback)
{
    Code c = code("G", "G01");
    c.usageEn = "Straight cut";
    c.usageDe = "Gerader Schnitt";
    c.descriptionPt = "Interpolação linear";
    struct Case {
        const char* language;
        std::optional<std::string> usage;
        std::optional<std::string> description;
    } cases[] = {
        {"it", std::nullopt, "Interpolazione lineare"},  // Italian as stored, even absent
        {"es", "Straight cut", "Linear interpolation"},
        {"de", "Gerader Schnitt", "Linear interpolation"},
        {"pt_BR", "Straight cut", "Interpolação linear"},
        {"PT", "Straight cut", "Linear interpolation"},  // case counts
        {"xx", "Straight cut", "Linear interpolation"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(usageFor(c, k.language), k.usage) << k.language;
        EXPECT_EQ(descriptionFor(c, k.language), k.description) << k.language;
    }
    c.titleOverrideEn = "Line";
    EXPECT_EQ(titleOverrideFor(c, "fr", "none"), "none") << "no English fallback for titles";
    EXPECT_EQ(titleOverrideFor(c, "en", "none"), "Line");
}

TEST(CodeTexts, TitlesNamesAndDocumentation)
{
    EXPECT_EQ(normalizedKey(code("G", "G01.1")), "g011");

    Code g = code("G", "G00");
    g.titleOverrideEn = "G00";  // equal to the code: skipped
    EXPECT_EQ(localizedTitle(g, "en", cncFallback), "Linear interpolation");
    g.descriptionEn = "";
    EXPECT_EQ(localizedTitle(g, "en", cncFallback), "G00") << "G or M code titled by its text";
    EXPECT_EQ(translatedDescription(g, cncFallback), std::nullopt) << "G00DESC is a miss";
    EXPECT_EQ(localizedName(g, "en", cncFallback), "") << "a missing key is no name";
    EXPECT_EQ(localizedName(g, "en",
                            [](const QString& key) {
                                return key == "cnc.g00Desc" ? QStringLiteral("Rapid traverse")
                                                            : cncFallback(key);
                            }),
              "Rapid traverse")
        << "a real translation of the key still names the code";
    EXPECT_EQ(translatedTitle(g, cncFallback), std::nullopt) << "G00 is the miss of cnc.g00";

    // A miss of the key is no title, whatever the case or the dots of the code
    // text: the title falls back to the code text.
    struct Miss {
        const char* type;
        const char* text;
    } misses[] = {{"T", "T1"}, {"G", "G01.1"}, {"M", "m3"}, {"S", "S"}};
    for (const Miss& m : misses) {
        Code c = code(m.type, m.text);
        c.descriptionEn = "";
        EXPECT_EQ(localizedTitle(c, "en", cncFallback), m.text) << m.text;
        EXPECT_FALSE(hasDocumentation(c, "en", cncFallback)) << m.text;
    }
    // A real translation of the key still titles the code.
    const Resolve withTitle = [](const QString& key) {
        return key == "cnc.g011" ? QStringLiteral("Polar interpolation") : cncFallback(key);
    };
    Code polar = code("G", "G01.1");
    polar.descriptionEn = "";
    EXPECT_EQ(localizedTitle(polar, "en", withTitle), "Polar interpolation");
    EXPECT_TRUE(hasDocumentation(polar, "en", withTitle));
    EXPECT_EQ(localizedTitle(polar, "en", [](const QString& key) { return key; }), "G01.1")
        << "a lookup that answers the key unchanged is a miss as well";

    EXPECT_FALSE(hasDocumentation(g, "en", cncFallback));
    Code blank = code("T", "#");
    EXPECT_FALSE(hasDocumentation(blank, "en", cncFallback));
    blank.notesEn = "note";
    EXPECT_TRUE(hasDetails(blank, "es"));
    EXPECT_TRUE(hasDocumentation(blank, "es", cncFallback));

    EXPECT_EQ(cardTitle("G00 - Rapid"), "Rapid");
    EXPECT_EQ(cardTitle("A - B - C"), "B");
    EXPECT_EQ(cardTitle("Rapid"), "Rapid");
}

}  // namespace
