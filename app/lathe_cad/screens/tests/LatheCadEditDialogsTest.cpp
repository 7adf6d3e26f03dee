#include "app/lathe_cad/screens/LatheCadEditDialogs.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace dorvilex::lathe_cad {
namespace {

// 10 px per mm, Z 0 at x 100, the axis at y 300.
LatheDrawing drawingWithView()
{
    LatheDrawing d(40.0, 100.0);
    d.view.scaleX = d.view.scaleZ = 10.0;
    d.view.originX = 100.0;
    d.view.originY = 300.0;
    return d;
}

CadElement element(const LatheDrawing& d, ElementType type, std::vector<MachinePoint> mc)
{
    CadElement e;
    e.type = type;
    e.mc = std::move(mc);
    for (const MachinePoint& m : e.mc)
        e.points.push_back(d.view.modelToScreen(m));
    return e;
}

void expectPoint(MachinePoint actual, MachinePoint expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

TEST(CadNumbers, ReadWithCommaOrPointAndShowTwoDecimals)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"12,5", 12.5},
                 {"12.5", 12.5},
                 {" -3 ", -3.0},
                 {"1e2", 100.0},
                 {"", std::nullopt},
                 {"abc", std::nullopt},
                 {"1,234.5", std::nullopt},
                 {"12,5,1", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(readCadNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(cadNumberText(12.5), "12.50");
    EXPECT_EQ(cadNumberText(-3.0), "-3.00");
    EXPECT_EQ(cadNumberText(0.125), "0.13");
}

TEST(LineEdit, OpensWithEndsAndAppliesTypedPointsWithFallbacks)
{
    LatheDrawing d = drawingWithView();
    // A line drawn on the canvas only: its ends come from the canvas.
    CadElement canvasOnly;
    canvasOnly.points
        = {d.view.modelToScreen({40, 0}), d.view.modelToScreen({40, -7}), d.view.modelToScreen({30, -25})};
    d.elements.push_back(canvasOnly);
    const auto open = lineEditOpening(d, 0);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->startX, "40.00");
    EXPECT_EQ(open->startZ, "0.00");
    EXPECT_EQ(open->endX, "30.00");
    EXPECT_EQ(open->endZ, "-25.00");
    const std::size_t undoBefore = d.undoStack.size();
    ASSERT_TRUE(applyLineEdit(d, 0, {"42,5", "", "oops", "-30"}));
    ASSERT_EQ(d.elements[0].mc.size(), 2u);
    expectPoint(d.elements[0].mc[0], {42.5, 0}, "start");
    expectPoint(d.elements[0].mc[1], {30, -30}, "end: an unreadable X keeps its value");
    EXPECT_EQ(d.elements[0].points.size(), 2u);
    EXPECT_EQ(d.elements[0].points[1], d.view.modelToScreen({30, -30}));
    // The edit marks the drawing and can be undone in one step.
    EXPECT_TRUE(d.hasUnsavedChanges);
    EXPECT_EQ(d.undoStack.size(), undoBefore + 1);
    ASSERT_TRUE(d.applyUndo());
    EXPECT_TRUE(d.elements[0].mc.empty());
}

TEST(LineEdit, ChamferKeepsItsSizeAndAngleAndLayerFollows)
{
    LatheDrawing d = drawingWithView();
    CadElement c = element(d, ElementType::chamfer, {{36, 0}, {40, -2}});
    c.chamferSize = 2.0;
    c.chamferAngle = 45.0;
    d.addElement(c);
    ASSERT_TRUE(applyLineEdit(d, 0, {"34", "0", "40", "-3"}));
    EXPECT_EQ(d.elements[0].chamferSize, 2.0);
    EXPECT_EQ(d.elements[0].chamferAngle, 45.0);
    ASSERT_EQ(d.profile.layers.size(), 1u);
    ASSERT_EQ(d.profile.layers[0].mc.size(), 2u);
    expectPoint(d.profile.layers[0].mc[0], {34, 0}, "layer start");
    expectPoint(d.profile.layers[0].mc[1], {40, -3}, "layer end");
    EXPECT_FALSE(lineEditOpening(d, 5));
}

TEST(ArcEdit, RadiusShorterThanHalfTheChordGrowsToIt)
{
    LatheDrawing d = drawingWithView();
    ASSERT_TRUE(d.addArcByRadius(d.view.modelToScreen({40, 0}), d.view.modelToScreen({40, -40}), true, 25.0));
    ArcEditTexts t = *arcEditOpening(d, 0);
    EXPECT_EQ(t.radius, "25.00");
    t.radius = "10";
    ASSERT_TRUE(applyArcEdit(d, 0, t));
    const CadElement& e = d.elements[0];
    EXPECT_NEAR(*e.arcRadius, 20.0, 1e-9);
    // A half circle: the centre on the chord's midpoint.
    expectPoint(e.mc[0], {40, -20}, "centre");
    expectPoint(e.mc[1], {40, 0}, "A");
    expectPoint(e.mc[2], {40, -40}, "B");
}

TEST(ArcEdit, ApplyWithoutEditsLeavesAToolArcAsDrawn)
{
    for (const bool clockwise : {true, false}) {
        LatheDrawing d = drawingWithView();
        ASSERT_TRUE(
            d.addArcByRadius(d.view.modelToScreen({30, 0}), d.view.modelToScreen({40, -5}), clockwise, 5.0));
        const CadElement before = d.elements[0];
        const auto t = arcEditOpening(d, 0);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->clockwise, clockwise);
        const std::size_t undoBefore = d.undoStack.size();
        // Nothing edited: nothing changes, no undo step.
        EXPECT_FALSE(applyArcEdit(d, 0, *t));
        EXPECT_EQ(d.undoStack.size(), undoBefore);
        const CadElement& after = d.elements[0];
        EXPECT_NEAR(after.arcCenter->x, before.arcCenter->x, 1e-6);
        EXPECT_NEAR(after.arcCenter->y, before.arcCenter->y, 1e-6);
        EXPECT_NEAR(*after.arcStartAngle, *before.arcStartAngle, 1e-9);
        EXPECT_NEAR(*after.arcEndAngle, *before.arcEndAngle, 1e-9);
        EXPECT_EQ(after.arcClockwise, before.arcClockwise);
    }
}

