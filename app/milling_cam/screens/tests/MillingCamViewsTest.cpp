// The small views of the program generation and the layer panel: the size
// line of every layer type, the line count, the operation picker, the
// control tiles and the layer rows.

#include "app/milling_cam/screens/MillingCamViews.h"
#include "app/milling_cam/emit/tests/CamLayers.h"

#include "app/core/i18n/LocalizationProvider.h"

#include "tests/support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

using milling_cad::Point;

// Builds a layer with a fixed id. Radius and depth can be left out: the radius is then absent,
// which several size lines treat as having nothing to show, and the depth is -5.
MillingCamLayer layer(LayerType type, std::vector<Point> mc, std::optional<double> r = std::nullopt,
                      double z = -5.0)
{
    MillingCamLayer l = camLayer("Layer", type, std::move(mc));
    l.id = "L1";
    l.arcRadius = r;
    l.depthZ = z;
    return l;
}

struct ViewsFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    void SetUp() override
    {
        // Returns the key itself as the translation, so the tests can compare labels with keys.
        // The sides text needs a real pattern, because its count and depth are filled into
        // placeholders.
        services.services().translator = [](const QString& key, const core::TrArgs& args) {
            if (key == QLatin1String("fresa.lt_sides"))
                return core::fillPlaceholders(QStringLiteral("{n} sides · Z{z}"), args);
            return key;
        };
    }
};

