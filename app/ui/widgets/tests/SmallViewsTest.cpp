#include "app/ui/widgets/SmallViews.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/updates/UpdateCheck.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/AppLogo.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "tests/support/InkColumns.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

using namespace dorvilex::ui;
namespace core = dorvilex::core;
namespace looks = dorvilex::ui::testing;

TEST(BackHeader, ClosesTheEmbeddedSectionOnItsFirstPageElsePops)
{
    setAssetRoot(dorvilex::testing::sourceAssets());
    QWidget home;
    int closed = 0;
    HomeSectionScope scope{[&] { ++closed; }};
    ProviderScope::provide(&home, &scope);
    auto* sectionNav = new Navigator("section", &home);
    auto* first = new BackHeader("Calcolatrici");
    sectionNav->push(first, "first");
    first->goBack();
    EXPECT_EQ(closed, 1) << "the first page of the section closes the section";
    EXPECT_EQ(sectionNav->depth(), 1);
    auto* second = new BackHeader("Filettature");
    sectionNav->push(second, "second");
    second->goBack();
    EXPECT_EQ(sectionNav->depth(), 1);
    EXPECT_EQ(closed, 1);

    // Outside a home section it pops its navigator.
    Navigator plain("plain");
    plain.push(new QWidget, "a");
    auto* header = new BackHeader("x");
    plain.push(header, "b");
    header->goBack();
    EXPECT_EQ(plain.depth(), 1);
}

TEST(PendingPage, HasTheBackStripOnTopAndTheNoteCentredAndWrappedUnderIt)
{
    setAssetRoot(dorvilex::testing::sourceAssets());
    QWidget page;
    layOutPendingPage(&page, QStringLiteral("Metrica"));
    auto* column = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->contentsMargins(), QMargins()) << "the strip runs to the page's edges";
    ASSERT_NE(qobject_cast<BackHeader*>(column->itemAt(0)->widget()), nullptr)
        << "the back strip comes first";
    QLabel* note = nullptr;
    for (int i = 1; i < column->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(column->itemAt(i)->widget()))
            note = l;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), core::tr(QStringLiteral("home.sezioneInArrivo")));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->wordWrap());
    EXPECT_EQ(note->alignment(), Qt::AlignCenter);
    // Room above the note and twice as much below: it stands a third of the way down.
    EXPECT_EQ(column->stretch(1), 1);
    EXPECT_EQ(column->stretch(column->count() - 1), 2);
}

TEST(AboutFooter, TakesNoSpaceInsideAnEmbeddedSection)
{
    core::UpdateNotifier updates;
    QWidget host;
    EmbeddedSectionMarker marker;
    ProviderScope::provide(&host, &marker);
    AboutFooter* embedded = new AboutFooter("V1.2.3", updates, core::defaultScheduler(), &host);
    EXPECT_EQ(embedded->sizeHint(), QSize(0, 0));
    QWidget page;
    AboutFooter* shown = new AboutFooter("V1.2.3", updates, core::defaultScheduler(), &page);
    EXPECT_GT(shown->sizeHint().height(), 0);
    EXPECT_TRUE(shown->text().endsWith("  •  V1.2.3"));
}

// On a right-to-left page the footer's line starts at the right, as the
// page's own lines do (it opens with the Latin "© Dorvilex" and stood at the
// left).
TEST(AboutFooter, StartsOnTheRightOfARightToLeftPage)
{
    core::UpdateNotifier updates;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* footer = new AboutFooter("V1.2.3", updates, core::defaultScheduler());
    column->addWidget(footer);
    page.resize(900, 60);
    page.show();
    QApplication::processEvents();
    auto* label = footer->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    const QImage picture = looks::rendered(label);
    const QColor ground = picture.pixelColor(0, 0);
    const auto [left, right] = dorvilex::testing::inkColumns(picture, [&](int x, int y) {
        return std::abs(picture.pixelColor(x, y).lightness() - ground.lightness()) > 60;
    });
    QApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_LT(left, right) << "no ink";
    EXPECT_GT(right, picture.width() - 8) << "ends at the right edge";
    EXPECT_GT(left, picture.width() / 3) << "not from the left";
    EXPECT_TRUE(footer->text().startsWith("© Dorvilex")) << "the text itself unchanged";
}

