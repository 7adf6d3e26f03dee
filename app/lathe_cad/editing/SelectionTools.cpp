/*
 * Works out where the selection's box and handles lie on the canvas, turns the selected elements
 * and picks elements with the marquee. The marquee fills `selectedSet`; the box and the rotation
 * read that set and fall back to `selectedIndex` only when it is empty. Nothing is cached: box and
 * handles are computed from the drawing at each call. Element points are canvas pixels, so a
 * rotation has to bring the machine coordinates and the layer record after them.
 */
#include "app/lathe_cad/drawing/CanvasBounds.h"
#include "app/lathe_cad/editing/HitTest.h"
#include "app/lathe_cad/editing/LatheCadController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::lathe_cad {

namespace {

// With y down, a positive angle turns clockwise on the screen: (10, 0) about (0, 0) by a quarter
// turn gives (0, 10), which lies below the centre.
CanvasPoint rotatePoint(CanvasPoint p, CanvasPoint c, double a)
{
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

bool rectHolds(const CanvasRect& r, CanvasPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

std::optional<CanvasRect> LatheCadController::selectionBox() const
{
    std::vector<std::size_t> indices = m_drawing.selectedSet;
    if (indices.empty() && m_drawing.selectedIndex)
        indices = {*m_drawing.selectedIndex};
    CanvasBounds box;
    for (std::size_t i : indices) {
        // A stale index is passed over; if nothing is left to measure, the box stays empty and the
        // caller gets no value.
        if (i >= m_drawing.elements.size())
            continue;
        const CadElement& e = m_drawing.elements[i];
        for (const CanvasPoint& p : e.points)
            box.add(p.x, p.y);
        // An arc counts with its whole circle, so the box can reach past the drawn part. The
        // radius is in model units and needs the view's scale to become pixels.
        if (e.arcCenter)
            box.addCircle(*e.arcCenter, e.arcRadius.value_or(0.0) * m_drawing.view.scaleX);
    }
    if (box.empty())
        return std::nullopt;
    return CanvasRect{box.left - 8, box.top - 8, box.right + 8, box.bottom + 8};
}

std::optional<CanvasPoint> LatheCadController::rotationHandlePoint() const
{
    const auto box = selectionBox();
    if (!box)
        return std::nullopt;
    // The box already stands 8 px off the elements, so an element whose top is at y = 100 has its
    // handle at 92 - 36 = 56.
    return CanvasPoint{(box->left + box->right) / 2.0, box->top - 36.0};
}

std::optional<CanvasPoint> LatheCadController::elementDeleteHandle() const
{
    if (!m_drawing.selectedIndex || *m_drawing.selectedIndex >= m_drawing.elements.size())
        return std::nullopt;
    const auto& p = m_drawing.elements[*m_drawing.selectedIndex].points;
    if (p.empty())
        return std::nullopt;
    // Midway between the first and last point; points in between have no say. Ends (0, 0) and
    // (100, 40) put the handle at (68, 2).
    const CanvasPoint m
        = p.size() == 1 ? p[0] : CanvasPoint{(p.front().x + p.back().x) / 2, (p.front().y + p.back().y) / 2};
    return CanvasPoint{m.x + 18, m.y - 18};
}

std::optional<CanvasPoint> LatheCadController::dimensionDeleteHandle() const
{
    if (!m_drawing.selectedDimension || *m_drawing.selectedDimension >= m_drawing.dimensions.size())
        return std::nullopt;
    const CadDimension& d = m_drawing.dimensions[*m_drawing.selectedDimension];
    // Dimension ends are kept in model coordinates, unlike element points, so they go through the
    // view first.
    const CanvasPoint a = m_drawing.view.modelToScreen(d.start);
    const CanvasPoint b = m_drawing.view.modelToScreen(d.end);
    return CanvasPoint{(a.x + b.x) / 2 + 30, (a.y + b.y) / 2 - 14};
}

void LatheCadController::rotateSelection(double angle)
{
    const auto box = selectionBox();
    if (!box)
        return;
    // Comes after the empty-box return, so turning nothing takes no snapshot, and before the first
    // point is written.
    takePressSnapshot();
    // Fixed before the loop, so all elements turn about one centre and keep their places relative
    // to each other.
    const CanvasPoint c{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
    std::vector<std::size_t> indices = m_drawing.selectedSet;
    if (indices.empty() && m_drawing.selectedIndex)
        indices = {*m_drawing.selectedIndex};
    const LatheView& v = m_drawing.view;
    for (std::size_t i : indices) {
        if (i >= m_drawing.elements.size())
            continue;
        CadElement& e = m_drawing.elements[i];
        for (CanvasPoint& p : e.points)
            p = rotatePoint(p, c, angle);
        if (e.arcCenter)
            e.arcCenter = rotatePoint(*e.arcCenter, c, angle);
        // Without a start angle, `mc` matches `points` index by index. With one, `mc[0]` holds the
        // arc's centre instead, and only entries 1 and 2 follow their points.
        if (!e.arcStartAngle) {
            for (std::size_t j = 0; j < e.mc.size() && j < e.points.size(); ++j)
                e.mc[j] = v.screenToModel(e.points[j]);
        } else {
            *e.arcStartAngle += angle;
            // Both angles grow by the same amount, which keeps the sweep; they are not wrapped
            // back into one turn.
            if (e.arcEndAngle)
                *e.arcEndAngle += angle;
            if (!e.mc.empty() && e.arcCenter)
                e.mc[0] = v.screenToModel(*e.arcCenter);
            if (e.mc.size() >= 3 && e.points.size() >= 3) {
                e.mc[1] = v.screenToModel(e.points[1]);
                e.mc[2] = v.screenToModel(e.points[2]);
            }
        }
        // The layer record follows the turned element, or the layers panel
        // and the profile keep the old geometry.
        m_drawing.syncLayerFromElement(e);
    }
    changed();
}

void LatheCadController::selectByMarquee()
{
    auto& s = m_state;
    s.marqueeActive = false;
    if (s.marqueeRect) {
        const CanvasRect r = *s.marqueeRect;
        // Cleared only when there is a rectangle, so a marquee that never got one leaves the
        // selection as it was.
        m_drawing.selectedSet.clear();
        for (std::size_t i = 0; i < m_drawing.elements.size(); ++i) {
            const auto& p = m_drawing.elements[i].points;
            if (p.empty())
                continue;
            bool inside = std::any_of(p.begin(), p.end(), [&](CanvasPoint q) { return rectHolds(r, q); });
            if (!inside) {
                double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
                for (const CanvasPoint& q : p) {
                    l = std::min(l, q.x);
                    t = std::min(t, q.y);
                    rr = std::max(rr, q.x);
                    b = std::max(b, q.y);
                }
                // Catches elements that cross the marquee with no point inside it: a marquee from
                // (10, 10) to (20, 20) takes the line (0, 15) to (30, 15). The comparison is with
                // the box round the points, not with the drawn line.
                inside = r.right > l && rr > r.left && r.bottom > t && r.top < b;
            }
            if (inside)
                m_drawing.selectedSet.push_back(i);
        }
    }
    s.marqueeRect.reset();
    s.pressPoint.reset();
}

}  // namespace dorvilex::lathe_cad
