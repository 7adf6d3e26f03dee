#include "app/milling_cad/screens/MillingSetupPreviews.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

Point operator+(Point a, Point b) { return {a.u + b.u, a.v + b.v}; }
Point operator-(Point a, Point b) { return {a.u - b.u, a.v - b.v}; }
Point operator*(double k, Point a) { return {k * a.u, k * a.v}; }
Point polar(double length, double angle) { return {length * std::cos(angle), length * std::sin(angle)}; }

constexpr int boldWeight = 700;

// --- axis triad ---

void axisArrow(MillingCanvas& c, Point from, Point tip, std::uint32_t color, const std::string& label)
{
    c.line(from, tip, {color, 2.5, true});
    const double a = std::atan2(tip.v - from.v, tip.u - from.u);
    c.fillPolygon({tip, tip - polar(8, a - 0.4), tip - polar(8, a + 0.4)}, color);
    c.text(tip + polar(11, a), label, 12, boldWeight, color, TextAnchor::centre);
}

// A turning arrow about p: three quarters of an ellipse with its head at the
// end it turns towards, the axis it turns about, and the letter under it.
void rotationArrow(MillingCanvas& c, Point p, bool upright, bool positive, std::uint32_t color,
                   const std::string& label)
{
    const double rx = upright ? 9.9 : 22.0, ry = upright ? 22.0 : 9.9;
    c.ellipseArc(p, rx, ry, -2.670, 4.712, {color, 2.2, true});
    const double g = positive ? 2.042 : -2.670;
    const Point e = p + Point{rx * std::cos(g), ry * std::sin(g)};
    const double heading = positive ? g + std::numbers::pi / 2 : g - std::numbers::pi / 2;
    c.fillPolygon({e + polar(7, heading), e + polar(3.85, heading + 2.3), e + polar(3.85, heading - 2.3)},
                  color);
    const Point along = upright ? Point{0, 28.6} : Point{28.6, 0};
    c.line(p - along, p + along, {withAlpha(color, 0.5), 1.0, false});
    c.text(p + Point{0, 29.7}, label, 12, boldWeight, color, TextAnchor::topCentre);
}

// --- stock box ---

// The projection of the stock's points onto the canvas.
struct Oblique {
    double kx, ky, m, ox, oy;
    Point at(double x, double y, double z) const { return {ox + (x + y * kx) * m, oy - (z + y * ky) * m}; }
};

Oblique obliqueFor(const MillingStockBox& b, double w, double h)
{
    Oblique o{};
    o.kx = std::cos(std::numbers::pi / 6) * 0.45;
    o.ky = std::sin(std::numbers::pi / 6) * 0.45;
    const double spanX = b.width + b.depth * o.kx, spanY = b.height + b.depth * o.ky;
    // A box of nothing still has a 1 mm extent: no division by zero.
    const double ex = std::max(spanX, 1.0), ey = std::max(spanY, 1.0);
    o.m = 0.8 * std::min((w - 44) / ex, (h - 44) / ey);
    o.ox = (w - spanX * o.m) / 2;
    o.oy = (h + spanY * o.m) / 2 - 15;
    return o;
}

// A short axis of the work zero with its head and letter.
void zeroAxis(MillingCanvas& c, Point from, Point direction, std::uint32_t color, const std::string& label)
{
    const double len = std::hypot(direction.u, direction.v);
    if (len <= 0)
        return;
    const Point u = (1 / len) * direction;
    const Point tip = from + 22.0 * u;
    c.line(from, tip, {color, 1.8, false});
    if (std::hypot(tip.u - from.u, tip.v - from.v) >= 1.0) {
        const Point n{-u.v, u.u};
        const Point base = tip - 5.0 * u;
        c.fillPolygon({tip, base + 2.25 * n, base - 2.25 * n}, color);
    }
    c.text(tip + 5.0 * u, label, 9, boldWeight, color, TextAnchor::centre);
}

}  // namespace