TEST(ArcEdit, EqualEndsPutTheCentreARadiusBelowOrAbove)
{
    LatheDrawing d = drawingWithView();
    ASSERT_TRUE(d.addArcByRadius(d.view.modelToScreen({30, 0}), d.view.modelToScreen({40, -5}), true, 5.0));
    for (const bool clockwise : {true, false}) {
        ArcEditTexts t{"3", clockwise, "40", "-10", "40", "-10"};
        ASSERT_TRUE(applyArcEdit(d, 0, t));
        const CanvasPoint p = d.view.modelToScreen({40, -10});
        EXPECT_NEAR(d.elements[0].arcCenter->x, p.x, 1e-9);
        // Canvas y grows downwards: the clockwise option puts it below.
        EXPECT_NEAR(d.elements[0].arcCenter->y, p.y + (clockwise ? 30.0 : -30.0), 1e-9);
        EXPECT_EQ(*d.elements[0].arcStartAngle, *d.elements[0].arcEndAngle);
    }
}

TEST(EditDialogs, ApplyWithoutEditsChangesNothing)
{
    LatheDrawing d = drawingWithView();
    // Points finer than the two decimals the fields show.
    d.addElement(element(d, ElementType::line, {{40.123, -0.004}, {40.123, -25.555}}));
    CadElement circle = element(d, ElementType::circle, {{20.005, -10.001}});
    circle.arcRadius = 4.444;
    d.addElement(circle);
    // A groove as the groove tool leaves it.
    CadElement groove = element(d, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}});
    groove.grooveWidth = 4.0;
    groove.grooveDepth = 2.0;
    d.addElement(groove);
    CadElement thread = element(d, ElementType::thread, {{20, 0}, {20, 15}});
    thread.threadInfo = "M20x1.5 L15";
    d.addElement(thread);
    d.reprojectElements();
    CadDimension dim;
    dim.start = {20, 0};
    dim.end = {20, 30};
    dim.value = 30;
    dim.customLabel = "A";
    d.dimensions.push_back(dim);
    d.undoStack.clear();
    d.hasUnsavedChanges = false;
    const std::vector<CadElement> before = d.elements;

    EXPECT_FALSE(applyLineEdit(d, 0, *lineEditOpening(d, 0)));
    EXPECT_FALSE(applyCircleEdit(d, 1, *circleEditOpening(d, 1)));
    EXPECT_FALSE(applyGrooveEdit(d, 2, *grooveEditOpening(d, 2)));
    EXPECT_FALSE(applyThreadEdit(d, 3, *threadEditOpening(d, 3)));
    EXPECT_FALSE(applyGrooveWall(d, 2, 2, *grooveWallOpening(d, 2, 2)));
    EXPECT_TRUE(applyPointEdit(d, 0, 1, *pointEditOpening(d, 0, 1)));
    EXPECT_FALSE(applyDimensionText(d, 0, "A"));
    EXPECT_FALSE(applyDimensionValue(d, 0, 1, *dimensionValueOpening(d, 0)));
    EXPECT_TRUE(d.undoStack.empty());
    EXPECT_FALSE(d.hasUnsavedChanges);
    ASSERT_EQ(d.elements.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(d.elements[i].mc, before[i].mc) << i;
        EXPECT_EQ(d.elements[i].points, before[i].points) << i;
        EXPECT_EQ(d.elements[i].arcRadius, before[i].arcRadius) << i;
        EXPECT_EQ(d.elements[i].threadInfo, before[i].threadInfo) << i;
    }
}

