#include "app/milling_cad/screens/MillingCadCanvasPainter.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

constexpr double pi = std::numbers::pi;

double dist(Point a, Point b) { return std::hypot(b.u - a.u, b.v - a.v); }

// The step counts of the grid and ruler: a quotient that is no finite
// number gives the fallback.
long long floorSteps(double value, double step)
{
    const double q = value / step;
    return std::isfinite(q) && step > 0 ? static_cast<long long>(std::floor(q)) : 0;
}

long long ceilSteps(double value, double step)
{
    const double q = value / step;
    return std::isfinite(q) && step > 0 ? static_cast<long long>(std::ceil(q)) : 1;
}

void rectangleOutline(MillingCanvas& c, Point a, Point b, const Stroke& s)
{
    c.strokeRect(std::min(a.u, b.u), std::min(a.v, b.v), std::abs(b.u - a.u), std::abs(b.v - a.v), s);
}

bool meets(const CanvasRect& a, const CanvasRect& b)
{
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top && a.top <= b.bottom;
}

}  // namespace

void MillingCanvas::slot(Point p0, Point p1, double r, const Stroke& s)
{
    const Point d{p1.u - p0.u, p1.v - p0.v};
    const double len = std::hypot(d.u, d.v);
    if (len < 0.001) {
        ring(p0, r, s);
        return;
    }
    const Point n{-d.v / len * r, d.u / len * r};
    line({p0.u + n.u, p0.v + n.v}, {p1.u + n.u, p1.v + n.v}, s);
    line({p0.u - n.u, p0.v - n.v}, {p1.u - n.u, p1.v - n.v}, s);
    const double a = std::atan2(d.v, d.u);
    arc(p0, r, a + pi / 2, pi, s);
    arc(p1, r, a - pi / 2, pi, s);
}

std::uint32_t withAlpha(std::uint32_t color, double alpha)
{
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
    return (color & 0x00FFFFFFu) | (a << 24);
}

std::string rulerText(double value)
{
    if (value == std::floor(value))
        return core::formatFixed(value, 0);
    return core::formatFixed(value, 1);
}

void drawArrowHead(MillingCanvas& c, Point from, Point to, const Stroke& s)
{
    const double a = std::atan2(to.v - from.v, to.u - from.u);
    for (const double side : {-0.4, 0.4})
        c.line(to, {to.u - 8.0 * std::cos(a + side), to.v - 8.0 * std::sin(a + side)}, s);
}

void drawPointMarker(MillingCanvas& c, Point p, bool highlighted)
{
    c.marker(p, 5.0, withAlpha(highlighted ? selectionOrange : plateBlue, 0.9),
             {withAlpha(0xFFFFFFFF, 0.8), 1.0, false});
}

void drawDashedLine(MillingCanvas& c, const Stroke& s, Point from, Point to)
{
    const double len = dist(from, to);
    if (len <= 0.0)
        return;
    const Point u{(to.u - from.u) / len, (to.v - from.v) / len};
    for (double t = 0.0; t < len; t += 7.0)
        c.line({from.u + u.u * t, from.v + u.v * t}, {from.u + u.u * (t + 4.0), from.v + u.v * (t + 4.0)}, s);
}

void MillingCadCanvasPainter::paint(MillingCanvas& c, double w, double h) const
{
    const CanvasRect canvas{0, 0, w, h};
    paintBackground(c, w, h);
    paintElements(c, false, canvas);
    paintElements(c, true, canvas);
    paintOverlays(c);
}

void MillingCadCanvasPainter::paintBackground(MillingCanvas& c, double w, double h) const
{
    // 1. ground
    c.fillRect(0, 0, w, h, 0xFFFFFFFF);
    // 2-4. grid, plate, axes and ruler
    paintGrid(c, w, h);
    paintPlate(c);
    paintAxes(c, w, h);
}

