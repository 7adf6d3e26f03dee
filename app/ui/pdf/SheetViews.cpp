/*
 * Draws two kinds of picture for the sheet, an end view of concentric circles with radial holes
 * and a cross-section of a machined plate, and returns each as PNG bytes with its pixels per
 * millimetre. DrawingViewSet::fromJson checks and converts the circles and holes that
 * renderEndView draws. For the plate, plan settles margins, scale and drawing order first;
 * plateSectionPxPerMm and renderPlateSection both use it, so equal arguments give equal scales.
 * Nothing is kept between calls.
 */
#include "app/ui/pdf/SheetViews.h"

#include "app/ui/pdf/PdfText.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::ui::pdf {
namespace {

// Height of the end view's canvas in pixels, and the unit for its strokes and offsets. The centre
// (300), the largest radius (240) and the centre lines' ends (18 and 582) in renderEndView are
// plain numbers that fit 600, so they must change along with it.
constexpr double kS = 600.0;
// The largest picture side and the smallest scale a section is drawn at: with
// many levels or islands the margins alone could pass the canvas and leave
// no room (or a negative one) for the plate.
constexpr double kMaxSide = 3000.0;
constexpr double kMinPxPerMm = 0.5;

QColor grey(double v) { return QColor::fromRgbF(float(v), float(v), float(v)); }

// Callers end their painter before this. A picture that cannot be saved gives empty bytes, with no
// error raised.
QByteArray toPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Dash and gap are in pixels whatever the pen's width, unlike Qt's own dash patterns, which count
// in pen widths. A 60-pixel line with dash 36 and gap 15 is drawn from 0 to 36 and from 51 to 60.
// dash + gap must be above zero or the loop would not end.
void dashedLine(QPainter& p, QPointF a, QPointF b, const QPen& pen, double dash, double gap)
{
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (len <= 0)
        return;
    p.setPen(pen);
    const QPointF u((b.x() - a.x()) / len, (b.y() - a.y()) / len);
    for (double s = 0; s < len; s += dash + gap)
        p.drawLine(a + u * s, a + u * std::min(len, s + dash));
}

void label(QPainter& p, const QString& text, QPointF at, const QColor& colour, double size, bool centred,
           bool bold, bool rightAligned = false)
{
    QFont f;
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(colour);
    // A generous estimate in place of measured text: "100" at size 20 gets a box 86 pixels wide
    // and 28 high. `at` is the box's vertical middle, and its left edge, centre or right edge by
    // the flags; centred wins when both are set.
    const double boxW = size * text.size() * 1.3 + 8;
    const double h = size * 1.4;
    QRectF box(at.x(), at.y() - h / 2, boxW, h);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (centred) {
        box.moveLeft(at.x() - boxW / 2);
        align = Qt::AlignCenter;
    } else if (rightAligned) {
        box.moveRight(at.x());
        align = Qt::AlignRight | Qt::AlignVCenter;
    }
    p.drawText(box, int(align), text);
}

}  // namespace

namespace {

// One entry without a numeric "d" rejects the whole list, while an empty array is a valid list of
// no circles.
std::optional<std::vector<EndViewCircle>> circlesFrom(const nlohmann::ordered_json& list)
{
    if (!list.is_array())
        return std::nullopt;
    std::vector<EndViewCircle> circles;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("d") || !entry["d"].is_number())
            return std::nullopt;
        EndViewCircle c;
        c.d = entry["d"].get<double>();
        // Comparing as JSON makes just the boolean true count: a missing key, 1 or "true" all give
        // false, and no type raises an error.
        c.hidden = entry.value("hidden", nlohmann::ordered_json()) == true;
        if (entry.contains("threadThin") && entry["threadThin"].is_number())
            c.threadThin = entry["threadThin"].get<double>();
        c.threadInternal = entry.value("threadInternal", nlohmann::ordered_json()) == true;
        circles.push_back(c);
    }
    return circles;
}

}  // namespace

