// Qt's own texts follow the interface language: the standard buttons from
// our texts in all ten languages, the rest from Qt's translations.

#include "app/core/i18n/QtStandardTexts.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::core;

TEST(QtStandardTexts, StandardButtonsAndQtsOwnTextsFollowTheLanguage)
{
    ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    LocalizationProvider provider(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(provider.waitUntilReady(5000));
    QtStandardTexts texts(provider);
    struct Case {
        const char* language;
        const char* cancel;  // the standard button, from our texts
        const char* help;  // a text only Qt's own translations have
    };
    const Case cases[] = {
        {"de", "Abbrechen", "Hilfe"}, {"it", "Annulla", "Aiuto"},
        {"ar", "إلغاء", nullptr},     {"hi", "रद्द करें", nullptr},  // Qt has no Hindi: the buttons still are
        {"fr", "Annuler", "Aide"},
    };
    for (const Case& c : cases) {
        provider.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(provider.waitUntilSettled(5000)) << c.language;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel))
            << c.language;
        if (c.help) {
            EXPECT_FALSE(texts.qtTranslationFile().isEmpty()) << c.language;
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Help"), QString::fromUtf8(c.help))
                << c.language;
        }
    }
    EXPECT_TRUE(texts.qtTranslationFile().endsWith(QLatin1String("qtbase_fr.qm")))
        << texts.qtTranslationFile().toStdString();
}

// The file dialog's own accept button ("&Open", "&Save") reads in every
// language, Hindi included, for which Qt ships no translations.
TEST(QtStandardTexts, TheFileDialogsOpenAndSaveButtonsFollowTheLanguageHindiToo)
{
    ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    LocalizationProvider provider(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(provider.waitUntilReady(5000));
    QtStandardTexts texts(provider);
    struct Case {
        const char* language;
        const char* open;
        const char* save;
    };
    const Case cases[] = {
        {"hi", "खोलें", "सहेजें"},
        {"it", "Apri", "Salva"},
        {"ar", "فتح", "حفظ"},
        {"en", "Open", "Save"},
    };
    for (const Case& c : cases) {
        provider.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(provider.waitUntilSettled(5000)) << c.language;
        // What the button shows: the text without its mnemonic mark.
        const auto shown = [](const char* source) {
            return QCoreApplication::translate("QFileDialog", source).remove(QLatin1Char('&'));
        };
        EXPECT_EQ(shown("&Open"), QString::fromUtf8(c.open)) << c.language;
        EXPECT_EQ(shown("&Save"), QString::fromUtf8(c.save)) << c.language;
    }
}

TEST(QtStandardTexts, QtsFileNamesForTheLanguagesWithACountry)
{
    EXPECT_EQ(QtStandardTexts::qtLanguageName(QStringLiteral("pt")), QStringLiteral("pt_BR"));
    EXPECT_EQ(QtStandardTexts::qtLanguageName(QStringLiteral("zh")), QStringLiteral("zh_CN"));
    EXPECT_EQ(QtStandardTexts::qtLanguageName(QStringLiteral("ru")), QStringLiteral("ru"));
}
