#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

QStringList textsOf(const QWidget& w, const QString& objectName)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>(objectName))
        out << l->text();
    return out;
}

TEST(UserManualScreen, WithoutPicturesShowsTwentyFourNumberedPlaceholdersInReadingOrder)
{
    QTemporaryDir empty;
    const QString saved = ui::assetRoot();
    ui::setAssetRoot(empty.path());
    UserManualScreen screen;
    QStringList expected;
    for (int n = 1; n <= 24; ++n)
        expected << QStringLiteral("IMG %1").arg(n);
    EXPECT_EQ(textsOf(screen, "manualImageNumber"), expected);
    EXPECT_EQ(screen.findChildren<QWidget*>("manualTip").size(), 4);
    ui::setAssetRoot(saved);
}

// The application's footer stands under the scrolling text, not in it, and
// comes back when the screen rebuilds.
TEST(UserManualScreen, TheFooterStandsBelowTheScrollingArea)
{
    setManualFooter([] {
        auto* footer = new QLabel(QStringLiteral("© Dorvilex"));
        footer->setObjectName(QStringLiteral("appFooter"));
        return footer;
    });
    UserManualScreen screen;
    screen.resize(800, 600);
    screen.show();
    QLabel* footer = screen.findChild<QLabel*>("appFooter");
    ASSERT_NE(footer, nullptr);
    auto* scroll = screen.findChild<QScrollArea*>("manualScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->isAncestorOf(footer));
    EXPECT_GE(footer->mapTo(&screen, QPoint(0, 0)).y(),
              scroll->mapTo(&screen, QPoint(0, scroll->height())).y());
    setManualFooter({});
}

TEST(UserManualScreen, StructureNumbersAndPictures)
{
    QStringList sections;
    int images = 0;
    for (const ManualChapterDef& c : manualChapters())
        for (const ManualSectionDef& s : c.sections) {
            sections << QString::fromLatin1(s.number);
            EXPECT_EQ(s.image, ++images) << s.number;
            if (QString::fromLatin1(s.number) == "5.1") {
                EXPECT_EQ(s.image, 13);
            }
        }
    EXPECT_EQ(images, 24);
    EXPECT_EQ(sections.first(), "1.1");
    EXPECT_EQ(sections.last(), "7.4");
    EXPECT_EQ(manualChapters().size(), 8u);
    EXPECT_TRUE(manualChapters().back().sections.empty());
    EXPECT_EQ(manualImageAsset(13), "assets/manual_images/immagine13.png");
}

TEST(UserManualScreen, AWidePictureIsScaledTo220Across)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("manual_images");
    QImage wide(880, 440, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(root.filePath("manual_images/immagine3.png")));
    const QString saved = ui::assetRoot();
    ui::setAssetRoot(root.path());
    UserManualScreen screen;
    QWidget* picture = screen.findChild<QWidget*>("manualImage3");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(220, 110));
    EXPECT_EQ(textsOf(screen, "manualImageNumber").size(), 23);
    ui::setAssetRoot(saved);
}

// The pictures the application ships: every section of every chapter shows
// its own, scaled into the column, and no grey numbered box is left. Each
// file stays small enough to ship (200 KB) and is a real picture of a screen,
// not a stand-in a few pixels across.
TEST(UserManualScreen, EveryShippedSectionShowsItsPictureAndNoPlaceholder)
{
    const QString saved = ui::assetRoot();
    ui::setAssetRoot(testing::sourceAssets());
    UserManualScreen screen;
    QStringList pictures;
    for (const ManualChapterDef& c : manualChapters())
        for (const ManualSectionDef& s : c.sections) {
            const QString file = ui::assetFile(manualImageAsset(s.image));
            const QFileInfo info(file);
            ASSERT_TRUE(info.isFile()) << s.number << " " << file.toStdString();
            EXPECT_LE(info.size(), 200 * 1024) << file.toStdString();
            const QImage image(file);
            EXPECT_GE(image.width(), 300) << file.toStdString();
            EXPECT_GE(image.height(), 160) << file.toStdString();
            const QWidget* picture = screen.findChild<QWidget*>(QStringLiteral("manualImage%1").arg(s.image));
            ASSERT_NE(picture, nullptr) << s.number;
            EXPECT_EQ(picture->width(), 220) << s.number;
            pictures << picture->objectName();
        }
    EXPECT_EQ(pictures.size(), 24);
    EXPECT_TRUE(screen.findChildren<QWidget*>("manualImagePlaceholder").isEmpty());
    EXPECT_TRUE(textsOf(screen, "manualImageNumber").isEmpty());
    ui::setAssetRoot(saved);
}

}  // namespace
}  // namespace dorvilex::manuals
