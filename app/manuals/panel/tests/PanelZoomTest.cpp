#include "app/manuals/panel/PanelZoom.h"

#include <gtest/gtest.h>

namespace dorvilex::manuals {
namespace {

TEST(PanelZoom, StepsStopAtTheirBounds)
{
    double panel = kPanelZoom.initial;
    for (int i = 0; i < 10; ++i)
        panel = zoomedBy(panel, -kZoomStep, kPanelZoom);
    EXPECT_EQ(zoomPercent(panel), "20%");
    double manual = kManualZoom.initial;
    for (int i = 0; i < 10; ++i)
        manual = zoomedBy(manual, -kZoomStep, kManualZoom);
    EXPECT_EQ(zoomPercent(manual), "40%");
    for (int i = 0; i < 40; ++i)
        manual = zoomedBy(manual, kZoomStep, kManualZoom);
    EXPECT_EQ(zoomPercent(manual), "300%");
    EXPECT_EQ(zoomPercent(zoomedBy(0.4, kZoomStep, kPanelZoom)), "50%");
}

TEST(PanelZoom, ManualPaneShare)
{
    const std::vector<std::pair<double, int>> cases = {{1.0, 50}, {0.4, 20}, {1.2, 60}, {3.0, 60}, {0.7, 35}};
    for (const auto& [zoom, share] : cases)
        EXPECT_EQ(manualPaneShare(zoom), share) << zoom;
}

TEST(PanelZoom, Scripts)
{
    const QString page = pageZoomScript(0.4);
    EXPECT_TRUE(page.contains("scale(0.400)"));
    EXPECT_TRUE(page.contains("w.style.width='250.0%'"));
    EXPECT_TRUE(page.contains("__zoom_wrap"));
    EXPECT_EQ(manualZoomScript(1.0), "document.documentElement.style.zoom = \"1.00\";");
    EXPECT_EQ(manualZoomScript(1.25), "document.documentElement.style.zoom = \"1.25\";");
    EXPECT_TRUE(hidePanelColumnScript(7).startsWith("(function(){var left=7;"));
    // The language reaches the page as a JSON string, whatever it holds.
    EXPECT_TRUE(
        manualLookScript(QStringLiteral("it\");alert(1);//"), true)
            .contains(QStringLiteral("setLanguage.apply(null,[\"it\\\");alert(1);//\"]);setTheme('dark');")));
    EXPECT_TRUE(manualLookScript(QStringLiteral("ar"), false).contains(QStringLiteral("setTheme('light')")));
}

}  // namespace
}  // namespace dorvilex::manuals
