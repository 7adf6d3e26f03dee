#include "app/manuals/gdt_screens/GdtScreens.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/gdt_screens/GdtPainters.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace dorvilex::manuals {
namespace {

QImage render(const GdtZonePainter& painter, QSize size = QSize(400, 198))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

TEST(GdtPainters, DashesOfFiveWithGapsOfThreeCutAtTheEnd)
{
    EXPECT_TRUE(dashSegments({3, 3}, {3, 3}).empty());
    const std::vector<QLineF> dashes = dashSegments({0, 0}, {12, 0});
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_DOUBLE_EQ(dashes[0].length(), 5);
    EXPECT_DOUBLE_EQ(dashes[1].x1(), 8);
    EXPECT_DOUBLE_EQ(dashes[1].length(), 4);
    EXPECT_EQ(dashSegments({0, 0}, {0, 16}).size(), 2u);  // 5 + 3 + 5 + 3
}

TEST(GdtPainters, OnlyTheLabelsFollowTheAppearance)
{
    const std::vector<GdtPicture> all = {
        GdtPicture::straightness,     GdtPicture::flatness,         GdtPicture::circularity,
        GdtPicture::cylindricity,     GdtPicture::lineProfile,      GdtPicture::surfaceProfile,
        GdtPicture::parallelism,      GdtPicture::perpendicularity, GdtPicture::angularity,
        GdtPicture::position,         GdtPicture::concentricity,    GdtPicture::symmetry,
        GdtPicture::radialRunout,     GdtPicture::axialRunout,      GdtPicture::totalRadialRunout,
        GdtPicture::totalAxialRunout,
    };
    for (GdtPicture picture : all) {
        const QImage dark = render(GdtZonePainter(picture, true, {}, {}));
        const QImage light = render(GdtZonePainter(picture, false, {}, {}));
        // Fixed texts (angle, position zone) are labels too and change with the appearance.
        if (picture != GdtPicture::angularity && picture != GdtPicture::position) {
            EXPECT_EQ(dark, light) << static_cast<int>(picture);
        }
        QImage blank(dark.size(), dark.format());
        blank.fill(Qt::transparent);
        EXPECT_NE(dark, blank) << "picture " << static_cast<int>(picture) << " draws nothing";
        EXPECT_NE(render(GdtZonePainter(picture, true, "Zona", "Linea")),
                  render(GdtZonePainter(picture, false, "Zona", "Linea")));
    }
    EXPECT_EQ(gdtLabelColour(true), QColor(255, 255, 255, 179));
    EXPECT_EQ(gdtLabelColour(false), QColor(0, 0, 0, 221));
}

TEST(GdtPainters, TheToleranceZoneIsRedAndTheRealLineBlue)
{
    const QImage image = render(GdtZonePainter(GdtPicture::straightness, false, {}, {}));
    // Inside the zone, away from the wave (0.5h ± 8): the zone's red at 0.3.
    const QColor zone = image.pixelColor(200, 83);
    EXPECT_GT(zone.red(), 200);
    EXPECT_LT(zone.green(), 100);
    EXPECT_NEAR(zone.alphaF(), 0.3, 0.02);
    // Outside the zone nothing is drawn.
    EXPECT_EQ(image.pixelColor(200, 20).alpha(), 0);
}

TEST(GdtScreens, FallbackPainterAndGlyphs)
{
    const GdtZonePainter fallback = chooseGdtPainter("roundness", true);
    EXPECT_EQ(fallback.picture(), GdtPicture::straightness);
    EXPECT_EQ(fallback.firstLabel(), "geometries.painter_toleranceZone");
    EXPECT_EQ(fallback.secondLabel(), "geometries.painter_realLine");
    EXPECT_TRUE(fallback.isDark());

    std::unique_ptr<QWidget> missing(gdtGlyphImage("assets/geometries/nothing.png", false));
    EXPECT_EQ(missing->objectName(), "gdtGlyphMissing");
    std::unique_ptr<QWidget> glyph(gdtGlyphImage("assets/geometries/flatness.png", true));
    EXPECT_EQ(glyph->objectName(), "gdtGlyph");
    const QImage tinted = static_cast<QLabel*>(glyph.get())->pixmap().toImage();
    bool anyWhite = false;
    for (int y = 0; y < tinted.height() && !anyWhite; ++y)
        for (int x = 0; x < tinted.width() && !anyWhite; ++x)
            anyWhite = tinted.pixelColor(x, y).alpha() == 255 && tinted.pixelColor(x, y).red() == 255;
    EXPECT_TRUE(anyWhite);
}

TEST(GdtScreens, TheListOpensAPageWithFiveApplications)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    ui::Navigator nav(QStringLiteral("test"));
    auto* list = new GdtReferenceScreen;
    nav.push(list, QStringLiteral("/"));
    nav.resize(900, 800);
    nav.show();
    EXPECT_EQ(list->findChildren<QLabel*>("gdtCardName").size(), 14);
    EXPECT_EQ(list->findChildren<QWidget*>("gdtGlyphMissing").size(), 0);
    list->openCharacteristic(4);
    ASSERT_EQ(nav.depth(), 2);
    QWidget* page = nav.topPage();
    EXPECT_EQ(page->findChildren<QLabel*>("gdtApplication").size(), 5);
    EXPECT_EQ(page->findChild<QLabel*>("gdtExampleValue")->text(), "0.1");
    EXPECT_EQ(page->findChild<GdtDrawingView*>()->painter().picture(), GdtPicture::lineProfile);
    EXPECT_EQ(page->findChild<QLabel*>("gdtDefinition")->text(), "geometries.lineProfile_definition");