std::optional<DrawingViewSet> DrawingViewSet::fromJson(const nlohmann::ordered_json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // The defaults differ on purpose of the check below: a missing "front" becomes null and fails,
    // a missing "rear" becomes an empty list and passes.
    const auto front = circlesFrom(value.value("front", nlohmann::ordered_json()));
    const auto rear = circlesFrom(value.value("rear", nlohmann::ordered_json::array()));
    if (!front || !rear || front->empty())
        return std::nullopt;
    DrawingViewSet set;
    set.front = *front;
    set.rear = *rear;
    if (value.contains("radialHoles") && value["radialHoles"].is_array()) {
        for (const auto& h : value["radialHoles"]) {
            // A hole without a numeric diameter or surface diameter is left out by itself, whereas
            // text in "angle" or "depth" rejects the whole set.
            if (!h.is_object() || !h.contains("d") || !h["d"].is_number() || !h.contains("surfD")
                || !h["surfD"].is_number())
                continue;
            RadialHole hole;
            for (const char* key : {"angle", "depth"})
                if (h.contains(key) && !h[key].is_null() && !h[key].is_number())
                    return std::nullopt;  // a format error: no view set at all
            hole.angle = h.value("angle", 0.0);
            hole.depth = h.value("depth", 0.0);
            hole.d = h["d"].get<double>();
            hole.surfD = h["surfD"].get<double>();
            hole.through = h.value("through", nlohmann::ordered_json()) == true;
            hole.across = h.value("across", nlohmann::ordered_json()) == true;
            set.radialHoles.push_back(hole);
        }
    }
    set.same = value.value("same", nlohmann::ordered_json()) == true;
    if (value.contains("letters") && value["letters"].is_array() && value["letters"].size() >= 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& l = value["letters"][i];
            // A letter given as a number is taken as its JSON text, so 1 becomes "1". Entries
            // after the second are ignored.
            set.letters[i] = QString::fromStdString(l.is_string() ? l.get<std::string>() : l.dump());
        }
    }
    return set;
}

