#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

TEST(Assets, PathsStayUnderTheAssetRoot)
{
    setAssetRoot("/opt/app/assets");
    EXPECT_EQ(assetFile("assets/icons/navbar/home.svg"), "/opt/app/assets/icons/navbar/home.svg");
    EXPECT_EQ(assetFile("icons/a.svg"), "/opt/app/assets/icons/a.svg");
    EXPECT_EQ(assetFile("assets/../secret.txt"), "");
    EXPECT_EQ(assetFile("icons/../../etc/passwd"), "");
    EXPECT_EQ(assetFile("/etc/passwd"), "");
    EXPECT_EQ(assetFile("icons\\a.svg"), "");
    EXPECT_EQ(assetFile(""), "");
}

TEST(Assets, SvgTakesTheColourForCurrentColorOnly)
{
    setAssetRoot(dorvilex::testing::sourceRoot() + "/app/ui/framework/tests/data");
    // two-tone.svg: left half currentColor, right half fixed #00FF00.
    const QImage img = renderSvg("two-tone.svg", QColor(0xFF, 0x00, 0x00), 20).toImage();
    ASSERT_EQ(img.size(), QSize(20, 20));
    EXPECT_EQ(img.pixelColor(4, 10), QColor(0xFF, 0, 0));
    EXPECT_EQ(img.pixelColor(15, 10), QColor(0, 0xFF, 0));
    EXPECT_TRUE(renderSvg("missing.svg", Qt::red, 20).isNull());
}
