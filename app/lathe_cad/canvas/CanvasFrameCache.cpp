/*
 * Keeps the finished drawing as an image and puts the moving parts over it on each paint. A list
 * of numbers describing the scene decides whether that image can be reused, and it is built anew
 * on each call, so the check has to stay much cheaper than a repaint. Both layers go through
 * LatheCadCanvasPainter: its full paint() fills the image, and its single draw methods add the
 * dragged element and the snap marks. Whatever newly affects the still layer must also enter the
 * key, or the old image stays on screen.
 */
#include "app/lathe_cad/canvas/CanvasFrameCache.h"

#include "app/lathe_cad/canvas/QPainterCanvas.h"

#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

namespace {

// No index can be -1, so "none" stays distinct from index 0.
double orNone(const std::optional<std::size_t>& v) { return v ? static_cast<double>(*v) : -1.0; }

// Each byte is mixed into the running value, so the result depends on the order of the add calls
// as well as on the data. The multiplication may overflow, which is well defined for unsigned
// numbers.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(double v) { add(&v, sizeof v); }
    void add(const std::optional<double>& v) { add(v.value_or(-1e300)); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};

// A fingerprint of what the drawing layer shows of the elements and the
// dimensions (a few microseconds for thousands of elements).
std::uint64_t contentHash(const CanvasScene& s)
{
    const LatheDrawing& d = s.drawing;
    Fnv f;
    // Showing or hiding a layer changes the frame too.
    const std::vector<bool> hidden = d.hiddenElements();
    for (std::size_t i = 0; i < d.elements.size(); ++i) {
        // The dragged element stays out of the hash, so moving it leaves the key alone and the
        // image is reused for the whole drag.
        if (s.hiddenElement == i || hidden[i])
            continue;
        // The index ties the data to its place: with two identical elements, hiding the first or
        // the second still gives different hashes.
        f.add(static_cast<double>(i));
        const CadElement& e = d.elements[i];
        f.add(static_cast<double>(e.type));
        f.add(static_cast<double>(e.color));
        f.add(e.strokeWidth);
        // Hashing the raw bytes needs CanvasPoint to stay a plain value without padding or
        // pointers.
        if (!e.points.empty())
            f.add(e.points.data(), e.points.size() * sizeof(CanvasPoint));
        f.add(e.arcRadius);
        f.add(e.arcStartAngle);
        f.add(e.arcEndAngle);
        // Three states: -1 for no direction, 0 for counterclockwise, 1 for clockwise.
        f.add(e.arcClockwise ? (*e.arcClockwise ? 1.0 : 0.0) : -1.0);
        if (e.arcCenter)
            f.add(&*e.arcCenter, sizeof(CanvasPoint));
        f.add(e.chamferSize);
        f.add(e.threadInfo.value_or(""));
    }
    for (const CadDimension& dim : d.dimensions) {
        f.add(&dim.start, sizeof dim.start);
        f.add(&dim.end, sizeof dim.end);
        f.add(dim.value);
        f.add(static_cast<double>(dim.type));
        f.add(dim.customLabel.value_or(""));
    }
    f.add(static_cast<double>(d.threads.size()));
    return f.h;
}

// Everything of the scene that shows in the drawing layer.
std::vector<double> frameKey(const CanvasScene& s, CanvasSize size, double ratio)
{
    const LatheDrawing& d = s.drawing;
    const LatheView& v = d.view;
    double selection = 0.0;
    // The + 1 makes index 0 count: {0} gives 1, {2} gives 3, and {0, 2} gives 1 * 31 + 3 = 34.
    for (std::size_t i : d.selectedSet)
        selection = selection * 31.0 + static_cast<double>(i) + 1.0;
    const std::uint64_t content = contentHash(s);
    // A double holds whole numbers exactly only up to 53 bits, so the 64-bit hash travels as two
    // halves of 32 bits.
    return {static_cast<double>(content >> 32),
            static_cast<double>(content & 0xffffffffu),
            size.width,
            size.height,
            ratio,
            v.originX,
            v.originY,
            v.scaleX,
            v.scaleZ,
            v.zoom,
            v.gridStep,
            d.rawDiameter,
            d.rawLength,
            d.boreDiameter.value_or(-1.0),
            static_cast<double>(d.elements.size()),
            static_cast<double>(d.dimensions.size()),
            static_cast<double>(d.undoStack.size() + 1000 * d.redoStack.size()),
            s.isDark ? 1.0 : 0.0,
            orNone(d.selectedIndex),
            orNone(d.selectedDimension),
            static_cast<double>(d.selectedSet.size()),
            selection,
            orNone(s.hiddenElement)};
}

}  // namespace

void CanvasFrameCache::paint(QPainter& painter, const CanvasScene& scene, CanvasSize size, double ratio)
{
    std::vector<double> key = frameKey(scene, size, ratio);
    // An empty key, at the start or after invalidate(), never equals a built one, so it forces a
    // repaint.
    if (key != m_key || m_base.isNull()) {
        m_key = std::move(key);
        ++m_rebuilds;
        // Adding 0.5 rounds to the nearest device pixel: a width of 333 at ratio 1.5 is 499.5 and
        // gives 500. The new image has undefined pixels until the background fill at the start of
        // the full paint.
        m_base = QImage(int(size.width * ratio + 0.5), int(size.height * ratio + 0.5),
                        QImage::Format_ARGB32_Premultiplied);
        m_base.setDevicePixelRatio(ratio);
        QPainter p(&m_base);
        QPainterCanvas canvas(p);
        // The copy still refers to the same drawing, so no elements are copied. hiddenElement
        // stays set in it, which keeps the dragged element out of the image.
        CanvasScene still = scene;
        still.snapPoint.reset();
        still.snapTarget.reset();
        still.hoverPoint.reset();
        LatheCadCanvasPainter(still).paint(canvas, size);
    }
    painter.drawImage(QPointF(0, 0), m_base);
    QPainterCanvas canvas(painter);
    const LatheCadCanvasPainter moving(scene);
    const LatheDrawing& d = scene.drawing;
    // An index past the end of the elements is ignored rather than read.
    if (scene.hiddenElement && *scene.hiddenElement < d.elements.size()) {
        const std::size_t i = *scene.hiddenElement;
        const bool selected
            = d.selectedIndex == i
              || std::find(d.selectedSet.begin(), d.selectedSet.end(), i) != d.selectedSet.end();
        moving.drawElement(canvas, d.elements[i], false, true);
        moving.drawElement(canvas, d.elements[i], selected, false);
    }
    if (scene.snapPoint)
        moving.drawSnapMarker(canvas, *scene.snapPoint);
    if (scene.snapTarget)
        moving.drawSnapTarget(canvas, *scene.snapTarget);
}

}  // namespace dorvilex::lathe_cad