TEST(CircleEdit, UnreadableRadiusKeepsThePreviousOne)
{
    LatheDrawing d = drawingWithView();
    CadElement c = element(d, ElementType::circle, {{20, -10}});
    c.arcRadius = 4.0;
    d.elements.push_back(c);
    const auto t = circleEditOpening(d, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->radius, "4.00");
    ASSERT_TRUE(applyCircleEdit(d, 0, {"24", "-12,5", "x"}));
    EXPECT_EQ(d.elements[0].arcRadius, 4.0);
    expectPoint(d.elements[0].mc[0], {24, -12.5}, "centre");
    EXPECT_EQ(d.elements[0].points[0], d.view.modelToScreen({24, -12.5}));
}

TEST(GrooveEdit, OpensFromCornersAndRebuildsTheRectangle)
{
    LatheDrawing d = drawingWithView();
    d.elements.push_back(element(d, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}}));
    GrooveEditTexts t = *grooveEditOpening(d, 0);
    EXPECT_EQ(t.x0, "40.00");
    EXPECT_EQ(t.z0, "-20.00");
    EXPECT_EQ(t.width, "4.00");
    EXPECT_EQ(t.depth, "2.00");
    EXPECT_FALSE(t.opensLeft);
    EXPECT_FALSE(t.outward);
    t.outward = true;
    const std::size_t undoBefore = d.undoStack.size();
    ASSERT_TRUE(applyGrooveEdit(d, 0, t));
    const std::vector<MachinePoint> expected{{40, -20}, {40, -16}, {44, -20}, {44, -16}};
    for (std::size_t i = 0; i < 4; ++i)
        expectPoint(d.elements[0].mc[i], expected[i], "corner");
    EXPECT_EQ(d.elements[0].points[3], d.view.modelToScreen({44, -16}));
    EXPECT_TRUE(d.hasUnsavedChanges);
    EXPECT_EQ(d.undoStack.size(), undoBefore + 1);
}

TEST(GrooveEdit, SinglePointGrooveAndClearedWidthFallBackToStoredValues)
{
    LatheDrawing d = drawingWithView();
    CadElement g = element(d, ElementType::groove, {{30, -10}});
    g.grooveWidth = 5.0;
    g.grooveDepth = 1.5;
    g.grooveFlipZ = true;
    d.elements.push_back(g);
    GrooveEditTexts t = *grooveEditOpening(d, 0);
    EXPECT_EQ(t.width, "5.00");
    EXPECT_EQ(t.depth, "1.50");
    EXPECT_TRUE(t.opensLeft);
    t.width = "";
    ASSERT_TRUE(applyGrooveEdit(d, 0, t));
    ASSERT_EQ(d.elements[0].mc.size(), 4u);
    expectPoint(d.elements[0].mc[1], {30, -15}, "opens left by the stored width");
    expectPoint(d.elements[0].mc[2], {27, -10}, "inward by twice the depth");

    // Corners that show one width, none stored: the fallback is 3.
    LatheDrawing d2 = drawingWithView();
    d2.elements.push_back(element(d2, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}}));
    GrooveEditTexts t2 = *grooveEditOpening(d2, 0);
    t2.width = "";
    ASSERT_TRUE(applyGrooveEdit(d2, 0, t2));
    EXPECT_EQ(d2.elements[0].grooveWidth, 3.0);
}

TEST(ThreadEdit, DesignationsReadAndWrite)
{
    struct Case {
        const char* info;
        const char* diameter;
        const char* pitch;
        const char* length;
    } cases[] = {
        {"M8x1.25", "8", "1.25", "15"},
        {"M20X2", "20", "1.5", "15"},  // a capital X is no pitch
        {"M20x1.5 L25", "20", "1.5", "25"},
        {"M20x1.5 L=25.0", "20", "1.5", "25.0"},  // the thread tool's own form
        {"Rd", "20", "1.5", "15"},
    };
    for (const Case& c : cases) {
        LatheDrawing d = drawingWithView();
        CadElement th = element(d, ElementType::thread, {{20, 0}, {20, -25}});
        th.threadInfo = c.info;
        d.elements.push_back(th);
        const auto t = threadEditOpening(d, 0);
        ASSERT_TRUE(t) << c.info;
        EXPECT_EQ(t->diameter, c.diameter) << c.info;
        EXPECT_EQ(t->pitch, c.pitch) << c.info;
        EXPECT_EQ(t->length, c.length) << c.info;
    }
}

TEST(ThreadEdit, ApplyWritesDesignationAndMovesTheEnd)
{
    LatheDrawing d = drawingWithView();
    CadElement th = element(d, ElementType::thread, {{20, 0}, {20, -25}});
    th.threadInfo = "M20x1.5 L=25.0";
    d.elements.push_back(th);
    // Unchanged: the tool-made thread keeps its 25 mm.
    ASSERT_TRUE(applyThreadEdit(d, 0, *threadEditOpening(d, 0)));
    EXPECT_EQ(d.elements[0].threadInfo, "M20x1.5 L25");
    expectPoint(d.elements[0].mc[1], {20, 25}, "end on the +Z side of the start");
    ASSERT_TRUE(applyThreadEdit(d, 0, {"19.6", "2", "12", false}));
    EXPECT_EQ(d.elements[0].threadInfo, "M20x2.0 L12");
    EXPECT_EQ(d.elements[0].threadAtCrest, false);
    expectPoint(d.elements[0].mc[1], {20, 12}, "end");
    EXPECT_EQ(d.elements[0].points[1], d.view.modelToScreen({20, 12}));
    ASSERT_TRUE(applyThreadEdit(d, 0, {"", "", "", true}));
    EXPECT_EQ(d.elements[0].threadInfo, "M20x1.5 L15");

    CadElement plain = element(d, ElementType::thread, {{20, 0}, {20, -25}});
    d.elements.push_back(plain);
    EXPECT_FALSE(threadEditOpening(d, 1));
}

