#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::lathe_cad {
namespace {

using cad::ContourSegmentType;

CadElement lineMc(MachinePoint a, MachinePoint b)
{
    CadElement e;
    e.mc = {a, b};
    return e;
}

CadElement arcMc(MachinePoint c, MachinePoint s, MachinePoint e, std::optional<bool> clockwise, double r)
{
    CadElement arc;
    arc.type = ElementType::arc;
    arc.mc = {c, s, e};
    arc.arcClockwise = clockwise;
    arc.arcRadius = r;
    return arc;
}

struct Fixture {
    LatheDrawing drawing{40, 100};
    Fixture() { drawing.updateViewport({600, 400}); }
    void add(CadElement e)
    {
        drawing.elements.push_back(std::move(e));
        drawing.reprojectElements();
    }
    std::vector<ContourSegment> segments() const { return drawing.buildContourSegments().segments; }
};

TEST(ContourSegments, ManualChainFirstThenTheRestInDrawingOrder)
{
    Fixture f;
    f.add(lineMc({0, 0}, {20, 0}));  // A
    f.add(lineMc({20, 0}, {20, 10}));  // B
    f.add(lineMc({20, 10}, {0, 10}));  // C
    f.drawing.rebuildLayers();
    f.drawing.profile.manualChain = {*f.drawing.elements[2].layerId, *f.drawing.elements[0].layerId};
    const auto s = f.segments();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[0].startZ, 10.0);  // C
    EXPECT_DOUBLE_EQ(s[1].endX, 20.0);  // A
    EXPECT_DOUBLE_EQ(s[1].startZ, 0.0);
    EXPECT_DOUBLE_EQ(s[2].endZ, 10.0);  // B
    EXPECT_DOUBLE_EQ(s[2].startX, 20.0);

    // The same layer id twice: the later element stands for it and the
    // earlier one leaves the contour.
    f.drawing.elements[1].layerId = f.drawing.elements[0].layerId;
    const auto dup = f.segments();
    ASSERT_EQ(dup.size(), 2u);
    EXPECT_DOUBLE_EQ(dup[1].startZ, 0.0);  // B in A's place
    EXPECT_DOUBLE_EQ(dup[1].startX, 20.0);
}

TEST(ContourSegments, ShapesGiveTheirSegments)
{
    Fixture f;
    f.add(lineMc({-30, 5}, {-30, 15}));  // below the axis: its mirror
    CadElement groove;
    groove.type = ElementType::groove;
    groove.mc = {{30, 20}, {30, 24}, {26, 20}, {26, 24}};
    f.add(groove);
    CadElement circle;
    circle.type = ElementType::circle;
    circle.mc = {{40, 50}};
    circle.arcRadius = 5;
    f.add(circle);
    CadElement stroke;
    stroke.type = ElementType::freehand;
    stroke.points = {{0, 0}, {10, 10}, {20, 5}};
    f.drawing.elements.push_back(stroke);
    CadElement chamferWithoutSize;
    chamferWithoutSize.type = ElementType::chamfer;
    chamferWithoutSize.mc = {{10, 0}, {12, 1}};
    f.add(chamferWithoutSize);

    const auto s = f.segments();
    ASSERT_EQ(s.size(), 1u + 3u + 2u);
    EXPECT_DOUBLE_EQ(s[0].startX, 30.0);
    EXPECT_DOUBLE_EQ(s[0].endX, 30.0);
    EXPECT_DOUBLE_EQ(s[0].startZ, 5.0);
    // Groove: 0→2, 2→3, 3→1.
    EXPECT_DOUBLE_EQ(s[1].startX, 30.0);
    EXPECT_DOUBLE_EQ(s[1].endX, 26.0);
    EXPECT_DOUBLE_EQ(s[2].endZ, 24.0);
    EXPECT_DOUBLE_EQ(s[3].startX, 26.0);
    EXPECT_DOUBLE_EQ(s[3].endX, 30.0);
    EXPECT_DOUBLE_EQ(s[3].endZ, 24.0);
    // Circle Ø40 r 5: X 50 → 30 and 30 → 50 about the centre, both counter-clockwise.
    for (std::size_t i : {4u, 5u}) {
        EXPECT_EQ(s[i].type, ContourSegmentType::arc);
        EXPECT_DOUBLE_EQ(*s[i].centerX, 40.0);
        EXPECT_DOUBLE_EQ(s[i].startZ, 50.0);
        EXPECT_EQ(s[i].clockwise, false);
    }
    EXPECT_DOUBLE_EQ(s[4].startX, 50.0);
    EXPECT_DOUBLE_EQ(s[4].endX, 30.0);
    EXPECT_DOUBLE_EQ(s[5].startX, 30.0);
}

