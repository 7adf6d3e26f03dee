#include "app/reference/codes/CodeDetail.h"

#include <gtest/gtest.h>

using namespace dorvilex::codes;
using namespace dorvilex::reference;

namespace {

using Kind = CodeDetail::Section::Kind;

Code code(const char* text)
{
    Code c;
    c.type = "G";
    c.code = text;
    c.descriptionIt = "Descrizione";
    c.descriptionEn = "Description";
    return c;
}

// Only "cnc.g01" and its usage have a translation; "cnc.parameters" reads "param".
QString resolve(const QString& key)
{
    if (key == QLatin1String("cnc.g01"))
        return QStringLiteral("Interpolazione lineare");
    if (key == QLatin1String("cnc.g01Usage"))
        return QStringLiteral("G01 X.. Z.. F..");
    if (key == QLatin1String("cnc.parameters"))
        return QStringLiteral("param");
    return key;
}

std::vector<Kind> kinds(const CodeDetail& d)
{
    std::vector<Kind> out;
    for (const auto& s : d.sections)
        out.push_back(s.kind);
    return out;
}

TEST(CodeDetail, LanguageLineNamesTheLanguageShownForEveryLanguage)
{
    Code c = code("G76");
    c.usageEn = "G76 P.. Q.. R..";
    struct Case {
        const char* language;
        bool fallback;
        const char* name;
        bool usageShown;
    };
    const Case cases[] = {
        {"de", true, "Deutsch", true},
        // The English text is shown in Russian, Chinese, Arabic, Portuguese: the line says so.
        {"ru", true, "Русский", true},
        {"zh", true, "中文", true},
        {"ar", true, "العربية", true},
        {"pt", true, "Português", true},
        {"it", true, "Italiano", false},
        {"en", false, "English", true},
        {"ja", false, "English", true},
    };
    for (const Case& k : cases) {
        const CodeDetail d = codeDetail(c, k.language, resolve);
        EXPECT_EQ(d.fallback, k.fallback) << k.language;
        EXPECT_EQ(d.languageName.toStdString(), k.name) << k.language;
        EXPECT_EQ(d.sections.size() == 2, k.usageShown) << k.language;
        EXPECT_FALSE(d.genericExample) << k.language << ": English counts as content";
    }
    c.usageRu = "G76 P.. (по-русски)";
    EXPECT_FALSE(codeDetail(c, "ru", resolve).fallback);
}

TEST(CodeDetail, GenericBlockTranslatedSectionsAndCopy)
{
    // Nothing of its own and no translation: the generic block and the generic copy line.
    const CodeDetail bare = codeDetail(code("G999"), "it", resolve);
    EXPECT_TRUE(bare.genericExample);
    EXPECT_EQ(kinds(bare), std::vector<Kind>{Kind::description});
    EXPECT_TRUE(bare.showCopy);
    EXPECT_EQ(bare.copyText, "G999 [param]");

    // No texts, but translations of its key: the translated usage section.
    const CodeDetail translated = codeDetail(code("G01"), "it", resolve);
    EXPECT_FALSE(translated.genericExample);
    EXPECT_EQ(kinds(translated), (std::vector<Kind>{Kind::description, Kind::usage}));
    EXPECT_EQ(translated.sections[1].text, "G01 X.. Z.. F..");
    EXPECT_EQ(translated.copyText, "G01 [param]");

    // A usage of blanks: no section (not present) but content, so neither of the above.
    Code blanks = code("G998");
    blanks.usageIt = "   ";
    const CodeDetail b = codeDetail(blanks, "it", resolve);
    EXPECT_EQ(kinds(b), std::vector<Kind>{Kind::description});
    EXPECT_FALSE(b.genericExample);
    // Italian texts only, no translated name, shown in German: the one case without the copy button.
    EXPECT_FALSE(codeDetail(blanks, "de", resolve).showCopy);
    EXPECT_TRUE(b.showCopy) << "in Italian its own usage counts as translated";

    Code example = code("G02");
    example.exampleEn = "G02 X10 Z-5 R5";
    const CodeDetail e = codeDetail(example, "fr", resolve);
    EXPECT_TRUE(e.showCopy);
    EXPECT_EQ(e.copyText, "G02 X10 Z-5 R5");
}

TEST(CodeDetail, HeaderShowsTheHeadOfADashedTitle)
{
    Code c = code("G71");
    c.titleOverrideEn = "G71 - Roughing - outer - cycle";
    EXPECT_EQ(codeDetail(c, "en", resolve).headerLine, "G71");
    c.titleOverrideEn = "Sgrossatura - esterna - ciclo";
    EXPECT_EQ(codeDetail(c, "en", resolve).headerLine, "Sgrossatura");
    c.titleOverrideEn.reset();
    EXPECT_EQ(codeDetail(c, "en", resolve).headerLine, "G71") << "no dash: the code text";
}

}  // namespace
