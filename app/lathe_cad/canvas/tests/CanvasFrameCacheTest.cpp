/*
 * Checks the frame cache on real pixels: a rig paints a scene into an image through one lasting
 * cache, then the tests read pixels for ink and rebuilds() for how often the drawing layer was
 * made. Both are needed, since a right picture alone would not show whether the layer was reused.
 */
#include "app/lathe_cad/canvas/CanvasFrameCache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

struct FrameRig {
    LatheDrawing drawing{40.0, 100.0};
    QImage image{400, 300, QImage::Format_ARGB32_Premultiplied};
    CanvasFrameCache frames;

    FrameRig()
    {
        drawing.updateViewport({400, 300});
        CadElement line;
        line.points = {{100, 50}, {300, 50}};
        line.strokeWidth = 4.0;
        drawing.elements = {line};
    }
    // The painter lives for one frame and ends before any pixel is read, while the cache carries
    // over to the next frame.
    void paint(CanvasScene scene)
    {
        QPainter p(&image);
        frames.paint(p, scene, {400, 300}, 1.0);
    }
    bool inked(int x, int y) const { return qGray(image.pixel(x, y)) < 128; }
    // The line moved from y 50 to y 250 and the frame painted: it shows
    // where it now is, after `rebuilds` drawings of the layer in all.
    void moveLineDownAndExpect(const CanvasScene& scene, int rebuilds)
    {
        // The scene was made before this edit, so the check depends on it seeing the drawing's
        // current state and not a copy.
        drawing.elements[0].points = {{100, 250}, {300, 250}};
        paint(scene);
        EXPECT_EQ(frames.rebuilds(), rebuilds);
        EXPECT_FALSE(inked(200, 50));
        EXPECT_TRUE(inked(200, 250));
    }
};

TEST(CanvasFrameCache, TheDrawingLayerIsDrawnAgainOnlyWhenItChanges)
{
    FrameRig rig;
    CanvasScene scene{rig.drawing};
    rig.paint(scene);
    rig.paint(scene);
    scene.snapPoint = CanvasPoint{200, 150};  // the pointer moves: the layer stays
    rig.paint(scene);
    EXPECT_EQ(rig.frames.rebuilds(), 1);
    EXPECT_TRUE(rig.inked(200, 50));

    rig.moveLineDownAndExpect(scene, 2);
}

TEST(CanvasFrameCache, HidingTheLayerTakesTheElementOffTheFrame)
{
    FrameRig rig;
    CadElement& line = rig.drawing.elements[0];
    // The rig gave the line screen points only; its model points are worked out through the view
    // before the layer is made.
    line.mc
        = {rig.drawing.view.screenToModel(line.points[0]), rig.drawing.view.screenToModel(line.points[1])};
    rig.drawing.layerFromElement(line);
    ASSERT_EQ(rig.drawing.profile.layers.size(), 1u);
    CanvasScene scene{rig.drawing};
    rig.paint(scene);
    EXPECT_TRUE(rig.inked(200, 50));
    rig.drawing.profile.layers[0].isVisible = false;
    // Wiped so that ink left from the first frame cannot pass for a line still being drawn.
    rig.image.fill(Qt::white);
    rig.paint(scene);
    EXPECT_EQ(rig.frames.rebuilds(), 2);
    EXPECT_FALSE(rig.inked(200, 50));
    rig.drawing.profile.layers[0].isVisible = true;
    rig.paint(scene);
    EXPECT_TRUE(rig.inked(200, 50));
}

TEST(CanvasFrameCache, ADraggedElementIsDrawnOverTheStillLayer)
{
    FrameRig rig;
    CanvasScene scene{rig.drawing};
    // Index 0 is the rig's only line. It is kept out of the layer yet still appears on the frame,
    // which is why moving it below leaves the count at 1.
    scene.hiddenElement = 0;
    rig.paint(scene);
    EXPECT_TRUE(rig.inked(200, 50));
    // Moving the hidden element keeps the layer and draws it where it is.
    rig.moveLineDownAndExpect(scene, 1);
}

}  // namespace
}  // namespace dorvilex::lathe_cad
