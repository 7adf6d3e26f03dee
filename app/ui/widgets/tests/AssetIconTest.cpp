#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/LanguageNames.h"

#include "app/ui/framework/Assets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

namespace {

// An asset root with a currentColor SVG and a half-transparent raster image.
struct Fixture {
    QTemporaryDir dir;
    Fixture()
    {
        QDir(dir.path()).mkpath("icons/navbar/fresa");
        QFile svg(dir.filePath("icons/navbar/fresa/tools.svg"));
        svg.open(QIODevice::WriteOnly);
        svg.write(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
            R"(<rect width="5" height="10" fill="currentColor"/><rect x="5" width="5" height="10" fill="#0000FF"/></svg>)");
        svg.close();
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(QColor(10, 200, 30, 255));
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                img.setPixelColor(x, y, QColor(10, 200, 30, 0));
        img.save(dir.filePath("icons/mark.png"));
        QFile::copy(dir.filePath("icons/mark.png"), dir.filePath("icons/MARK.SVG"));
        setAssetRoot(dir.path());
    }
};

}  // namespace

TEST(AssetIcon, VectorTakesTheColourWhereTheSvgSaysCurrentColor)
{
    Fixture f;
    AssetIcon icon("assets/icons/navbar/fresa/tools.svg", QColor(255, 0, 0), 22);
    EXPECT_EQ(icon.size(), QSize(22, 22));
    EXPECT_TRUE(icon.isVector());
    const QImage img
        = assetIconPixmap("assets/icons/navbar/fresa/tools.svg", QColor(255, 0, 0), 22).toImage();
    EXPECT_EQ(img.size(), QSize(22, 22));
    EXPECT_EQ(img.pixelColor(3, 11), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(18, 11), QColor(0, 0, 255)) << "fixed colours stay";
}

TEST(AssetIcon, RasterIsTintedKeepingItsOpacity)
{
    Fixture f;
    AssetIcon icon("assets/icons/mark.png", QColor(255, 255, 255));
    EXPECT_EQ(icon.size(), QSize(20, 20));
    EXPECT_FALSE(icon.isVector());
    const QImage img = assetIconPixmap("assets/icons/mark.png", QColor(255, 255, 255), 20).toImage();
    EXPECT_EQ(img.pixelColor(3, 10), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(17, 10).alpha(), 0);

    // An upper-case ".SVG" is read as a raster image (here a PNG in disguise).
    AssetIcon upper("assets/icons/MARK.SVG", QColor(255, 255, 255));
    EXPECT_FALSE(upper.isVector());
    EXPECT_EQ(assetIconPixmap("assets/icons/MARK.SVG", Qt::white, 20).toImage().pixelColor(3, 10),
              QColor(Qt::white));

    // A missing asset is an empty square of the asked size.
    const QImage missing = assetIconPixmap("assets/icons/none.png", Qt::white, 16).toImage();
    EXPECT_EQ(missing.size(), QSize(16, 16));
    EXPECT_EQ(missing.pixelColor(8, 8).alpha(), 0);
}

TEST(LanguageNames, NativeNamesByExactCode)
{
    const std::pair<QString, QString> cases[] = {
        {"it", "Italiano"}, {"en", "English"}, {"fr", "Français"},
        {"de", "Deutsch"},  {"es", "Español"}, {"pt", "Português (BR)"},
        {"ru", "Русский"},  {"zh", "中文"},    {"hi", "हिन्दी"},
        {"ar", "العربية"},  {"PT", "PT"},      {"pt_BR", "pt_BR"},
        {"", ""},           {"xx", "xx"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(languageDisplayName(code), name) << code.toStdString();
    ASSERT_EQ(languageOptions().size(), 10u);
    EXPECT_EQ(languageOptions().front().first, "it");
    EXPECT_EQ(languageOptions().back().first, "ar");
}
