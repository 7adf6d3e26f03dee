// The editor's frames drawn through the kept layers against the same frames
// drawn whole by the painter: a drag, a marquee, pan and zoom, eraser marks
// and changes of the drawing under the layers, at pixel ratios 1 and 2.

#include "app/milling_cad/screens/MillingCanvasLayers.h"

#include "app/milling_cad/drawing/tests/DrawingFixtures.h"
#include "app/milling_cad/screens/MillingCadCanvasPainter.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <numbers>

#include <gtest/gtest.h>

namespace dorvilex::milling_cad {
namespace {

constexpr int W = 640, H = 420;
// A place of the still layer drawn again through a clip smooths a few edge
// pixels of the lines crossing its border a few levels differently, and the
// moving picture's blending rounds once more; a stale layer differs by far
// more (a line's ink against the plate's ground is over 100 levels).
constexpr int tiny = 8;

// Where two frames differ: the largest difference of a channel and the
// number of pixels that differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int m
                = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                            std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
            d.largest = std::max(d.largest, m);
            d.pixels += m > 0 ? 1 : 0;
        }
    }
    return d;
}

QImage blank(qreal ratio)
{
    QImage image(QSize(W, H) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

QImage drawnWhole(const MillingCadEditor& ed, qreal ratio)
{
    QImage image = blank(ratio);
    QPainter p(&image);
    MillingCanvasCache cache;
    MillingQPainterCanvas canvas(p, &cache);
    MillingCadCanvasPainter(ed).paint(canvas, W, H);
    return image;
}

// A 120 × 80 plate whose elements touch and cross: lines meeting at their
// ends, a circle over a rectangle's side, a slot and an arc across them.
MillingCadEditor plate()
{
    MillingCadEditor ed(120, 80, 12, {});
    ed.layoutView(W, H);
    const auto add = [&ed](ElementType type, std::vector<Point> mm, std::optional<double> radius = {}) {
        testing::addElement(ed, type, std::move(mm), radius);
    };
    add(ElementType::line, {{10, 10}, {60, 30}});
    add(ElementType::line, {{60, 30}, {100, 12}});
    add(ElementType::rectangle, {{20, 40}, {70, 70}});
    add(ElementType::circle, {{70, 55}}, 9.0);
    add(ElementType::slot, {{30, 50}, {95, 60}}, 4.0);
    add(ElementType::arc, {{60, 30}, {80, 30}, {60, 50}});
    add(ElementType::line, {{5, 75}, {115, 5}});
    return ed;
}

struct Gesture {
    const char* name;
    // Each step changes the editor as a frame of the gesture does.
    std::vector<std::function<void(MillingCadEditor&)>> steps;
    // What the layers must have done at least once over the gesture.
    bool reusesTheMovingPicture = false;
    bool patchesTheStillLayer = false;
    bool patchesTheMovingPicture = false;
};

void move(MillingCadEditor& ed, double du, double dv) { ed.moveSelection({du, dv}); }

std::vector<Gesture> gestures()
{
    return {
        {"a drag of three elements by whole and by part pixels",
         {[](MillingCadEditor& ed) {
              ed.selection = {1, 3, 4};
          },
          [](MillingCadEditor& ed) { move(ed, 3, 2); }, [](MillingCadEditor& ed) { move(ed, 1, 0); },
          [](MillingCadEditor& ed) { move(ed, 0, -4); }, [](MillingCadEditor& ed) { move(ed, 0.5, 0.25); },
          [](MillingCadEditor& ed) { move(ed, 0.5, 0.75); }, [](MillingCadEditor& ed) { move(ed, -7, 5); },
          [](MillingCadEditor& ed) { move(ed, -7, 5); }, [](MillingCadEditor& ed) { ed.selection.clear(); }},
         true,
         true,
         false},
        {"a drag of everything",
         {[](MillingCadEditor& ed) {
              for (int i = 0; i < 7; ++i)
                  ed.selection.insert(i);
          },
          [](MillingCadEditor& ed) { move(ed, 2, 2); }, [](MillingCadEditor& ed) { move(ed, 2, 2); },
          [](MillingCadEditor& ed) { move(ed, -30, 11); }},
         true,
         false,
         false},
        {"a drag of everything zoomed far in: drawn on the canvas, no picture far larger",
         {[](MillingCadEditor& ed) {
              for (int i = 0; i < 7; ++i)
                  ed.selection.insert(i);
              ed.zoomAbout({320, 210}, 25.0);
              ed.layoutView(W, H);
          },
          [](MillingCadEditor& ed) { move(ed, 2, 2); }, [](MillingCadEditor& ed) { move(ed, 2, 2); },
          [](MillingCadEditor& ed) { move(ed, 3, -1); }},
         false,
         false,
         false},
        {"a marquee growing, shrinking and let go",
         {[](MillingCadEditor& ed) {
              ed.tool = MillingDrawingTool::marquee;
              ed.pressPoint = Point{40, 30};
              ed.beginMarquee({40, 30});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({150, 200});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({150, 200});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({330, 260});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({460, 330});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({300, 390});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({600, 400});
          },
          [](MillingCadEditor& ed) {
              ed.updateMarquee({120, 120});
          },
          [](MillingCadEditor& ed) {
              ed.marqueeActive = false;
              ed.marqueeRect.reset();
          }},
         false,
         true,
         false},
        {"a selection changing one element at a time",
         {[](MillingCadEditor& ed) { ed.selection = {3}; }, [](MillingCadEditor& ed) { ed.selection = {3}; },
          [](MillingCadEditor& ed) {
              ed.selection = {3, 1};
          },
          [](MillingCadEditor& ed) { ed.selection = {1}; },
          [](MillingCadEditor& ed) {
              ed.selection = {1, 5};
          },
          [](MillingCadEditor& ed) { ed.selectedIndex = 0; }},
         false,
         true,
         true},
        {"pan and zoom with a selection",
         {[](MillingCadEditor& ed) {
              ed.selection = {0, 5};
          },
          [](MillingCadEditor& ed) {
              ed.pan = {ed.pan.u + 25, ed.pan.v - 10};
              ed.layoutView(W, H);
          },
          [](MillingCadEditor& ed) {
              ed.pan = {ed.pan.u + 25, ed.pan.v - 10};
              ed.layoutView(W, H);
          },
          [](MillingCadEditor& ed) {
              ed.zoomAbout({200, 150}, 2.5);
              ed.layoutView(W, H);
          },
          [](MillingCadEditor& ed) {
              ed.zoomAbout({500, 100}, 0.7);
              ed.layoutView(W, H);
          }},
         true,
         false,
         false},
        {"changes of the drawing under the layers",
         {[](MillingCadEditor&) {}, [](MillingCadEditor& ed) { ed.elements[2].color = 0xFF2E7D32; },
          [](MillingCadEditor& ed) {
              ed.moveElement(6, {40, -12});
          },
          [](MillingCadEditor& ed) { ed.elements[4].strokeWidth = 5; },
          [](MillingCadEditor& ed) { ed.removeElementAt(1); },
          [](MillingCadEditor& ed) {
              testing::addElement(ed, ElementType::circle, {{100, 60}}, 12.0);
          },
          [](MillingCadEditor& ed) {
              ed.eraserMarks = {2, 3};
          },
          [](MillingCadEditor& ed) { ed.eraserMarks = {3}; },
          [](MillingCadEditor& ed) { ed.eraserMarks.clear(); }, [](MillingCadEditor& ed) { ed.undo(); },
          [](MillingCadEditor& ed) { ed.stockWidth = 90; }},
         false,
         true,
         false},
    };
}

class MillingCanvasLayersFrames : public ::testing::TestWithParam<double> {};

TEST_P(MillingCanvasLayersFrames, EachFrameIsTheOneThePainterDrawsWhole)
{
    const qreal ratio = GetParam();
    for (const Gesture& g : gestures()) {
        SCOPED_TRACE(g.name);
        MillingCadEditor ed = plate();
        MillingCanvasLayers layers;
        MillingCanvasCache cache;
        MillingCanvasLayers::Counters seen;
        for (std::size_t step = 0; step <= g.steps.size(); ++step) {
            SCOPED_TRACE(step);
            if (step > 0)
                g.steps[step - 1](ed);
            QImage frame = blank(ratio);
            {
                QPainter p(&frame);
                layers.paint(p, ed, W, H, cache);
            }
            const MillingCanvasLayers::Counters& c = layers.counters();
            seen.movingReuses += c.movingReuses;
            seen.stillPatches += c.stillPatches;
            seen.movingPatches += c.movingPatches;
            const bool fromMovingPicture = c.movingReuses + c.movingBuilds + c.movingPatches > 0;
            const Difference d = compare(frame, drawnWhole(ed, ratio));
            // A still layer drawn whole is copied as it is: the same pixels.
            if (c.stillPatches == 0 && seen.stillPatches == 0 && !fromMovingPicture) {
                EXPECT_EQ(d.largest, 0) << d.pixels << " pixels differ";
            } else {
                EXPECT_LE(d.largest, tiny) << d.pixels << " pixels differ";
            }
        }
        EXPECT_EQ(seen.movingReuses > 0, g.reusesTheMovingPicture);
        if (g.patchesTheStillLayer) {
            EXPECT_GT(seen.stillPatches, 0);
        }
        if (g.patchesTheMovingPicture) {
            EXPECT_GT(seen.movingPatches, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, MillingCanvasLayersFrames, ::testing::Values(1.0, 2.0));

// A change to an element the still layer holds shows at once where it is:
// the colour changed under a drag of another element is drawn in the next
// frame, and what a stale layer would keep (the old place of a moved
// element) is ground again.
TEST(MillingCanvasLayers, AChangeUnderTheLayerShowsInTheNextFrame)
{
    MillingCadEditor ed = plate();
    MillingCanvasLayers layers;
    MillingCanvasCache cache;
    const auto frame = [&] {
        QImage image = blank(1.0);
        QPainter p(&image);
        layers.paint(p, ed, W, H, cache);
        return image;
    };
    ed.selection = {3};
    frame();
    move(ed, 2, 0);
    frame();
    move(ed, 2, 0);
    frame();
    ASSERT_EQ(layers.counters().movingReuses, 1);

    // The rectangle's left side, at x = 20 mm, half way up; green now.
    const Point side = ed.worldToScreen({20, 55});
    ed.elements[2].color = 0xFF2E7D32;
    move(ed, 2, 0);
    QImage image = frame();
    EXPECT_EQ(image.pixelColor(int(std::lround(side.u)), int(side.v)), QColor(0x2E, 0x7D, 0x32));

    // The long diagonal line moved away: a point of it shows the plate.
    const Point middle = ed.worldToScreen({93, 19});
    ASSERT_NE(frame().pixelColor(int(middle.u), int(middle.v)), QColor(0xE3, 0xF2, 0xFD));
    ed.moveElement(6, {0, 60});
    image = frame();
    EXPECT_EQ(image.pixelColor(int(middle.u), int(middle.v)), QColor(0xE3, 0xF2, 0xFD));
    EXPECT_LE(compare(image, drawnWhole(ed, 1.0)).largest, tiny);
}

}  // namespace
}  // namespace dorvilex::milling_cad
