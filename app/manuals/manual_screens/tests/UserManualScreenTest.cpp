#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/core/base/Scheduler.h"
#include "app/manuals/manual_screens/ManualWidgets.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

// A picture of one colour, saved where the manual looks for it.
bool savePlainPicture(const QString& file, QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(file);
}

// A section's shipped picture: a real screenshot, not a stand-in a few pixels
// across, and small enough to ship (200 KB).
void expectShippedPicture(const ManualSectionDef& s, const QString& asset)
{
    const QString file = ui::assetFile(asset);
    const QFileInfo info(file);
    ASSERT_TRUE(info.isFile()) << s.number << " " << file.toStdString();
    EXPECT_LE(info.size(), 200 * 1024) << file.toStdString();
    const QImage image(file);
    EXPECT_GE(image.width(), 300) << file.toStdString();
    EXPECT_GE(image.height(), 160) << file.toStdString();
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
    ASSERT_TRUE(savePlainPicture(root.filePath("manual_images/immagine3.png"), {880, 440}, Qt::darkCyan));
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
            ASSERT_NO_FATAL_FAILURE(expectShippedPicture(s, manualImageAsset(s.image)));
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

// The mean brightness (0-255) of what a section's picture shows on screen.
double shownBrightness(QWidget& picture)
{
    const QImage image = picture.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (static_cast<double>(image.width()) * image.height());
}

// The manual in a window under the application's theme provider.
struct ThemedManual {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    ui::ThemeProvider theme{prefs.store()};
    QWidget window;
    UserManualScreen* screen = nullptr;

    explicit ThemedManual(bool dark)
    {
        ui::ProviderScope::provide(&window, &theme);
        setDark(dark);
        auto* column = new QVBoxLayout(&window);
        screen = new UserManualScreen;
        column->addWidget(screen);
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
    }
    ~ThemedManual() { delete screen; }

    void setDark(bool dark)
    {
        theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
        ui::applyTheme(&window, dark);
        QApplication::processEvents();
    }
};

// The shipped pictures in both themes: on the dark page every section shows
// a screenshot taken in the dark theme (dark on the whole), not a glaring
// light one, and back in the light theme the light set again. Each dark
// file is a real picture of a screen and stays under the 200 KB a shipped
// picture may weigh.
TEST(UserManualScreen, TheDarkThemeShowsEverySectionsDarkPictureAndTheLightThemeTheLightOne)
{
    const QString saved = ui::assetRoot();
    ui::setAssetRoot(testing::sourceAssets());
    for (const ManualChapterDef& c : manualChapters())
        for (const ManualSectionDef& s : c.sections) {
            ASSERT_NO_FATAL_FAILURE(expectShippedPicture(s, darkManualImageAsset(s.image)));
        }
    ThemedManual manual(true);
    auto brightness = [&](int n) {
        auto* picture = manual.screen->findChild<QWidget*>(QStringLiteral("manualImage%1").arg(n));
        EXPECT_TRUE(picture) << n;
        return picture ? shownBrightness(*picture) : -1.0;
    };
    // The dark theme's grounds are near black and its texts light; a light
    // screenshot of a page is mostly white ground (above 150 on the whole).
    // The 3D view's own scene is grey in both themes, so a picture mostly of
    // it may stay between.
    int dark = 0;
    for (int n = 1; n <= 24; ++n) {
        const double b = brightness(n);
        EXPECT_LT(b, 150.0) << "dark picture " << n;
        dark += b < 110.0 ? 1 : 0;
    }
    EXPECT_GE(dark, 20);
    EXPECT_TRUE(manual.screen->findChildren<QWidget*>("manualImagePlaceholder").isEmpty());
    manual.setDark(false);
    int light = 0;
    for (int n = 1; n <= 24; ++n)
        light += brightness(n) > 150.0 ? 1 : 0;
    // Half the light pictures are of white pages; the others of the 3D view
    // or the control's dark panel.
    EXPECT_GE(light, 12);
    EXPECT_GT(brightness(6), 150.0) << "light";
    manual.setDark(true);
    EXPECT_LT(brightness(6), 110.0) << "dark again";
    ui::setAssetRoot(saved);
}

// A picture with no dark twin keeps its light one in the dark theme rather
// than a grey box.
TEST(UserManualScreen, APictureWithoutItsDarkTwinShowsTheLightOneInTheDarkTheme)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("manual_images/dark");
    ASSERT_TRUE(savePlainPicture(root.filePath("manual_images/immagine3.png"), {440, 220}, Qt::white));
    ASSERT_TRUE(savePlainPicture(root.filePath("manual_images/immagine4.png"), {440, 220}, Qt::white));
    ASSERT_TRUE(savePlainPicture(root.filePath("manual_images/dark/immagine4.png"), {440, 220}, Qt::black));
    const QString saved = ui::assetRoot();
    ui::setAssetRoot(root.path());
    {
        ThemedManual manual(true);
        auto* three = manual.screen->findChild<QWidget*>("manualImage3");
        auto* four = manual.screen->findChild<QWidget*>("manualImage4");
        ASSERT_TRUE(three && four);
        EXPECT_GT(shownBrightness(*three), 200.0);
        EXPECT_LT(shownBrightness(*four), 60.0);
        EXPECT_EQ(textsOf(*manual.screen, "manualImageNumber").size(), 22);
    }
    ui::setAssetRoot(saved);
}

}  // namespace
}  // namespace dorvilex::manuals