bool MillingCadCanvasPainter::highlighted(std::size_t index) const
{
    const int i = static_cast<int>(index);
    return m_editor.selectedIndex == i || m_editor.selection.contains(i) || m_editor.eraserMarks.contains(i);
}

void MillingCadCanvasPainter::paintElements(MillingCanvas& c, bool highlightedPass,
                                            const CanvasRect& visible) const
{
    // 5. elements, the highlighted ones over the others
    const MillingCadEditor& ed = m_editor;
    for (std::size_t i = 0; i < ed.elements.size(); ++i) {
        if (highlighted(i) != highlightedPass)
            continue;
        const int index = static_cast<int>(i);
        paintElement(c, ed.elements[i], ed.selectedIndex == index || ed.selection.contains(index),
                     ed.eraserMarks.contains(index), visible);
    }
}

std::optional<CanvasRect> MillingCadCanvasPainter::reach(const MillingCadElement& e) const
{
    const auto& p = e.points;
    // Beyond the element's points: a circle's rim, an arc's or a slot's
    // radius.
    double radius = 0.0;
    if (e.type == ElementType::circle && p.size() >= 2)
        radius = dist(p[0], p[1]);
    else if ((e.type == ElementType::arc || e.type == ElementType::slot) && e.arcRadius)
        radius = std::abs(*e.arcRadius * m_editor.scaleX);
    // The largest dot is 7 px, the widest stroke a marked one.
    const double margin = 8.0 + e.strokeWidth + 3.0 + radius;
    constexpr double far = std::numeric_limits<double>::infinity();
    CanvasRect r{far, far, -far, -far};
    const auto take = [&r](Point q) {
        r.left = std::min(r.left, q.u);
        r.right = std::max(r.right, q.u);
        r.top = std::min(r.top, q.v);
        r.bottom = std::max(r.bottom, q.v);
    };
    // A circle's second point lies on its rim, inside its reach.
    const std::size_t count = e.type == ElementType::circle ? std::min<std::size_t>(1, p.size()) : p.size();
    for (std::size_t i = 0; i < count; ++i)
        take(p[i]);
    if (e.centre)
        take(*e.centre);
    r = {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
    // A NaN anywhere (min and max may drop it) keeps the element everywhere.
    bool finite
        = std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom);
    for (std::size_t i = 0; i < count && finite; ++i)
        finite = std::isfinite(p[i].u) && std::isfinite(p[i].v);
    if (!finite || (e.centre && !(std::isfinite(e.centre->u) && std::isfinite(e.centre->v))))
        return std::nullopt;
    return r;
}