// Everything is scaled by the largest finite diameter f, thread circles included, so that the
// largest circle gets a radius of 240 pixels. The returned scale is 480 / f: a 96 mm part is drawn
// at 5 pixels per millimetre. The canvas is 870 × 600, the extra width being for the labels.
SheetPicture renderEndView(const std::vector<EndViewCircle>& given, const std::vector<RadialHole>& holes,
                           double outerDiameter, bool mirrored, std::optional<double> bore)
{
    QImage image(int(1.45 * kS), int(kS), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(300, 300);
    const double rMax = 240;
    const QPen centre(grey(0.533), 0.004 * kS);
    dashedLine(p, {18, 300}, {582, 300}, centre, 36, 15);
    dashedLine(p, {300, 18}, {300, 582}, centre, 36, 15);

    std::vector<EndViewCircle> circles = given;
    // With no circles given, the outer diameter and a positive bore stand in for them.
    if (circles.empty()) {
        circles.push_back({outerDiameter, false, std::nullopt, false});
        if (bore && *bore > 0)
            circles.push_back({*bore, false, std::nullopt, false});
    }
    double f = 0;
    for (const auto& circle : circles) {
        if (std::isfinite(circle.d))
            f = std::max(f, circle.d);
        if (circle.threadThin && std::isfinite(*circle.threadThin))
            f = std::max(f, *circle.threadThin);
    }
    // Without a positive size there is nothing to divide by; the picture then holds just the
    // centre lines and its scale is 0.
    if (!(f > 0)) {
        p.end();
        return {toPng(image), 0};
    }

    for (const auto& circle : circles) {
        const double r = circle.d / f * rMax;
        // Circles under 6 pixels in radius are left out, and the negated test catches NaN too.
        if (!(r >= 0.01 * kS))
            continue;
        // The exact comparison works because f is a copy of one of the diameters. If a thread
        // circle is the largest, no circle gets the heavier stroke.
        QPen pen(Qt::black, circle.d == f ? 0.012 * kS : 0.008 * kS);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        if (!circle.hidden) {
            p.drawEllipse(box);
            continue;
        }
        // Dashes are measured along the circumference, 18 pixels drawn in every 27, and s / r
        // turns the distance into radians. The last dash stops at the full turn.
        const double turn = 2 * std::numbers::pi * r;
        for (double s = 0; s < turn; s += 0.045 * kS) {
            const double a0 = s / r;
            const double a1 = std::min(turn, s + 0.03 * kS) / r;
            // drawArc counts sixteenths of a degree counter-clockwise; canvas angles run clockwise.
            p.drawArc(box, int(std::lround(-a0 * 180 / std::numbers::pi * 16)),
                      int(std::lround(-(a1 - a0) * 180 / std::numbers::pi * 16)));
        }
    }

    const QPen holePen(Qt::black, 0.006 * kS);
    const double k = rMax / (f / 2);
    for (const auto& h : holes) {
        if (!(h.d > 0) || !(h.surfD > 0))
            continue;
        // Angle 0 points up and angles grow clockwise, so 90 points right, or left in a mirrored
        // view. `side` is at right angles to `dir`.
        const double a = (mirrored ? -h.angle : h.angle) * std::numbers::pi / 180;
        const QPointF dir(std::sin(a), -std::cos(a));
        const QPointF side(std::cos(a), std::sin(a));
        const double s = h.surfD / 2 * k;
        // Distances from the centre along `dir`: s is the surface, e the hole's end. With surfD 40
        // and depth 5, s stands for 20 mm and e for 15; a through hole ends at −20, on the
        // opposite surface.
        const double e = h.through ? -h.surfD / 2 * k : (h.surfD / 2 - h.depth) * k;
        // A hole not marked across shows its two walls and, when blind, its floor.
        if (!h.across) {
            const double w = h.d / 2 * k;
            for (double sgn : {-1.0, 1.0})
                dashedLine(p, c + side * (sgn * w) + dir * s, c + side * (sgn * w) + dir * e, holePen, 15,
                           7.2);
            if (!h.through)
                dashedLine(p, c + side * -w + dir * e, c + side * w + dir * e, holePen, 15, 7.2);
        } else if (!h.through && e > -s) {
            // An across hole shows just its floor, as a chord of the surface circle: with surfD 40
            // and depth 8, s is 20 mm and e 12, so half the chord is √(400 − 144) = 16. A depth of
            // surfD or more leaves no chord, and a through hole draws nothing here.
            const double half = std::sqrt(std::max(0.0, s * s - e * e));
            dashedLine(p, c + dir * e - side * half, c + dir * e + side * half, holePen, 15, 7.2);
        }
    }

    for (const auto& circle : circles)
        if (circle.threadThin && *circle.threadThin > 0) {
            // A thread is a thin three-quarter circle, open at the lower right, with both ends 9°
            // off the centre lines.
            const double r = *circle.threadThin / f * rMax;
            p.setPen(QPen(Qt::black, 0.004 * kS));
            // Canvas start −9° sweeping −270°: drawArc's angles are the opposite sense.
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 9 * 16, 270 * 16);
        }

    p.setPen(QPen(grey(0.4), 0.006 * kS));
    p.drawLine(c - QPointF(0.018 * kS, 0), c + QPointF(0.018 * kS, 0));
    p.drawLine(c - QPointF(0, 0.018 * kS), c + QPointF(0, 0.018 * kS));

    // A sorted copy puts the largest diameter's label on top and leaves the given order alone.
    std::vector<EndViewCircle> sorted = circles;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.d > y.d; });
    const double column = c.x() + rMax + 0.07 * kS;
    const double step = 0.075 * kS;
    int n = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto& circle = sorted[i];
        const double r = circle.d / f * rMax;
        if (!(r >= 0.01 * kS))
            continue;
        // The first label sits at y = 73.5 and the others follow 45 pixels apart, so twelve fit
        // before the break below. n counts labels rather than circles, so a skipped circle leaves
        // no empty row.
        const double y = c.y() - rMax + 0.3 * step + step * n;
        // Past the canvas's foot a label would be cut off: the rest stay unlabelled.
        if (y + 0.03 * kS > image.height())
            break;
        const double dx = column - c.x(), dy = y - c.y();
        const double len = std::hypot(dx, dy);
        // The leader starts where the line from the centre to the label crosses the circle. The
        // column lies 282 pixels right of the centre, so len is never zero.
        const QPointF start = c + QPointF(dx / len * r, dy / len * r);
        dashedLine(p, start, {column - 0.012 * kS, y}, QPen(grey(0.2), 0.003 * kS), 12, 7.2);
        p.setPen(Qt::NoPen);
        p.setBrush(grey(0.2));
        p.drawEllipse(start, 3.6, 3.6);
        p.setBrush(Qt::NoBrush);
        label(p, QStringLiteral("\u00D8") + formatDimension(circle.d), {column, y},
              circle.hidden ? grey(0.4) : grey(0.067), i == 0 ? 0.06 * kS : 0.05 * kS, false, i == 0);
        ++n;
    }
    p.end();
    return {toPng(image), 480 / f};
}