TEST(PointEdit, PointOnlyAndMissingLathePointsAreCompleted)
{
    LatheDrawing d = drawingWithView();
    CadElement e = element(d, ElementType::line, {{10, 0}, {10, -5}});
    e.points.push_back(d.view.modelToScreen({14, -8}));
    e.points.push_back(d.view.modelToScreen({18, -9}));
    d.elements.push_back(e);
    const std::size_t undoBefore = d.undoStack.size();
    EXPECT_FALSE(applyPointEdit(d, 0, 3, {"12,5", "-9"}));
    EXPECT_EQ(d.undoStack.size(), undoBefore);
    EXPECT_FALSE(d.hasUnsavedChanges);
    const auto opened = pointEditOpening(d, 0, 3);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->x, "18.00");
    const auto moved = applyPointEdit(d, 0, 3, {"12.5", "-9"});
    ASSERT_TRUE(moved);
    ASSERT_EQ(d.elements[0].mc.size(), 4u);
    expectPoint(d.elements[0].mc[2], {14, -8}, "completed from the canvas");
    expectPoint(d.elements[0].mc[3], {12.5, -9}, "moved");
    EXPECT_EQ(d.elements[0].points[3], d.view.modelToScreen({12.5, -9}));
    EXPECT_TRUE(d.hasUnsavedChanges);
    EXPECT_EQ(d.undoStack.size(), undoBefore + 1);
}

TEST(GrooveWall, LengthMovesOnlyTheClickedCorner)
{
    struct Case {
        int corner;
        const char* length;
        std::vector<MachinePoint> corners;  // after
    } cases[] = {
        {2, "3", {{40, -20}, {40, -16}, {34, -20}, {36, -16}}},
        {0, "3", {{42, -20}, {40, -16}, {36, -20}, {36, -16}}},
        {3, "1,5", {{40, -20}, {40, -16}, {36, -20}, {37, -16}}},
    };
    for (const Case& c : cases) {
        LatheDrawing d = drawingWithView();
        d.elements.push_back(element(d, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}}));
        d.layerFromElement(d.elements[0]);
        EXPECT_EQ(grooveWallOpening(d, 0, c.corner), "2.00");
        ASSERT_TRUE(applyGrooveWall(d, 0, c.corner, QString::fromUtf8(c.length))) << c.corner;
        for (std::size_t i = 0; i < 4; ++i) {
            expectPoint(d.elements[0].mc[i], c.corners[i], "corner");
            expectPoint(d.profile.layers[0].mc[i], c.corners[i], "layer corner");
        }
    }
    LatheDrawing d = drawingWithView();
    d.elements.push_back(element(d, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}}));
    for (const char* refused : {"0", "-2", "abc", ""})
        EXPECT_FALSE(applyGrooveWall(d, 0, 2, QString::fromUtf8(refused))) << refused;
    EXPECT_TRUE(d.undoStack.empty());

    // A wall of zero length: the far corner goes inward, the near one outward.
    LatheDrawing flat = drawingWithView();
    flat.elements.push_back(element(flat, ElementType::groove, {{40, -20}, {40, -16}, {40, -20}, {40, -16}}));
    ASSERT_TRUE(applyGrooveWall(flat, 0, 2, "1"));
    expectPoint(flat.elements[0].mc[2], {38, -20}, "far corner");
    ASSERT_TRUE(applyGrooveWall(flat, 0, 1, "1"));
    expectPoint(flat.elements[0].mc[1], {42, -16}, "near corner");
}

TEST(DimensionText, TrimmedLabelOrMeasuredValueAgain)
{
    LatheDrawing d = drawingWithView();
    CadDimension dim;
    dim.value = 20.0;
    dim.customLabel = "R5";
    dim.tolerance = "h7";
    d.dimensions.push_back(dim);
    ASSERT_TRUE(applyDimensionText(d, 0, "  ±0.1 "));
    EXPECT_EQ(d.dimensions[0].customLabel, "±0.1");
    ASSERT_TRUE(applyDimensionText(d, 0, "   "));
    EXPECT_FALSE(d.dimensions[0].customLabel);
    EXPECT_EQ(d.dimensions[0].tolerance, "h7");
    EXPECT_EQ(d.undoStack.size(), 2u);
    EXPECT_FALSE(applyDimensionText(d, 3, "x"));
}

