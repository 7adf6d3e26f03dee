#include "app/core/i18n/LocalizationProvider.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    writeArb("common", "it",
             R"({"shared": "da common", "a.b.c": "tre parti", "@shared": {"description": "x"}})");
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
        {"shared", "da common", 0},  // common comes before lathe
        {"a.b.c", "tre parti", 0},  // two dots: never split
        {"lathe.onlylathe", "solo tornio", 0},  // namespace hit wins over whole-key hit
        {"ui.lathe.onlylathe", "ui.lathe.onlylathe", 1},
        {"home.shared", "home.shared", 1},  // missing name, whole key missing too
        {"cnc.g00", "Rapido", 0},
        {"cnc.g01", "G01", 0},
        {"cnc.m30x", "M30X", 0},
        {"cnc.tool", "tool", 0},  // not a code name: unchanged, no miss
        {"num", "num", 1},  // non-string members are ignored
        {"@shared", "@shared", 1},  // metadata is ignored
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
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.expected))
            << c.text;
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
        {QString("pt_BR"), QString("pt")},   {QString(" EN-us "), QString("en")},
        {QString("d"), std::nullopt},        {QString("1a"), std::nullopt},
        {QString(""), std::nullopt},         {std::nullopt, std::nullopt},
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

TEST_F(I18nFixture, StartsInTheStoredLanguageElseTheSystemOne)
{
    writeArb("common", "it", R"({"ok": "Va bene"})");
    writeArb("common", "pt", R"({"ok": "Tudo bem"})");
    writeArb("common", "de", R"({"ok": "In Ordnung"})");
    struct Case {
        std::optional<QString> stored;
        QList<PlatformLocale> platform;
        LocalizationProvider::Locale locale;
        const char* text;
        nlohmann::ordered_json fields;
    };
    const std::vector<Case> cases = {
        {QString("pt"),
         {{"de", "AT"}},
         {"pt", "BR"},
         "Tudo bem",
         {{"app_language", "pt"}, {"device_language", "de"}, {"device_country", "AT"}}},
        {QString("xx"),
         {{"de", "DE"}},
         {"it", "IT"},
         "Va bene",
         {{"app_language", "xx"}, {"device_language", "de"}, {"device_country", "DE"}}},
        {std::nullopt,
         {{"de", "AT"}},
         {"de", "DE"},
         "In Ordnung",
         {{"app_language", "de"}, {"device_language", "de"}, {"device_country", "AT"}}},
        {std::nullopt,
         {{"he", "IL"}},
         {"it", "IT"},
         "Va bene",
         {{"app_language", "he"}, {"device_language", "he"}, {"device_country", "IL"}}},
        {std::nullopt,
         {{"iw", ""}, {"en", "ZR"}},
         {"it", "IT"},
         "Va bene",
         {{"app_language", "he"}, {"device_language", "he"}, {"device_country", "CD"}}},
        {std::nullopt, {}, {"it", "IT"}, "Va bene", nlohmann::ordered_json::object()},
    };
    for (const Case& c : cases) {
        m_prefs.clear();
        if (c.stored)
            m_prefs.setString("selected_language", *c.stored);
        ScopedPlatformLocales platform(c.platform);
        auto provider = start();
        const std::string label = c.stored.value_or("<none>").toStdString();
        EXPECT_EQ(provider->locale(), c.locale) << label;
        EXPECT_EQ(provider->resolveTranslation("common.ok"), QString::fromUtf8(c.text)) << label;
        EXPECT_EQ(localeFields(), c.fields) << label;
        // Starting never writes the choice: only the user's pick does.
        EXPECT_EQ(m_prefs.getString("selected_language"), c.stored) << label;
    }
}

TEST_F(I18nFixture, BrokenOrMissingFilesFallBackToItalianPerNamespace)
{
    writeArb("ui", "it", R"({"a": "uno", "b": "due"})");
    writeArb("ui", "fr", R"({"a": "un")");  // cut short
    writeArb("home", "it", R"({"h": "casa"})");
    writeArb("home", "fr", R"({"h": "maison"})");
    writeArb("lathe", "it", R"(["not", "an", "object"])");
    writeArb("lathe", "fr", "\xff\xfe garbage");
    writeArb("common", "it", R"({"c": "comune"})");  // no French file at all
    m_prefs.setString("selected_language", "fr");
    auto provider = start();

    EXPECT_EQ(provider->locale(), (LocalizationProvider::Locale{"fr", "FR"}));
    EXPECT_EQ(provider->resolveTranslation("ui.b"), "due");
    EXPECT_EQ(provider->resolveTranslation("home.h"), "maison");
    EXPECT_EQ(provider->resolveTranslation("common.c"), "comune");
    EXPECT_EQ(countLog("🔄 Loaded common fallback: 1 translations"), 1);
    EXPECT_TRUE(provider->namespaces().value("lathe").isEmpty());
    EXPECT_EQ(provider->namespaces().size(), 24);
    EXPECT_EQ(countLog("❌ Error loading ui for fr: "), 1);
    EXPECT_EQ(countLog("🔄 Loaded ui fallback: 2 translations"), 1);
    EXPECT_EQ(countLog("✅ Loaded home: 1 translations"), 1);
    EXPECT_EQ(countLog("💥 Error loading fallback lathe: "), 1);
    // Namespaces with no file at all in either language also end empty.
    EXPECT_EQ(countLog("💥 Error loading fallback "), 21);
}

