// The picture view, its placeholder, the scrolling caption and the theme tile.

#include "app/ui/widgets/PictureViews.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

TEST(PictureViews, DecodeWidthAndPlaceholderIcon)
{
    EXPECT_EQ(imageDecodeWidth(std::nullopt), 1600);
    EXPECT_EQ(imageDecodeWidth(0.0), 1600);
    EXPECT_EQ(imageDecodeWidth(-5.0), 1600);
    EXPECT_EQ(imageDecodeWidth(60.0), 120);
    EXPECT_EQ(imageDecodeWidth(0.2), 1);
    EXPECT_EQ(BrokenImagePlaceholder::iconSizeFor(40.0, 100.0), 16);
    EXPECT_EQ(BrokenImagePlaceholder::iconSizeFor(100.0, 100.0), 28);
    EXPECT_EQ(BrokenImagePlaceholder::iconSizeFor(std::nullopt, std::nullopt), 28);
    EXPECT_EQ(BrokenImagePlaceholder::iconSizeFor(std::nullopt, 30.0), 16);

    const QRectF box(0, 0, 100, 50);
    EXPECT_EQ(fittedRect(QSizeF(200, 200), box, ImageFit::contain), QRectF(25, 0, 50, 50));
    EXPECT_EQ(fittedRect(QSizeF(200, 200), box, ImageFit::cover), QRectF(0, -25, 100, 100));
}

TEST(PictureViews, ImageIsDecodedAtTwiceItsWidthAndAMissingFileShowsThePlaceholder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    QImage img(400, 200, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    AssetImageView view(path, ImageFit::contain, 60.0, 30.0);
    ASSERT_FALSE(view.failed());
    EXPECT_EQ(view.image().width(), 120);
    EXPECT_EQ(view.image().height(), 60);

    AssetImageView missing(dir.filePath(QStringLiteral("none.png")), ImageFit::cover, 40.0, 100.0);
    ASSERT_TRUE(missing.failed());
    auto* placeholder = qobject_cast<BrokenImagePlaceholder*>(missing.errorView());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->iconSize(), 16);

    bool built = false;
    AssetImageView custom(dir.filePath(QStringLiteral("none.png")), ImageFit::cover, std::nullopt,
                          std::nullopt, [&built](QWidget* parent) {
                              built = true;
                              return new QWidget(parent);
                          });
    EXPECT_TRUE(built);
}

TEST(PictureViews, CaptionCopiesCoverTheRoomWithoutAGap)
{
    EXPECT_EQ(ScrollingCaption::copiesFor(std::nullopt, 100.0), 3);
    EXPECT_EQ(ScrollingCaption::copiesFor(200.0, 100.0), 4);  // exactly two items
    EXPECT_EQ(ScrollingCaption::copiesFor(50.0, 300.0), 3);  // a text wider than the room
    EXPECT_EQ(ScrollingCaption::copiesFor(250.0, 100.0), 5);
    ScrollingCaption caption(QStringLiteral("Immagine esplicativa"));
    EXPECT_GT(caption.itemWidth(), 48.0);
    EXPECT_TRUE(caption.captionFont().italic());
    EXPECT_EQ(caption.height(), 16);
}

TEST(PictureViews, ThemeTileTapCallsOnTap)
{
    int taps = 0;
    ThemeOptionTile tile(QStringLiteral("Forge"), QStringLiteral("sub"), QColor(0xE87722), QColor(0x1A1A1A),
                         true, [&taps] { ++taps; });
    tile.resize(260, 52);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 26));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(tile.isSelected());
}

TEST(PictureViews, ThemeTileStartsWithItsSwatchOnTheReadingSide)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        ThemeOptionTile tile(QStringLiteral("Forge"), QStringLiteral("sub"), QColor(0xE87722),
                             QColor(0x1A1A1A), true, [] {});
        tile.setLayoutDirection(direction);
        tile.resize(300, 52);
        const QImage image = tile.grab().toImage();
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 90 && c.green() < 150 && c.blue() < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, 0) << "the accent is drawn";
        if (direction == Qt::RightToLeft)
            EXPECT_GT(left, 240) << "at the right end";
        else
            EXPECT_LT(right, 60) << "at the left end";
    }
}

// A subtitle longer than the tile's room wraps onto more lines, in full, inside
// the tile; it was cut short with an ellipsis ("… come il refrige…").
TEST(PictureViews, ThemeTileWrapsALongSubtitleInsteadOfCuttingIt)
{
    struct Case {
        Qt::LayoutDirection direction;
        const char* subtitle;
    };
    const Case cases[] = {
        {Qt::LeftToRight, "Dunkelgrün und Türkis, wie der Kühlschmierstoff"},
        {Qt::LeftToRight, "Blu notte e giallo, come un disegno tecnico"},
        {Qt::RightToLeft, "أخضر داكن وفيروزي، مثل سائل التبريد"},
    };
    for (const Case& c : cases) {
        QWidget host;
        host.setLayoutDirection(c.direction);
        host.setStyleSheet(QStringLiteral("background: white;"));
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* tile = new ThemeOptionTile(QStringLiteral("Coolant"), QString::fromUtf8(c.subtitle),
                                         QColor(0x00C896), QColor(0x112218), false, [] {});
        // The subtitle in pure red, the name in black: the red rows are the subtitle's lines.
        tile->setInk(Qt::black, QColor(0xFF0000));
        column->addWidget(tile);
        column->addStretch(1);
        // The room the account page gives the card: about 140 pixels of text.
        host.resize(232, 200);
        host.show();
        QCoreApplication::processEvents();
        const QImage image = tile->grab().toImage();
        int lines = 0;
        bool inLine = false;
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y) {
            bool red = false;
            for (int x = 0; x < image.width() && !red; ++x) {
                const QColor p = image.pixelColor(x, y);
                red = p.red() - p.green() > 80 && p.red() - p.blue() > 80;
            }
            if (red && !inLine)
                ++lines;
            if (red)
                lowest = y;
            inLine = red;
        }
        EXPECT_GE(lines, 2) << c.subtitle;
        EXPECT_LT(lowest, image.height() - 2) << c.subtitle << ": the last line is inside the tile";
    }
}