TEST(DimensionText, SymbolGoesAtTheCaretOrReplacesTheSelection)
{
    QLineEdit field;
    field.setText(QStringLiteral("20"));
    field.setCursorPosition(2);
    insertDimensionSymbol(&field, QStringLiteral("Ø"));
    EXPECT_EQ(field.text(), QStringLiteral("20Ø"));
    EXPECT_EQ(field.cursorPosition(), 3);
    field.setText(QStringLiteral("20"));
    field.selectAll();
    insertDimensionSymbol(&field, QStringLiteral("Ø"));
    EXPECT_EQ(field.text(), QStringLiteral("Ø"));
    EXPECT_EQ(field.cursorPosition(), 1);
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(0);
    insertDimensionSymbol(&field, QStringLiteral("±"));
    EXPECT_EQ(field.text(), QStringLiteral("±12"));
}

TEST(DimensionValue, HeldEndMovesToTheValue)
{
    struct Case {
        DimensionType type;
        MachinePoint start, end;
        int held;
        const char* value;
        MachinePoint newStart, newEnd;
    } cases[] = {
        {DimensionType::horizontal, {20, 0}, {20, 30}, 1, "25", {20, 0}, {20, 25}},
        {DimensionType::horizontal, {20, 0}, {20, 30}, 0, "25", {20, 5}, {20, 30}},
        {DimensionType::horizontal, {20, -10}, {20, 30}, 0, "12,5", {20, 17.5}, {20, 30}},
        {DimensionType::vertical, {40, 12}, {-40, 12}, 0, "50", {50, 12}, {-50, 12}},
        {DimensionType::vertical, {40, 12}, {-40, 12}, 1, "50", {50, 12}, {-50, 12}},
        {DimensionType::vertical, {40, 12}, {20, 12}, 0, "10", {30, 12}, {20, 12}},
        {DimensionType::vertical, {0, 12}, {30, 12}, 1, "16", {16, 12}, {16, 12}},
    };
    for (const Case& c : cases) {
        LatheDrawing d = drawingWithView();
        CadDimension dim;
        dim.type = c.type;
        dim.start = c.start;
        dim.end = c.end;
        dim.value = 1.0;
        dim.refStart = MachinePoint{1, 1};
        dim.customLabel = "A";
        d.dimensions.push_back(dim);
        ASSERT_TRUE(applyDimensionValue(d, 0, c.held, QString::fromUtf8(c.value))) << c.value;
        expectPoint(d.dimensions[0].start, c.newStart, "start");
        expectPoint(d.dimensions[0].end, c.newEnd, "end");
        EXPECT_FALSE(d.dimensions[0].refStart);
        EXPECT_EQ(d.dimensions[0].customLabel, "A");
        EXPECT_EQ(d.undoStack.size(), 1u);
    }
}

TEST(DimensionValue, OpensOnlyForLengthsAndDiametersAndRefusesBadValues)
{
    LatheDrawing d = drawingWithView();
    CadDimension dim;
    dim.value = 40.0;
    d.dimensions.push_back(dim);
    dim.value = 12.5;
    dim.type = DimensionType::vertical;
    d.dimensions.push_back(dim);
    dim.type = DimensionType::radius;
    d.dimensions.push_back(dim);
    EXPECT_EQ(dimensionValueOpening(d, 0), "40");
    EXPECT_EQ(dimensionValueOpening(d, 1), "12.50");
    EXPECT_FALSE(dimensionValueOpening(d, 2));
    EXPECT_FALSE(dimensionValueOpening(d, 9));
    for (const char* refused : {"0", "-1", "x", ""})
        EXPECT_FALSE(applyDimensionValue(d, 0, 0, QString::fromUtf8(refused))) << refused;
    EXPECT_FALSE(applyDimensionValue(d, 2, 0, "5"));
    EXPECT_TRUE(d.undoStack.empty());
}

TEST(ObliqueLine, DefaultsAndTypedLength)
{
    LatheDrawing d = drawingWithView();
    const CanvasPoint start = d.view.modelToScreen({20, 0});
    ObliqueLineTexts t;
    EXPECT_EQ(obliqueLineSummary(t), QStringLiteral("10 mm · 45°  (L=14.14) →"));
    ASSERT_TRUE(createObliqueLine(d, start, t));
    ASSERT_EQ(d.elements.size(), 1u);
    expectPoint(d.elements[0].mc[1], {40, 10}, "10 along +Z, 20 up in diameter");
    EXPECT_EQ(d.profile.layers.size(), 1u);
    EXPECT_EQ(d.undoStack.size(), 1u);

    t.length = "12,5";
    t.angle = 30;
    EXPECT_EQ(obliqueLineSummary(t), QStringLiteral("12.50 mm · 30°  (L=14.43) →"));
    t.towardsPlusZ = false;
    t.outward = false;
    ASSERT_TRUE(createObliqueLine(d, start, t));
    // 2 × 12.5 × tan 30° = 14.4338.
    EXPECT_NEAR(d.elements[1].mc[1].x, 20 - 14.433756729740644, 1e-9);
    EXPECT_NEAR(d.elements[1].mc[1].z, -12.5, 1e-12);

    for (const char* refused : {"", "x", "0", "-4"}) {
        t.length = QString::fromUtf8(refused);
        EXPECT_FALSE(createObliqueLine(d, start, t)) << refused;
    }
    t.length = "x";
    EXPECT_EQ(obliqueLineSummary(t), QStringLiteral("10 mm · 30°  (L=11.55) ←"));
    EXPECT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.undoStack.size(), 2u);
}