    GdtSymbolPage unknown("assets/geometries/none.png", "nessuna", "roundness", Qt::red, false);
    EXPECT_EQ(unknown.findChildren<QLabel*>("gdtApplication").size(), 1);
    EXPECT_EQ(unknown.findChild<GdtDrawingView*>()->painter().picture(), GdtPicture::straightness);
    EXPECT_GE(unknown.findChildren<QWidget*>("gdtGlyphMissing").size(), 2);
}

// Both pages follow the language at once, and the look they come back on
// screen in; each build replaces the last one rather than adding to it.
TEST(GdtScreens, ThePagesAreBuiltAgainInANewLanguageAndInTheLookTheyReturnIn)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    ASSERT_TRUE(l10n.waitUntilReady(20'000));
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    ui::ThemeProvider theme{prefs.store()};
    theme.setThemeMode(ui::ThemeMode::light);
    ui::Navigator nav(QStringLiteral("test"));
    ui::ProviderScope::provide(&nav, &theme);
    auto* list = new GdtReferenceScreen;
    nav.push(list, QStringLiteral("/"));
    nav.resize(900, 800);
    nav.show();
    list->openCharacteristic(4);
    ASSERT_EQ(nav.depth(), 2);
    QWidget* page = nav.topPage();
    auto cardBackgrounds = [&](const QString& colour) {
        int n = 0;
        for (const QWidget* card : page->findChildren<QWidget*>("gdtPageCard"))
            n += card->styleSheet().contains(QStringLiteral("background: ") + colour) ? 1 : 0;
        return n;
    };
    const int cards = cardBackgrounds(QStringLiteral("#FFFFFF"));
    ASSERT_GT(cards, 0);
    auto firstName
        = [&] { return list->findChildren<QLabel*>("gdtCardName").value(0)->text().toStdString(); };
    auto definition = [&] { return page->findChild<QLabel*>("gdtDefinition")->text().toStdString(); };
    const std::string italianName = firstName();
    const std::string italianDefinition = definition();

    l10n.load(QStringLiteral("en"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(20'000));
    EXPECT_NE(definition(), italianDefinition);
    EXPECT_EQ(page->findChildren<QLabel*>("gdtDefinition").size(), 1);
    EXPECT_EQ(page->findChildren<QLabel*>("gdtApplication").size(), 5);
    EXPECT_EQ(list->findChildren<QLabel*>("gdtCardName").size(), 14);
    EXPECT_NE(firstName(), italianName);

    // Switched while away, the page takes the dark look when it shows again.
    nav.hide();
    theme.setThemeMode(ui::ThemeMode::dark);
    EXPECT_EQ(cardBackgrounds(QStringLiteral("#1E1E22")), 0);
    nav.show();
    QApplication::processEvents();
    EXPECT_EQ(cardBackgrounds(QStringLiteral("#1E1E22")), cards);
    EXPECT_EQ(cardBackgrounds(QStringLiteral("#FFFFFF")), 0);
    EXPECT_EQ(page->findChildren<QLabel*>("gdtApplication").size(), 5);
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(20'000));
}

}  // namespace
}  // namespace dorvilex::manuals