void MillingAxisTriadPainter::paint(MillingCanvas& c, double w, double h) const
{
    const MillingAxisTriad& t = m_triad;
    const Point centre{0.5 * w, 0.62 * h};
    const double e = std::min(0.18 * w, 54.0);
    const double sx = t.xPositive ? e : -e, sy = t.yPositive ? e : -e, sz = t.zPositive ? e : -e;
    axisArrow(c, centre, centre + Point{sx, 0}, axisXRed, "+" + t.xLetter);
    axisArrow(
        c, centre,
        centre
            + Point{sy * 0.75 * std::cos(std::numbers::pi / 6), -sy * 0.75 * std::sin(std::numbers::pi / 6)},
        axisYGreen, "+" + t.yLetter);
    axisArrow(c, centre, centre + Point{0, -sz}, axisZBlue, "+" + t.zLetter);
    c.fillCircle(centre, 3.5, t.dark ? 0xFFFFFFFF : 0xFF000000);
    if (t.fourthAxis)
        rotationArrow(c, {0.84 * w, 0.5 * h}, true, t.fourthPositive, fourthAxisOrange, "+" + t.fourthLetter);
    if (t.fifthAxis)
        rotationArrow(c, {0.16 * w, 0.5 * h}, false, t.fifthPositive, fifthAxisMagenta, "+" + t.fifthLetter);
}

void MillingStockPreviewPainter::paint(MillingCanvas& c, double w, double h) const
{
    const MillingStockBox& b = m_box;
    const double W = b.width, D = b.depth, H = b.height;
    const Oblique o = obliqueFor(b, w, h);
    const auto at = [&o](double x, double y, double z) { return o.at(x, y, z); };

    c.fillPolygon({at(W, 0, 0), at(W, D, 0), at(W, D, H), at(W, 0, H)}, 0xFF12304A);
    c.fillPolygon({at(0, 0, 0), at(W, 0, 0), at(W, 0, H), at(0, 0, H)}, 0xFF1C3D5C);
    c.fillPolygon({at(0, 0, H), at(W, 0, H), at(W, D, H), at(0, D, H)}, 0xFF2A5E8E);

    const Stroke visible{withAlpha(0xFF5599CC, 0.9), 1.1, false};
    // The front face, the top's three other edges, the right face's two left.
    c.line(at(0, 0, 0), at(W, 0, 0), visible);
    c.line(at(W, 0, 0), at(W, 0, H), visible);
    c.line(at(W, 0, H), at(0, 0, H), visible);
    c.line(at(0, 0, H), at(0, 0, 0), visible);
    c.line(at(W, 0, H), at(W, D, H), visible);
    c.line(at(W, D, H), at(0, D, H), visible);
    c.line(at(0, D, H), at(0, 0, H), visible);
    c.line(at(W, 0, 0), at(W, D, 0), visible);
    c.line(at(W, D, 0), at(W, D, H), visible);
    const Stroke hidden{withAlpha(0xFF5599CC, 0.22), 0.8, false};
    c.line(at(0, D, 0), at(W, D, 0), hidden);
    c.line(at(0, D, 0), at(0, 0, 0), hidden);
    c.line(at(0, D, 0), at(0, D, H), hidden);

    const Point zero = at(-b.originX, -b.originY, -b.originZ);
    zeroAxis(c, zero, {1, 0}, axisXRed, "X");
    zeroAxis(c, zero, {o.kx, -o.ky}, axisYGreen, "Y");
    zeroAxis(c, zero, {0, -1}, axisZBlue, "Z");
    c.fillCircle(zero, 4.5, 0xFFFFFFFF);
    c.ring(zero, 4.5, {0xFF000000, 0.8, false});
    c.fillPie(zero, 4.5, 0, std::numbers::pi / 2, 0xFF000000);
    c.fillPie(zero, 4.5, std::numbers::pi, std::numbers::pi / 2, 0xFF000000);

    const auto size = [](double v) { return core::formatFixed(v, 0) + " mm"; };
    const Point frontLeft = at(0, 0, 0), frontRight = at(W, 0, 0);
    c.text({(frontLeft.u + frontRight.u) / 2, std::max(frontLeft.v, frontRight.v) + 11}, size(W), 9, 400,
           0xFFFF5555, TextAnchor::centre);
    const Point backRight = at(W, D, 0);
    c.text(Point{(frontRight.u + backRight.u) / 2, (frontRight.v + backRight.v) / 2} + Point{14, 2}, size(D),
           9, 400, 0xFF44FF88, TextAnchor::centre);
    const Point topLeft = at(0, 0, H);
    c.text({frontLeft.u - 16, (frontLeft.v + topLeft.v) / 2}, size(H), 9, 400, 0xFF4499FF,
           TextAnchor::centre);
}

}  // namespace dorvilex::milling_cad