void MillingCadCanvasPainter::paintOverlays(MillingCanvas& c) const
{
    const MillingCadEditor& ed = m_editor;
    // 6. preview of the tool in use
    paintPreview(c);
    // 7. selection frame with its rotation handle
    if (ed.hasSelection()) {
        if (const auto f = ed.selectionFrame()) {
            c.fillRect(f->left, f->top, f->width(), f->height(), withAlpha(selectionOrange, 0.2));
            c.strokeRect(f->left, f->top, f->width(), f->height(), {selectionOrange, 1.5, false});
            // The rotation handle, from the frame in hand rather than a second
            // pass over the selection.
            const Point q{(f->left + f->right) / 2.0, f->top - 36.0};
            c.line({(f->left + f->right) / 2.0, f->top}, q, {withAlpha(selectionOrange, 0.6), 1.5, false});
            c.fillCircle(q, 8.0, selectionOrange);
            c.ring(q, 8.0, {0xFFFFFFFF, 1.5, false});
        }
    }
    // 8. marquee
    if (ed.marqueeActive && ed.marqueeRect) {
        const CanvasRect& r = *ed.marqueeRect;
        c.fillRect(r.left, r.top, r.width(), r.height(), withAlpha(plateBlue, 0.08));
        c.strokeRect(r.left, r.top, r.width(), r.height(), {plateBlue, 1.0, false});
    }
    // 9. snapping feedback
    if (ed.cursorPoint) {
        c.fillCircle(*ed.cursorPoint, 13.2, withAlpha(plateBlue, 0.15));
        c.ring(*ed.cursorPoint, 13.2, {withAlpha(plateBlue, 0.5), 1.0, false});
    }
    if (ed.lastSnapPoint) {
        c.fillCircle(*ed.lastSnapPoint, 10.0, withAlpha(snapGreen, 0.2));
        c.ring(*ed.lastSnapPoint, 10.0, {snapGreen, 1.5, false});
    }
    // 10. eraser
    if (ed.tool == MillingDrawingTool::eraser && ed.eraserCursor) {
        const Point p = *ed.eraserCursor;
        const Stroke s{withAlpha(eraserRed, 0.8), 1.5, false};
        if (ed.eraserRound) {
            c.fillCircle(p, 24.0, withAlpha(eraserRed, 0.3));
            c.ring(p, 24.0, s);
        } else {
            c.fillRect(p.u - 24.0, p.v - 24.0, 48.0, 48.0, withAlpha(eraserRed, 0.3));
            c.strokeRect(p.u - 24.0, p.v - 24.0, 48.0, 48.0, s);
        }
    }
    // 11. dimensions
    paintDimensions(c);
    // 12. custom snap points
    for (const Point mm : ed.customSnapPoints) {
        const Point p = ed.worldToScreen(mm);
        c.marker(p, 5.0, withAlpha(previewPurple, 0.7), {previewPurple, 1.5, false});
    }
}

void MillingCadCanvasPainter::paintGrid(MillingCanvas& c, double w, double h) const
{
    const MillingCadEditor& ed = m_editor;
    const double s = ed.gridStep;
    if (!(s > 0.0) || !(ed.scaleX > 0.0))
        return;
    const auto isMajor = [s](double v) {
        double m = std::fmod(v, 5.0 * s);
        if (m < 0)
            m += 5.0 * s;
        return m < 0.01 * s;
    };
    const double left = (0.0 - ed.originX) / ed.scaleX;
    const double right = (w - ed.originX) / ed.scaleX;
    for (long long k = floorSteps(left, s);; ++k) {
        const double x = static_cast<double>(k) * s;
        if (x > right)
            break;
        const double cx = ed.originX + x * ed.scaleX;
        const bool major = isMajor(x);
        c.crispLine({cx, 0}, {cx, h}, {major ? 0xFFE0E0E0u : 0xFFF0F0F0u, major ? 0.8 : 0.5, false});
    }
    const double bottom = (ed.originY - h) / ed.scaleY;
    const double top = ed.originY / ed.scaleY;
    for (long long k = floorSteps(bottom, s);; ++k) {
        const double y = static_cast<double>(k) * s;
        if (y > top)
            break;
        const double cy = ed.originY - y * ed.scaleY;
        const bool major = isMajor(y);
        c.crispLine({0, cy}, {w, cy}, {major ? 0xFFE0E0E0u : 0xFFF0F0F0u, major ? 0.8 : 0.5, false});
    }
}

void MillingCadCanvasPainter::paintPlate(MillingCanvas& c) const
{
    const MillingCadEditor& ed = m_editor;
    const Point tl = ed.worldToScreen({0, ed.stockHeight});
    const Point br = ed.worldToScreen({ed.stockWidth, 0});
    const double L = std::min(tl.u, br.u), R = std::max(tl.u, br.u);
    const double T = std::min(tl.v, br.v), B = std::max(tl.v, br.v);
    // The outline goes over the hatch, so that no hatch line covers it.
    c.hatchedRect(L, T, R - L, B - T, 0xFFE3F2FD, withAlpha(plateBlue, 0.08));
    c.strokeRect(L, T, R - L, B - T, {withAlpha(plateBlue, 0.7), 1.5, false});
}

