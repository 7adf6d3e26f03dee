#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/screens/MillingQPainterCanvas.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace dorvilex::milling_cad {

// The editor's frames, kept in two pictures between frames: during a drag or
// a marquee most of the drawing is the same every frame. The still layer
// holds ground, grid, plate, axes and every element neither selected nor
// marked; when elements change only those places are drawn again. The
// highlighted elements, moved by whole device pixels since the previous
// frame, are one picture put down where they went. The rest of the frame is
// drawn each time. What a layer holds is checked against the editor every
// frame (each element's look and place, the view, the size), so a change
// made anywhere redraws what it touches; the frame is the painter's own.
class MillingCanvasLayers {
public:
    // Draws the editor's frame of w × h on `out` (a widget or an image of
    // the painter's pixel ratio), through `cache` for texts and stamps.
    void paint(QPainter& out, const MillingCadEditor& editor, int w, int h, MillingCanvasCache& cache);
    // Forgets both layers (a theme or style change: the next frame is drawn
    // whole).
    void invalidate();

    // For tests: how the last frame was made.
    struct Counters {
        int stillRebuilds = 0;  // the still layer drawn whole
        int stillPatches = 0;  // places of it drawn again
        int movingBuilds = 0;  // the moving picture drawn whole
        int movingPatches = 0;  // places of it drawn again
        int movingReuses = 0;  // the moving picture put down as it was
    };
    const Counters& counters() const { return m_counters; }

private:
    struct ViewKey {
        int w = 0, h = 0;
        double ratio = 0, originX = 0, originY = 0, scaleX = 0, scaleY = 0, gridStep = 0, stockWidth = 0,
               stockHeight = 0;
        bool operator==(const ViewKey&) const = default;
    };
    // One element as a layer last drew it (or left it out).
    struct Entry {
        bool in = false;  // drawn in the layer
        std::uint64_t look = 0;  // its look and place
        QRect reach;  // device pixels of the canvas
        bool anywhere = false;  // no finite reach
    };
    struct Layer {
        QImage image;
        QRect box;  // where it lies, device pixels of the canvas
        bool valid = false;
        std::vector<Entry> entries;
    };

    void updateStill(const MillingCadEditor& ed, MillingCanvasCache& cache);
    // The frame's highlighted elements from the moving layer; false when
    // they are to be drawn on the canvas.
    bool updateMoving(const MillingCadEditor& ed, MillingCanvasCache& cache, Point& at);
    void entriesOf(const MillingCadEditor& ed, bool highlighted, std::vector<Entry>& out) const;
    // The places of `box` where the layer's `entries` and `now` differ, in
    // m_dirty; false when it is better drawn whole.
    bool changes(const std::vector<Entry>& entries, const std::vector<Entry>& now, const QRect& box,
                 bool mustFit);
    // Draws the layer's elements (and for the still one the ground) where
    // `clip` says, or whole.
    void draw(Layer& layer, bool highlighted, const MillingCadEditor& ed, const QRect* clip,
              MillingCanvasCache& cache) const;
    // Whether the highlighted elements are those recorded, each moved by the
    // same offset; gives that offset.
    bool movedRigidly(const MillingCadEditor& ed, Point& offset) const;
    void record(const MillingCadEditor& ed);
    bool buildMoving(const MillingCadEditor& ed, MillingCanvasCache& cache);
    QRect devicePixels(const CanvasRect& r) const;
    static std::uint64_t highlightedLook(const MillingCadEditor& ed, std::size_t index, bool withPlace);

    ViewKey m_key;
    Layer m_still;
    Layer m_moving;
    std::vector<Entry> m_next;
    std::vector<QRect> m_dirty;

    // The moving layer's elements as drawn: index, look without place, and
    // their points and centres one after the other.
    struct Recorded {
        std::size_t index = 0;
        std::uint64_t shape = 0;
        std::size_t first = 0;  // in m_recordedPoints
    };
    std::vector<Recorded> m_recorded;
    std::vector<Point> m_recordedPoints;
    Point m_recordedScale;
    double m_recordedRatio = 0;
    Counters m_counters;
};

}  // namespace dorvilex::milling_cad
