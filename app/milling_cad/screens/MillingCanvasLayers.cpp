#include "app/milling_cad/screens/MillingCanvasLayers.h"

#include "app/milling_cad/screens/MillingCadCanvasPainter.h"

#include <QPainter>

#include <bit>
#include <cmath>

namespace dorvilex::milling_cad {

namespace {

// Past this many places to draw again, their bounding box is drawn once.
constexpr std::size_t maxPatches = 32;
// A moved picture is put down only at whole device pixels, where it is the
// same as the drawing; closer than this to one counts as on it.
constexpr double onPixel = 1e-6;

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    // splitmix64's finaliser over the running value.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

std::uint64_t mixReal(std::uint64_t h, double v) { return mix(h, std::bit_cast<std::uint64_t>(v)); }

std::uint64_t mixReal(std::uint64_t h, const std::optional<double>& v)
{
    return v ? mixReal(mix(h, std::uint64_t{1}), *v) : mix(h, std::uint64_t{0});
}

// What the painter reads of an element besides its place.
std::uint64_t shapeOf(const MillingCadElement& e)
{
    std::uint64_t h = mix(std::uint64_t{0x6D696C6C}, static_cast<std::uint64_t>(e.type));
    h = mix(h, static_cast<std::uint64_t>(e.color));
    h = mixReal(h, e.strokeWidth);
    h = mix(h, static_cast<std::uint64_t>(e.arcClockwise ? (*e.arcClockwise ? 2 : 1) : 0));
    h = mixReal(h, e.arcRadius);
    h = mixReal(h, e.arcStartAngle);
    h = mixReal(h, e.arcEndAngle);
    h = mix(h, static_cast<std::uint64_t>(e.points.size()));
    return mix(h, static_cast<std::uint64_t>(e.centre ? 1 : 0));
}

std::uint64_t lookOf(const MillingCadElement& e)
{
    std::uint64_t h = shapeOf(e);
    for (const Point& p : e.points)
        h = mixReal(mixReal(h, p.u), p.v);
    if (e.centre)
        h = mixReal(mixReal(h, e.centre->u), e.centre->v);
    return h;
}

bool whole(double v) { return std::abs(v - std::round(v)) < onPixel; }

QRectF logical(const QRect& r, double ratio)
{
    return {r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio};
}

}  // namespace

void MillingCanvasLayers::invalidate()
{
    m_still.valid = false;
    m_moving.valid = false;
    m_recorded.clear();
}

QRect MillingCanvasLayers::devicePixels(const CanvasRect& r) const
{
    // One pixel more each side for the smoothing.
    const double k = m_key.ratio;
    const int left = static_cast<int>(std::floor(r.left * k)) - 1;
    const int top = static_cast<int>(std::floor(r.top * k)) - 1;
    const int right = static_cast<int>(std::ceil(r.right * k)) + 1;
    const int bottom = static_cast<int>(std::ceil(r.bottom * k)) + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::uint64_t MillingCanvasLayers::highlightedLook(const MillingCadEditor& ed, std::size_t index,
                                                   bool withPlace)
{
    // Selected and marked draw differently.
    const int i = static_cast<int>(index);
    const bool selected = ed.selectedIndex == i || ed.selection.contains(i);
    const bool marked = ed.eraserMarks.contains(i);
    const MillingCadElement& e = ed.elements[index];
    return mix(withPlace ? lookOf(e) : shapeOf(e),
               static_cast<std::uint64_t>(selected) | (marked ? std::uint64_t{2} : 0));
}

void MillingCanvasLayers::paint(QPainter& out, const MillingCadEditor& ed, int w, int h,
                                MillingCanvasCache& cache)
{
    m_counters = {};
    const ViewKey key{w,
                      h,
                      out.device() ? out.device()->devicePixelRatioF() : 1.0,
                      ed.originX,
                      ed.originY,
                      ed.scaleX,
                      ed.scaleY,
                      ed.gridStep,
                      ed.stockWidth,
                      ed.stockHeight};
    if (!(key == m_key))
        m_still.valid = false;
    if (key.ratio != m_key.ratio || key.scaleX != m_key.scaleX || key.scaleY != m_key.scaleY
        || key.w != m_key.w || key.h != m_key.h)
        invalidate();
    m_key = key;
    updateStill(ed, cache);
    out.drawImage(QPointF(0, 0), m_still.image);

    const MillingCadCanvasPainter painter(ed);
    bool any = false;
    for (std::size_t i = 0; i < ed.elements.size() && !any; ++i)
        any = painter.highlighted(i);
    Point at;
    const bool fromLayer = any && updateMoving(ed, cache, at);
    if (!any) {
        m_recorded.clear();
        m_moving.valid = false;
    }
    if (fromLayer)
        out.drawImage(QPointF(at.u, at.v), m_moving.image);
    MillingQPainterCanvas canvas(out, &cache);
    if (any && !fromLayer)
        painter.paintElements(canvas, true, {0, 0, static_cast<double>(w), static_cast<double>(h)});
    painter.paintOverlays(canvas);
}

void MillingCanvasLayers::entriesOf(const MillingCadEditor& ed, bool highlighted,
                                    std::vector<Entry>& out) const
{
    const MillingCadCanvasPainter painter(ed);
    out.resize(ed.elements.size());
    for (std::size_t i = 0; i < ed.elements.size(); ++i) {
        Entry& s = out[i];
        s.in = painter.highlighted(i) == highlighted;
        if (!s.in)
            continue;
        s.look = highlighted ? highlightedLook(ed, i, true) : lookOf(ed.elements[i]);
        const auto r = painter.reach(ed.elements[i]);
        s.anywhere = !r;
        s.reach = r ? devicePixels(*r) : QRect();
    }
}

bool MillingCanvasLayers::changes(const std::vector<Entry>& entries, const std::vector<Entry>& now,
                                  const QRect& box, bool mustFit)
{
    m_dirty.clear();
    for (std::size_t i = 0; i < std::max(entries.size(), now.size()); ++i) {
        const Entry* was = i < entries.size() ? &entries[i] : nullptr;
        const Entry* is = i < now.size() ? &now[i] : nullptr;
        if (was && is && was->in == is->in && (!was->in || was->look == is->look))
            continue;
        for (const Entry* s : {was, is}) {
            if (!s || !s->in)
                continue;
            if (s->anywhere || (mustFit && !box.contains(s->reach)))
                return false;
            if (const QRect r = s->reach & box; !r.isEmpty())
                m_dirty.push_back(r);
        }
    }
    if (m_dirty.size() > maxPatches) {
        QRect all;
        for (const QRect& r : m_dirty)
            all |= r;
        m_dirty.assign(1, all);
    }
    long long area = 0;
    for (const QRect& r : m_dirty)
        area += static_cast<long long>(r.width()) * r.height();
    // Past half the layer one whole drawing costs less than the pieces.
    return 2 * area <= static_cast<long long>(box.width()) * box.height();
}

void MillingCanvasLayers::draw(Layer& layer, bool highlighted, const MillingCadEditor& ed, const QRect* clip,
                               MillingCanvasCache& cache) const
{
    QPainter p(&layer.image);
    const QRectF box = logical(layer.box, m_key.ratio);
    p.translate(-box.left(), -box.top());
    QRectF area = box;
    if (clip) {
        // Through the clip the engine smooths a few edge pixels of the lines
        // crossing it a shade differently (a few levels of 255), nothing
        // more.
        area = logical(*clip, m_key.ratio);
        p.setClipRect(area);
    }
    if (highlighted) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(area, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    MillingQPainterCanvas canvas(p, &cache);
    const MillingCadCanvasPainter painter(ed);
    if (!highlighted)
        painter.paintBackground(canvas, m_key.w, m_key.h);
    painter.paintElements(canvas, highlighted, {area.left(), area.top(), area.right(), area.bottom()});
}

void MillingCanvasLayers::updateStill(const MillingCadEditor& ed, MillingCanvasCache& cache)
{
    const QRect all(0, 0, static_cast<int>(std::lround(m_key.w * m_key.ratio)),
                    static_cast<int>(std::lround(m_key.h * m_key.ratio)));
    entriesOf(ed, false, m_next);
    const bool patch = m_still.valid && m_still.box == all && changes(m_still.entries, m_next, all, false);
    std::swap(m_still.entries, m_next);
    if (patch) {
        for (const QRect& r : m_dirty)
            draw(m_still, false, ed, &r, cache);
        m_counters.stillPatches = static_cast<int>(m_dirty.size());
        return;
    }
    if (m_still.image.size() != all.size())
        m_still.image = QImage(all.size(), QImage::Format_ARGB32_Premultiplied);
    m_still.image.setDevicePixelRatio(m_key.ratio);
    m_still.box = all;
    draw(m_still, false, ed, nullptr, cache);
    m_still.valid = true;
    ++m_counters.stillRebuilds;
}

bool MillingCanvasLayers::updateMoving(const MillingCadEditor& ed, MillingCanvasCache& cache, Point& at)
{
    Point offset;
    const bool rigid
        = movedRigidly(ed, offset) && whole(offset.u * m_key.ratio) && whole(offset.v * m_key.ratio);
    const QRectF box = logical(m_moving.box, m_key.ratio);
    if (rigid && m_moving.valid) {
        ++m_counters.movingReuses;
        at = {box.left() + offset.u, box.top() + offset.v};
        return true;
    }
    // The layer as drawn is in the canvas's frame at its box: what changed
    // since, moved elements included, is drawn again there.
    bool ok = false;
    if (m_moving.valid) {
        entriesOf(ed, true, m_next);
        if (changes(m_moving.entries, m_next, m_moving.box, true)) {
            std::swap(m_moving.entries, m_next);
            for (const QRect& r : m_dirty)
                draw(m_moving, true, ed, &r, cache);
            m_counters.movingPatches = static_cast<int>(m_dirty.size());
            ok = true;
        }
    }
    // Drawn twice the same, moved or not: the next frames are likely the
    // same again, as in a drag.
    if (!ok && rigid)
        ok = buildMoving(ed, cache);
    record(ed);
    m_moving.valid = ok;
    const QRectF drawn = logical(m_moving.box, m_key.ratio);
    at = {drawn.left(), drawn.top()};
    return ok;
}

bool MillingCanvasLayers::movedRigidly(const MillingCadEditor& ed, Point& offset) const
{
    if (m_recorded.empty() || m_recordedScale.u != ed.scaleX || m_recordedScale.v != ed.scaleY
        || m_recordedRatio != m_key.ratio)
        return false;
    const MillingCadCanvasPainter painter(ed);
    std::size_t j = 0;
    bool haveOffset = false;
    offset = {};
    const auto same = [&](Point now, Point was) {
        const Point d{now.u - was.u, now.v - was.v};
        if (!haveOffset) {
            offset = d;
            haveOffset = true;
        }
        return std::abs(d.u - offset.u) < onPixel && std::abs(d.v - offset.v) < onPixel;
    };
    for (std::size_t i = 0; i < ed.elements.size(); ++i) {
        if (!painter.highlighted(i))
            continue;
        if (j >= m_recorded.size())
            return false;
        const Recorded& r = m_recorded[j++];
        const MillingCadElement& e = ed.elements[i];
        if (r.index != i || r.shape != highlightedLook(ed, i, false))
            return false;
        std::size_t k = r.first;
        for (const Point& p : e.points)
            if (!same(p, m_recordedPoints[k++]))
                return false;
        if (e.centre && !same(*e.centre, m_recordedPoints[k]))
            return false;
    }
    return j == m_recorded.size();
}

void MillingCanvasLayers::record(const MillingCadEditor& ed)
{
    const MillingCadCanvasPainter painter(ed);
    m_recorded.clear();
    m_recordedPoints.clear();
    m_recordedScale = {ed.scaleX, ed.scaleY};
    m_recordedRatio = m_key.ratio;
    for (std::size_t i = 0; i < ed.elements.size(); ++i) {
        if (!painter.highlighted(i))
            continue;
        const MillingCadElement& e = ed.elements[i];
        m_recorded.push_back({i, highlightedLook(ed, i, false), m_recordedPoints.size()});
        m_recordedPoints.insert(m_recordedPoints.end(), e.points.begin(), e.points.end());
        if (e.centre)
            m_recordedPoints.push_back(*e.centre);
    }
}

bool MillingCanvasLayers::buildMoving(const MillingCadEditor& ed, MillingCanvasCache& cache)
{
    // The canvas and the elements' whole reach: elements newly highlighted
    // on the canvas are drawn into it in place, those moved in from beyond
    // its edge are in it already.
    const QRect all(0, 0, static_cast<int>(std::lround(m_key.w * m_key.ratio)),
                    static_cast<int>(std::lround(m_key.h * m_key.ratio)));
    entriesOf(ed, true, m_moving.entries);
    QRect box = all;
    for (const Entry& s : m_moving.entries) {
        if (!s.in)
            continue;
        if (s.anywhere)
            return false;
        box |= s.reach;
    }
    // Zoomed far in, the selection's picture would be far larger than the
    // canvas: drawn on the canvas instead.
    const long long canvasArea = static_cast<long long>(all.width()) * all.height();
    if (static_cast<long long>(box.width()) * box.height() > 2 * canvasArea)
        return false;
    if (m_moving.image.size() != box.size())
        m_moving.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    m_moving.image.setDevicePixelRatio(m_key.ratio);
    m_moving.box = box;
    draw(m_moving, true, ed, nullptr, cache);
    ++m_counters.movingBuilds;
    return true;
}

}  // namespace dorvilex::milling_cad
