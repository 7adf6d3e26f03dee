// Qt's own texts follow the interface language: the standard buttons from
// our texts in all ten languages, the rest from Qt's translations.

#include "app/core/i18n/QtStandardTexts.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QCoreApplication>

#include <optional>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::core;

namespace {

// Our texts from the tree over fresh preferences, and Qt's own texts
// following their language.
struct StandardTextsHome {
    StandardTextsHome()
    {
        ready = provider.waitUntilReady(5000);
        if (ready)
            texts.emplace(provider);
    }
    // Loads `language` and waits until the texts settled.
    bool load(const char* language)
    {
        provider.load(QString::fromLatin1(language), false);
        return provider.waitUntilSettled(5000);
    }

    ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    LocalizationProvider provider{dorvilex::testing::sourceAssets()};
    std::optional<QtStandardTexts> texts;
    bool ready = false;
};

}  // namespace

TEST(QtStandardTexts, StandardButtonsAndQtsOwnTextsFollowTheLanguage)
{
    StandardTextsHome languages;
    ASSERT_TRUE(languages.ready);
    const QtStandardTexts& texts = *languages.texts;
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
        ASSERT_TRUE(languages.load(c.language)) << c.language;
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
    StandardTextsHome languages;
    ASSERT_TRUE(languages.ready);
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
        ASSERT_TRUE(languages.load(c.language)) << c.language;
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
