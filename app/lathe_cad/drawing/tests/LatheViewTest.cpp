#include "app/lathe_cad/drawing/LatheView.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

TEST(LatheView, FitsTheStockIntoTheCanvas)
{
    // 500 px / 100 mm = 5.0 and 300 px / 40 mm = 7.5: the smaller wins for
    // both axes; steps 0.5, 1, 2 give 2.5, 5, 10 px, 5 mm gives 25 px.
    LatheView view;
    view.fit({600, 400}, 40, 100);
    EXPECT_DOUBLE_EQ(view.scaleZ, 5.0);
    EXPECT_DOUBLE_EQ(view.scaleX, 5.0);
    EXPECT_DOUBLE_EQ(view.gridStep, 5.0);
    EXPECT_DOUBLE_EQ(view.gridPixels, 25.0);
    EXPECT_DOUBLE_EQ(view.originX, 60.0);
    EXPECT_DOUBLE_EQ(view.originY, 200.0);
    // X is a diameter: 50 px above the axis is Ø20, below it −20.
    EXPECT_DOUBLE_EQ(view.screenToModel({60, 150}).x, 20.0);
    EXPECT_DOUBLE_EQ(view.screenToModel({60, 250}).x, -20.0);
    const CanvasPoint back = view.modelToScreen({20, 10});
    EXPECT_DOUBLE_EQ(back.x, 110.0);
    EXPECT_DOUBLE_EQ(back.y, 150.0);
}

TEST(LatheView, GridStepTable)
{
    struct Case {
        double pxPerMm;
        double step;
    };
    // 7.2: 5 mm (36 px) is first in range, then 2 mm (14.4 px) is nearer 25.
    // 1.0: nothing in range but 20 mm (20 px) and 50 mm (50 px) … the first
    // in range is 20; at 0.1 none is in range, so the nearest to 25 px (50 mm).
    for (const Case& c : {Case{5.0, 5.0}, Case{7.2, 2.0}, Case{1.0, 20.0}, Case{0.1, 50.0}, Case{40.0, 0.5},
                          Case{100.0, 0.5}, Case{3.0, 10.0}}) {
        EXPECT_DOUBLE_EQ(chooseGridStep(c.pxPerMm), c.step) << c.pxPerMm;
    }
}

TEST(LatheView, DegenerateStockAndTinyCanvasKeepPositiveScales)
{
    for (auto [w, h, d, l] : {std::tuple{50.0, 20.0, 40.0, 100.0}, std::tuple{600.0, 400.0, 0.0, -5.0},
                              std::tuple{600.0, 400.0, std::nan(""), 100.0}}) {
        LatheView view;
        view.fit({w, h}, d, l);
        EXPECT_GE(view.scaleX, 0.01);
        EXPECT_EQ(view.scaleX, view.scaleZ);
    }
}

TEST(LatheView, ZoomAtKeepsTheFocusPixelAndClamps)
{
    LatheView view;
    view.fit({600, 400}, 40, 100);
    const CanvasPoint focus{310, 120};
    const MachinePoint under = view.screenToModel(focus);
    view.zoomAt(focus, 2.0);
    view.fit({600, 400}, 40, 100);
    const CanvasPoint after = view.modelToScreen(under);
    EXPECT_NEAR(after.x, focus.x, 1e-9);
    EXPECT_NEAR(after.y, focus.y, 1e-9);
    EXPECT_DOUBLE_EQ(view.scaleX, 10.0);

    // About the origin the pan does not move.
    LatheView atOrigin;
    atOrigin.fit({600, 400}, 40, 100);
    atOrigin.zoomAt({atOrigin.originX, atOrigin.originY}, 1.2);
    EXPECT_EQ(atOrigin.pan, (CanvasPoint{0, 0}));

    LatheView steps;
    steps.zoomAt({}, steps.zoom * 1.2);
    steps.zoomAt({}, steps.zoom * 1.2);
    EXPECT_NEAR(steps.zoom, 1.44, 1e-12);
    steps.zoomAt({}, 100);
    EXPECT_EQ(steps.zoom, 25.0);
    steps.zoomAt({}, 0.01);
    EXPECT_EQ(steps.zoom, 0.5);
    EXPECT_FALSE(steps.isReset());
    steps.reset();
    EXPECT_TRUE(steps.isReset());
}

}  // namespace
}  // namespace dorvilex::lathe_cad