TEST(ObliqueLine, CustomAngleOnlyInsideTheOpenRangeAndClampedOnCreate)
{
    EXPECT_EQ(readCustomAngle("22,5"), 22.5);
    EXPECT_FALSE(readCustomAngle("90"));
    EXPECT_FALSE(readCustomAngle("0"));
    LatheDrawing d = drawingWithView();
    ObliqueLineTexts t;
    t.angle = 89.5;
    ASSERT_TRUE(createObliqueLine(d, d.view.modelToScreen({20, 0}), t));
    EXPECT_NEAR(d.elements[0].mc[1].x, 20 + 20 * std::tan(89.0 * M_PI / 180.0), 1e-9);
}

TEST(NewChamfer, DefaultsGrowTheDiameterInEitherDirection)
{
    LatheDrawing d = drawingWithView();
    const CanvasPoint tap = d.view.modelToScreen({40, 0});
    NewChamferTexts t;
    EXPECT_EQ(newChamferPreview(t), QStringLiteral("1 × 45° →"));
    ASSERT_TRUE(createChamfer(d, tap, t));
    expectPoint(d.elements[0].mc[0], {40, 0}, "start");
    expectPoint(d.elements[0].mc[1], {42, 1}, "end");
    EXPECT_EQ(d.elements[0].type, ElementType::chamfer);
    EXPECT_EQ(d.elements[0].chamferSize, 1.0);
    EXPECT_EQ(d.elements[0].chamferAngle, 45.0);
    t.size = "2,5";
    t.right = false;
    EXPECT_EQ(newChamferPreview(t), QStringLiteral("2.50 × 45° ←"));
    ASSERT_TRUE(createChamfer(d, tap, t));
    expectPoint(d.elements[1].mc[1], {45, -2.5}, "end towards -Z");
    t.size = "abc";
    EXPECT_EQ(newChamferPreview(t), QStringLiteral("1 × 45° ←"));
    EXPECT_FALSE(createChamfer(d, tap, t));
    EXPECT_EQ(d.elements.size(), 2u);
    EXPECT_EQ(d.undoStack.size(), 2u);
}

TEST(AddGroove, WidthAndDepthReadACommaAndFallBackWithoutARangeCheck)
{
    struct Case {
        const char* width;
        const char* depth;
        double wantWidth;
        double wantDepth;
    };
    const Case cases[] = {
        {"3", "2", 3.0, 2.0},   {"2,5", "1.5", 2.5, 1.5}, {"abc", "", 3.0, 2.0},
        {"-4", "0", -4.0, 0.0}, {" 6 ", "x1", 6.0, 2.0},
    };
    for (const Case& c : cases) {
        AddGrooveTexts t;
        t.width = QString::fromUtf8(c.width);
        t.depth = QString::fromUtf8(c.depth);
        t.left = true;
        const GrooveAnswer a = readAddGroove(t);
        EXPECT_EQ(a.width, c.wantWidth) << c.width;
        EXPECT_EQ(a.depth, c.wantDepth) << c.depth;
        EXPECT_TRUE(a.flipZ);
        EXPECT_FALSE(a.flipX);
    }
}