void MillingCadCanvasPainter::paintAxes(MillingCanvas& c, double w, double h) const
{
    const MillingCadEditor& ed = m_editor;
    const Point o = ed.worldToScreen({0, 0});
    const Stroke axis{axisGray, 1.0, false};
    if (o.v >= 0 && o.v <= h)
        c.crispLine({0, o.v}, {w, o.v}, axis);
    if (o.u >= 0 && o.u <= w)
        c.crispLine({o.u, 0}, {o.u, h}, axis);
    const double s = ed.gridStep;
    if (s > 0.0 && ed.scaleX > 0.0) {
        const double left = (0.0 - ed.originX) / ed.scaleX, right = (w - ed.originX) / ed.scaleX;
        for (double t = static_cast<double>(ceilSteps(left, s)) * s; t <= right; t += 5.0 * s) {
            const double x = ed.originX + ed.scaleX * t;
            if (x >= 0 && x <= w)
                c.text({x, ed.originY + 14.0}, rulerText(t), 11, 600, axisGray, TextAnchor::centre);
        }
        const double bottom = (ed.originY - h) / ed.scaleY, top = ed.originY / ed.scaleY;
        for (double t = static_cast<double>(ceilSteps(bottom, s)) * s; t <= top; t += 5.0 * s) {
            const double y = ed.originY - ed.scaleY * t;
            if (y >= 0 && y <= h)
                c.text({ed.originX - 6.0, y}, rulerText(t), 11, 600, axisGray, TextAnchor::centre);
        }
    }
    c.text({w - 12.0, ed.originY + 6.0}, "X", 11, 700, plateBlue, TextAnchor::topLeft);
    c.text({ed.originX - 14.0, 12.0}, "Y", 11, 700, plateBlue, TextAnchor::topLeft);
    c.fillCircle(o, 4.0, plateBlue);
    c.text({o.u + 6.0, o.v + 6.0}, "0", 11, 600, axisGray, TextAnchor::topLeft);
}

void MillingCadCanvasPainter::paintElement(MillingCanvas& c, const MillingCadElement& e, bool selected,
                                           bool marked, const CanvasRect& visible) const
{
    const MillingCadEditor& ed = m_editor;
    const auto& p = e.points;
    if (const auto r = reach(e); r && !meets(*r, visible))
        return;
    const std::uint32_t color = marked ? eraserRed : selected ? selectionOrange : e.color;
    const double width = e.strokeWidth + (marked ? 3.0 : selected ? 1.0 : 0.0);
    const Stroke s{color, width, true};
    switch (e.type) {
    case ElementType::line:
        if (p.size() >= 2) {
            c.line(p[0], p[1], s);
            drawPointMarker(c, p[0], selected);
            drawPointMarker(c, p[1], selected);
        }
        break;
    case ElementType::arc:
        if (e.centre && e.arcRadius) {
            const double a0 = e.arcStartAngle.value_or(0.0);
            double f = e.arcEndAngle.value_or(pi) - a0;
            const bool cw = e.arcClockwise.value_or(false);
            if (cw && f > 0)
                f -= 2 * pi;
            if (!cw && f < 0)
                f += 2 * pi;
            if (std::abs(f) < 0.001)
                f = cw ? -2 * pi : 2 * pi;
            c.arc(*e.centre, *e.arcRadius * ed.scaleX, a0, f, s);
            if (p.size() >= 3) {
                drawPointMarker(c, p[1], selected);
                drawPointMarker(c, p[2], selected);
            }
        } else if (p.size() >= 2) {
            c.line(p.front(), p.back(), s);
        }
        break;
    case ElementType::circle:
        if (p.size() >= 2) {
            c.ring(p[0], dist(p[0], p[1]), s);
            if (selected)
                drawPointMarker(c, p[0], true);
        }
        break;
    case ElementType::rectangle:
        if (p.size() >= 2) {
            rectangleOutline(c, p[0], p[1], s);
            if (selected)
                for (const Point& q : p)
                    drawPointMarker(c, q, true);
        }
        break;
    case ElementType::polygon:
        if (p.size() >= 3)
            c.polyline(p, true, s);
        break;
    case ElementType::slot:
        if (p.size() >= 2 && e.arcRadius) {
            c.slot(p[0], p[1], *e.arcRadius * ed.scaleX, s);
            if (selected) {
                drawPointMarker(c, p[0], true);
                drawPointMarker(c, p[1], true);
            }
        }
        break;
    case ElementType::freehand:
        if (p.size() >= 2)
            c.polyline(p, false, s);
        break;
    case ElementType::eraser:
        break;
    }
    if (!selected)
        return;
    if (e.type == ElementType::circle) {
        if (!p.empty())
            c.fillCircle(p[0], 7.0, selectionOrange);
    } else if (e.type == ElementType::arc) {
        if (p.size() == 3) {
            c.fillCircle(p[1], 7.0, selectionOrange);
            c.fillCircle(p[2], 7.0, selectionOrange);
        }
    } else {
        for (const Point& q : p)
            c.fillCircle(q, 7.0, selectionOrange);
    }
}

