#include "tools/shots/ShotTool.h"

#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::tools {
namespace {

struct ArgsCase {
    std::vector<const char*> words;  // after the program name
    int required;
    bool accepted;
    QString theme;
    QSize size;  // with 1280x720 as the fallback
    int third;  // the third further word as a number, 1 when absent
};

TEST(ShotArgs, ReadTheToolsWordsAndMakeTheOutputFolder)
{
    QTemporaryDir dir;
    const QByteArray out = dir.filePath("shots/deeper").toLocal8Bit();
    const std::vector<ArgsCase> cases = {
        {{out, "it", "dark"}, 3, true, "dark", {1280, 720}, 1},
        {{out, "ar", "light", "1920", "1080", "4"}, 3, true, "light", {1920, 1080}, 4},
        // One size word alone is no size.
        {{out, "en", "dark", "1920"}, 3, true, "dark", {1280, 720}, 1},
        {{out, "de"}, 3, false, "", {}, 0},
        // A tool without a theme.
        {{out, "fr"}, 2, true, "", {1280, 720}, 1},
    };
    for (const ArgsCase& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tool")};
        for (const char* w : c.words)
            argv.push_back(const_cast<char*>(w));
        const auto args = readShotArgs(static_cast<int>(argv.size()), argv.data(), c.required);
        ASSERT_EQ(args.has_value(), c.accepted) << c.words.size() << " words";
        if (!args)
            continue;
        EXPECT_EQ(args->out, QString::fromLocal8Bit(out));
        EXPECT_EQ(args->lang, QString::fromLatin1(c.words[1]));
        EXPECT_EQ(args->theme, c.theme);
        EXPECT_EQ(args->dark(), c.theme == "dark");
        EXPECT_EQ(args->size({1280, 720}), c.size) << c.words.size() << " words";
        EXPECT_EQ(args->number(2, 1), c.third);
        EXPECT_TRUE(QFileInfo(args->out).isDir());
    }
}

ShotArgs argsFor(const char* lang, const char* theme)
{
    ShotArgs args;
    args.out = QDir::tempPath();
    args.lang = QString::fromLatin1(lang);
    args.theme = QString::fromLatin1(theme);
    return args;
}

// A tool writes only into its own home: folders, preferences and the codes
// database under it, the user's back in place afterwards.
TEST(ShotHome, KeepsEverythingTheToolWritesUnderItsOwnHome)
{
    const core::Folders before = core::folders();
    const core::PreferencesStore* userPrefs = &core::preferences();
    QString root;
    {
        ShotHome home(argsFor("de", "dark"), {.storeChoices = true});
        root = home.path();
        EXPECT_TRUE(core::folders().applicationSupport.startsWith(root));
        EXPECT_TRUE(core::folders().documents.startsWith(root));
        EXPECT_TRUE(core::preferencesFilePath().startsWith(root));
        EXPECT_TRUE(home.databasePath().startsWith(core::folders().documents));
        EXPECT_EQ(&core::preferences(), &home.prefs());
        EXPECT_EQ(home.prefs().getString("selected_language"), QStringLiteral("de"));
        EXPECT_EQ(home.prefs().getString("app_theme_mode"), QStringLiteral("dark"));
        EXPECT_EQ(home.l10n().locale().language, QStringLiteral("de"));
    }
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(core::folders().applicationSupport, before.applicationSupport);
    EXPECT_EQ(&core::preferences(), userPrefs);

    // Without stored choices the language is loaded for the pictures only.
    ShotHome home(argsFor("ar", "light"));
    EXPECT_FALSE(home.prefs().getString("selected_language").has_value());
    EXPECT_FALSE(home.prefs().getString("app_theme_mode").has_value());
    EXPECT_EQ(home.l10n().locale().language, QStringLiteral("ar"));
    EXPECT_EQ(home.l10n().layoutDirection(), Qt::RightToLeft);
}

TEST(ShotWindow, OffersItsThemeAndDirectionToTheScreensInIt)
{
    ShotHome home(argsFor("ar", "dark"));
    ShotWindow frame(home.prefs(), true, home.l10n().layoutDirection());
    ui::Navigator& nav = frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    auto* screen = new QWidget;
    nav.push(screen, "/");
    EXPECT_EQ(ui::ProviderScope::lookup<ui::ThemeProvider>(screen), &frame.theme());
    EXPECT_EQ(frame.theme().themeMode(), ui::ThemeMode::dark);
    EXPECT_EQ(frame.widget().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(nav.parentWidget(), &frame.widget());
}

}  // namespace
}  // namespace dorvilex::tools
