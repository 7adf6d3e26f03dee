#include "app/ui/widgets/SettingsSectionCard.h"

#include "app/ui/widgets/PictureViews.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/ClockedAppPreferences.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::ui;

namespace {

struct Fixture : dorvilex::testing::ClockedAppPreferences {
    ThemeProvider theme{prefs};
    QWidget root;
    ThemeSection* section;
    Fixture()
    {
        setAssetRoot(dorvilex::testing::sourceAssets());
        ProviderScope::provide(&root, &theme);
        section = new ThemeSection(&root);
        root.show();
    }
    // A mode row or a desktop theme's tile, by its label.
    struct Option {
        std::function<void()> tap;
        explicit operator bool() const { return bool(tap); }
        const Option* operator->() const { return this; }
    };
    Option row(const QString& label)
    {
        for (auto* r : section->rows())
            if (r->label() == label)
                return {[r] { r->tap(); }};
        for (auto* t : section->tiles())
            if (t->name() == label)
                return {[t] { t->tap(); }};
        return {};
    }
    QStringList selected()
    {
        QStringList out;
        for (auto* r : section->rows())
            if (r->isSelected())
                out << r->label();
        for (auto* t : section->tiles())
            if (t->isSelected())
                out << t->name();
        return out;
    }
};

}  // namespace

TEST(ThemeSection, ModeRowsAndDesktopRowsExcludeEachOther)
{
    Fixture f;
    // Without translations the labels are the keys.
    EXPECT_EQ(f.selected(), QStringList({"ui.themeDarkTitle"}));

    f.row("Coolant")->tap();
    EXPECT_EQ(f.theme.themeMode(), ThemeMode::dark);
    EXPECT_EQ(f.theme.desktopColorTheme(), DesktopColorTheme::coolant);
    EXPECT_EQ(f.selected(), QStringList({"Coolant"}));

    std::vector<QString> writes;
    core::Subscription sub(f.theme, [&] {
        writes.push_back(themeModeName(f.theme.themeMode()) + "/"
                         + desktopColorThemeName(f.theme.desktopColorTheme()));
    });
    f.row("ui.themeLightTitle")->tap();
    // Light first, then the desktop theme goes.
    EXPECT_EQ(writes, (std::vector<QString>{"light/coolant", "light/none"}));
    EXPECT_EQ(f.selected(), QStringList({"ui.themeLightTitle"}));
    EXPECT_EQ(f.prefs.getString("desktop_color_theme"), QString("none"));
}

TEST(ThemeSection, TappingTheSelectedRowChangesNothing)
{
    Fixture f;
    f.row("Blueprint")->tap();
    int notified = 0;
    core::Subscription sub(f.theme, [&] { ++notified; });
    f.row("Blueprint")->tap();
    EXPECT_EQ(notified, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.selected(), QStringList({"Blueprint"}));
}

TEST(SettingsOptionRow, RunsTheActionItIsGivenEvenWhenSelected)
{
    int runs = 0;
    SettingsOptionRow withAction("🇮🇹", "Italiano", true, [&] { ++runs; });
    withAction.tap();
    EXPECT_EQ(runs, 1);
    SettingsOptionRow without("🇬🇧", "English", false, {});
    without.tap();  // the current language passes none: nothing happens
    EXPECT_EQ(runs, 1);
}

TEST(ThemeSection, EachDesktopThemeIsATileWithItsSubtitle)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    l10n.load("en", false);
    l10n.waitUntilSettled(10000);
    {
        Fixture f;
        QStringList names;
        QStringList subtitles;
        for (auto* t : f.section->tiles()) {
            names << t->name();
            subtitles << t->subtitle();
        }
        EXPECT_EQ(names, QStringList({"Forge", "Coolant", "Blueprint"}));
        EXPECT_EQ(subtitles, QStringList({l10n.resolveTranslation("ui.themeForgeSubtitle"),
                                          l10n.resolveTranslation("ui.themeCoolantSubtitle"),
                                          l10n.resolveTranslation("ui.themeBlueprintSubtitle")}));
        for (const QString& subtitle : subtitles)
            EXPECT_FALSE(subtitle.startsWith("ui.")) << subtitle.toStdString();
        EXPECT_EQ(f.section->rows().size(), 3u) << "the three modes stay rows";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The desktop themes' names read on the card in either theme (they were dark
// on dark).
TEST(ThemeSection, TheDesktopThemesNamesReadOnTheirCardInBothThemes)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        Fixture f;
        f.theme.setThemeMode(mode);
        f.root.resize(360, 600);
        QCoreApplication::processEvents();
        const auto tiles = f.section->tiles();
        ASSERT_EQ(tiles.size(), 3u);
        for (ThemeOptionTile* t : tiles) {
            // The name's half of the text box, as drawn over the card.
            const QImage shot
                = f.root.grab(QRect(t->mapTo(&f.root, QPoint(56, 6)), QSize(t->width() - 92, 20))).toImage();
            EXPECT_GE(dorvilex::testing::inkContrast(shot).contrast, 4.5)
                << t->name().toStdString() << (mode == ThemeMode::light ? " in light" : " in dark");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