void MillingCadCanvasPainter::paintPreview(MillingCanvas& c) const
{
    const MillingCadEditor& ed = m_editor;
    const Stroke s{withAlpha(previewPurple, 0.7), 1.5, true};
    if (ed.pendingPoint && ed.cursorPoint) {
        const Point P = *ed.pendingPoint, E = *ed.cursorPoint;
        switch (ed.tool) {
        case MillingDrawingTool::line:
            c.line(P, E, s);
            drawPointMarker(c, P, false);
            drawPointMarker(c, E, false);
            break;
        case MillingDrawingTool::circle:
            c.ring(P, dist(P, E), s);
            drawPointMarker(c, P, false);
            break;
        case MillingDrawingTool::rectangle:
            rectangleOutline(c, P, E, s);
            drawPointMarker(c, P, false);
            drawPointMarker(c, E, false);
            break;
        case MillingDrawingTool::slot: {
            const double r = 5.0 * ed.scaleX;
            if (dist(P, E) >= r)
                c.slot(P, E, r, s);
            else
                c.ring(P, r, s);
            drawPointMarker(c, P, false);
            drawPointMarker(c, E, false);
            break;
        }
        default:
            break;
        }
    }
    if (!ed.arcPoints.empty() && ed.cursorPoint) {
        c.line(ed.arcPoints.front(), *ed.cursorPoint, s);
        drawPointMarker(c, ed.arcPoints.front(), false);
    }
}

void MillingCadCanvasPainter::paintDimensions(MillingCanvas& c) const
{
    const MillingCadEditor& ed = m_editor;
    for (std::size_t j = 0; j < ed.dimensions.size(); ++j) {
        const MillingCadDimension& d = ed.dimensions[j];
        const bool selected = ed.selectedDimension == static_cast<int>(j);
        const std::uint32_t color = selected ? selectionOrange : dimensionIndigo;
        const Stroke s{color, selected ? 1.5 : 1.0, false};
        const Point a = ed.worldToScreen(d.start), b = ed.worldToScreen(d.end);
        c.line(a, b, s);
        drawArrowHead(c, b, a, s);
        drawArrowHead(c, a, b, s);
        const Point m{(a.u + b.u) / 2.0, (a.v + b.v) / 2.0};
        const std::string label = d.customLabel ? *d.customLabel : core::formatFixed(d.value, 2) + " mm";
        c.text({m.u, m.v - 10.0}, label, 11, 600, color, TextAnchor::centre);
        if (d.tolerance)
            c.text({m.u, m.v + 4.0}, *d.tolerance, 9, 600, color, TextAnchor::centre);
    }
}

}  // namespace dorvilex::milling_cad
