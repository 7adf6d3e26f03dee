/*
 * Paints tool templates into an off-screen image and checks them by counted pixels and faces, so
 * no stored picture is needed. paint() turns a template and a position into an Ink, and the tests
 * compare its sides or its face count. The remaining checks cover when a painter asks to be
 * painted again, the fallback picture and the position labels.
 */
#include "app/lathe/tooling_screens/ToolSketch.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::tooling_screens;

namespace {

// Where the painted pixels lie, relative to the centre.
struct Ink {
    // The centre is pixel 100 of 200: column 100 counts as right and row 100 as below.
    int left = 0, right = 0, above = 0, below = 0, faces = 0;
};

Ink paint(const tooling::ToolTemplate& t, QVector3D at = {})
{
    QImage image(200, 200, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the alpha count would include
    // leftovers.
    image.fill(Qt::transparent);
    IsometricToolPainter painter(t, at);
    {
        // The inner scope ends the QPainter before the pixels are read.
        QPainter p(&image);
        painter.paint(p, QSizeF(200, 200));
    }
    Ink ink;
    ink.faces = painter.facesDrawn();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                (x < 100 ? ink.left : ink.right)++;
                (y < 100 ? ink.above : ink.below)++;
            }
    return ink;
}

TEST(ToolSketch, BodiesLieWhereTheirKindPointsThem)
{
    const LatheText text;
    const Ink external = paint(tooling::templateT01(text));
    EXPECT_GT(external.left, external.right) << "external tools lie to the left";
    EXPECT_EQ(external.faces, 6 + 3);
    const Ink boring = paint(tooling::templateT03(text));
    EXPECT_GT(boring.below, boring.above) << "the boring bar stands below the centre";
    const Ink drill = paint(tooling::templateT04(text));
    EXPECT_EQ(drill.faces, 16);
    EXPECT_GT(drill.above, 0) << "the drill's point is above the centre";
}

TEST(ToolSketch, FacesBehindTheEyeAreLeftOutAndZeroWidthDrawsNothing)
{
    const LatheText text;
    // Far behind the eye every corner has no image.
    EXPECT_EQ(paint(tooling::templateT01(text), QVector3D(0, 0, -400)).faces, 0);
    tooling::ToolTemplate flat = tooling::templateT02(text);
    flat.width = 0;
    flat.height = 0;
    const Ink none = paint(flat);
    // A painted pixel counts as either left or right, so this sum being zero means the whole image
    // stayed empty.
    EXPECT_EQ(none.left + none.right, 0);

    IsometricToolPainter a(tooling::templateT05(text));
    EXPECT_FALSE(IsometricToolPainter(tooling::templateT05(text)).shouldRepaint(a));
    EXPECT_TRUE(IsometricToolPainter(tooling::templateT06(text)).shouldRepaint(a));
    EXPECT_TRUE(IsometricToolPainter(tooling::templateT05(text), QVector3D(1, 0, 0)).shouldRepaint(a));
}

TEST(ToolSketch, PicturesAndLabels)
{
    LatheTool hostile;
    hostile.glbToolId = "../../etc/passwd";
    hostile.type = ToolType::drilling;
    const QPixmap p = toolPicture(hostile, 42, LatheText{});
    EXPECT_EQ(p.size(), QSize(42, 42)) << "an unsafe id falls back to the sketch";
    EXPECT_EQ(positionLabel(1), QStringLiteral("T01"));
    EXPECT_EQ(positionLabel(12), QStringLiteral("T12"));
}

}  // namespace