namespace {

// The plate's layout, worked out before any painting: g is the depth taken off the whole top, t
// the thickness left, p the pixels per millimetre, Lm and Tm the left and top margins. `islands`
// points into `drawn`, so a copied plan would still point into the one it was copied from.
struct SectionPlan {
    double width, thickness, g, t, p, Lm, Tm, height, canvasWidth;
    std::vector<MachiningSection> drawn;
    std::vector<double> levels;
    std::vector<std::pair<const MachiningSection*, SectionIsland>> islands;
};

SectionPlan plan(const std::vector<MachiningSection>& sections, double dimFontMm, double plateX0,
                 double scale, double thickness, double width)
{
    SectionPlan s{};
    // A width or thickness that is zero, negative or not finite falls back to 100 or 20, so the
    // divisions below have a usable divisor.
    s.width = width > 0 && std::isfinite(width) ? width : 100;
    s.thickness = thickness > 0 && std::isfinite(thickness) ? thickness : 20;
    const double right = plateX0 + s.width;
    // True for a cut over the plate's full width, within 0.01, that leaves no island standing.
    auto edgeToEdge = [&](const MachiningSection& m) {
        return m.x0 <= plateX0 + 0.01 && m.x1 >= right - 0.01 && m.islands.empty();
    };
    // Such cuts lower the whole top, and the deepest one counts: 20 thick with a global depth of 2
    // gives g = 2 and t = 18.
    for (const auto& m : sections)
        if (!m.through && m.depth > 0 && (m.global || edgeToEdge(m)))
            s.g = std::max(s.g, m.depth);
    s.t = std::max(0.1, s.thickness - s.g);
    for (const auto& m : sections) {
        if (!(m.depth > 0) || !(m.x1 > m.x0) || m.global)
            continue;
        // This cut is already in g; drawing it again would add a step of no real depth.
        if (s.g > 0 && std::abs(m.depth - s.g) < 1e-6 && edgeToEdge(m))
            continue;
        s.drawn.push_back(m);
    }
    // Shallow first, because renderPlateSection fills each section white and a deeper one must be
    // painted over a shallower one.
    std::stable_sort(s.drawn.begin(), s.drawn.end(),
                     [](const auto& a, const auto& b) { return a.depth < b.depth; });
    for (const auto& m : s.drawn) {
        if (m.through)
            continue;
        // Depth below the lowered top: depth 5 with g = 2 is level 3. Levels less than 0.005 apart
        // share one dimension, as labels show two decimals.
        const double level = std::clamp(m.depth - s.g, 0.1, s.t);
        if (std::none_of(s.levels.begin(), s.levels.end(),
                         [&](double l) { return std::abs(l - level) < 0.005; }))
            s.levels.push_back(level);
    }
    std::sort(s.levels.begin(), s.levels.end());
    // The pointers stay good because `drawn` is not changed after this, and returning the plan
    // moves the vector without moving its elements.
    for (const auto& m : s.drawn)
        for (const auto& island : m.islands)
            s.islands.emplace_back(&m, island);
    // Narrowest first, which gives it the dimension line nearest the plate.
    std::stable_sort(s.islands.begin(), s.islands.end(), [](const auto& a, const auto& b) {
        return a.second.x1 - a.second.x0 < b.second.x1 - b.second.x0;
    });
    // Levels and islands each take a band of the margin; their count is
    // bounded so that the margins can never fill the canvas.
    const double levels = std::min<double>(std::max<std::size_t>(1, s.levels.size()), 20);
    const double islands = std::min<double>(s.islands.size(), 30);
    // Two levels give a left margin of 138 pixels and one island a top margin of 78. The 140 and
    // 74 below are the right and bottom margins.
    s.Lm = 54 * levels + 30;
    s.Tm = 34 * islands + 44;
    if (dimFontMm > 0 && scale > 0) {
        // Labels are 20 pixels high, so this scale makes them dimFontMm high once the picture is
        // placed at `scale`. Scale 0.5 and a 2.5 mm font give 4 pixels per plate millimetre, 8 per
        // printed one, and 20 / 8 = 2.5. The other two terms hold the picture within kMaxSide.
        s.p = std::min(
            {scale * 20 / dimFontMm, (kMaxSide - s.Lm - 140) / s.width, (kMaxSide - s.Tm - 74) / s.t});
    } else {
        // Without a font size the plate is fitted into 1440 × 600. For 100 × 20 with no levels or
        // islands that is min(1216 / 100, 482 / 20) = 12.16.
        s.p = std::min((2.4 * kS - s.Lm - 140) / s.width, (kS - s.Tm - 74) / std::max(s.t, 0.12 * s.width));
    }
    // The negated test also replaces a negative or NaN scale.
    if (!(s.p >= kMinPxPerMm))
        s.p = kMinPxPerMm;
    // A tiny scale on a huge plate must not ask for a huge canvas either.
    s.p = std::min(s.p, std::min((kMaxSide * 4 - s.Lm - 140) / s.width, (kMaxSide * 4 - s.Tm - 74) / s.t));
    // With a font size the canvas closes tightly around the drawing; otherwise it is at least 600
    // high.
    s.height = dimFontMm > 0 ? s.Tm + s.p * s.t + 74 : std::max(kS, s.Tm + s.p * s.t + 74);
    s.canvasWidth = 140 + s.Lm + s.width * s.p;
    return s;
}

}  // namespace

