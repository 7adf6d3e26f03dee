/*
 * Draws a small side view of a turned blank, scaled to fit its card. The profiles come from the
 * entities as radius and length, are mirrored about a horizontal axis at half height, and are
 * filled as closed polygons. The order matters: background, shaded body, bore painted over it in
 * the background colour, and the body's outline last.
 */
#include "app/lathe_cad/canvas/DrawingThumbnailPainter.h"

#include "app/lathe_cad/drawing/BlankProfiles.h"

#include <algorithm>
#include <vector>

namespace dorvilex::lathe_cad {

namespace {

// A closed outline as its sides.
void outline(LatheCanvas& canvas, const std::vector<CanvasPoint>& corners, const Stroke& stroke)
{
    // The modulo closes the shape: with four corners, the last side runs from corner 3 back to
    // corner 0.
    for (std::size_t i = 0; i < corners.size(); ++i)
        canvas.line(corners[i], corners[(i + 1) % corners.size()], stroke);
}

}  // namespace

bool DrawingThumbnailPainter::shouldRepaint(const DrawingThumbnailPainter& old) const
{
    return blankThumbnailKey(old.m_id, old.m_entities) != blankThumbnailKey(m_id, m_entities);
}

void DrawingThumbnailPainter::paint(LatheCanvas& canvas, double w, double h) const
{
    canvas.fillRect(0, 0, w, h, kBackground);
    const std::vector<ProfilePoint> outer = blankOuterProfile(m_entities);
    if (outer.empty()) {
        outline(canvas, {{w / 4, h * 0.3}, {w * 0.75, h * 0.3}, {w * 0.75, h * 0.7}, {w / 4, h * 0.7}},
                Stroke{0xFF334155, 1.0});
        return;
    }
    double maxR = 0.0;
    double maxZ = 0.0;
    for (const ProfilePoint& p : outer) {
        maxR = std::max(maxR, p.r);
        maxZ = std::max(maxZ, p.z);
    }
    // A profile without radius or length would divide by zero in the scale below, so just the
    // background is left.
    if (!(maxR > 0.0) || !(maxZ > 0.0))
        return;
    // One scale for both directions keeps the proportions, with 5 px free at each side. For a 120
    // x 70 card, maxZ 100 and maxR 20, the limits are 110 / 100 = 1.1 and 60 / 2 / 20 = 1.5, so g
    // is 1.1 and e is 5.
    const double g = std::min((w - 10) / maxZ, (h - 10) / 2 / maxR);
    const double e = (w - maxZ * g) / 2;
    const double y0 = h / 2;
    const auto upper = [&](const ProfilePoint& p) { return CanvasPoint{p.z * g + e, y0 - p.r * g}; };
    const auto lower = [&](const ProfilePoint& p) { return CanvasPoint{p.z * g + e, y0 + p.r * g}; };
    // Above the axis in order, back below it.
    const auto turned = [&](const std::vector<ProfilePoint>& profile) {
        std::vector<CanvasPoint> path;
        path.reserve(profile.size() * 2);
        for (const ProfilePoint& p : profile)
            path.push_back(upper(p));
        // Going back in reverse keeps the polygon from crossing itself.
        for (auto it = profile.rbegin(); it != profile.rend(); ++it)
            path.push_back(lower(*it));
        return path;
    };
    const std::vector<CanvasPoint> part = turned(outer);
    // Light at the edges, darkest at the axis: the look of a turned part.
    canvas.fillPolygonGradient(
        part, y0 - maxR * g, y0 + maxR * g,
        {{0.0, 0xFF90A4AE}, {0.2, 0xFF607D8B}, {0.5, 0xFF37474F}, {0.8, 0xFF607D8B}, {1.0, 0xFF90A4AE}});
    const std::vector<ProfilePoint> bore = blankBoreProfile(m_entities);
    if (!bore.empty()) {
        const std::vector<CanvasPoint> hole = turned(bore);
        canvas.fillPolygon(hole, kBackground);
        outline(canvas, hole, Stroke{0xFF78909C, 0.6});
    }
    outline(canvas, part, Stroke{withAlpha(0xFF42A5F5, 0.7), 0.8});
}

}  // namespace dorvilex::lathe_cad
