#include "app/core/language_picker/LanguagePicker.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex::core;

namespace {

// A picker on the shipped translations, in a home of its own.
class PickerFixture : public ::testing::Test {
protected:
    PickerFixture() : m_prefs(m_home.root() + "/prefs.json", m_scheduler), m_prefsScope(m_prefs) {}

    void start(QList<PlatformLocale> platform = {{"it", "IT"}})
    {
        m_platform = std::make_unique<ScopedPlatformLocales>(std::move(platform));
        m_provider = std::make_unique<LocalizationProvider>(dorvilex::testing::sourceAssets());
        ASSERT_TRUE(m_provider->waitUntilReady(5000));
        m_picker = std::make_unique<LanguagePicker>(*m_provider);
        m_picker->resize(320, 420);
        m_picker->show();
        m_subscription = Subscription(*m_provider, [this] { ++m_notifications; });
    }
    LanguageOptionRow* row(const QString& code) const
    {
        return m_picker->findChild<LanguageOptionRow*>(QStringLiteral("languageRow_") + code);
    }
    QString selectedCode() const
    {
        QString code;
        for (LanguageOptionRow* r : m_picker->rows()) {
            if (r->isSelected()) {
                EXPECT_TRUE(code.isEmpty()) << "two rows selected";
                code = r->code();
            }
        }
        return code;
    }
    void tap(const QString& code)
    {
        ASSERT_NE(row(code), nullptr) << code.toStdString();
        QTest::mouseClick(row(code), Qt::LeftButton);
        ASSERT_TRUE(m_provider->waitUntilSettled(5000));
    }

    dorvilex::testing::TempHome m_home;
    ManualScheduler m_scheduler;
    PreferencesStore m_prefs;
    ScopedPreferences m_prefsScope;
    std::unique_ptr<ScopedPlatformLocales> m_platform;
    std::unique_ptr<LocalizationProvider> m_provider;
    std::unique_ptr<LanguagePicker> m_picker;
    Subscription m_subscription;
    int m_notifications = 0;
    ScopedLogSink m_quiet{[](std::string_view) {}};
};

}  // namespace

TEST_F(PickerFixture, ListsTheTenLanguagesWithFlagsAndNativeNames)
{
    start();
    struct Row {
        const char* code;
        const char* flag;
        const char* name;
    };
    const Row expected[] = {
        {"it", "🇮🇹", "Italiano"}, {"en", "🇬🇧", "English"}, {"fr", "🇫🇷", "Français"},
        {"de", "🇩🇪", "Deutsch"},  {"es", "🇪🇸", "Español"}, {"pt", "🇧🇷", "Português (BR)"},
        {"ru", "🇷🇺", "Русский"},  {"zh", "🇨🇳", "中文"},    {"hi", "🇮🇳", "हिन्दी"},
        {"ar", "🇸🇦", "العربية"},
    };
    const auto rows = m_picker->rows();
    ASSERT_EQ(rows.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i]->code(), expected[i].code);
        EXPECT_EQ(rows[i]->mark(), QString::fromUtf8(expected[i].flag)) << expected[i].code;
        EXPECT_EQ(rows[i]->label(), QString::fromUtf8(expected[i].name)) << expected[i].code;
        EXPECT_EQ(rows[i]->hasAction(), i != 0) << expected[i].code;
    }
    EXPECT_EQ(m_picker->title(), "Lingua");
    EXPECT_EQ(selectedCode(), "it");
    EXPECT_EQ(languageFlag("xx"), QString::fromUtf8("🏳"));
    EXPECT_EQ(languageDisplayName("PT"), "PT");
    EXPECT_EQ(languageDisplayName("pt_BR"), "pt_BR");
}

TEST_F(PickerFixture, DeprecatedHebrewSystemLocaleRunsInItalian)
{
    start({{"iw", "IL"}});
    EXPECT_EQ(m_provider->locale().language, "it");
    EXPECT_EQ(selectedCode(), "it");
    EXPECT_EQ(localeFields().value("app_language", ""), "he");
}

TEST_F(PickerFixture, TappingTheCurrentLanguageDoesNothing)
{
    start();
    tap("it");
    EXPECT_EQ(m_notifications, 0);
    EXPECT_FALSE(m_prefs.contains("selected_language"));
    EXPECT_EQ(selectedCode(), "it");
}

TEST_F(PickerFixture, ChoosingALanguageSwitchesAndRemembersIt)
{
    start();
    tap("pt");
    EXPECT_EQ(m_provider->locale(), (LocalizationProvider::Locale{"pt", "BR"}));
    EXPECT_EQ(m_prefs.getString("selected_language"), QString("pt"));
    EXPECT_EQ(m_notifications, 2);  // start and end of the switch
    EXPECT_EQ(selectedCode(), "pt");
    EXPECT_FALSE(row("pt")->hasAction());
    EXPECT_TRUE(row("it")->hasAction());
    EXPECT_EQ(m_picker->title(), "Idioma");

    // The choice survives a restart. The subscription goes first: it must
    // not outlive the provider it listens to.
    m_subscription.reset();
    m_picker.reset();
    m_provider.reset();
    m_provider = std::make_unique<LocalizationProvider>(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(m_provider->waitUntilReady(5000));
    EXPECT_EQ(m_provider->locale().language, "pt");
}

TEST_F(PickerFixture, ArabicLaysTheApplicationOutRightToLeft)
{
    start();
    const Subscription direction = followLayoutDirection(*m_provider);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    tap("ar");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(m_picker->isRightToLeft());
    EXPECT_EQ(m_picker->title(), QString::fromUtf8("اللغة"));
    const QImage rtl = m_picker->grab().toImage();
    EXPECT_FALSE(rtl.isNull());
    tap("it");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    // The drawing is mirrored, not merely relabelled.
    EXPECT_NE(m_picker->grab().toImage(), rtl);
}
