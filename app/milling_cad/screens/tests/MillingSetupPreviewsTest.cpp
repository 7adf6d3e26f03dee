// The two set-up previews, read back from a recording canvas against
// geometry worked out by hand.

#include "app/milling_cad/screens/MillingSetupPreviews.h"
#include "app/milling_cad/screens/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dorvilex::milling_cad;
using dorvilex::milling_cad::testing::Call;
using dorvilex::milling_cad::testing::Recording;

namespace {

void expectNumbers(const Call& call, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(call.numbers.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(call.numbers[i], expected[i], 1e-4) << what << " #" << i;
}

const Call* textCall(const Recording& r, const std::string& text)
{
    for (const Call& c : r.calls)
        if (c.kind == "text" && c.text == text)
            return &c;
    return nullptr;
}

// The 100 × 80 × 30 box with the zero at its centre on the bottom, on a
// 400 × 170 preview. By hand: kx = 0.45 cos 30° = 0.389711, ky = 0.225,
// extents 100 + 80 kx = 131.1769 and 30 + 80 ky = 48, scale
// 0.8 min(356 / 131.1769, 126 / 48) = 0.8 · 2.625 = 2.1, offsets
// ox = (400 − 131.1769 · 2.1) / 2 = 62.2642 and oy = (170 + 100.8) / 2 − 15
// = 120.4.
TEST(StockPreview, TheBoxStandsInItsObliqueViewWithTheZeroAndTheSizes)
{
    Recording r;
    MillingStockPreviewPainter(MillingStockBox{100, 80, 30, -50, -40, 0}).paint(r, 400, 170);
    const double x0 = 62.264240, x1 = 272.264240, xb0 = 127.735760, xb1 = 337.735760;
    const auto faces = r.of("fillPolygon");
    ASSERT_GE(faces.size(), 3u);
    // Right, front, top, in that order.
    EXPECT_EQ(faces[0].color, 0xFF12304Au);
    expectNumbers(faces[0], {x1, 120.4, xb1, 82.6, xb1, 19.6, x1, 57.4}, "right face");
    EXPECT_EQ(faces[1].color, 0xFF1C3D5Cu);
    expectNumbers(faces[1], {x0, 120.4, x1, 120.4, x1, 57.4, x0, 57.4}, "front face");
    EXPECT_EQ(faces[2].color, 0xFF2A5E8Eu);
    expectNumbers(faces[2], {x0, 57.4, x1, 57.4, xb1, 19.6, xb0, 19.6}, "top face");

    int visible = 0;
    std::vector<Call> hidden;
    for (const Call& c : r.of("line")) {
        if (c.color == withAlpha(0xFF5599CC, 0.9) && c.numbers[4] == 1.1)
            ++visible;
        if (c.color == withAlpha(0xFF5599CC, 0.22))
            hidden.push_back(c);
    }
    EXPECT_EQ(visible, 9);
    ASSERT_EQ(hidden.size(), 3u);
    // All three from the hidden back corner (0, 80, 0).
    for (const Call& c : hidden) {
        EXPECT_NEAR(c.numbers[0], xb0, 1e-4);
        EXPECT_NEAR(c.numbers[1], 82.6, 1e-4);
        EXPECT_EQ(c.numbers[4], 0.8);
    }

    // The zero at the stock point (50, 40, 0) = (200, 101.5); its axes run
    // 22 px: X to (222, 101.5), Y along (cos 30°, −sin 30°) to
    // (219.0526, 90.5), Z to (200, 79.5).
    std::vector<std::vector<double>> axes;
    for (const Call& c : r.of("line"))
        if (c.numbers[4] == 1.8)
            axes.push_back(c.numbers);
    ASSERT_EQ(axes.size(), 3u);
    const double tips[3][2] = {{222, 101.5}, {219.052559, 90.5}, {200, 79.5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(axes[i][0], 200, 1e-4);
        EXPECT_NEAR(axes[i][1], 101.5, 1e-4);
        EXPECT_NEAR(axes[i][2], tips[i][0], 1e-4) << i;
        EXPECT_NEAR(axes[i][3], tips[i][1], 1e-4) << i;
    }
    // The X head: 5 px back from the tip, 4.5 px wide.
    ASSERT_EQ(faces.size(), 6u);
    expectNumbers(faces[3], {222, 101.5, 217, 103.75, 217, 99.25}, "X head");
    expectNumbers(*textCall(r, "X"), {227, 101.5, 9, 700, double(int(TextAnchor::centre))}, "X label");
    expectNumbers(*textCall(r, "Z"), {200, 74.5, 9, 700, double(int(TextAnchor::centre))}, "Z label");
    // The marker: white dot, black ring, two black quarters.
    const auto dots = r.of("dot");
    ASSERT_EQ(dots.size(), 1u);
    expectNumbers(dots[0], {200, 101.5, 4.5}, "marker");
    EXPECT_EQ(dots[0].color, 0xFFFFFFFFu);
    const auto pies = r.of("pie");
    ASSERT_EQ(pies.size(), 2u);
    expectNumbers(pies[0], {200, 101.5, 4.5, 0, std::numbers::pi / 2}, "first quarter");
    expectNumbers(pies[1], {200, 101.5, 4.5, std::numbers::pi, std::numbers::pi / 2}, "second quarter");

    // The sizes: under the front bottom edge, beside the bottom right edge
    // (its midpoint (305, 101.5) + (14, 2)), left of the front left edge.
    const Call* width = textCall(r, "100 mm");
    const Call* depth = textCall(r, "80 mm");
    const Call* height = textCall(r, "30 mm");
    ASSERT_TRUE(width && depth && height);
    expectNumbers(*width, {167.264240, 131.4, 9, 400, double(int(TextAnchor::centre))}, "width");
    EXPECT_EQ(width->color, 0xFFFF5555u);
    expectNumbers(*depth, {319, 103.5, 9, 400, double(int(TextAnchor::centre))}, "depth");
    EXPECT_EQ(depth->color, 0xFF44FF88u);
    expectNumbers(*height, {46.264240, 88.9, 9, 400, double(int(TextAnchor::centre))}, "height");
    EXPECT_EQ(height->color, 0xFF4499FFu);
}

// Nothing at all is drawn at the scale of a 1 mm extent:
// 0.8 min(356, 126) = 100.8, every corner at (200, 70).
TEST(StockPreview, AStockOfNoSizeIsDrawnWithoutADivisionByZero)
{
    Recording r;
    MillingStockPreviewPainter(MillingStockBox{0, 0, 0, 0, 0, 0}).paint(r, 400, 170);
    const auto faces = r.of("fillPolygon");
    ASSERT_GE(faces.size(), 3u);
    for (int i = 0; i < 3; ++i)
        expectNumbers(faces[i], {200, 70, 200, 70, 200, 70, 200, 70}, "face");
    for (const Call& c : r.calls)
        for (double n : c.numbers)
            EXPECT_TRUE(std::isfinite(n)) << c.kind;
    EXPECT_NE(textCall(r, "0 mm"), nullptr);
}

// On 400 × 150: the centre (200, 93), arrows 54 px long.
TEST(AxisTriad, TheThreeArrowsPointByTheirFlagsWithPlusLabels)
{
    struct Case {
        const char* what;
        bool xPositive, zPositive, dark;
        double xTip, zTip;
        std::uint32_t dot;
    };
    const Case cases[] = {
        {"all positive", true, true, false, 254, 39, 0xFF000000},
        {"X and Z reversed, dark", false, false, true, 146, 147, 0xFFFFFFFF},
    };
    for (const Case& k : cases) {
        MillingAxisTriad t;
        t.xPositive = k.xPositive;
        t.zPositive = k.zPositive;
        t.xLetter = "U";
        t.dark = k.dark;
        Recording r;
        MillingAxisTriadPainter(t).paint(r, 400, 150);
        const auto lines = r.of("line");
        ASSERT_EQ(lines.size(), 3u) << k.what;
        expectNumbers(lines[0], {200, 93, k.xTip, 93, 2.5}, k.what);
        EXPECT_EQ(lines[0].color, 0xFFF44336u);
        // Y recedes at 30°: 54 · 0.75 (cos 30°, −sin 30°).
        expectNumbers(lines[1], {200, 93, 235.074029, 72.75, 2.5}, k.what);
        EXPECT_EQ(lines[1].color, 0xFF4CAF50u);
        expectNumbers(lines[2], {200, 93, 200, k.zTip, 2.5}, k.what);
        EXPECT_EQ(lines[2].color, 0xFF2196F3u);
        // The label says plus even where the arrow points the other way.
        const double side = k.xPositive ? 1 : -1;
        expectNumbers(*textCall(r, "+U"), {200 + side * 65, 93, 12, 700, double(int(TextAnchor::centre))},
                      k.what);
        EXPECT_NE(textCall(r, "+Y"), nullptr);
        EXPECT_NE(textCall(r, "+Z"), nullptr);
        const auto dots = r.of("dot");
        ASSERT_EQ(dots.size(), 1u);
        expectNumbers(dots[0], {200, 93, 3.5}, k.what);
        EXPECT_EQ(dots[0].color, k.dot) << k.what;
        EXPECT_TRUE(r.of("ellipseArc").empty());
    }
    // The X head: 8 px back from the tip, 0.4 rad to either side.
    Recording r;
    MillingAxisTriadPainter(MillingAxisTriad{}).paint(r, 400, 150);
    expectNumbers(r.of("fillPolygon")[0], {254, 93, 246.631512, 96.115347, 246.631512, 89.884653}, "X head");
}

// The fourth axis upright at (336, 75) turning plus, the fifth lying at
// (64, 75) turning minus; ellipse 19.8 × 44 (or 44 × 19.8).
TEST(AxisTriad, TheRotaryAxesTurnAboutTheirOwnAxisLines)
{
    MillingAxisTriad t;
    t.fourthAxis = true;
    t.fifthAxis = true;
    t.fifthPositive = false;
    t.fourthLetter = "C";
    t.fifthLetter = "A";
    Recording r;
    MillingAxisTriadPainter(t).paint(r, 400, 150);
    const auto arcs = r.of("ellipseArc");
    ASSERT_EQ(arcs.size(), 2u);
    expectNumbers(arcs[0], {336, 75, 9.9, 22, -2.670, 4.712, 2.2}, "fourth arc");
    EXPECT_EQ(arcs[0].color, 0xFFFF9800u);
    expectNumbers(arcs[1], {64, 75, 22, 9.9, -2.670, 4.712, 2.2}, "fifth arc");
    EXPECT_EQ(arcs[1].color, 0xFFDB1B95u);

    // The heads: at the ellipse's point of parameter 2.042 (plus) or −2.670
    // (minus), pointing a quarter turn on, 7 px ahead and 3.85 px back at
    // ±2.3 rad.
    const auto heads = r.of("fillPolygon");
    ASSERT_EQ(heads.size(), 5u);
    expectNumbers(heads[3], {325.268647, 91.424782, 335.094723, 93.208880, 332.488122, 98.325069},
                  "fourth head");
    expectNumbers(heads[4], {41.221251, 76.738295, 43.009172, 66.912914, 48.124346, 69.521505}, "fifth head");

    std::vector<Call> axisLines;
    for (const Call& c : r.of("line"))
        if (c.numbers[4] == 1.0)
            axisLines.push_back(c);
    ASSERT_EQ(axisLines.size(), 2u);
    expectNumbers(axisLines[0], {336, 46.4, 336, 103.6, 1}, "fourth axis line");
    EXPECT_EQ(axisLines[0].color, withAlpha(0xFFFF9800, 0.5));
    expectNumbers(axisLines[1], {35.4, 75, 92.6, 75, 1}, "fifth axis line");
    expectNumbers(*textCall(r, "+C"), {336, 104.7, 12, 700, double(int(TextAnchor::topCentre))},
                  "fourth label");
    expectNumbers(*textCall(r, "+A"), {64, 104.7, 12, 700, double(int(TextAnchor::topCentre))},
                  "fifth label");
}

TEST(SetupPreviews, RepaintOnlyWhenAnInputChanged)
{
    const MillingAxisTriadPainter triad{MillingAxisTriad{}};
    EXPECT_FALSE(MillingAxisTriadPainter(MillingAxisTriad{}).shouldRepaint(triad));
    MillingAxisTriad letter;
    letter.fifthLetter = "C";
    MillingAxisTriad dark;
    dark.dark = true;
    MillingAxisTriad flag;
    flag.fourthPositive = false;
    for (const MillingAxisTriad& changed : {letter, dark, flag})
        EXPECT_TRUE(MillingAxisTriadPainter(changed).shouldRepaint(triad));

    const MillingStockPreviewPainter stock{MillingStockBox{}};
    EXPECT_FALSE(MillingStockPreviewPainter(MillingStockBox{100, 80, 30, -50, -40, 0}).shouldRepaint(stock));
    EXPECT_TRUE(
        MillingStockPreviewPainter(MillingStockBox{100, 80, 30, -50, -40, -0.5}).shouldRepaint(stock));
    EXPECT_TRUE(MillingStockPreviewPainter(MillingStockBox{100, 81, 30, -50, -40, 0}).shouldRepaint(stock));
}

}  // namespace