TEST_F(I18nFixture, ItalianFailureHasNoFallback)
{
    writeArb("ui", "it", "{");
    auto provider = start();
    EXPECT_EQ(countLog("❌ Error loading ui for it: "), 1);
    EXPECT_EQ(countLog("🔄 Loaded"), 0);
    EXPECT_EQ(countLog("💥 Error loading fallback"), 0);
    EXPECT_EQ(provider->resolveTranslation("ui.x"), "ui.x");
}

TEST_F(I18nFixture, SwitchNotifiesTwiceAndSwapsTablesAtTheEnd)
{
    writeArb("common", "it", R"({"ok": "Va bene", "n": "{n} pezzi"})");
    writeArb("common", "en", R"({"ok": "Fine", "n": "{n} pieces"})");
    auto provider = start();
    ASSERT_EQ(LocalizationProvider::instance(), provider.get());

    std::vector<QString> seen;
    Subscription subscription(*provider, [&] { seen.push_back(tr("common.ok")); });
    bool done = false;
    provider->load("en", true, [&] { done = true; });
    EXPECT_TRUE(provider->isLoading());
    EXPECT_EQ(tr("common.ok"), "Va bene");  // still the previous language while loading
    ASSERT_TRUE(provider->waitUntilSettled(5000));
    EXPECT_TRUE(done);
    EXPECT_EQ(seen, (std::vector<QString>{"Va bene", "Fine"}));
    EXPECT_EQ(tr("common.n", {{"n", 3}}), "3 pieces");
    EXPECT_EQ(provider->translate("common.n", {{"n", 1.5}}), "1.5 pieces");
    EXPECT_EQ(m_prefs.getString("selected_language"), QString("en"));
    EXPECT_EQ(storedLanguage(), QString("en"));
    EXPECT_FALSE(isItalianLanguage());
    EXPECT_EQ(italianOrEnglish("ciao", "hello"), "hello");
    EXPECT_EQ(provider->layoutDirection(), Qt::LeftToRight);

    // Without persist the choice stays; an unsupported language is Italian.
    provider->load("ar", false);
    provider->load("xx", false);
    ASSERT_TRUE(provider->waitUntilSettled(5000));
    EXPECT_EQ(provider->locale(), (LocalizationProvider::Locale{"it", "IT"}));
    EXPECT_EQ(m_prefs.getString("selected_language"), QString("en"));
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(I18nFixture, RapidSwitchesEndInTheLastLanguageAsked)
{
    auto provider = start();
    for (const char* language : {"fr", "de", "ru", "ar"})
        provider->load(language);
    ASSERT_TRUE(provider->waitUntilSettled(5000));
    EXPECT_EQ(provider->locale(), (LocalizationProvider::Locale{"ar", "SA"}));
    EXPECT_EQ(provider->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(m_prefs.getString("selected_language"), QString("ar"));
}

TEST_F(I18nFixture, DestroyingDuringASwitchIsSafe)
{
    {
        LocalizationProvider provider(assets());
        provider.load("de");
    }
    EXPECT_EQ(LocalizationProvider::instance(), nullptr);
    QCoreApplication::processEvents();  // drained continuations must not touch the gone provider
    EXPECT_EQ(tr("common.ok"), "common.ok");
}

// The shipped files: every language parses and has every Italian key, with
// the same placeholders, so no screen shows a raw key in one language only.
TEST(ShippedTranslations, EveryLanguageHasEveryItalianKey)
{
    const QString root = dorvilex::testing::sourceAssets() + "/translations/";
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    auto placeholders = [](const QString& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found.append(it.next().captured());
        found.sort();
        return found;
    };
    int files = 0;
    for (const QString& ns : translationNamespaces()) {
        QHash<QString, QHash<QString, QString>> byLanguage;
        for (const QString& language : supportedLanguages()) {
            QFile file(root + ns + "_" + language + ".arb");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray bytes = file.readAll();
            ASSERT_TRUE(QString::fromUtf8(bytes).toUtf8() == bytes)
                << "not UTF-8: " << file.fileName().toStdString();
            const auto json
                = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
            ASSERT_TRUE(json.is_object()) << file.fileName().toStdString();
            for (const auto& [name, value] : json.items()) {
                if (name.front() == '@')
                    continue;
                ASSERT_TRUE(value.is_string() && !value.get<std::string>().empty())
                    << file.fileName().toStdString() << ": " << name;
                byLanguage[language].insert(QString::fromStdString(name),
                                            QString::fromStdString(value.get<std::string>()));
            }
            ++files;
        }
        const auto& italian = byLanguage.value("it");
        for (const QString& language : supportedLanguages()) {
            for (auto it = italian.begin(); it != italian.end(); ++it) {
                const std::string where = (ns + "_" + language + ".arb: " + it.key()).toStdString();
                ASSERT_TRUE(byLanguage[language].contains(it.key())) << "missing " << where;
                EXPECT_EQ(placeholders(byLanguage[language].value(it.key())), placeholders(*it)) << where;
            }
        }
    }
    EXPECT_EQ(files, 240);
}

TEST_F(I18nFixture, LoadsEveryShippedLanguageWithoutErrors)
{
    for (const QString& language : supportedLanguages()) {
        m_prefs.setString("selected_language", language);
        m_log.clear();
        LocalizationProvider provider(dorvilex::testing::sourceAssets());
        ASSERT_TRUE(provider.waitUntilReady(5000));
        EXPECT_EQ(provider.locale().language, language);
        EXPECT_EQ(countLog("✅ Loaded "), 24) << language.toStdString();
        EXPECT_EQ(provider.resolveTranslation("appheader.lingua").isEmpty(), false);
        EXPECT_NE(provider.resolveTranslation("appheader.lingua"), "appheader.lingua")
            << language.toStdString();
    }
}