TEST_F(ViewsFixture, TheSizeLineOfEachLayerTypeFollowsItsShape)
{
    struct Case {
        const char* what;
        MillingCamLayer layer;
        QString expected;
    };
    // The expected texts can be worked out by hand: a line over 30 and 40 is 50 long, and a circle
    // of radius 5 shows its diameter, 10. A shape that lacks the points or radius it needs gives
    // an empty text, but a polygon without points still reports 0 sides. A depth of -1.25 shows as
    // -1.3. The second rectangle starts at the opposite corner and must still give positive sizes.
    const std::vector<Case> cases{
        {"line 3-4-5", layer(LayerType::line, {{0, 0}, {30, 40}}), QStringLiteral("L 50.00 mm")},
        {"line of one point", layer(LayerType::line, {{0, 0}}), QString()},
        {"arc", layer(LayerType::arc, {{0, 0}, {10, 0}}, 7.5), QStringLiteral("R 7.50 mm")},
        {"arc without radius", layer(LayerType::arc, {{0, 0}, {10, 0}}), QString()},
        {"circle", layer(LayerType::circle, {{5, 5}}, 5.0, -2.0), QStringLiteral("Ø 10.00 mm · Z-2.0")},
        {"circle without radius", layer(LayerType::circle, {{5, 5}}), QString()},
        {"rectangle", layer(LayerType::rectangle, {{0, 0}, {40, 0}, {40, 25}, {0, 25}}, std::nullopt, -3.0),
         QStringLiteral("40.0×25.0 mm · Z-3.0")},
        {"rectangle drawn right to left, top to bottom",
         layer(LayerType::rectangle, {{40, 25}, {0, 25}, {0, 0}, {40, 0}}, std::nullopt, -3.0),
         QStringLiteral("40.0×25.0 mm · Z-3.0")},
        {"rectangle of three points", layer(LayerType::rectangle, {{0, 0}, {40, 0}, {40, 25}}), QString()},
        {"polygon without points", layer(LayerType::polygon, {}, std::nullopt, -1.25),
         QStringLiteral("0 sides · Z-1.3")},
        {"hexagon", layer(LayerType::polygon, {{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}}),
         QStringLiteral("6 sides · Z-5.0")},
        {"slot", layer(LayerType::slot, {{0, 0}, {20, 0}}, 4.0), QStringLiteral("L 20.0 · R 4.0 mm")},
        {"slot without radius", layer(LayerType::slot, {{0, 0}, {20, 0}}), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerMeasureSummary(c.layer, services), c.expected) << c.what;
}

// Three line feeds make four lines, because the empty line after the last feed counts too. An
// empty program therefore has one line, not zero.
TEST_F(ViewsFixture, AProgramCountsOneLineMoreThanItsLineFeeds)
{
    EXPECT_EQ(programLineCount(QStringLiteral("G21\nG90\nM30\n")), 4);
    EXPECT_EQ(programLineCount(QString()), 1);
    EXPECT_EQ(programLineCount(QStringLiteral("M30")), 1);
}

TEST_F(ViewsFixture, OperationsShowTheirColoursAndPickingTheShownOneStillReports)
{
    EXPECT_EQ(operationColor(MillingOperation::contour), QColor(0x1E, 0x88, 0xE5));
    EXPECT_EQ(operationColor(MillingOperation::pocket), QColor(0x43, 0xA0, 0x47));
    EXPECT_EQ(operationColor(MillingOperation::drill), QColor(0xE5, 0x39, 0x35));
    EXPECT_EQ(operationColor(MillingOperation::engrave), QColor(0x8E, 0x24, 0xAA));
    std::vector<MillingOperation> picked;
    OperationPicker picker(services, MillingOperation::pocket, false,
                           [&](MillingOperation op) { picked.push_back(op); });
    ASSERT_EQ(picker.combo()->count(), 4);
    EXPECT_EQ(picker.combo()->itemText(0), QStringLiteral("fresa.op_contour"));
    EXPECT_EQ(picker.combo()->itemText(3), QStringLiteral("fresa.op_engrave"));
    EXPECT_EQ(picker.combo()->currentIndex(), 1);
    // Entry 1 is the pocket operation that is already shown. Choosing it again must still call
    // back, so the picked list holds pocket first and then drill from entry 2.
    emit picker.combo()->activated(1);
    emit picker.combo()->activated(2);
    EXPECT_EQ(picked, (std::vector{MillingOperation::pocket, MillingOperation::drill}));
}

TEST_F(ViewsFixture, AnUnavailableControlSaysItIsComingAndIgnoresTaps)
{
    int taps = 0;
    // The tile gets a working callback although its control is marked unavailable, so a count of
    // zero proves that the tile itself ignores the click.
    ControlChoiceTile soon(services,
                           {QStringLiteral("siemens"), QStringLiteral("Siemens 840D sl"),
                            QStringLiteral("ShopMill / ISO"), false},
                           true, false, [&] { ++taps; });
    EXPECT_EQ(soon.subtitleText(), QStringLiteral("threading.comingSoon"));
    soon.click();
    EXPECT_EQ(taps, 0);
    // The available tile shows its own description instead of the coming-soon text, and the shared
    // counter rises to 1 from this click alone.
    ControlChoiceTile ready(
        services,
        {QStringLiteral("vexmor"), QStringLiteral("Vexmor"), QStringLiteral("Fanuc 0i-MD dialect"), true},
        false, true, [&] { ++taps; });
    EXPECT_EQ(ready.subtitleText(), QStringLiteral("Fanuc 0i-MD dialect"));
    ready.click();
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewsFixture, AHiddenLockedLayerShowsItsStateAndOffersShowAndUnlock)
{
    MillingCamLayer l = layer(LayerType::circle, {{5, 5}}, 5.0);
    l.isVisible = false;
    l.isLocked = true;
    int visibility = 0, lock = 0, removed = 0;
    // The second, third and fourth callbacks count visibility, lock and delete; the first and last
    // are left empty.
    LayerListRow row(services, l, false, false,
                     {nullptr, [&] { ++visibility; }, [&] { ++lock; }, [&] { ++removed; }, nullptr});
    // The icon name is read from a property, which avoids comparing pictures.
    EXPECT_EQ(row.visibilityButton()->property("iconName").toString(), QStringLiteral("eye_off"));
    EXPECT_EQ(row.lockButton()->property("iconName").toString(), QStringLiteral("lock"));
    EXPECT_TRUE(row.nameLabel()->styleSheet().contains(QStringLiteral("#9e9e9e"))) << "a grey name";
    // The entries name what a click would do, not the present state, so a hidden and locked layer
    // offers show and unlock.
    const auto entries = row.menuEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].label, QStringLiteral("common.rename"));
    EXPECT_EQ(entries[1].label, QStringLiteral("fresa.lp_show"));
    EXPECT_EQ(entries[2].label, QStringLiteral("fresa.lp_unlock"));
    EXPECT_EQ(entries[3].label, QStringLiteral("common.delete"));
    // Lock is raised by its button and the other two by menu value. Each counter must stand at
    // exactly 1, which also catches an action wired to the wrong callback.
    row.lockButton()->click();
    row.runMenuValue(QStringLiteral("visibility"));
    row.runMenuValue(QStringLiteral("delete"));
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(visibility, 1);
    EXPECT_EQ(removed, 1);
    // The menu as the three dots open it; its red entry deletes.
    row.show();
    row.findChild<QToolButton*>(QStringLiteral("layerMenu"))->click();
    auto* menu = row.findChild<QMenu*>(QStringLiteral("layerRowMenu"));
    ASSERT_NE(menu, nullptr);
    // The delete entry is a push button inside the menu, so it is looked up as a widget and not as
    // an action.
    auto* remove = menu->findChild<QPushButton*>(QStringLiteral("deleteAction"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->styleSheet().contains(QStringLiteral("#F44336")));
    remove->click();
    // Lets events queued by the click run before the count is read. The total is 2 because the
    // delete raised by menu value above already counted once.
    QApplication::processEvents();
    EXPECT_EQ(removed, 2);

    // The opposite case: a layer that is neither hidden nor locked by the test must offer hide and
    // block at the same two positions.
    MillingCamLayer shown = layer(LayerType::line, {{0, 0}, {1, 0}});
    LayerListRow open(services, shown, true, true, {});
    EXPECT_EQ(open.menuEntries()[1].label, QStringLiteral("fresa.lp_hide"));
    EXPECT_EQ(open.menuEntries()[2].label, QStringLiteral("common.block"));
}

TEST_F(ViewsFixture, OnlyTheLastOperationRowHasNoDivider)
{
    const MillingCamLayer l = layer(LayerType::line, {{0, 0}, {1, 0}});
    // The two rows differ only in the fourth argument, so the divider can depend on nothing else
    // here.
    LayerOperationRow middle(services, l, MillingOperation::contour, false, false, nullptr);
    LayerOperationRow last(services, l, MillingOperation::contour, true, false, nullptr);
    EXPECT_TRUE(middle.hasDivider());
    EXPECT_FALSE(last.hasDivider());
}

}  // namespace
}  // namespace dorvilex::milling_cam
