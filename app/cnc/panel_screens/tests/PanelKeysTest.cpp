// The panel's keys, lamps and icons under the offscreen platform.

#include "app/cnc/panel_screens/PanelKeys.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace dorvilex;

namespace {

// Switches the lamp on a second time after switching it off, so a pulse that could run only once
// would fail here.
TEST(PanelKeyLampTest, PulsesWhileActive)
{
    cnc::PanelKeyLamp lamp(new cnc::PanelKey(cnc::PanelKey::Kind::plain, QStringLiteral("MEM")));
    lamp.resize(40, 40);
    lamp.setActive(true);
    EXPECT_TRUE(lamp.pulsing());
    lamp.setActive(false);
    EXPECT_FALSE(lamp.pulsing());
    lamp.setActive(true);
    EXPECT_TRUE(lamp.pulsing());
}

TEST(PanelIconTest, MissingKeyShowsItsGlyph)
{
    // This icon's name is in the map it is given, while the one below gets an empty map and has to
    // fall back to its glyph.
    cnc::PanelIcon known(QStringLiteral("up"), QStringLiteral("?"), Qt::white, 22,
                         {{QStringLiteral("up"), cnc::JogArrowIcon::assetOf(cnc::JogArrow::up)}});
    cnc::PanelIcon missing(QStringLiteral("nope"), QStringLiteral("?"), Qt::white, 22, {});
    EXPECT_TRUE(known.usesAsset());
    EXPECT_FALSE(missing.usesAsset());
    const QImage drawn = missing.grab().toImage();
    bool inked = false;
    // Both loops end at the first pixel that has any alpha.
    for (int y = 0; y < drawn.height() && !inked; ++y)
        for (int x = 0; x < drawn.width() && !inked; ++x)
            inked = qAlpha(drawn.pixel(x, y)) > 0;
    EXPECT_TRUE(inked) << "never an empty square";
}

// A space in a label becomes a line break, and a key of the blank kind shows dashes. Giving the
// blank key an action must not enable it.
TEST(PanelKeyTest, BlanksBreakTheLabel)
{
    cnc::PanelKey key(cnc::PanelKey::Kind::plain, QStringLiteral("CYC START"));
    EXPECT_EQ(key.shownLabel(), QStringLiteral("CYC\nSTART"));
    cnc::PanelKey blank(cnc::PanelKey::Kind::blank);
    EXPECT_EQ(blank.shownLabel(), QStringLiteral("---"));
    blank.setAction([] {});
    EXPECT_FALSE(blank.isEnabled());
}

}  // namespace