TEST(AddThread, ReadsAPointOnlyAndFallsBackToM20x15L15)
{
    struct Case {
        const char* diameter;
        const char* pitch;
        const char* length;
        double d, p, l;
    };
    const Case cases[] = {
        {"20", "1.5", "15", 20.0, 1.5, 15.0}, {"24.6", "1.25", "30", 24.6, 1.25, 30.0},
        {"20", "1,25", "", 20.0, 1.5, 15.0},  {"M20", "2", "12,5", 20.0, 2.0, 15.0},
        {"-8", "0", "0", -8.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        AddThreadTexts t;
        t.diameter = QString::fromUtf8(c.diameter);
        t.pitch = QString::fromUtf8(c.pitch);
        t.length = QString::fromUtf8(c.length);
        t.crest = false;
        const ThreadAnswer a = readAddThread(t);
        EXPECT_EQ(a.diameter, c.d) << c.diameter;
        EXPECT_EQ(a.pitch, c.p) << c.pitch;
        EXPECT_EQ(a.length, c.l) << c.length;
        EXPECT_FALSE(a.atCrest);
    }
}

TEST(ArcRadius, OpensJustAboveHalfTheDistanceAndRefusesBadOrShortRadii)
{
    EXPECT_EQ(arcRadiusOpening(10.0), QStringLiteral("5.01"));
    EXPECT_EQ(arcRadiusOpening(7.3), QStringLiteral("3.66"));
    struct Case {
        const char* typed;
        std::optional<double> radius;
        const char* refusal;
    };
    const Case cases[] = {
        {"5.01", 5.01, ""},
        {"5", 5.0, ""},
        {"4,9995", 4.9995, ""},  // within the thousandth allowed under half the chord
        {"12,5", 12.5, ""},
        {"4.998", std::nullopt, "lathe.cadcam_arcMinRadius"},
        {"1", std::nullopt, "lathe.cadcam_arcMinRadius"},
        {"0", std::nullopt, "lathe.cadcam_arcInvalidRadius"},
        {"-6", std::nullopt, "lathe.cadcam_arcInvalidRadius"},
        {"", std::nullopt, "lathe.cadcam_arcInvalidRadius"},
        {"abc", std::nullopt, "lathe.cadcam_arcInvalidRadius"},
        {"inf", std::nullopt, "lathe.cadcam_arcInvalidRadius"},
    };
    for (const Case& c : cases) {
        const ArcRadiusReading r = readArcRadius(QString::fromUtf8(c.typed), 10.0);
        EXPECT_EQ(r.radius, c.radius) << c.typed;
        EXPECT_EQ(r.refusalKey, QString::fromUtf8(c.refusal)) << c.typed;
        EXPECT_EQ(r.minimum, QStringLiteral("5.00"));
    }
}

// The dialogs as a user works them.
struct DialogFixture : ::testing::Test {
    testing::TestServices services;
    QWidget host;
    LatheDrawing drawing = drawingWithView();
    int changes = 0;
    QString message;

    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceRoot() + "/assets");
        // Texts show their arguments, so a test can read the values they carry.
        services.services().translator = [](const QString& key, const core::TrArgs& args) {
            QString text = key;
            for (const auto& arg : args)
                text += QStringLiteral(" {") + arg.first + QLatin1Char('}');
            return core::fillPlaceholders(text, args);
        };
        host.resize(800, 600);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    EditDialogHooks hooks()
    {
        return {[this] { ++changes; }, [this](const QString& m) { message = m; }};
    }
    QDialog* dialog(const char* name) const
    {
        auto* d = host.findChild<QDialog*>(QString::fromUtf8(name));
        return d && d->isVisible() ? d : nullptr;
    }
    QLineEdit* field(QDialog* d, const char* name) const
    {
        return d->findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    void click(QDialog* d, const char* name)
    {
        auto* b = d->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(b) << name;
        b->click();
        QApplication::processEvents();
    }
};

TEST_F(DialogFixture, LineDialogAppliesTypedCommaValues)
{
    drawing.addElement(element(drawing, ElementType::line, {{40, 0}, {40, -25}}));
    drawing.hasUnsavedChanges = false;
    ASSERT_TRUE(openElementEditDialog(&host, services, drawing, 0, hooks()));
    QDialog* d = dialog("lineEditDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(field(d, "endZ")->text(), "-25.00");
    field(d, "endZ")->setText(QStringLiteral("-27,5"));
    click(d, "apply");
    EXPECT_FALSE(dialog("lineEditDialog"));
    EXPECT_EQ(changes, 1);
    expectPoint(drawing.elements[0].mc[1], {40, -27.5}, "end");
    EXPECT_TRUE(drawing.hasUnsavedChanges);
}

TEST_F(DialogFixture, CancelChangesNothing)
{
    drawing.elements.push_back(
        element(drawing, ElementType::groove, {{40, -20}, {40, -16}, {36, -20}, {36, -16}}));
    ASSERT_TRUE(openElementEditDialog(&host, services, drawing, 0, hooks()));
    QDialog* d = dialog("grooveEditDialog");
    ASSERT_TRUE(d);
    field(d, "width")->setText(QStringLiteral("9"));
    click(d, "cancel");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(drawing.undoStack.empty());
    EXPECT_FALSE(drawing.hasUnsavedChanges);
    expectPoint(drawing.elements[0].mc[1], {40, -16}, "corner 1");
}

TEST_F(DialogFixture, PointDialogStaysOpenOnACommaAndReportsTheMove)
{
    drawing.elements.push_back(element(drawing, ElementType::line, {{10, 0}, {10, -5}}));
    openPointEditDialog(&host, services, drawing, 0, 1, hooks());
    QDialog* d = dialog("pointEditDialog");
    ASSERT_TRUE(d);
    field(d, "x")->setText(QStringLiteral("12,5"));
    click(d, "apply");
    EXPECT_TRUE(dialog("pointEditDialog"));
    EXPECT_EQ(changes, 0);
    field(d, "x")->setText(QStringLiteral("12.5"));
    click(d, "apply");
    EXPECT_FALSE(dialog("pointEditDialog"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("12.50"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("-5.00"))) << message.toStdString();
}

TEST_F(DialogFixture, NewChamferRemembersTheChosenAngle)
{
    double last = 45.0;
    openNewChamferDialog(
        &host, services, drawing, drawing.view.modelToScreen({40, 0}), last, [&last](double a) { last = a; },
        hooks());
    QDialog* d = dialog("newChamferDialog");
    ASSERT_TRUE(d);
    click(d, "angle30");
    EXPECT_EQ(last, 30.0);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("preview"))->text(), QStringLiteral("1 × 30° →"));
    click(d, "cancel");
    EXPECT_TRUE(drawing.elements.empty());
    openNewChamferDialog(
        &host, services, drawing, drawing.view.modelToScreen({40, 0}), last, [&last](double a) { last = a; },
        hooks());
    d = dialog("newChamferDialog");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("angle30"))->isChecked());
    click(d, "left");
    click(d, "apply");
    ASSERT_EQ(drawing.elements.size(), 1u);
    EXPECT_NEAR(drawing.elements[0].mc[1].x, 40 + 2 * std::tan(30.0 * M_PI / 180.0), 1e-9);
    expectPoint({0, drawing.elements[0].mc[1].z}, {0, -1}, "towards -Z");
}

