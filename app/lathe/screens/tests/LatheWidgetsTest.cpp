// The workspace's small widgets under the offscreen platform: the view toggle
// and the grip tab of the right column, driven by mouse events.

#include "app/lathe/screens/LatheWidgets.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

using namespace dorvilex::lathe;
using namespace dorvilex::lathe::screens;

namespace {

TEST(LatheViewToggleTest, EachSegmentSelectsItsModeAlsoWhenAlreadySelected)
{
    LatheViewToggle toggle;
    toggle.resize(toggle.sizeHint());
    std::vector<workspace::ViewMode> chosen;
    toggle.onSelect = [&](workspace::ViewMode m) { chosen.push_back(m); };
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 17));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 17));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 10, 17));
    EXPECT_EQ(chosen,
              (std::vector<workspace::ViewMode>{workspace::ViewMode::lathe3d, workspace::ViewMode::lathe3d,
                                                workspace::ViewMode::cadcam}));
    EXPECT_EQ(toggle.sizeHint().height(), 34);
}

TEST(RightPanelTabTest, TapTogglesAndAHorizontalDragReportsItsDistance)
{
    RightPanelTab tab;
    tab.resize(18, 300);
    int taps = 0;
    double dragged = 0.0;
    bool ended = false;
    tab.onTap = [&] { ++taps; };
    tab.onDragStart = [&] { dragged = 0.0; };
    tab.onDragUpdate = [&](double dx) { dragged += dx; };
    tab.onDragEnd = [&](double) { ended = true; };
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(9, 150));
    EXPECT_EQ(taps, 1);
    // Outside the 72 px tab nothing happens.
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(9, 10));
    EXPECT_EQ(taps, 1);

    QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(9, 150));
    QTest::mouseMove(&tab, QPoint(25, 150));
    QTest::mouseMove(&tab, QPoint(59, 150));
    QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(59, 150));
    EXPECT_TRUE(ended);
    EXPECT_EQ(taps, 1);
    EXPECT_GT(dragged, 40.0);
}

}  // namespace

// The channel readout over the 3D view is headed in the language shown: it
// read "CAN 1" (Italian) to every user.
TEST(ChannelReadoutPanelTest, TheHeadingNamesTheChannelInTheLanguageShown)
{
    dorvilex::core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    struct Case {
        const char* language;
        int channel;
        const char* heading;
    };
    for (const Case c : {Case{"it", 1, "CAN 1"}, Case{"it", 2, "CAN 2"}, Case{"en", 1, "CH 1"},
                         Case{"en", 2, "CH 2"}, Case{"de", 1, "KAN 1"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.channel));
        l10n.load(QString::fromLatin1(c.language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        ChannelReadoutPanel panel;
        workspace::ChannelReadout readout;
        readout.channel = c.channel;
        panel.setReadout(readout);
        EXPECT_EQ(panel.heading(), QString::fromUtf8(c.heading));
    }
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
}
