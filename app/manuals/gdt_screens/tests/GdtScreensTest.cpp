#include "app/manuals/gdt_screens/GdtScreens.h"
#include "app/manuals/gdt_screens/GdtPainters.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "tests/support/SourcePaths.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dorvilex::manuals
