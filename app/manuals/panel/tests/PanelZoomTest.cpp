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

// The panel drawn 1900 × 1170 in a pane: the largest zoom that shows it whole,
// never above the initial 40 % nor below the 20 % floor, rounded down.
TEST(PanelZoom, TheFittingZoomShowsThePageWhole)
{
    const QSizeF panel(1900, 1170);
    const struct {
        QSizeF view;
        double zoom;
    } cases[] = {
        {{480, 532}, 0.252},  // the two-pane window's half: the width decides
        {{600, 300}, 0.256},  // a low pane: the height decides
        {{1600, 900}, 0.4},  // room to spare: the initial zoom, not more
        {{200, 200}, 0.2},  // too small: the floor, and a scroll bar
        {{760, 468}, 0.4},  // exactly 40 %
        {{759, 900}, 0.399},  // one pixel short: down, not to the nearest
        {{0, 500}, 0.4},  // not laid out yet
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fittingZoom(c.view, panel, kPanelZoom), c.zoom)
            << c.view.width() << " x " << c.view.height();
    EXPECT_DOUBLE_EQ(fittingZoom({480, 532}, {}, kPanelZoom), 0.4) << "page not measured";
}

TEST(PanelZoom, Scripts)
{
    const QString page = pageZoomScript(0.4);
    EXPECT_TRUE(page.contains("scale(0.400)"));
    EXPECT_TRUE(page.contains("width:250.0%;height:250.0%"));
    EXPECT_TRUE(page.contains("__zoom_style"));
    EXPECT_FALSE(page.contains("visibility:hidden"));
    EXPECT_TRUE(pageZoomScript(0.25, true).contains("scale(0.250)"));
    EXPECT_TRUE(pageZoomScript(0.25, true).contains("html{visibility:hidden;}"));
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
