#include "app/core/i18n/LocalizationProvider.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex::core;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A home with its own preferences, log capture and a small asset folder of
// hand-written tables; each test writes only the files it needs.
class I18nFixture : public ::testing::Test {
protected:
    I18nFixture()
        : m_prefs(m_home.root() + "/prefs.json", m_scheduler),
          m_prefsScope(m_prefs),
          m_sink([this](std::string_view line) { m_log.emplace_back(line); })
    {
    }

    QString assets() const { return m_home.root() + "/assets"; }
    void writeArb(const QString& ns, const QString& language, const QByteArray& json)
    {
        writeFile(assets() + "/translations/" + ns + "_" + language + ".arb", json);
    }
    int countLog(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& line : m_log)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::unique_ptr<LocalizationProvider> start()
    {
        auto provider = std::make_unique<LocalizationProvider>(assets());
        EXPECT_TRUE(provider->waitUntilReady(5000));
        return provider;
    }

    dorvilex::testing::TempHome m_home;
    ManualScheduler m_scheduler;
    PreferencesStore m_prefs;
    ScopedPreferences m_prefsScope;
    ScopedPlatformLocales m_platform{{{"it", "IT"}}};
    std::vector<std::string> m_log;
    ScopedLogSink m_sink;
};

}  // namespace

TEST_F(I18nFixture, LooksUpKeysByNamespaceThenWholeInFixedOrder)
{
    writeArb("common", "it", R"({"shared": "da common", "a.b.c": "tre parti", "@shared": {"description": "x"}})");
    writeArb("lathe", "it", R"({"shared": "da lathe", "onlylathe": "solo tornio", "num": 5})");
    writeArb("ui", "it", R"({"af_retry": "Riprova", "lathe.onlylathe": "intero in ui"})");
    writeArb("cnc", "it", R"({"g00": "Rapido"})");
    auto provider = start();

    struct Case {
        const char* key;
        const char* expected;
        int misses;
    };
    const Case cases[] = {
        {"ui.af_retry", "Riprova", 0},
        {"shared", "da common", 0},                 // common comes before lathe
        {"a.b.c", "tre parti", 0},                  // two dots: never split
        {"lathe.onlylathe", "solo tornio", 0},      // namespace hit wins over whole-key hit
        {"ui.lathe.onlylathe", "ui.lathe.onlylathe", 1},
        {"home.shared", "home.shared", 1},          // missing name, whole key missing too
        {"cnc.g00", "Rapido", 0},
        {"cnc.g01", "G01", 0},
        {"cnc.m30x", "M30X", 0},
        {"cnc.tool", "tool", 0},                    // not a code name: unchanged, no miss
        {"num", "num", 1},                          // non-string members are ignored
        {"@shared", "@shared", 1},                  // metadata is ignored
        {"", "", 1},
    };
    for (const Case& c : cases) {
        m_log.clear();
        EXPECT_EQ(provider->resolveTranslation(c.key), QString::fromUtf8(c.expected)) << c.key;
        EXPECT_EQ(countLog("💥 Translation not found anywhere for key: "), c.misses) << c.key;
        if (c.misses) {
            EXPECT_EQ(m_log.back(), std::string("💥 Translation not found anywhere for key: ") + c.key);
        }
    }
}

TEST(Placeholders, FillsEachArgumentInOrder)
{
    struct Case {
        const char* text;
        TrArgs args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"{n} pezzi", {{"n", 3}}, "3 pezzi"},
        {"{x} e {x}", {{"x", "a"}}, "a e a"},
        {"{d} mm", {{"d", 2.5}}, "2.5 mm"},
        {"{d} mm", {{"d", 45.0}}, "45.0 mm"},
        {"{a} {missing}", {{"a", "1"}, {"unused", "z"}}, "1 {missing}"},
        {"{a}", {{"a", "{b}"}, {"b", "2"}}, "2"},  // map order: later entries see earlier results
        {"{ok}", {{"ok", true}}, "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Placeholders, TrWithoutProviderFillsTheKeyItself)
{
    ASSERT_EQ(LocalizationProvider::instance(), nullptr);
    EXPECT_EQ(tr("ui.count {n}", {{"n", 7}}), "ui.count 7");
    EXPECT_TRUE(isItalianLanguage());
    EXPECT_EQ(italianOrEnglish("ciao", "hello"), "ciao");
}

TEST(LanguageTags, NormalizesTags)
{
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {QString("pt_BR"), QString("pt")}, {QString(" EN-us "), QString("en")},
        {QString("d"), std::nullopt},      {QString("1a"), std::nullopt},
        {QString(""), std::nullopt},       {std::nullopt, std::nullopt},
        {QString("zh-Hans"), QString("zh")}, {QString("xx"), QString("xx")},
    };
    for (const auto& [tag, expected] : cases)
        EXPECT_EQ(normalizeLanguageTag(tag), expected) << tag.value_or("<none>").toStdString();
    EXPECT_EQ(normalizeCodeKey("g01"), "G01");
    EXPECT_EQ(normalizeCodeKey("M30"), "M30");
    EXPECT_EQ(normalizeCodeKey("xg01"), "xg01");
    EXPECT_EQ(languageCountry("pt"), "BR");
    EXPECT_EQ(languageCountry("he"), "IT");
}