TEST_F(DialogFixture, DimensionValueDialogConfirmsWithEnter)
{
    CadDimension dim;
    dim.start = {20, 0};
    dim.end = {20, 30};
    dim.value = 30;
    drawing.dimensions.push_back(dim);
    openDimensionValueDialog(&host, services, drawing, 0, 1, hooks());
    QDialog* d = dialog("dimensionValueDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(field(d, "value")->text(), "30");
    field(d, "value")->setText(QStringLiteral("25"));
    QTest::keyClick(field(d, "value"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(dialog("dimensionValueDialog"));
    expectPoint(drawing.dimensions[0].end, {20, 25}, "end");
    EXPECT_EQ(drawing.undoStack.size(), 1u);
}

TEST_F(DialogFixture, AddGrooveDialogAnswersTheTypedGrooveOnlyOnAdd)
{
    std::vector<GrooveAnswer> answers;
    openAddGrooveDialog(&host, services, [&](GrooveAnswer a) { answers.push_back(a); });
    QDialog* d = dialog("addGrooveDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(field(d, "width")->text(), "3");
    EXPECT_EQ(field(d, "depth")->text(), "2");
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("right"))->isChecked());
    EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("external"))->isChecked());
    click(d, "cancel");
    EXPECT_TRUE(answers.empty());

    openAddGrooveDialog(&host, services, [&](GrooveAnswer a) { answers.push_back(a); });
    d = dialog("addGrooveDialog");
    ASSERT_TRUE(d);
    field(d, "width")->setText(QStringLiteral("2,5"));
    click(d, "left");
    click(d, "internal");
    click(d, "apply");
    EXPECT_FALSE(dialog("addGrooveDialog"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].width, 2.5);
    EXPECT_EQ(answers[0].depth, 2.0);
    EXPECT_TRUE(answers[0].flipZ);
    EXPECT_TRUE(answers[0].flipX);
}

TEST_F(DialogFixture, ArcRadiusDialogStaysOpenOnAShortRadiusAndConfirmsTheSide)
{
    std::vector<ArcRadiusAnswer> answers;
    QStringList refusals;
    int closed = 0;
    openArcRadiusDialog(
        &host, services, 10.0, [&](ArcRadiusAnswer a) { answers.push_back(a); },
        [&](const QString& m) { refusals << m; }, [&] { ++closed; });
    QDialog* d = dialog("arcRadiusDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(field(d, "radius")->text(), "5.01");
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("minimum"))->text(), "Min: 5.00 mm");
    field(d, "radius")->setText(QStringLiteral("4"));
    click(d, "apply");
    EXPECT_TRUE(dialog("arcRadiusDialog")) << "a short radius keeps the dialog open";
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0], QStringLiteral("lathe.cadcam_arcMinRadius 5.00"));
    EXPECT_EQ(field(d, "radius")->text(), "4") << "as typed";
    field(d, "radius")->setText(QStringLiteral("7,5"));
    click(d, "counterClockwise");
    QTest::keyClick(field(d, "radius"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(dialog("arcRadiusDialog"));
    ASSERT_EQ(answers.size(), 1u) << "Enter confirms once";
    EXPECT_EQ(answers[0].radius, 7.5);
    EXPECT_FALSE(answers[0].clockwise);
    EXPECT_EQ(closed, 1);

    openArcRadiusDialog(
        &host, services, 10.0, [&](ArcRadiusAnswer a) { answers.push_back(a); },
        [&](const QString& m) { refusals << m; }, [&] { ++closed; });
    click(dialog("arcRadiusDialog"), "cancel");
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(closed, 2) << "a cancel closes too";
}

TEST_F(DialogFixture, LabelDialogGivesTheTextWithItsSymbolsAndNothingOnCancel)
{
    QStringList texts;
    openLabelDialog(&host, services, [&](const QString& t) { texts << t; });
    QDialog* d = dialog("labelDialog");
    ASSERT_TRUE(d);
    EXPECT_TRUE(field(d, "label")->text().isEmpty());
    field(d, "label")->setText(QStringLiteral("20"));
    field(d, "label")->setCursorPosition(0);
    click(d, "symbol0");
    click(d, "symbol4");
    click(d, "apply");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("Ø±20"));
    openLabelDialog(&host, services, [&](const QString& t) { texts << t; });
    field(dialog("labelDialog"), "label")->setText(QStringLiteral("x"));
    click(dialog("labelDialog"), "cancel");
    EXPECT_EQ(texts.size(), 1);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