TEST(ContourSegments, ArcsKeepTheirSenseAndMirrorBelowTheAxis)
{
    struct Case {
        const char* what;
        CadElement arc;
        double startX, endX, centerX;
        bool clockwise;
    };
    // The convex corner of a bar end: from Ø30 at Z0 to Ø40 at Z-5 about
    // Ø30 Z-5 (G03). Drawn below the axis it is the same corner mirrored, and
    // its sense flips back to counter-clockwise.
    const Case cases[] = {
        {"above", arcMc({30, -5}, {30, 0}, {40, -5}, false, 5), 30, 40, 30, false},
        {"below", arcMc({-30, -5}, {-30, 0}, {-40, -5}, true, 5), 30, 40, 30, false},
        {"unset direction", arcMc({30, -5}, {30, 0}, {40, -5}, std::nullopt, 5), 30, 40, 30, true},
        // A ball end from Z15 to Z25 about the axis point Z20, both ends on
        // the axis: drawn under it, counter-clockwise; above it, clockwise.
        {"ball end below", arcMc({0, 20}, {0, 15}, {0, 25}, false, 5), 0, 0, 0, true},
        {"ball end above", arcMc({0, 20}, {0, 15}, {0, 25}, true, 5), 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        LatheDrawing drawing(40, 100);
        drawing.elements.push_back(c.arc);
        if (!c.arc.arcClockwise)
            drawing.elements.back().arcClockwise.reset();
        const auto s = drawing.buildContourSegments().segments;
        ASSERT_EQ(s.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(s[0].startX, c.startX) << c.what;
        EXPECT_DOUBLE_EQ(s[0].endX, c.endX) << c.what;
        EXPECT_DOUBLE_EQ(*s[0].centerX, c.centerX) << c.what;
        EXPECT_EQ(*s[0].clockwise, c.clockwise) << c.what;
        EXPECT_DOUBLE_EQ(*s[0].radius, 5.0) << c.what;
    }
}

TEST(ContourSegments, AnArcAcrossTheAxisIsLeftOutAndNamed)
{
    LatheDrawing drawing(40, 100);
    // A half circle from Ø+10 to Ø−10 about the axis, and one from Ø4 to Ø2
    // the long way round (300°) about a centre on the axis: both pass through it.
    drawing.elements.push_back(arcMc({0, 10}, {10, 10}, {-10, 10}, true, 5));
    drawing.elements.push_back(lineMc({0, 0}, {10, 0}));
    drawing.elements.push_back(arcMc({0, 30}, {4, 30}, {2, 30 + std::sqrt(3.0)}, false, 2));
    // A ball end that meets the axis at its end only stays.
    drawing.elements.push_back(arcMc({0, 20}, {10, 20}, {0, 25}, true, 5));
    drawing.reprojectElements();
    const ContourBuild build = drawing.buildContourSegments();
    EXPECT_EQ(build.arcsAcrossAxis, (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(build.segments.size(), 2u);
    EXPECT_EQ(build.segments[1].type, ContourSegmentType::arc);
}

TEST(ContourSegments, SampleShaftFollowsItsTable)
{
    LatheDrawing drawing(40, 100);
    drawing.updateViewport({600, 400});
    drawing.loadSample("Albero");
    ASSERT_EQ(drawing.elements.size(), 11u);
    EXPECT_EQ(drawing.rawDiameter, 30.0);
    EXPECT_EQ(drawing.rawLength, 58.0);
    EXPECT_EQ(drawing.profile.layers.size(), 11u);
    const auto s = drawing.buildContourSegments().segments;
    ASSERT_EQ(s.size(), 11u);
    const double expected[11][4] = {{0, 0, 0, 58},    {0, 0, 28, 0},    {28, 0, 28, 20},  {28, 20, 20, 20},
                                    {20, 20, 20, 38}, {20, 38, 12, 38}, {12, 38, 12, 42}, {12, 42, 20, 42},
                                    {20, 42, 20, 56}, {20, 56, 0, 56},  {20, 42, 20, 56}};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(s[i].startX, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(s[i].startZ, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(s[i].endX, expected[i][2], 1e-9) << i;
        EXPECT_NEAR(s[i].endZ, expected[i][3], 1e-9) << i;
    }
    EXPECT_EQ(drawing.elements[10].threadInfo, "M20x1.5");
    EXPECT_EQ(drawing.elements[0].color, 0xFF607D8Bu);
    EXPECT_EQ(drawing.elements[0].strokeWidth, 0.8);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
