#include "tools/shots/ShotTool.h"

#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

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

    // On the home alone: its preferences' theme and its language's direction.
    ShotWindow onHome(home, false);
    EXPECT_EQ(onHome.theme().themeMode(), ui::ThemeMode::light);
    EXPECT_EQ(onHome.widget().layoutDirection(), Qt::RightToLeft);
}

// The root of the sign-in and support pictures: the theme the preferences
// chose and the home's texts for its screens, the root navigator in it and
// the overlay its dialogs open in.
TEST(ShotRoot, GivesItsScreensTheChosenThemeAndTheTexts)
{
    ShotHome home(argsFor("it", "dark"), {.storeChoices = true});
    ShotRoot root(home.prefs(), home.l10n(), true);
    auto* screen = new QWidget;
    root.nav().push(screen, "/");
    const auto* theme = ui::ProviderScope::lookup<ui::ThemeProvider>(screen);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->themeMode(), ui::ThemeMode::dark);
    EXPECT_EQ(ui::ProviderScope::lookup<core::LocalizationProvider>(screen), &home.l10n());
    EXPECT_EQ(root.nav().objectName(), QStringLiteral("app-root-navigator"));
    EXPECT_NE(root.widget().findChild<ui::RootOverlay*>(), nullptr);
}

// The windows of a tool that shows one page at a time share one theme; each
// is dressed as the root in the language's direction, shown at its size.
TEST(ShotSheet, ShowsItsPageOnTheSharedTheme)
{
    ShotHome home(argsFor("ar", "dark"));
    ui::ThemeProvider theme(home.prefs());
    QTemporaryDir dir;
    for (const bool margins : {false, true}) {
        ShotSheet sheet(theme, true, Qt::RightToLeft, {300, 200}, margins);
        auto* page = new QWidget;
        sheet.column->addWidget(page);
        EXPECT_EQ(ui::ProviderScope::lookup<ui::ThemeProvider>(page), &theme);
        EXPECT_EQ(sheet.window.layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(sheet.window.isVisible());
        EXPECT_EQ(sheet.window.size(), QSize(300, 200));
        EXPECT_EQ(sheet.column->contentsMargins().isNull(), !margins) << margins;
        const QString file = dir.filePath(margins ? "margins.png" : "tight.png");
        sheet.shot(file, 10);
        EXPECT_EQ(QImage(file).size(), sheet.window.grab().size());
    }
}

TEST(ShotArgs, NameThePicturesAfterTheLanguageAndTheTheme)
{
    ShotArgs args = argsFor("it", "light");
    args.out = QStringLiteral("/shots");
    EXPECT_EQ(args.prefix(), QStringLiteral("/shots/it_light_"));
    EXPECT_EQ(args.prefix(QLatin1Char('-')), QStringLiteral("/shots/it-light-"));
    EXPECT_EQ(args.prefix(QLatin1Char('_'), QStringLiteral("cloud_")),
              QStringLiteral("/shots/cloud_it_light_"));
    EXPECT_EQ(args.suffix(), QStringLiteral("it_light"));
}

// A tool whose screens stand without the application's root turns the whole
// application to its language's direction; the others leave it alone.
TEST(ShotHome, TurnsTheApplicationToTheLanguagesDirectionWhenAsked)
{
    struct Case {
        const char* lang;
        bool apply;
        Qt::LayoutDirection expected;
    };
    const Case cases[] = {
        {"ar", true, Qt::RightToLeft},
        {"it", true, Qt::LeftToRight},
        {"ar", false, Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ShotHome home(argsFor(c.lang, "light"), {.applyDirection = c.apply});
        EXPECT_EQ(QApplication::layoutDirection(), c.expected) << c.lang << " " << c.apply;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The services a screen gets: the home's preferences and folders (or the
// ones given, for a second run over another home) and the texts of its
// language.
TEST(ShotServices, BuildScreensOnTheToolsOwnHome)
{
    ShotHome home(argsFor("it", "light"));
    const ShotServices shot(home);
    EXPECT_EQ(&shot.services().preferences, &home.prefs());
    EXPECT_EQ(shot.services().folders.documents, home.folders().documents);
    EXPECT_EQ(&shot.clock(), &core::defaultScheduler());
    EXPECT_EQ(shot.services().tr(QStringLiteral("cancel")), QStringLiteral("Annulla"));

    QTemporaryDir other;
    const ShotServices second(home, core::Folders::under(other.path()));
    EXPECT_TRUE(second.services().folders.documents.startsWith(other.path()));
    EXPECT_EQ(&second.services().preferences, &home.prefs());
}

// The machines' texts asked for in plain strings come back in the home's
// language with their values filled in; a key without a text stays the key.
TEST(ShotHome, GivesTheMachinesTheirTextsInItsLanguage)
{
    ShotHome home(argsFor("it", "light"));
    EXPECT_EQ(machineText(home.l10n(), "erroreDettaglio", {{"e", "PS0016"}}), "Errore: PS0016");
    EXPECT_EQ(machineText(home.l10n(), "cancel", {}), "Annulla");
    EXPECT_EQ(machineText(home.l10n(), "noSuchKeyAnywhere", {}), "noSuchKeyAnywhere");
}

// The whole start of a one-screen tool: a window of the asked size with the
// overlay dialogs open in, on services over the tool's home or the folders given.
TEST(ShotStage, SetsUpTheWindowOnTheToolsHome)
{
    ShotStage stage(argsFor("ar", "dark"), {640, 360});
    EXPECT_EQ(stage.window().widget().size(), QSize(640, 360));
    EXPECT_EQ(stage.window().widget().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(stage.window().theme().themeMode(), ui::ThemeMode::dark);
    EXPECT_NE(stage.window().widget().findChild<ui::RootOverlay*>(), nullptr);
    EXPECT_EQ(&stage.services().preferences, &stage.home().prefs());
    EXPECT_EQ(stage.services().folders.documents, stage.home().folders().documents);

    QTemporaryDir other;
    ShotStage second(argsFor("it", "light"), {640, 360}, core::Folders::under(other.path()));
    EXPECT_TRUE(second.services().folders.documents.startsWith(other.path()));
    EXPECT_FALSE(second.home().folders().documents.startsWith(other.path()));
}

// A plain window of 200 x 100 and a plain 40 x 20 widget drawn over it.
struct Picture {
    QWidget window;
    QWidget over;
    Picture(QSize overSize = {40, 20})
    {
        window.setFixedSize(200, 100);
        window.setStyleSheet(QStringLiteral("background: #ffffff;"));
        window.setAttribute(Qt::WA_StyledBackground);
        over.setFixedSize(overSize);
        over.setStyleSheet(QStringLiteral("background: #ff0000;"));
        over.setAttribute(Qt::WA_StyledBackground);
        // A blue band along its top, to tell its top from its middle.
        auto* band = new QWidget(&over);
        band->setGeometry(0, 0, overSize.width(), 4);
        band->setStyleSheet(QStringLiteral("background: #0000ff;"));
        band->setAttribute(Qt::WA_StyledBackground);
        window.show();
        over.show();
        settle(50);
    }
};

TEST(ShotPictures, DrawWhatStandsOverTheWindowWhereItIsAsked)
{
    const QRgb white = qRgb(255, 255, 255);
    // White under black at 90/255: 255 - 90 = 165.
    const QRgb dimmed = qRgb(165, 165, 165);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    struct Case {
        const char* what;
        QSize size;
        Over where;
        QPoint top;  // the widget's top-left pixel in the picture
        QPoint inside;  // a pixel of its middle
        QPoint outside;  // a pixel of the window beside it
        QRgb window;
    };
    const std::vector<Case> cases = {
        {"centred, dimmed", {40, 20}, {}, {80, 40}, {119, 59}, {120, 59}, dimmed},
        {"at a corner, not dimmed",
         {40, 20},
         {.dim = false, .at = QPoint(10, 5)},
         {10, 5},
         {49, 24},
         {9, 5},
         white},
        {"on the bottom edge", {40, 20}, {.bottom = true}, {80, 80}, {80, 99}, {80, 79}, dimmed},
        // Taller than the window: its top stays in the picture.
        {"taller than the window", {40, 140}, {}, {80, 0}, {80, 99}, {79, 0}, dimmed},
    };
    for (const Case& c : cases) {
        Picture p(c.size);
        const QImage image = withDialogOver(p.window, p.over, c.where);
        ASSERT_EQ(image.size(), QSize(200, 100)) << c.what;
        EXPECT_EQ(image.pixel(c.top), blue) << c.what;
        EXPECT_EQ(image.pixel(c.inside), red) << c.what;
        EXPECT_EQ(image.pixel(c.outside), c.window) << c.what;
    }
}

// A walk presses buttons of any kind and types into fields by their names,
// as a user would: the edit signal comes with the text; a name not there
// changes nothing.
TEST(ShotInput, PressesButtonsAndTypesByName)
{
    QWidget page;
    auto* push = new QPushButton(&page);
    push->setObjectName(QStringLiteral("save"));
    auto* tool = new QToolButton(&page);
    tool->setObjectName(QStringLiteral("zoom"));
    auto* field = new QLineEdit(&page);
    field->setObjectName(QStringLiteral("travelX"));
    int saved = 0, zoomed = 0;
    QString edited;
    QObject::connect(push, &QPushButton::clicked, [&] { ++saved; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++zoomed; });
    QObject::connect(field, &QLineEdit::textEdited, [&](const QString& t) { edited = t; });

    clickButton(page, "save");
    clickButton(page, "zoom");
    clickButton(page, "noSuchButton");
    typeInto(page, "travelX", QStringLiteral("800"));
    typeInto(page, "noSuchField", QStringLiteral("1"));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(zoomed, 1);
    EXPECT_EQ(field->text(), QStringLiteral("800"));
    EXPECT_EQ(edited, QStringLiteral("800"));
}

TEST(ShotPictures, SayWhenAPictureIsNotWritten)
{
    QTemporaryDir dir;
    Picture p;
    const QString file = dir.filePath("window.png");
    ASSERT_TRUE(shoot(p.window, file, nullptr, {}, 10));
    const QImage written(file);
    EXPECT_EQ(written.size(), QSize(200, 100));
    EXPECT_EQ(written.pixel(5, 5), qRgb(255, 255, 255));

    EXPECT_FALSE(savePicture(p.window.grab().toImage(), dir.filePath("missing/folder/window.png")));
    // No such dialog shown: nothing written.
    EXPECT_FALSE(shootDialog(p.window, dir.filePath("dialog.png"), "noSuchDialog", 10));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dialog.png")));
}

}  // namespace
}  // namespace dorvilex::tools
