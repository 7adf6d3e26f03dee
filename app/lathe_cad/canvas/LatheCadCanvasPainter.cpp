/*
 * Turns a CanvasScene into drawing calls on a LatheCanvas, either as a whole frame through paint()
 * or piece by piece, as the frame cache does for what moves. The painter changes nothing and holds
 * just a reference, so the scene must outlive it. Coordinates come in two kinds: element points
 * and snap points are already canvas pixels, while dimensions, stock, bore and arc radii are in
 * model units and are scaled here through the view. The canvas has y pointing down, so "above the
 * axis" means a smaller y.
 */
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <numbers>
#include <vector>

#include <cmath>

namespace dorvilex::lathe_cad {

namespace {

// The tolerance absorbs rounding errors from multiplied steps: 5 prints as "5", 2.5 as "2.50".
std::string wholeOr2(double v)
{
    return std::abs(v - std::round(v)) < 1e-9 ? core::formatFixed(v, 0) : core::formatFixed(v, 2);
}

// With the axis at y 100, a point at y 70 lands at 130; x is unchanged.
CanvasPoint mirrored(CanvasPoint p, double axisY) { return {p.x, 2 * axisY - p.y}; }

std::string tr(const CanvasScene& scene, std::string_view key) { return translated(scene.tr, key); }

}  // namespace

void drawDashedLine(LatheCanvas& canvas, CanvasPoint a, CanvasPoint b, double dash, double period,
                    const Stroke& stroke)
{
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // An infinite length would keep the loop below from ending, and a zero one would divide by
    // zero.
    if (!std::isfinite(length) || length <= 0.0)
        return;
    const double ux = (b.x - a.x) / length;
    const double uy = (b.y - a.y) / length;
    // The period must be above zero, or s never advances. With dash 4 and period 7, a length of 16
    // gives dashes at 0 to 4, 7 to 11 and 14 to 16.
    for (double s = 0.0; s < length; s += period) {
        const double e = std::min(s + dash, length);
        canvas.line({a.x + ux * s, a.y + uy * s}, {a.x + ux * e, a.y + uy * e}, stroke);
    }
}

void drawArrowhead(LatheCanvas& canvas, CanvasPoint tip, CanvasPoint other, std::uint32_t color)
{
    const double d = std::hypot(other.x - tip.x, other.y - tip.y);
    // Ends closer than a pixel give no usable direction, so no head is drawn.
    if (d < 1.0)
        return;
    const double ux = (other.x - tip.x) / d;
    const double uy = (other.y - tip.y) / d;
    // The base lies 8 px from the tip towards the other end, and n, the direction turned by 90
    // degrees, spreads it 3.2 px to each side.
    const CanvasPoint base{tip.x + 8 * ux, tip.y + 8 * uy};
    const CanvasPoint n{-uy, ux};
    canvas.fillPolygon(
        {tip, {base.x + 3.2 * n.x, base.y + 3.2 * n.y}, {base.x - 3.2 * n.x, base.y - 3.2 * n.y}}, color);
}

void applyAxes(CanvasScene& scene, const std::vector<CadAxis>& axes)
{
    // The result points into the caller's list, so it is used within this call and not kept.
    const auto first = [&axes](std::string_view function) -> const CadAxis* {
        for (const CadAxis& a : axes)
            if (a.function == function)
                return &a;
        return nullptr;
    };
    const CadAxis* radial = first("radiale");
    const CadAxis* longitudinal = first("longitudinale");
    scene.radialAxisName = radial ? radial->name : "X";
    scene.radialAxisPositive = !radial || radial->isPositive;
    scene.longitudinalAxisName = longitudinal ? longitudinal->name : "Z";
    scene.longitudinalAxisPositive = !longitudinal || longitudinal->isPositive;
}

void LatheCadCanvasPainter::paint(LatheCanvas& canvas, CanvasSize size) const
{
    const LatheDrawing& d = m_scene.drawing;
    canvas.fillRect(0, 0, size.width, size.height, m_scene.isDark ? 0xFF0D1B2A : 0xFFFFFFFF);
    drawGrid(canvas, size);
    drawGridLabels(canvas, size);
    drawRawStock(canvas);
    if (d.boreDiameter)
        drawBore(canvas);
    drawAxes(canvas, size);
    // A hidden layer's element is left out of both halves.
    std::vector<bool> shown = d.hiddenElements();
    // hiddenElements() marks what is hidden; flipped, true means the element is drawn.
    shown.flip();
    if (m_scene.hiddenElement && *m_scene.hiddenElement < shown.size())
        shown[*m_scene.hiddenElement] = false;
    // The mirrored halves of all elements come first, so that no faint line lies over a real one.
    for (std::size_t i = 0; i < d.elements.size(); ++i)
        if (shown[i])
            drawElement(canvas, d.elements[i], false, true);
    for (std::size_t i = 0; i < d.elements.size(); ++i) {
        if (!shown[i])
            continue;
        const bool selected
            = d.selectedIndex == i
              || std::find(d.selectedSet.begin(), d.selectedSet.end(), i) != d.selectedSet.end();
        drawElement(canvas, d.elements[i], selected, false);
    }
    if (m_scene.snapPoint)
        drawSnapMarker(canvas, *m_scene.snapPoint);
    if (m_scene.snapTarget)
        drawSnapTarget(canvas, *m_scene.snapTarget);
    // Dimensions come after the elements and snap marks, so their text stays readable on top.
    for (std::size_t i = 0; i < d.dimensions.size(); ++i)
        drawDimension(canvas, d.dimensions[i], d.selectedDimension == i);
    drawZoomBadge(canvas, size);
}

void LatheCadCanvasPainter::drawGrid(LatheCanvas& canvas, CanvasSize size) const
{
    const LatheView& v = m_scene.drawing.view;
    const double g = v.gridPixels;
    // A zero or negative spacing would keep the loops below from ending.
    if (!(std::isfinite(g) && g > 0.0))
        return;
    const Stroke minor{m_scene.isDark ? 0xFF1A2E42u : 0xFFF0F0F0u, 0.5};
    const Stroke major{m_scene.isDark ? 0xFF1E3A52u : 0xFFE0E0E0u, 1.0};
    // fmod keeps the sign of its first argument, so a negative result is moved up by one step: an
    // origin of -7 with g 20 gives 13, the first line inside the canvas.
    const auto remainder = [g](double origin) {
        const double r = std::fmod(origin, g);
        return r < 0 ? r + g : r;
    };
    for (double x = remainder(v.originX); x < size.width; x += g) {
        // Lines are counted from the origin, not from the canvas edge, so the heavier fifth lines
        // move along with the drawing when it is panned. Rounding removes the small error that
        // repeated additions leave in x.
        const long long k = std::llround((x - v.originX) / g);
        canvas.line({x, 0}, {x, size.height}, k % 5 == 0 ? major : minor);
    }
    for (double y = remainder(v.originY); y < size.height; y += g) {
        const long long k = std::llround((y - v.originY) / g);
        canvas.line({0, y}, {size.width, y}, k % 5 == 0 ? major : minor);
    }
}

void LatheCadCanvasPainter::drawGridLabels(LatheCanvas& canvas, CanvasSize size) const
{
    const LatheView& v = m_scene.drawing.view;
    // One number for every five grid steps; a step of zero or less gives no labels.
    const double step5 = 5 * v.gridStep;
    if (!(step5 > 0.0))
        return;
    constexpr std::uint32_t color = 0xFF9E9E9E;
    for (int k = 1;; ++k) {
        const double value = k * step5;
        const double x = v.originX + value * v.scaleZ;
        // The loop relies on x growing with k. Written as a negation, the test also ends it if x
        // is not a number.
        if (!(x < size.width))
            break;
        // Numbers within 30 px of the origin are left out, which keeps that corner free for other
        // text.
        if (x <= v.originX + 30)
            continue;
        const std::string text = wholeOr2(value);
        const CanvasSize ts = canvas.textSize(text, 9, 500);
        canvas.text({x - ts.width / 2, v.originY + 8}, text, 9, 500, color);
    }
    for (int k = 1;; ++k) {
        const double value = k * step5;
        // The radial ruler shows diameters, so a value sits at half its size: 40 at a scaleX of 2
        // is 40 px above the axis.
        const double y = v.originY - value / 2 * v.scaleX;
        if (!(y > 0))
            break;
        const std::string text = wholeOr2(value);
        const CanvasSize ts = canvas.textSize(text, 9, 500);
        canvas.text({v.originX - ts.width - 8, y - ts.height / 2}, text, 9, 500, color);
    }
}

void LatheCadCanvasPainter::drawRawStock(LatheCanvas& canvas) const
{
    const LatheDrawing& d = m_scene.drawing;
    const LatheView& v = d.view;
    // The stock is centred on the axis, hence half the diameter to each side. Its top, bottom and
    // far end are dashed; the face at the origin gets no line of its own.
    const double r = d.rawDiameter / 2 * v.scaleX;
    const double l = d.rawLength * v.scaleZ;
    const Stroke stroke{withAlpha(0xFF2196F3, 0.25), 1.0};
    drawDashedLine(canvas, {v.originX, v.originY - r}, {v.originX + l, v.originY - r}, 4, 7, stroke);
    drawDashedLine(canvas, {v.originX, v.originY + r}, {v.originX + l, v.originY + r}, 4, 7, stroke);
    drawDashedLine(canvas, {v.originX + l, v.originY - r}, {v.originX + l, v.originY + r}, 4, 7, stroke);
    canvas.text({v.originX + l + 5, v.originY - r - 2},
                "Ø" + core::formatFixed(d.rawDiameter, 0) + " x " + core::formatFixed(d.rawLength, 0), 9, 400,
                withAlpha(0xFF64B5F6, 0.6));
}

void LatheCadCanvasPainter::drawBore(LatheCanvas& canvas) const
{
    const LatheDrawing& d = m_scene.drawing;
    const LatheView& v = d.view;
    // Reads boreDiameter without a check: the caller must make sure it is set, as paint() does.
    const double b = *d.boreDiameter / 2 * v.scaleX;
    const double l = d.rawLength * v.scaleZ;
    const Stroke stroke{withAlpha(0xFFFF9800, 0.7), 1.5};
    drawDashedLine(canvas, {v.originX, v.originY - b}, {v.originX + l, v.originY - b}, 4, 7, stroke);
    drawDashedLine(canvas, {v.originX, v.originY + b}, {v.originX + l, v.originY + b}, 4, 7, stroke);
    canvas.fillRect(v.originX, v.originY - b, l, 2 * b, withAlpha(0xFFFF9800, 0.04));
    std::string label = tr(m_scene, "lathe.ts_holeDiam");
    const std::string value = core::formatFixed(*d.boreDiameter, 1);
    // The 4 is the length of "{v1}". A translation without that mark is shown as it stands,
    // without the value.
    if (const auto at = label.find("{v1}"); at != std::string::npos)
        label.replace(at, 4, value);
    canvas.text({v.originX + 4, v.originY - b - 12}, label, 9, 400, withAlpha(0xFFFF9800, 0.8));
}

void LatheCadCanvasPainter::drawAxes(LatheCanvas& canvas, CanvasSize size) const
{
    const LatheView& v = m_scene.drawing.view;
    canvas.line({0, v.originY}, {size.width, v.originY}, {0xFFE57373, 1.5});
    canvas.line({v.originX, 0}, {v.originX, size.height}, {0xFF81C784, 1.5});
    // A positive axis has its arrow near the right edge, pointing right. A negative one has it
    // just right of the origin, pointing left, because dz flips the tip and the base together.
    const double g = m_scene.longitudinalAxisPositive ? size.width - 30 : v.originX + 30;
    const double dz = m_scene.longitudinalAxisPositive ? 1 : -1;
    canvas.fillPolygon({{g + 8 * dz, v.originY}, {g - 4 * dz, v.originY - 4}, {g - 4 * dz, v.originY + 4}},
                       0xFFD32F2F);
    // With y pointing down, a positive radial axis points up: y is 30 and dx is -1, so the tip is
    // at 22 and the base at 34.
    const double y = m_scene.radialAxisPositive ? 30 : size.height - 30;
    const double dx = m_scene.radialAxisPositive ? -1 : 1;
    canvas.fillPolygon({{v.originX, y + 8 * dx}, {v.originX - 4, y - 4 * dx}, {v.originX + 4, y - 4 * dx}},
                       0xFF388E3C);
    canvas.text({size.width - 35, v.originY - 20},
                (m_scene.longitudinalAxisPositive ? "+" : "-") + m_scene.longitudinalAxisName, 14, 400,
                0xFFD32F2F);
    canvas.text({v.originX + 8, 12}, (m_scene.radialAxisPositive ? "+" : "-") + m_scene.radialAxisName, 14,
                400, 0xFF388E3C);
    canvas.text({v.originX + 10, v.originY + 3}, tr(m_scene, "lathe.dp_rotationAxis"), 9, 400, 0xFFE57373);
}

void LatheCadCanvasPainter::drawElement(LatheCanvas& canvas, const CadElement& e, bool selected,
                                        bool mirror) const
{
    const double axisY = m_scene.drawing.view.originY;
    // Every point of a mirrored shape must pass through here; reflecting just some of them would
    // distort it.
    const auto at = [&](CanvasPoint p) { return mirror ? mirrored(p, axisY) : p; };
    // New elements are stored opaque black; on the dark background they are
    // drawn in a light ink, or the drawing could not be seen.
    const std::uint32_t ink = m_scene.isDark && e.color == 0xFF000000 ? 0xFFE0E0E0 : e.color;
    std::uint32_t color = selected ? 0xFF2196F3 : ink;
    // Selection shows as a colour and one extra pixel of width. The mirrored half replaces both
    // below, so it looks the same whether selected or not.
    double width = e.strokeWidth + (selected ? 1.0 : 0.0);
    if (mirror) {
        // The half below the axis, faint: the part is turned about it.
        if (e.type == ElementType::freehand || e.type == ElementType::eraser)
            return;
        color = withAlpha(ink, 0.25);
        // The mirrored line is thinner but never under 0.5 px: a width of 1 gives 0.75, and 0.5
        // would give 0.375 and is raised to 0.5.
        width = std::max(0.5, e.strokeWidth * 0.75);
    }
    const Stroke stroke{color, width};
    const auto& p = e.points;
    switch (e.type) {
    case ElementType::line:
    case ElementType::chamfer:
        // An element with too few points draws nothing; the other cases check their data the same
        // way before indexing.
        if (p.size() >= 2)
            canvas.line(at(p[0]), at(p[1]), stroke);
        break;
    case ElementType::thread:
        if (p.size() >= 2) {
            canvas.line(at(p[0]), at(p[1]), stroke);
            // The root line, dashed, one pitch's worth inside the crest.
            const CanvasPoint a = at(p[0]), b = at(p[1]);
            // Both signs move the dashed line towards the axis: down for a thread above it, up for
            // its mirror image.
            const double inset = (mirror ? -3.0 : 3.0);
            drawDashedLine(canvas, {a.x, a.y + inset}, {b.x, b.y + inset}, 4, 7, {color, 1.0});
        }
        break;
    case ElementType::groove:
        if (p.size() >= 4) {
            // The points are not stored in drawing order: the path runs 0, 2, 3, 1 and leaves the
            // side between 0 and 1 open.
            canvas.line(at(p[0]), at(p[2]), stroke);
            canvas.line(at(p[2]), at(p[3]), stroke);
            canvas.line(at(p[3]), at(p[1]), stroke);
        }
        break;
    case ElementType::arc:
        // The true arc needs all four values; without them, the branch below draws a straight line
        // between points 1 and 2 instead.
        if (e.arcCenter && e.arcRadius && e.arcStartAngle && e.arcEndAngle) {
            // The plain difference may run the wrong way round, so full turns are added or taken
            // off until its sign fits the direction. From 3π/2 to π/2 clockwise, -π becomes π;
            // from 0 to π/2 counterclockwise, π/2 becomes -3π/2.
            double sweep = *e.arcEndAngle - *e.arcStartAngle;
            const bool clockwise = e.arcClockwise.value_or(true);
            // Clockwise on the canvas (y down) is a positive sweep.
            while (clockwise && sweep < 0)
                sweep += 2 * std::numbers::pi;
            while (!clockwise && sweep > 0)
                sweep -= 2 * std::numbers::pi;
            const double r = *e.arcRadius * m_scene.drawing.view.scaleX;
            // Reflection about a horizontal line reverses angles, so start and sweep both change
            // sign: an arc from 0 to π/2 becomes one from 0 to -π/2.
            if (mirror)
                canvas.arc(at(*e.arcCenter), r, -*e.arcStartAngle, -sweep, stroke);
            else
                canvas.arc(*e.arcCenter, r, *e.arcStartAngle, sweep, stroke);
        } else if (p.size() >= 3) {
            canvas.line(at(p[1]), at(p[2]), stroke);
        }
        break;
    case ElementType::circle:
        if (e.arcCenter && e.arcRadius)
            canvas.ring(at(*e.arcCenter), *e.arcRadius * m_scene.drawing.view.scaleX, stroke);
        break;
    case ElementType::freehand:
    case ElementType::eraser:
        // These points skip the reflection because the mirrored pass has already returned for both
        // types. Fewer than two points draw nothing.
        for (std::size_t i = 1; i < p.size(); ++i)
            canvas.line(p[i - 1], p[i], stroke);
        break;
    }
}

void LatheCadCanvasPainter::drawDimension(LatheCanvas& canvas, const CadDimension& dim, bool selected) const
{
    const LatheView& v = m_scene.drawing.view;
    // Dimension ends are converted on each call, so they follow zoom and pan without being stored
    // again.
    const CanvasPoint s = v.modelToScreen(dim.start);
    const CanvasPoint e = v.modelToScreen(dim.end);
    const CanvasPoint mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
    // The dark blues and reds of the white sheet read at about 2:1 on the
    // dark ground: there their light tones.
    const bool dark = m_scene.isDark;
    const std::uint32_t lineColor
        = selected ? (dark ? 0xFFEF5350 : 0xFFE53935) : (dark ? 0xFF64B5F6 : 0xFF1976D2);
    const std::uint32_t textColor
        = selected ? (dark ? 0xFFEF9A9A : 0xFFC62828) : (dark ? 0xFF90CAF9 : 0xFF0D47A1);
    const Stroke stroke{lineColor, selected ? 1.8 : 1.0};
    // A label, or a dimension whose ends coincide, has no line to draw and shows just its text,
    // plus the end marks when selected.
    const bool hasLine = dim.type != DimensionType::label && !(dim.start == dim.end);
    if (hasLine) {
        // Joins a measured point to the dimension line, starting 4 px off the point and running 3
        // px past the line: from x 0 to x 20 it covers 4 to 23. Under 4 px there is no room for
        // the gap.
        const auto extension = [&](CanvasPoint from, CanvasPoint to) {
            const double d = std::hypot(to.x - from.x, to.y - from.y);
            if (d < 4)
                return;
            const double ux = (to.x - from.x) / d, uy = (to.y - from.y) / d;
            // Takes three quarters of the line's own opacity: 255 becomes 191. The colour bits are
            // kept and the new alpha is put back in the top byte.
            const std::uint32_t alpha = static_cast<std::uint32_t>(((lineColor >> 24) & 0xFF) * 0.75);
            canvas.line({from.x + 4 * ux, from.y + 4 * uy}, {to.x + 3 * ux, to.y + 3 * uy},
                        {(lineColor & 0x00FFFFFF) | (alpha << 24), std::clamp(stroke.width * 0.8, 0.5, 1.2)});
        };
        if (dim.refStart)
            extension(v.modelToScreen(*dim.refStart), s);
        if (dim.refEnd)
            extension(v.modelToScreen(*dim.refEnd), e);
        canvas.line(s, e, stroke);
        drawArrowhead(canvas, s, e, lineColor);
        drawArrowhead(canvas, e, s, lineColor);
    }
    if (selected) {
        for (CanvasPoint p : {s, e}) {
            canvas.fillCircle(p, 6, 0xFFEF5350);
            canvas.ring(p, 6, {0xFFFFFFFF, 1.5});
        }
    }
    std::string text;
    // A custom label replaces the measured value entirely; an empty one counts as none.
    if (dim.customLabel && !dim.customLabel->empty())
        text = *dim.customLabel;
    else if (dim.type == DimensionType::vertical)
        text = "Ø" + core::formatFixed(dim.value, 1);
    else if (dim.type == DimensionType::lineAngle)
        text = "∠" + core::formatFixed(dim.value, 1) + "°";
    else
        text = core::formatFixed(dim.value, 1);
    const CanvasSize ts = canvas.textSize(text, 11, 700);
    // Without a line to run along, a vertical dimension keeps its text level.
    const bool turned = dim.type == DimensionType::vertical && hasLine;
    if (!turned) {
        // Centres the text over the middle of the line with 6 px between them.
        const CanvasPoint c{mid.x, mid.y - (ts.height / 2 + 6)};
        if (selected)
            canvas.fillRoundedRect(c.x - (ts.width + 8) / 2, c.y - (ts.height + 4) / 2, ts.width + 8,
                                   ts.height + 4, 3, withAlpha(0xFFFFEBEE, 0.85));
        canvas.text({c.x - ts.width / 2, c.y - ts.height / 2}, text, 11, 700, textColor);
    } else {
        // Turned to read upwards, left of the line.
        const CanvasPoint c{mid.x - (ts.height / 2 + 7), mid.y};
        // At -90 degrees the text starts at its lower end and runs up, so its width counts in y
        // and its height in x. A 30 x 14 text starts at mid.x - 21, mid.y + 15, and ends 7 px
        // short of the line.
        canvas.text({c.x - ts.height / 2, c.y + ts.width / 2}, text, 11, 700, textColor, -90.0);
    }
}

void LatheCadCanvasPainter::drawSnapMarker(LatheCanvas& canvas, CanvasPoint at) const
{
    const LatheView& v = m_scene.drawing.view;
    constexpr std::uint32_t c = 0xFF2196F3;
    canvas.line({0, at.y}, {2000, at.y}, {withAlpha(c, 0.3), 1.0});
    canvas.line({at.x, 0}, {at.x, 2000}, {withAlpha(c, 0.3), 1.0});
    canvas.fillCircle(at, 22, withAlpha(c, 0.2));
    canvas.ring(at, 15.4, {c, 2.0});
    canvas.line({at.x - 6, at.y}, {at.x + 6, at.y}, {c, 1.5, true});
    canvas.line({at.x, at.y - 6}, {at.x, at.y + 6}, {c, 1.5, true});
    // The readout is worked out from the marker's own position, so the numbers always belong to
    // the point drawn.
    const MachinePoint m = v.screenToModel(at);
    std::string text = "Ø" + core::formatFixed(m.x, 3) + " Z" + core::formatFixed(m.z, 3);
    // A snap to "griglia" gets no name in brackets; other labels are shown.
    if (m_scene.snapLabel && *m_scene.snapLabel != "griglia")
        text += " [" + *m_scene.snapLabel + "]";
    const CanvasSize ts = canvas.textSize(text, 11, 600);
    // The label sits above the point, or below it near the top edge, where it would be cut off: y
    // 100 puts it at 65, and so does y 40.
    const double ty = at.y > 60 ? at.y - 35 : at.y + 25;
    // Centred on the point but kept 5 px from the left edge: an 80 px text at x 20 would start at
    // -20 and starts at 5 instead.
    const double tx = std::clamp(at.x - ts.width / 2, 5.0, 2000.0);
    canvas.fillRoundedRect(tx - 6, ty - 4, ts.width + 12, ts.height + 8, 6, withAlpha(c, 0.9));
    canvas.text({tx, ty}, text, 11, 600, 0xFFFFFFFF);
}

void LatheCadCanvasPainter::drawSnapTarget(LatheCanvas& canvas, CanvasPoint at) const
{
    // Drawn from the outside in, with the solid dot last so that the tinted disc does not cover
    // it.
    constexpr std::uint32_t c = 0xFF4CAF50;
    canvas.fillCircle(at, 18, withAlpha(c, 0.18));
    canvas.ring(at, 18, {c, 2.5});
    canvas.ring(at, 9, {withAlpha(c, 0.6), 1.5});
    canvas.fillCircle(at, 3.5, c);
}

void LatheCadCanvasPainter::drawZoomBadge(LatheCanvas& canvas, CanvasSize size) const
{
    const double zoom = m_scene.drawing.view.zoom;
    // Just the exact value 1.0 hides the badge; 1.25 shows as "125%".
    if (zoom == 1.0)
        return;
    const std::string text = core::formatFixed(zoom * 100, 0) + "%";
    const CanvasSize ts = canvas.textSize(text, 11, 500);
    // The badge is measured back from the bottom right corner, so it grows to the left with its
    // text: 4 px stay free at the right and 8 px below.
    canvas.fillRoundedRect(size.width - ts.width - 16, size.height - 28, ts.width + 12, 20, 10,
                           withAlpha(0xFFFFFFFF, 0.9));
    canvas.text({size.width - ts.width - 10, size.height - 24}, text, 11, 500, 0xFF757575);
}

}  // namespace dorvilex::lathe_cad