// The strip under the main pages follows the theme both ways: the navy strip
// in the dark theme, the light surface in the light one, its text reading on
// either (it stayed navy in the light theme).
TEST(AboutFooter, FollowsEachSwitchOfTheThemeWithATextThatReads)
{
    struct Case {
        ThemeMode mode;
        QColor fill;
    };
    const Case cases[] = {{ThemeMode::light, QColor(0xFF, 0xFF, 0xFF)},
                          {ThemeMode::dark, QColor(0x09, 0x19, 0x29)},
                          {ThemeMode::light, QColor(0xFF, 0xFF, 0xFF)}};
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.filePath("prefs.json"), core::defaultScheduler()};
    looks::ThemeHost theme(prefs, ThemeMode::dark);
    core::UpdateNotifier updates;
    QWidget page;
    theme.attach(&page);
    auto* column = new QVBoxLayout(&page);
    auto* footer = new AboutFooter("V1.2.3", updates, core::defaultScheduler());
    column->addWidget(footer);
    page.resize(500, 60);
    page.show();
    for (const Case& c : cases) {
        theme.switchTo(c.mode);
        SCOPED_TRACE(themeModeName(c.mode).toStdString());
        const QImage strip = looks::rendered(footer);
        EXPECT_LE(looks::colorDistance(strip.pixelColor(footer->width() - 3, footer->height() - 3), c.fill),
                  6)
            << strip.pixelColor(footer->width() - 3, footer->height() - 3).name().toStdString();
        auto* label = footer->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_GE(dorvilex::testing::inkContrast(looks::rendered(label)).contrast, 4.5);
    }
}

// The footer's words follow a switch of language at once (they kept the
// first language until a restart).
TEST(AboutFooter, ItsWordsFollowASwitchOfLanguage)
{
    dorvilex::testing::TempHome home;
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    core::UpdateNotifier updates;
    std::unique_ptr<AboutFooter> footer;
    // The rights notice of each language, as its translation file gives it.
    for (const auto& [language, words] :
         {std::pair{"it", "Tutti i diritti riservati"}, std::pair{"en", "All rights reserved"},
          std::pair{"it", "Tutti i diritti riservati"}}) {
        l10n.load(QString::fromLatin1(language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        if (!footer)
            footer = std::make_unique<AboutFooter>("V1.2.3", updates, core::defaultScheduler());
        auto* label = footer->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains(QString::fromUtf8(words))) << label->text().toStdString();
    }
    footer.reset();
}

TEST(ViewModePill, ATapOnlyRunsOnTap)
{
    int taps = 0;
    ViewModePill pill("CAD-CAM", "assets/icons/navbar/mill.svg", true, true, [&] { ++taps; });
    pill.tap();
    pill.tap();
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(pill.isSelected());
}

TEST(AppLogo, CornerRadiusScalesWithTheSize)
{
    EXPECT_DOUBLE_EQ(AppLogo::cornerRadius(150), 22.0);
    EXPECT_DOUBLE_EQ(AppLogo::cornerRadius(75), 11.0);
    AppLogo logo(100);
    EXPECT_EQ(logo.size(), QSize(100, 100));
}

// Both ways of sizing: the row's stretch, or the whole text's width asked for.
TEST(ElidedLabel, CutsItsLineToTheWidthAndShowsItWholeWhenThereIsRoom)
{
    const QString text = QStringLiteral("FANUC Series 0i-TF Plus, tornio a due assi");
    for (const bool fullWidthHint : {false, true}) {
        ElidedLabel label(nullptr, fullWidthHint);
        label.show();
        label.setFullText(text);
        const int whole = label.fontMetrics().horizontalAdvance(text);
        label.resize(whole / 3, 20);
        EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << fullWidthHint;
        EXPECT_LT(label.text().size(), text.size());
        EXPECT_EQ(label.toolTip(), text);
        EXPECT_EQ(label.fullText(), text);
        EXPECT_EQ(label.minimumSizeHint().width(), 20) << "gives way down to a few letters";
        label.resize(whole + 10, 20);
        EXPECT_EQ(label.text(), text) << fullWidthHint;
        if (fullWidthHint) {
            EXPECT_GE(label.sizeHint().width(), whole);
        }
        // A new text is cut again at the width it has.
        label.resize(whole / 3, 20);
        label.setFullText(text + text);
        EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    }
}
