#include "app/milling_cam/emit/MillingLayerGeometry.h"
#include "app/milling_cam/emit/tests/CamLayers.h"

#include <gtest/gtest.h>

namespace dorvilex::milling_cam {
namespace {

using milling_cad::LayerType;
using milling_cad::MillingCamLayer;

MillingCamLayer layerOf(LayerType type, std::vector<PlanePoint> mc, std::optional<double> radius = {},
                        std::optional<bool> clockwise = {})
{
    MillingCamLayer l = camLayer("L", type, std::move(mc));
    l.arcRadius = radius;
    l.arcClockwise = clockwise;
    return l;
}

void expectPoint(PlanePoint p, double u, double v)
{
    EXPECT_NEAR(p.u, u, 1e-9);
    EXPECT_NEAR(p.v, v, 1e-9);
}

// Each shape is cut along its own outline: the arc as the arc, the
// rectangle round its four sides, the circle on its rim, the slot as a
// stadium, all closed ones clockwise (tool on the left = outside).
TEST(MillingLayerShape, EachTypeIsItsOwnOutline)
{
    const LayerShape rect = layerShape(layerOf(LayerType::rectangle, {{30, 20}, {10, 40}}));
    ASSERT_EQ(rect.path.elements.size(), 4u);
    EXPECT_TRUE(rect.path.closed);
    expectPoint(rect.path.elements[0].start, 10, 20);
    expectPoint(rect.path.elements[0].end, 10, 40);
    expectPoint(rect.path.elements[1].end, 30, 40);
    expectPoint(rect.path.elements[2].end, 30, 20);
    expectPoint(rect.path.elements[3].end, 10, 20);

    const LayerShape circle = layerShape(layerOf(LayerType::circle, {{50, 50}}, 8.0));
    ASSERT_EQ(circle.path.elements.size(), 2u);
    for (const ContourElement& e : circle.path.elements) {
        EXPECT_TRUE(e.isArc());
        EXPECT_FALSE(e.ccw);
        EXPECT_NEAR(e.radius(), 8.0, 1e-9);
    }
    expectPoint(circle.path.elements[0].start, 50, 58);
    expectPoint(circle.path.elements[0].end, 50, 42);

    // A slot from (10, 10) to (40, 10), 10 wide: upper side rightwards, the
    // right end round clockwise, the lower side back, the left end.
    const LayerShape slot = layerShape(layerOf(LayerType::slot, {{10, 10}, {40, 10}}, 5.0));
    ASSERT_EQ(slot.path.elements.size(), 4u);
    expectPoint(slot.path.elements[0].start, 10, 15);
    expectPoint(slot.path.elements[0].end, 40, 15);
    EXPECT_TRUE(slot.path.elements[1].isArc());
    EXPECT_FALSE(slot.path.elements[1].ccw);
    expectPoint(slot.path.elements[1].centre, 40, 10);
    expectPoint(slot.path.elements[1].end, 40, 5);
    expectPoint(slot.path.elements[2].end, 10, 5);
    expectPoint(slot.path.elements[3].end, 10, 15);

    const LayerShape line = layerShape(layerOf(LayerType::line, {{0, 0}, {20, 5}}));
    ASSERT_EQ(line.path.elements.size(), 1u);
    EXPECT_FALSE(line.path.closed);

    // Centre, start, end: one arc, not a pie slice through the centre.
    const LayerShape arc = layerShape(layerOf(LayerType::arc, {{0, 0}, {10, 0}, {0, 10}}, 10.0, true));
    ASSERT_EQ(arc.path.elements.size(), 1u);
    EXPECT_TRUE(arc.path.elements[0].isArc());
    expectPoint(arc.path.elements[0].start, 10, 0);
    expectPoint(arc.path.elements[0].end, 0, 10);
}

// The stored flag is a negative sweep of the canvas angles (y down): on the
// Y-up drawing that arc turns counter-clockwise, G03 by ISO.
TEST(MillingLayerShape, ArcDirectionIsTheDrawingsSeenFromAbove)
{
    EXPECT_TRUE(
        layerShape(layerOf(LayerType::arc, {{0, 0}, {10, 0}, {0, 10}}, 10.0, true)).path.elements[0].ccw);
    EXPECT_FALSE(
        layerShape(layerOf(LayerType::arc, {{0, 0}, {10, 0}, {0, 10}}, 10.0, false)).path.elements[0].ccw);
}

TEST(MillingLayerShape, ShapesThatCannotBeMadeAreFaults)
{
    EXPECT_EQ(layerShape(layerOf(LayerType::circle, {{0, 0}})).fault, ShapeFault::noRadius);
    EXPECT_EQ(layerShape(layerOf(LayerType::slot, {{0, 0}, {10, 0}}, 0.0)).fault, ShapeFault::noRadius);
    EXPECT_EQ(layerShape(layerOf(LayerType::arc, {{0, 0}, {10, 0}, {0, 12}}, 10.0)).fault,
              ShapeFault::arcEndsOffRadius);
    EXPECT_EQ(layerShape(layerOf(LayerType::rectangle, {{0, 0}, {10, 0}})).fault, ShapeFault::notClosed);
}

TEST(MillingLayerShape, AClosedPathStartsHalfwayAlongItsLongestLine)
{
    const LayerShape rect = layerShape(layerOf(LayerType::rectangle, {{0, 0}, {60, 20}}));
    const LayerPath mid = startedMidway(rect.path);
    ASSERT_EQ(mid.elements.size(), 5u);
    // The longest side is the top, (0, 20) to (60, 20).
    expectPoint(mid.elements.front().start, 30, 20);
    expectPoint(mid.elements.back().end, 30, 20);
    expectPoint(mid.elements.back().start, 0, 20);
}

TEST(MillingLayerShape, RingInsideNeedsEveryPointInside)
{
    const cnc::Polyline outer{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    EXPECT_TRUE(ringInside({{10, 10}, {20, 10}, {20, 20}}, outer));
    EXPECT_FALSE(ringInside({{10, 10}, {120, 10}, {20, 20}}, outer));
}

}  // namespace
}  // namespace dorvilex::milling_cam