// Runs the whole layout without painting, for callers that need the scale before the picture.
double plateSectionPxPerMm(const std::vector<MachiningSection>& sections, double dimFontMm, double plateX0,
                           double scale, double thickness, double width)
{
    return plan(sections, dimFontMm, plateX0, scale, thickness, width).p;
}

SheetPicture renderPlateSection(const std::vector<MachiningSection>& sections, double dimFontMm,
                                double plateX0, double scale, double thickness, double width)
{
    const SectionPlan s = plan(sections, dimFontMm, plateX0, scale, thickness, width);
    QImage image(std::max(1, int(std::lround(s.canvasWidth))), std::max(1, int(std::lround(s.height))),
                 QImage::Format_RGB32);
    // An image that could not be allocated is null, and painting on it would fail.
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double Lm = s.Lm, Rx = Lm + s.width * s.p;
    // Spare height is split evenly above and below the plate. Bx, despite its x, is the y of the
    // plate's bottom edge.
    const double y0 = s.Tm + (s.height - s.Tm - 74 - s.p * s.t) / 2;
    const double Bx = y0 + s.p * s.t;
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRectF(Lm, y0, Rx - Lm, Bx - y0));
    const QPen dim(grey(0.267), 1);
    auto line = [&](QPointF a, QPointF b) {
        p.setPen(dim);
        p.drawLine(a, b);
    };
    auto hidden = [&](QPointF a, QPointF b) {
        if (std::hypot(b.x() - a.x(), b.y() - a.y()) >= 0.5)
            dashedLine(p, a, b, dim, 7, 4);
    };
    // The size of 20 must match the 20 in plan's scale formula, or labels would no longer print at
    // dimFontMm.
    auto text = [&](const QString& t, QPointF at, bool centred = true, bool right = false) {
        label(p, t, at, Qt::black, 20, centred, false, right);
    };
    line({Lm, Bx + 40}, {Rx, Bx + 40});
    line({Lm, Bx}, {Lm, Bx + 46});
    line({Rx, Bx}, {Rx, Bx + 46});
    text(formatDimension(s.width), {(Lm + Rx) / 2, Bx + 40 - 14});
    line({Rx + 36, y0}, {Rx + 36, Bx});
    line({Rx, y0}, {Rx + 42, y0});
    line({Rx, Bx}, {Rx + 42, Bx});
    text(formatDimension(s.t), {Rx + 46, (y0 + Bx) / 2}, false);
    // The main figure is the thickness left; this second line gives the original and the depth
    // removed, as in "(20 ↧2)".
    if (s.g > 0)
        text(QStringLiteral("(") + formatDimension(s.thickness) + QStringLiteral(" \u21A7")
                 + formatDimension(s.g) + QStringLiteral(")"),
             {Rx + 46, (y0 + Bx) / 2 + 26}, false);
    // Positions beyond the plate are moved to its edge, so a section wholly outside shrinks to
    // nothing and is skipped below.
    auto xAt = [&](double x) { return std::clamp((x - plateX0) * s.p + Lm, Lm, Rx); };
    for (const auto& m : s.drawn) {
        const double l = xAt(m.x0), r = xAt(m.x1);
        if (r - l < 1)
            continue;
        const double bottom = y0 + (m.through ? s.t : std::clamp(m.depth - s.g, 0.1, s.t)) * s.p;
        // The fill wipes the top edge and whatever shallower sections drew here, so it must come
        // before this section's own lines.
        p.fillRect(QRectF(l, y0, r - l, bottom - y0), Qt::white);
        hidden({l, y0}, {l, bottom});
        hidden({r, y0}, {r, bottom});
        if (!m.through)
            hidden({l, bottom}, {r, bottom});
        for (const auto& island : m.islands) {
            const double il = xAt(island.x0), ir = xAt(island.x1);
            if (ir - il < 1)
                continue;
            // An island rises to the surface: its area is cleared, then its sides and top are
            // dashed.
            p.fillRect(QRectF(il, y0, ir - il, bottom - y0), Qt::white);
            hidden({il, bottom}, {il, y0});
            hidden({ir, bottom}, {ir, y0});
            hidden({il, y0}, {ir, y0});
        }
    }
    // The limit of 20 must equal the one in plan, which reserved the margin. The shallowest level
    // is nearest the plate, at Lm − 26, and the next at Lm − 80.
    for (std::size_t k = 0; k < s.levels.size() && k < 20; ++k) {
        const double level = s.levels[k];
        const double x = Lm - 26 - 54 * double(k);
        const double bottom = y0 + level * s.p;
        line({x, y0}, {x, bottom});
        // The extension lines run to the leftmost section at this level. The clamp and tolerance
        // repeat plan's, so that each level finds the section it came from.
        double reach = Rx;
        for (const auto& m : s.drawn)
            if (!m.through && std::abs(std::clamp(m.depth - s.g, 0.1, s.t) - level) < 0.005)
                reach = std::min(reach, xAt(m.x0));
        line({x - 5, y0}, {reach, y0});
        line({x - 5, bottom}, {reach, bottom});
        text(QStringLiteral("\u21A7") + formatDimension(level), {x - 7, (y0 + bottom) / 2}, false, true);
    }
    // Again the same limit as in plan, 30. An island too narrow to dimension leaves its band
    // empty.
    for (std::size_t k = 0; k < s.islands.size() && k < 30; ++k) {
        const auto& island = s.islands[k].second;
        const double y = y0 - 22 - 34 * double(k);
        const double l = xAt(island.x0), r = xAt(island.x1);
        if (r - l < 1)
            continue;
        line({l, y}, {r, y});
        line({l, y0}, {l, y - 6});
        line({r, y0}, {r, y - 6});
        // The figure is the island's full width, even where its drawn ends were moved to the
        // plate's edge.
        text((island.round ? QStringLiteral("\u2300") : QString()) + formatDimension(island.x1 - island.x0),
             {(l + r) / 2, y - 14});
    }
    p.end();
    return {toPng(image), s.p};
}

}  // namespace dorvilex::ui::pdf
