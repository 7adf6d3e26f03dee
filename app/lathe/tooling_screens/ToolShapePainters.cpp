/*
 * Draws side views of cutting tools, outlines of inserts and thread profiles from a few
 * dimensions, with their measures written beside them. A tool painter first picks a scale that
 * fits its canvas, turns its lengths into pixel positions, and then paints in layers from the
 * shadow up to the labels. Painting and labelling each work out the same positions from the canvas
 * size, so a proportion changed in one must be changed in the other. Nothing is kept between two
 * paintings. A small widget of fixed height hands its painter and its size to whichever drawing it
 * was given.
 */
#include "app/lathe/tooling_screens/ToolShapePainters.h"

#include "app/core/i18n/LocalizationProvider.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace dorvilex::lathe::tooling_screens {

namespace {

// Degrees become radians by multiplying with kHalfPi / 90, and radians become degrees with the
// inverse.
constexpr double kHalfPi = 1.57079632679489661923;

QColor rgba(unsigned rgb, double opacity = 1.0)
{
    QColor c(QRgb(0xFF000000u | rgb));
    c.setAlphaF(opacity);
    return c;
}

// The opacity replaces whatever alpha the palette's colour carries and is not multiplied with it.
QColor accent(const ui::AppPalette& palette, double opacity = 1.0)
{
    QColor c = QColor::fromRgba(palette.accent());
    c.setAlphaF(opacity);
    return c;
}

using Stops = std::array<unsigned, 5>;
// Each ramp lists five colours from the upper edge of a part to its lower edge. The third is the
// lightest, which makes a flat shape look like a round bar.
constexpr Stops kSteel{0x3E434D, 0x9AA2B0, 0xDFE4EC, 0x8C93A0, 0x343943};
constexpr Stops kCoating{0x6E5420, 0xC9A34E, 0xF4DE9A, 0xD9B15C, 0x5E4718};
constexpr Stops kLitFacet{0x9A7828, 0xD9B15C, 0xF7E7AE, 0xEED690, 0xC9A34E};
constexpr Stops kCarbide{0x16171A, 0x3A3C42, 0x6A6D75, 0x34363C, 0x111214};
constexpr unsigned kShadedFacet = 0xB08A34;

// The ramp runs straight down over the given rectangle, whatever the shape filled with it. For a
// part from y 100 to y 200 the lightest colour lies at 142, a little above the middle, as if lit
// from above. Below and above the rectangle the end colours go on.
QBrush gradient(const Stops& stops, const QRectF& over)
{
    QLinearGradient g(QPointF(over.center().x(), over.top()), QPointF(over.center().x(), over.bottom()));
    constexpr double at[5] = {0.0, 0.18, 0.42, 0.62, 1.0};
    for (int i = 0; i < 5; ++i)
        g.setColorAt(at[i], rgba(stops[static_cast<std::size_t>(i)]));
    g.setSpread(QGradient::PadSpread);
    return g;
}

QRectF span(double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }

// Leaves the brush empty and its own pen set on the painter, so whatever is drawn next has to
// choose its own.
void outline(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(0x201A0E, 0.4), 1.0));
    p.drawPath(path);
}

void fillOutlined(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    p.fillPath(path, brush);
    outline(p, path);
}

// A shape filled and blurred with a Gaussian of the given sigma (three box
// passes), as a soft shadow or light.
void blurred(QPainter& p, QSizeF size, const QPainterPath& path, const QColor& colour, double sigma)
{
    // At least one pixel each way, so a canvas without any size still gives valid images. The mask
    // covers the whole canvas and not just the shape, which lets the path keep its coordinates.
    const int w = std::max(1, static_cast<int>(std::ceil(size.width())));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height())));
    std::vector<float> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    {
        QImage mask(w, h, QImage::Format_Alpha8);
        // A new QImage holds undefined pixels, so the mask must be cleared before the shape is
        // painted into it.
        mask.fill(0);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.fillPath(path, Qt::black);
        mp.end();
        for (int y = 0; y < h; ++y) {
            const uchar* line = mask.constScanLine(y);
            for (int x = 0; x < w; ++x)
                a[static_cast<std::size_t>(y * w + x)] = line[x] / 255.0f;
        }
    }
    // Three box passes of half-width r spread like a Gaussian of sigma² = r(r + 1).
    const int radius
        = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    // Sigma 5 gives 4.52, rounded to a radius of 5, and sigma 2 gives 1.56, rounded to 2. A pass
    // collects each line here first, because its running sum still subtracts old values of pixels
    // it has already passed.
    std::vector<float> tmp(a.size());
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& {
                return horizontal ? a[static_cast<std::size_t>(l * w + i)]
                                  : a[static_cast<std::size_t>(i * w + l)];
            };
            double sum = 0.0;
            // The first window is centred on pixel 0. Places outside the canvas count as empty, so
            // a shadow near the border fades out towards it.
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < n) ? at(i) : 0.0f;
            for (int i = 0; i < n; ++i) {
                tmp[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * radius + 1));
                // Moving the window one pixel on takes a single addition and a single subtraction,
                // whatever the radius. With radius 5, going from pixel 10 to 11 adds pixel 16 and
                // drops pixel 5.
                const int in = i + radius + 1, out = i - radius;
                sum += (in < n ? at(in) : 0.0f) - (out >= 0 ? at(out) : 0.0f);
            }
            for (int i = 0; i < n; ++i)
                at(i) = tmp[static_cast<std::size_t>(i)];
        }
    };
    // Blurring the rows and then the columns gives the same result as one square window, at far
    // less work.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double alpha = colour.alphaF() * a[static_cast<std::size_t>(y * w + x)];
            // The image format expects colours already multiplied by their alpha. A black of alpha
            // 51 at a coverage of 0.25 ends up with alpha 13.
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(),
                                         static_cast<int>(std::lround(alpha * 255.0))));
        }
    }
    // Drawn at the origin, so the painter must not be shifted or scaled when this is called; the
    // image would then miss the shape it belongs to.
    p.drawImage(QPointF(0, 0), out);
}

void shadow(QPainter& p, QSizeF size, double x1, double x2, double yB)
{
    QPainterPath e;
    // A flat ellipse from 3 to 11 pixels below the tool. The painters call this first, so the body
    // covers the part of the blur that spreads upwards.
    e.addEllipse(span(x1 + 4, yB + 3, x2 - 4, yB + 11));
    blurred(p, size, e, QColor(0, 0, 0, 51), 5.0);
}

void reflection(QPainter& p, QSizeF size, double x1, double x2, double cy, double r)
{
    QPainterPath e;
    // A band of light above the axis, from 0.55 to 0.18 of the radius. It is painted after the
    // flutes, so that it lies over them.
    e.addRoundedRect(span(x1 + 2, cy - 0.55 * r, x2 - 2, cy - 0.18 * r), 0.2 * r, 0.2 * r);
    blurred(p, size, e, QColor(255, 255, 255, 46), 2.0);
}

// A rectangle whose two corners at one end are rounded: the end at the cutting part.
QPainterPath shank(double x1, double x2, double yT, double yB, double corner)
{
    // The corner may take at most half of either side, or the two curves would overlap. On a shank
    // only 4 pixels long, a wanted corner of 5 becomes 2.
    corner = std::min({corner, (x2 - x1) / 2.0, (yB - yT) / 2.0});
    QPainterPath path;
    path.moveTo(x1, yT);
    path.lineTo(x2 - corner, yT);
    path.quadTo(x2, yT, x2, yT + corner);
    path.lineTo(x2, yB - corner);
    path.quadTo(x2, yB, x2 - corner, yB);
    path.lineTo(x1, yB);
    path.closeSubpath();
    return path;
}

QPainterPath rect(double x1, double y1, double x2, double y2)
{
    QPainterPath path;
    path.addRect(span(x1, y1, x2, y2));
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// All four numbers are pixels. A groove starts at the lower edge and ends lead further right at
// the upper one; control bends it on the way, and spacing is the step to the next groove.
struct Helix {
    double lead, spacing, control, width;
    QColor groove = rgba(0x5E4718, 0.7);
    bool highlight = true;
};

void helicalFlutes(QPainter& p, const QPainterPath& clip, double from, double to, double cy, double yT,
                   double yB, const Helix& h)
{
    p.save();
    // This clip replaces one set earlier on the painter, which the restore at the end brings back.
    p.setClipPath(clip);
    p.setBrush(Qt::NoBrush);
    // Starts one lead to the left of the body, since grooves lean right as they rise and the upper
    // left corner would stay bare otherwise. From 100 with a lead of 24 the first begins at 76.
    // The spacing must be above zero or the loop would not end; the callers keep it at 9 or more.
    for (double x = from - h.lead; x < to; x += h.spacing) {
        for (int pass = 0; pass < (h.highlight ? 2 : 1); ++pass) {
            // The second pass repeats the curve as a thin pale line beside the groove, 0.7 of its
            // width to the right, like a lit edge.
            const double dx = pass == 0 ? 0.0 : 0.7 * h.width;
            QPainterPath c;
            // Both ends overshoot the body by 2 pixels, so the clip cuts them and no line end
            // shows inside.
            c.moveTo(x + dx, yB + 2);
            c.quadTo(x + dx + h.control, cy, x + dx + h.lead, yT - 2);
            p.setPen(pass == 0 ? QPen(h.groove, h.width) : QPen(rgba(0xFFF3C4, 0.5), 1.0));
            p.drawPath(c);
        }
    }
    p.restore();
}

void edgeLine(QPainter& p, QPointF a, QPointF b, double width = 1.0)
{
    p.setPen(QPen(rgba(0x5E4718, 0.53), width));
    p.drawLine(a, b);
}

// Stands beside a tool to show its diameter. The ticks can be left out where the mark is too short
// for them to read well.
void verticalMark(QPainter& p, const ui::AppPalette& palette, double x, double y1, double y2,
                  bool ticks = true)
{
    p.setPen(QPen(accent(palette, 0.8), 1.0));
    p.drawLine(QPointF(x, y1), QPointF(x, y2));
    if (ticks) {
        p.drawLine(QPointF(x - 3, y1), QPointF(x + 3, y1));
        p.drawLine(QPointF(x - 3, y2), QPointF(x + 3, y2));
    }
}

void horizontalMark(QPainter& p, const ui::AppPalette& palette, double x1, double x2, double y)
{
    p.setPen(QPen(accent(palette, 0.8), 1.0));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
    p.drawLine(QPointF(x1, y - 4), QPointF(x1, y + 4));
    p.drawLine(QPointF(x2, y - 4), QPointF(x2, y + 4));
}

QFont labelFont()
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("GeistMono"), QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")});
    // A size in pixels keeps the text in step with the fixed pixel offsets of the labels, whatever
    // the screen's resolution.
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

void drawLabels(QPainter& p, const ui::AppPalette& palette, const std::vector<ShapeLabel>& labels)
{
    p.setFont(labelFont());
    p.setPen(accent(palette));
    const QFontMetricsF fm(p.font());
    for (const ShapeLabel& l : labels) {
        const QSizeF box(fm.horizontalAdvance(l.text), fm.height());
        // A label's point is either its upper left corner or its centre. A text of 40 by 14
        // centred on (100, 50) starts at (80, 43).
        const QPointF topLeft = l.topLeft ? l.at : l.at - QPointF(box.width() / 2, box.height() / 2);
        p.drawText(QRectF(topLeft, box), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.text);
    }
}

QString useful(const QString& value)
{
    return core::tr(QStringLiteral("lathe.ts_usefulMm"), {{QStringLiteral("v1"), value}});
}

QString diameterText(double d) { return QStringLiteral("Ø") + wholeOrOne(d); }

// Where a painter's parts lie on the canvas.
struct Frame {
    // s is pixels per millimetre, x0 the left end of the tool, cy the height of its axis and r its
    // radius in pixels. yT and yB are the upper and lower edges; y grows downwards, so yT is the
    // smaller.
    double s, x0, cy, r, yT, yB;
};

// On a canvas of 300 by 120 with 4 pixels per millimetre, shares 0.06 and 0.52 and a radius of 6
// mm, x0 is 18, cy 62.4, r 24, yT 38.4 and yB 86.4.
Frame frame(QSizeF size, double s, double x0f, double cyf, double radiusMm)
{
    const double cy = cyf * size.height();
    const double r = radiusMm * s;
    return {s, x0f * size.width(), cy, r, cy - r, cy + r};
}

void begin(QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }

}  // namespace

QString wholeOrOne(double v)
{
    // The tolerance lets a value that is whole but for rounding noise print without decimals. So
    // 12 gives "12" and 6.37 gives "6.4", while 11.98 is not whole and gives "12.0".
    if (std::abs(v - std::round(v)) < 1e-9)
        return QString::number(static_cast<long long>(std::llround(v)));
    return QString::number(std::round(v * 10.0) / 10.0, 'f', 1);
}

QString noDecimals(double v) { return QString::number(static_cast<long long>(std::llround(v))); }

QString pitchText(double p)
{
    char buf[32];
    // Writes the shortest digits that read back as the same number, with a point in every locale;
    // 32 characters are enough for any double written this way.
    const auto res = std::to_chars(buf, buf + sizeof buf, p);
    std::string s(buf, res.ptr);
    // A whole pitch gets a decimal, so 2 becomes "2.0" and 1.5 stays as it is. A number in
    // exponent form is left alone, because ".0" after the exponent would spoil it.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return QString::fromStdString(s);
}

// ---- pointed tools -------------------------------------------------------

double PointedToolPainter::shankLength() const { return std::clamp(m_l / 2.0, 18.0, 45.0); }
// Half the diameter over the tangent of half the point angle: a 10 mm drill of 118° has a point of
// 5 / tan 59°, about 3 mm. The flatter the point, the shorter it gets, and an angle of 0 has no
// finite length.
double PointedToolPainter::pointLength() const { return (m_d / 2.0) / std::tan(m_a / 2.0 * kHalfPi / 90.0); }
double PointedToolPainter::scale(QSizeF size) const
{
    // The tighter of width and height decides. For 10 mm by 60 mm at 118° the tool is 30 + 60 + 3
    // = 93 mm long, so a canvas of 400 by 150 allows 344 / 93 = 3.7 pixels per millimetre across
    // but 10.2 in height, and 3.7 is taken. The diameter must be above zero.
    return std::min(0.86 * size.width() / (shankLength() + m_l + pointLength()), 0.68 * size.height() / m_d);
}

std::vector<ShapeLabel> PointedToolPainter::labels(QSizeF size) const
{
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s;
    const double xt = xs + (m_l + pointLength()) * f.s;
    // The diameter stands over the shank, the length below its dimension line, and the angle over
    // the tip.
    return {{diameterText(m_d), {f.x0 + 14, f.yT - 12}, true},
            {useful(noDecimals(m_l)), {(xs + xt) / 2, f.yB + 23}},
            {noDecimals(m_a) + QStringLiteral("°"), {xt - 6, f.yT - 14}}};
}

void PointedToolPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xf = xs + m_l * f.s, xt = xf + pointLength() * f.s;
    shadow(p, size, f.x0, xt, f.yB);
    fillOutlined(p, shank(f.x0, xs, f.yT, f.yB, f.r / 4), gradient(kSteel, span(f.x0, f.yT, xs, f.yB)));
    const QPainterPath flutes = rect(xs, f.yT, xf, f.yB);
    p.fillPath(flutes, gradient(kCoating, span(xs, f.yT, xf, f.yB)));
    // Lead, spacing, control and width grow with the radius but have lower limits. Below a radius
    // of 5 pixels the spacing stays at 12, and below 10 the grooves stay 1.6 wide, so a thin drill
    // is not smeared over with lines.
    helicalFlutes(p, flutes, xs, xf, f.cy, f.yT, f.yB,
                  {2.4 * f.r, std::max(2.4 * f.r, 12.0), 1.6 * f.r, std::max(0.16 * f.r, 1.6)});
    // The outline comes after the grooves, which run right up to the edge and would otherwise
    // paint over it.
    outline(p, flutes);
    // The point is two triangles that meet on the axis. The upper one has a light ramp and the
    // lower one a flat darker colour, which makes the cone look turned.
    fillOutlined(p, polygon({{xf, f.yT}, {xt, f.cy}, {xf, f.cy}}),
                 gradient(kLitFacet, span(xf, f.yT, xt, f.cy)));
    fillOutlined(p, polygon({{xf, f.cy}, {xt, f.cy}, {xf, f.yB}}), rgba(kShadedFacet));
    edgeLine(p, {xf, f.cy}, {xt, f.cy});
    reflection(p, size, f.x0, xt, f.cy, f.r);
    verticalMark(p, m_palette, f.x0 - 6, f.yT, f.yB);
    horizontalMark(p, m_palette, xs, xt, f.yB + 12);
    drawLabels(p, m_palette, labels(size));
}

// ---- reamers -------------------------------------------------------------

double ReamerPainter::shankLength() const { return std::clamp(0.6 * m_l, 20.0, 50.0); }
double ReamerPainter::scale(QSizeF size) const
{
    // The 0.18 is the blunt tip in front of the head, as a share of the diameter: 1.8 mm on a 10
    // mm reamer. Leaving it out here would let the tip run past the space reserved for the tool.
    return std::min(0.86 * size.width() / (shankLength() + m_l + 0.18 * m_d), 0.68 * size.height() / m_d);
}

std::vector<ShapeLabel> ReamerPainter::labels(QSizeF size) const
{
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s, xp = xe + 0.18 * m_d * f.s;
    return {{diameterText(m_d), {xe - 14, f.yT - 12}},
            {useful(noDecimals(m_l)), {(xs + xe) / 2, f.yB + 23}},
            {QStringLiteral("45°"), {xp + 8, f.yT - 14}}};
}

void ReamerPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s, xp = xe + 0.18 * m_d * f.s;
    // The corner is cut back by the same distance along the axis and towards it, so it is drawn at
    // the 45° its label states.
    const double c = 0.15 * m_d * f.s;
    shadow(p, size, f.x0, xe, f.yB);
    // The shank is drawn at 0.8 of the head's radius, so the head stands out as a step.
    fillOutlined(p, shank(f.x0, xs, f.cy - 0.8 * f.r, f.cy + 0.8 * f.r, 0.2 * f.r),
                 gradient(kSteel, span(f.x0, f.cy - 0.8 * f.r, xs, f.cy + 0.8 * f.r)));
    const QPainterPath head
        = polygon({{xs, f.yT}, {xe - c, f.yT}, {xe, f.yT + c}, {xe, f.yB - c}, {xe - c, f.yB}, {xs, f.yB}});
    p.fillPath(head, gradient(kCoating, span(xs, f.yT, xe, f.yB)));
    fillOutlined(p, polygon({{xe, f.yT + c}, {xp, f.cy}, {xe, f.yB - c}}), rgba(kShadedFacet));
    p.save();
    p.setClipPath(head);
    const double w = std::max(0.12 * f.r, 1.4);
    // Straight flutes, placed as shares of the radius above (negative) and below the axis. With a
    // radius of 20 they lie at -12.4, -3.6, 6 and 14.4. The clip trims them to the head's cut
    // corners.
    for (double k : {-0.62, -0.18, 0.30, 0.72}) {
        const double y = f.cy + k * f.r;
        p.setPen(QPen(rgba(0x5E4718, 0.7), w));
        p.drawLine(QPointF(xs, y), QPointF(xe - c / 2, y));
        p.setPen(QPen(rgba(0xFFF3C4, 0.5), 1.0));
        p.drawLine(QPointF(xs, y + 0.7 * w), QPointF(xe - c / 2, y + 0.7 * w));
    }
    p.restore();
    outline(p, head);
    reflection(p, size, xs, xe, f.cy, f.r);
    verticalMark(p, m_palette, xp + 6, f.yT, f.yB);
    // The dimension line ends at the head and not at the tip, because the tip is not part of the
    // useful length.
    horizontalMark(p, m_palette, xs, xe, f.yB + 12);
    drawLabels(p, m_palette, labels(size));
}

// ---- end mills -----------------------------------------------------------

double EndMillPainter::shankLength() const { return std::clamp(m_l / 2.0, 18.0, 45.0); }
double EndMillPainter::scale(QSizeF size) const
{
    // No point is added to the length, since both the flat and the ball end lie within it.
    return std::min(0.86 * size.width() / (shankLength() + m_l), 0.68 * size.height() / m_d);
}

std::vector<ShapeLabel> EndMillPainter::labels(QSizeF size) const
{
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s;
    std::vector<ShapeLabel> out{{diameterText(m_d), {f.x0 + 14, f.yT - 12}, true},
                                {useful(noDecimals(m_l)), {(xs + xe) / 2, f.yB + 23}}};
    // A ball end is half the diameter in radius, so 12 mm gives "r=6" and 5 mm gives "r=2.5".
    if (m_ball)
        out.push_back({QStringLiteral("r=") + wholeOrOne(m_d / 2.0), {xe - 4, f.yT - 14}});
    return out;
}

void EndMillPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s;
    shadow(p, size, f.x0, xe, f.yB);
    fillOutlined(p, shank(f.x0, xs, f.yT, f.yB, f.r / 4), gradient(kSteel, span(f.x0, f.yT, xs, f.yB)));
    QPainterPath head;
    if (m_ball) {
        head.moveTo(xs, f.yT);
        head.lineTo(xe - f.r, f.yT);
        // The box is the last 2r of the tool. The arc starts at its top (90°) and turns 180°
        // clockwise past the right end to the bottom, so the ball touches xe and the length stays
        // as given.
        head.arcTo(span(xe - 2 * f.r, f.yT, xe, f.yB), 90.0, -180.0);
        head.lineTo(xs, f.yB);
        head.closeSubpath();
    } else {
        head = rect(xs, f.yT, xe, f.yB);
    }
    p.fillPath(head, gradient(kCoating, span(xs, f.yT, xe, f.yB)));
    helicalFlutes(p, head, xs, xe, f.cy, f.yT, f.yB,
                  {1.4 * f.r, std::max(1.6 * f.r, 9.0), 0.9 * f.r, std::max(0.16 * f.r, 1.6)});
    outline(p, head);
    // A flat mill gets a stronger line along its end face, where a ball end has no straight edge
    // to mark.
    if (!m_ball)
        edgeLine(p, {xe, f.yT}, {xe, f.yB}, 1.4);
    reflection(p, size, f.x0, xe, f.cy, f.r);
    verticalMark(p, m_palette, f.x0 - 6, f.yT, f.yB);
    horizontalMark(p, m_palette, xs, xe, f.yB + 12);
    drawLabels(p, m_palette, labels(size));
}

// ---- parabolic mills -----------------------------------------------------

double ParabolicMillPainter::radiusAtHeight(const cnc::ToolEnvelope& env, double z)
{
    // Heights count from the tip upwards. At or below the tip the radius is 0, and from the full
    // height on it is that of the whole tool.
    if (z <= 0.0)
        return 0.0;
    if (z >= env.height())
        return env.radius();
    if (z <= env.tangentZ()) {
        // The tip is a circle that touches the axis end, with its centre one tip radius up. For a
        // tip radius of 2 at height 1, k is 4 - 1 = 3 and the radius 1.73. The test on k keeps
        // rounding from putting a negative number under the root.
        const double rt = env.tipRadius();
        const double k = rt * rt - (rt - z) * (rt - z);
        return k > 0.0 ? std::sqrt(k) : 0.0;
    }
    // Above the tangent height the profile follows the large flank circle, on its outer side. With
    // a flank radius of 50 and the centre at height 20 and radius -42, height 6 gives k = 2500 -
    // 196 = 2304, whose root 48 leaves a radius of 6.
    const double rs = env.flankRadius();
    const double k = rs * rs - (env.flankCentreZ() - z) * (env.flankCentreZ() - z);
    return k > 0.0 ? env.flankCentreR() + std::sqrt(k) : env.radius();
}

bool ParabolicMillPainter::shouldRepaint(const ParabolicMillPainter& old) const
{
    return old.m_env.radius() != m_env.radius() || old.m_env.height() != m_env.height()
           || old.m_env.tipRadius() != m_env.tipRadius() || old.m_env.flankRadius() != m_env.flankRadius();
}

double ParabolicMillPainter::shankLength() const { return std::clamp(m_env.height() / 2.0, 18.0, 45.0); }
double ParabolicMillPainter::scale(QSizeF size) const
{
    return std::min(0.86 * size.width() / (shankLength() + m_env.height()),
                    0.68 * size.height() / (2.0 * m_env.radius()));
}

std::vector<ShapeLabel> ParabolicMillPainter::labels(QSizeF size) const
{
    // The axis lies a little higher than on the other tools, at 0.46 of the height, and paint has
    // to use the same share.
    const Frame f = frame(size, scale(size), 0.06, 0.46, m_env.radius());
    const double xs = f.x0 + shankLength() * f.s, xt = xs + m_env.height() * f.s;
    // A tip radius under 1 mm is written with two decimals and a larger one with one: "r=0.25" but
    // "r=1.5".
    const double rt = m_env.tipRadius();
    return {
        {diameterText(2.0 * m_env.radius()), {f.x0 + 14, f.yT - 14}, true},
        {useful(wholeOrOne(m_env.height())), {(xs + xt) / 2, f.yB + 23}},
        {QStringLiteral("r=") + QString::number(rt, 'f', rt >= 1.0 ? 1 : 2), {xt - 6, f.cy - 0.6 * f.r - 10}},
        {QStringLiteral("R=") + wholeOrOne(m_env.flankRadius()), {(xs + xt) / 2, f.yT - 14}}};
}

void ParabolicMillPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const Frame f = frame(size, scale(size), 0.06, 0.46, m_env.radius());
    const double lc = m_env.height();
    const double xs = f.x0 + shankLength() * f.s, xt = xs + lc * f.s;
    fillOutlined(p, shank(f.x0, xs, f.yT, f.yB, f.r / 4), gradient(kSteel, span(f.x0, f.yT, xs, f.yB)));
    QPainterPath profile;
    profile.moveTo(xs, f.yT);
    for (int j = 0; j <= 80; ++j) {
        // The upper edge runs from the shank to the tip, so z falls from the full height to 0
        // while x grows from xs to xt. For a height of 40 mm each step is 0.5 mm.
        const double z = (1.0 - j / 80.0) * lc;
        profile.lineTo(xt - z * f.s, f.cy - radiusAtHeight(m_env, z) * f.s);
    }
    for (int j = 0; j <= 80; ++j) {
        // Back along the lower edge from the tip to the shank, with the same heights in reverse
        // order, which keeps the outline symmetric and free of crossings.
        const double z = j * lc / 80.0;
        profile.lineTo(xt - z * f.s, f.cy + radiusAtHeight(m_env, z) * f.s);
    }
    profile.closeSubpath();
    p.fillPath(profile, gradient(kCarbide, span(xs, f.yT, xt, f.yB)));
    // Grooves here are pale on the dark ramp, so the lit second line is switched off.
    Helix h{1.4 * f.r, std::max(1.6 * f.r, 9.0), 0.9 * f.r, std::max(0.14 * f.r, 1.4)};
    h.groove = rgba(0xA0A6B0, 0.6);
    h.highlight = false;
    helicalFlutes(p, profile, xs, xt, f.cy, f.yT, f.yB, h);
    outline(p, profile);
    verticalMark(p, m_palette, f.x0 - 6, f.yT, f.yB);
    horizontalMark(p, m_palette, xs, xt, f.yB + 12);
    drawLabels(p, m_palette, labels(size));
}

// ---- taps ----------------------------------------------------------------

double TapPainter::shankLength() const { return std::clamp(1.2 * m_l, 22.0, 55.0); }
double TapPainter::scale(QSizeF size) const
{
    return std::min(0.86 * size.width() / (shankLength() + m_l), 0.68 * size.height() / m_d);
}
double TapPainter::chamferPx(QSizeF size) const
{
    const double s = scale(size);
    // The lead-in taper is 1.6 pitches long but at most 0.35 of the thread. A pitch of 1.5 on 30
    // mm gives 2.4 mm; on a thread of 5 mm it stops at 1.75 mm.
    return std::min(1.6 * m_p * s, 0.35 * m_l * s);
}
// Thread lines are drawn at the true pitch as long as they stay 3 pixels apart. At 3.7 pixels per
// millimetre a pitch of 1.5 gives 5.55, while 0.5 would give 1.85 and is widened to 3.
double TapPainter::threadSpacingPx(QSizeF size) const { return std::max(m_p * scale(size), 3.0); }

std::vector<ShapeLabel> TapPainter::labels(QSizeF size) const
{
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s;
    return {{QStringLiteral("M") + wholeOrOne(m_d) + QStringLiteral(" × ") + pitchText(m_p),
             {(xs + xe) / 2, f.yT - 14}},
            {useful(noDecimals(m_l)), {(xs + xe) / 2, f.yB + 23}}};
}

void TapPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const Frame f = frame(size, scale(size), 0.06, 0.52, m_d / 2.0);
    const double xs = f.x0 + shankLength() * f.s, xe = xs + m_l * f.s;
    const double c = chamferPx(size);
    shadow(p, size, f.x0, xe, f.yB);
    // The drive end grows with the diameter between 8 and 26 pixels, so it can be seen on a thin
    // tap and does not eat up the shank of a thick one.
    const double q = std::clamp(0.875 * m_d * f.s, 8.0, 26.0);
    const double drive = 0.6552 * f.r, body = 0.78 * f.r;
    fillOutlined(p, rect(f.x0, f.cy - drive, f.x0 + q, f.cy + drive),
                 gradient(kSteel, span(f.x0, f.cy - drive, f.x0 + q, f.cy + drive)));
    fillOutlined(p, rect(f.x0 + q, f.cy - body, xs, f.cy + body),
                 gradient(kSteel, span(f.x0 + q, f.cy - body, xs, f.cy + body)));
    // The thread keeps its full radius up to the taper and then narrows to 0.52 of it at the front
    // face.
    const QPainterPath thread = polygon({{xs, f.yT},
                                         {xe - c, f.yT},
                                         {xe, f.cy - 0.52 * f.r},
                                         {xe, f.cy + 0.52 * f.r},
                                         {xe - c, f.yB},
                                         {xs, f.yB}});
    p.fillPath(thread, gradient(kCoating, span(xs, f.yT, xe, f.yB)));
    p.save();
    p.setClipPath(thread);
    // The line width follows the true pitch, while spacing and slant follow the widened one. Each
    // line leans left by 0.35 of the spacing on its way up.
    const double pitch = m_p * f.s, w = std::max(0.22 * pitch, 1.2), k = threadSpacingPx(size), a = 0.35 * k;
    // Runs past the front by the slant, because a line that starts below just beyond xe still
    // crosses the thread further up.
    for (double x = xs + k / 2; x < xe + a; x += k) {
        p.setPen(QPen(rgba(0x5E4718, 0.7), w));
        p.drawLine(QPointF(x, f.yB + 2), QPointF(x - a, f.yT - 2));
        p.setPen(QPen(rgba(0xFFF3C4, 0.5), 1.0));
        p.drawLine(QPointF(x + 0.7 * w, f.yB + 2), QPointF(x + 0.7 * w - a, f.yT - 2));
    }
    p.restore();
    outline(p, thread);
    reflection(p, size, f.x0, xe, f.cy, f.r);
    horizontalMark(p, m_palette, xs, xe, f.yB + 12);
    drawLabels(p, m_palette, labels(size));
}

// ---- centre drills -------------------------------------------------------

double CenterDrillPainter::scale(QSizeF size) const
{
    // All lengths follow from the pilot diameter: the body is 2.5 times as thick and the tool 12.5
    // times as long. A pilot of 2 mm gives a body of 5 mm and a length of 25 mm.
    return std::min(0.86 * size.width() / (12.5 * m_d1), 0.60 * size.height() / (2.5 * m_d1));
}

std::vector<ShapeLabel> CenterDrillPainter::labels(QSizeF size) const
{
    const double db = 2.5 * m_d1, lt = 12.5 * m_d1;
    const Frame f = frame(size, scale(size), 0.07, 0.52, db / 2.0);
    // The cone rises by half the difference of the diameters at 30° to the axis, which takes 0.866
    // of that difference in length. For a pilot of 2 mm it runs from 2.8 to 5.4 mm.
    const double a2 = 1.4 * m_d1, a3 = a2 + 0.866 * (db - m_d1);
    auto X = [&](double t) { return f.x0 + t * f.s; };
    return {{QStringLiteral("D1 ") + diameterText(m_d1), {f.x0 + 0.98 * m_d1 * f.s, f.yT - 12}},
            {diameterText(db), {X(lt / 2), f.yT - 12}},
            {QStringLiteral("60°"), {X((a2 + a3) / 2), f.yB + 12}}};
}

void CenterDrillPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const double db = 2.5 * m_d1, lt = 12.5 * m_d1;
    const Frame f = frame(size, scale(size), 0.07, 0.52, db / 2.0);
    const double rp = m_d1 / 2.0 * f.s, rb = f.r;
    // a1 is where the pilot's tip ends, a2 where the cone begins and a3 where the body begins, in
    // millimetres from the left end.
    const double a1 = 0.3 * m_d1, a2 = 1.4 * m_d1, a3 = a2 + 0.866 * (db - m_d1);
    auto X = [&](double t) { return f.x0 + t * f.s; };
    const double cy = f.cy;
    shadow(p, size, X(0), X(lt), f.yB);
    // The tool cuts at both ends, so each distance t from the left returns as lt - t on the right.
    // The points go along the upper edge first and then back along the lower one.
    const QPainterPath body = polygon({{X(0), cy},
                                       {X(a1), cy - rp},
                                       {X(a2), cy - rp},
                                       {X(a3), f.yT},
                                       {X(lt - a3), f.yT},
                                       {X(lt - a2), cy - rp},
                                       {X(lt - a1), cy - rp},
                                       {X(lt), cy},
                                       {X(lt - a1), cy + rp},
                                       {X(lt - a2), cy + rp},
                                       {X(lt - a3), f.yB},
                                       {X(a3), f.yB},
                                       {X(a2), cy + rp},
                                       {X(a1), cy + rp}});
    fillOutlined(p, body, gradient(kSteel, span(X(0), f.yT, X(lt), f.yB)));
    p.setPen(QPen(rgba(0x2A2E36, 0.33), 0.8));
    for (double t : {a2, lt - a2})
        p.drawLine(QPointF(X(t), cy - rp), QPointF(X(t), cy + rp));
    for (double t : {a3, lt - a3})
        p.drawLine(QPointF(X(t), f.yT), QPointF(X(t), f.yB));
    QPainterPath light;
    // The light lies only on the cylinder between the two cones, as it would hang outside the
    // narrow pilots.
    light.addRoundedRect(span(X(a3), cy - 0.55 * rb, X(lt - a3), cy - 0.18 * rb), 0.2 * rb, 0.2 * rb);
    blurred(p, size, light, QColor(255, 255, 255, 46), 2.0);
    verticalMark(p, m_palette, f.x0 - 6, cy - rp, cy + rp, false);
    drawLabels(p, m_palette, labels(size));
}

// ---- inserts ---------------------------------------------------------------

namespace {

std::vector<QPointF> polar(std::initializer_list<double> distances)
{
    std::vector<QPointF> out;
    // The distances are spread evenly over the full circle, the first pointing right. Three of
    // them stand 120° apart, and since y grows downwards they follow one another clockwise.
    const double step = 2.0 * 3.14159265358979323846 / static_cast<double>(distances.size());
    int i = 0;
    for (double d : distances) {
        out.emplace_back(d * std::cos(step * i), d * std::sin(step * i));
        ++i;
    }
    return out;
}

std::vector<QPointF> rhombus(double half, double cornerDeg)
{
    // half is the distance from the centre to the right-hand corner, which has the given angle.
    // With 60 and 55° the upper and lower corners lie 60 × tan 27.5°, about 31.2, from the centre.
    const double b = half * std::tan(cornerDeg / 2.0 * kHalfPi / 90.0);
    return {{half, 0}, {0, b}, {-half, 0}, {0, -b}};
}

QColor themed(const ui::AppPalette& palette, unsigned forge, unsigned coolant, unsigned blueprint,
              unsigned dark, unsigned light)
{
    // A named desktop theme decides the colour by itself. Only without one does the choice between
    // dark and light count.
    switch (palette.desktopTheme()) {
    case ui::DesktopColorTheme::forge:
        return rgba(forge);
    case ui::DesktopColorTheme::coolant:
        return rgba(coolant);
    case ui::DesktopColorTheme::blueprint:
        return rgba(blueprint);
    case ui::DesktopColorTheme::none:
        break;
    }
    return rgba(palette.dark() ? dark : light);
}

}  // namespace

// Corners around the centre (0, 0) in the drawing's own units, in clockwise order. The first is
// the one paint magnifies, so it must stay the cutting corner.
std::vector<QPointF> InsertShapePainter::vertices(InsertShape shape)
{
    switch (shape) {
    case InsertShape::R:
        // A round insert has no corners. Its single point is the rightmost one of the circle,
        // which is all the magnifier needs.
        return {{45, 0}};
    case InsertShape::S:
        return {{50, 0}, {0, 50}, {-50, 0}, {0, -50}};
    case InsertShape::T:
        return polar({52, 52, 52});
    case InsertShape::V:
        return rhombus(66, 35);
    case InsertShape::D:
        return rhombus(60, 55);
    case InsertShape::C:
        return rhombus(54, 80);
    case InsertShape::W:
        // Three corners at 54 alternate with side points at 28. A straight side would pass the
        // centre at 27, so each side bulges out slightly.
        return polar({54, 28, 54, 28, 54, 28});
    default:
        return polar({48, 48, 48, 48, 48, 48});
    }
}

QPainterPath InsertShapePainter::outline() const
{
    QPainterPath path;
    if (m_shape == InsertShape::R) {
        path.addEllipse(QRectF(-45, -45, 90, 90));
        return path;
    }
    const std::vector<QPointF> v = vertices(m_shape);
    // Nine drawing units per millimetre of nose radius: 0.8 mm becomes 7.2. Below 0.4 units a
    // rounding could not be seen, and the plain polygon is used.
    const double rho = 9.0 * m_nose;
    if (rho < 0.4) {
        path.addPolygon(QPolygonF(QList<QPointF>(v.begin(), v.end())));
        path.closeSubpath();
        return path;
    }
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        // n is added before subtracting 1 because the index is unsigned, so corner 0 finds the
        // last corner as its neighbour.
        const QPointF prev = v[(i + n - 1) % n], at = v[i], next = v[(i + 1) % n];
        const QPointF din = at - prev, dout = next - at;
        const double lin = std::hypot(din.x(), din.y()), lout = std::hypot(dout.x(), dout.y());
        const QPointF uin = din / lin, uout = dout / lout;
        // The sign is turned because the angle wanted is the one inside the corner, between the
        // two sides leaving it. The clamp stops rounding from giving acos a value outside its
        // range.
        const double dot = std::clamp(-(uin.x() * uout.x() + uin.y() * uout.y()), -1.0, 1.0);
        const double theta = std::acos(dot);
        const double turn = uin.x() * uout.y() - uin.y() * uout.x();
        const double radius = turn > 0 ? rho : std::min(rho, 3.0);
        double t = theta > 0.01 ? radius / std::tan(theta / 2.0) : 0.0;
        // The cut along a side stops half a unit before the middle of the shorter neighbour, so
        // the roundings of two corners cannot run into each other.
        t = std::min(t, std::min(lin, lout) / 2.0 - 0.5);
        const QPointF from = at - t * uin, to = at + t * uout;
        if (i == 0)
            path.moveTo(from);
        else
            path.lineTo(from);
        // Worked out again from the cut, which may have been shortened, so the arc still touches
        // both sides. Where nothing is left to round, the corner point alone stays.
        const double r = std::tan(theta / 2.0) * t;
        if (r <= 1e-9)
            continue;
        // The centre lies a radius inside the edge, on the side the outline turns to.
        const QPointF normal = turn > 0 ? QPointF(-uin.y(), uin.x()) : QPointF(uin.y(), -uin.x());
        const QPointF centre = from + r * normal;
        // Qt counts arc angles counter-clockwise, while atan2 runs clockwise here as y grows
        // downwards, hence the minus. For the square's right corner and a radius of 7.2 the arc
        // starts at (44.91, -5.09) around (39.82, 0), which gives 45°.
        const double start = -std::atan2(from.y() - centre.y(), from.x() - centre.x()) * 90.0 / kHalfPi;
        // The arc covers what the corner lacks to a straight line: 90° for a square corner and
        // 125° for one of 55°. A negative sweep goes clockwise, the way the corners are listed.
        const double sweep = (180.0 - theta * 90.0 / kHalfPi) * (turn > 0 ? -1.0 : 1.0);
        path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start, sweep);
        path.lineTo(to);
    }
    path.closeSubpath();
    return path;
}

QString InsertShapePainter::label() const
{
    if (m_nose < 0.01)
        return core::tr(QStringLiteral("lathe.ts_sharpPoint"));
    return QStringLiteral("r ")
           + QString::number(std::round(m_nose * 10.0) / 10.0, 'f', 1).replace(u'.', u',')
           + QStringLiteral(" mm");
}

// Follows the height up to a canvas of about 152 pixels and then stays at 64. A height of 120
// gives 50.4.
double InsertShapePainter::magnifierRadius(QSizeF size) { return std::min(0.42 * size.height(), 64.0); }

// Draws around the origin, so the caller moves the painter first. Pen widths are divided by the
// zoom, which the painter's scale multiplies back, and the lines keep their thickness inside the
// magnifier.
void InsertShapePainter::drawInsert(QPainter& p, double zoom) const
{
    const QPainterPath path = outline();
    p.fillPath(path, rgba(0xD9B15C));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(0x8A6A2F), 1.4 / zoom));
    p.drawPath(path);
    // The hole is a filled disc in a colour chosen per theme, painted over the insert.
    p.setBrush(themed(m_palette, 0x1A1A1A, 0x112218, 0x0D1635, 0x0D1021, 0xFFFFFF));
    p.setPen(QPen(rgba(0x8A6A2F), 1.2 / zoom));
    p.drawEllipse(QPointF(0, 0), 17.1, 17.1);
}

void InsertShapePainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const QPointF c(0.3 * size.width(), 0.5 * size.height());
    const QPointF tip = vertices(m_shape).front();
    p.save();
    p.translate(c);
    drawInsert(p, 1.0);
    p.restore();
    const QPointF m(0.76 * size.width(), 0.46 * size.height());
    const double radius = magnifierRadius(size);
    p.setPen(QPen(QColor::fromRgba(m_palette.border()), 1.0));
    // The line runs to the lens centre and is drawn first, so that the lens covers its inner part.
    p.drawLine(c + tip, m);
    p.save();
    QPainterPath lens;
    lens.addEllipse(m, radius, radius);
    p.setClipPath(lens);
    p.fillRect(QRectF(m.x() - radius, m.y() - radius, 2 * radius, 2 * radius),
               themed(m_palette, 0x222222, 0x162D1E, 0x121D42, 0x111527, 0xE0E0E0));
    // Read these three from the last to the first: the corner goes to the origin, is enlarged 3.2
    // times and then moved to the lens centre. A spot 5 units left of the corner shows up 16
    // pixels left of the centre.
    p.translate(m);
    p.scale(3.2, 3.2);
    p.translate(-tip);
    drawInsert(p, 3.2);
    // Drops the clip along with the scale, since the ring drawn next would lose its outer half to
    // it.
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent(m_palette, 0.7), 1.5));
    p.drawEllipse(m, radius, radius);
    const QString text = label();
    const QFontMetricsF fm(labelFont());
    drawLabels(p, m_palette, {{text, {m.x() - fm.horizontalAdvance(text) / 2, m.y() + radius + 3}, true}});
}

// ---- thread forms ----------------------------------------------------------

QString ThreadFormPainter::number(double v)
{
    if (std::abs(v - std::round(v)) < 1e-9)
        return QString::number(static_cast<long long>(std::llround(v)));
    // At most one trailing zero is dropped, so 1.5 gives "1.5" and 1.75 stays "1.75".
    QString s = QString::number(v, 'f', 2);
    if (s.endsWith(u'0'))
        s.chop(1);
    return s;
}

std::vector<ShapeLabel> ThreadFormPainter::labels(QSizeF size) const
{
    const double w = size.width(), h = size.height();
    const double x0 = 0.1 * w, e = 0.8 * w / 6.0;
    // An internal thread hangs from above with its teeth pointing down, an external one stands
    // below with its teeth up. The pitch bracket goes on the open side of the crests, 12 pixels
    // away.
    const double yc = m_internal ? 0.52 * h : 0.34 * h;
    const double yd = m_internal ? yc + 12 : yc - 12;
    // The thread's designation must stay first, because paint picks the larger type by position.
    // All labels here give their upper left corner, which paint relies on too.
    std::vector<ShapeLabel> out{
        {QStringLiteral("M") + number(m_d) + QStringLiteral(" × ") + number(m_p) + QStringLiteral("  60°"),
         {x0, 0.02 * h},
         true},
        {QStringLiteral("P ") + number(m_p), {x0 + 2.5 * e - 12, m_internal ? yd + 4 : yd - 14}, true}};
    // The hole to drill is the diameter less the pitch: 8.5 for M10 × 1.5.
    if (m_internal)
        out.push_back(
            {core::tr(QStringLiteral("lathe.ts_holeDiam"), {{QStringLiteral("v1"), number(m_d - m_p)}}),
             {x0, 0.9 * h - 14},
             true});
    return out;
}

void ThreadFormPainter::paint(QPainter& p, QSizeF size) const
{
    begin(p);
    const double w = size.width(), h = size.height();
    // Six teeth share 0.8 of the width, whatever the pitch. On 300 by 120 a tooth is 40 wide; its
    // depth would be 26, but the limit of 0.2 of the height makes it 24.
    const double x0 = 0.1 * w, e = 0.8 * w / 6.0, depth = std::min(0.65 * e, 0.2 * h);
    const double yc = m_internal ? 0.52 * h : 0.34 * h;
    const double yr = m_internal ? yc - depth : yc + depth;
    const double yb = m_internal ? 0.1 * h : 0.78 * h;
    QPainterPath form;
    form.moveTo(x0, yb);
    form.lineTo(x0, yc);
    // Each tooth goes from a crest to the root and up to the next crest, so the last one ends at
    // the right-hand edge of the form.
    for (int k = 0; k < 6; ++k) {
        form.lineTo(x0 + (k + 0.5) * e, yr);
        form.lineTo(x0 + (k + 1) * e, yc);
    }
    form.lineTo(x0 + 6 * e, yb);
    form.closeSubpath();
    p.fillPath(form, gradient(kCoating, span(x0, std::min(yb, yr), x0 + 6 * e, std::max(yc, yb))));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgba(0x201A0E, 0.53), 1.2));
    p.drawPath(form);
    QColor muted = QColor::fromRgba(m_palette.textMuted());
    QColor dashes = muted;
    // Here the alpha is multiplied, so a muted colour that is already see-through gets fainter
    // still.
    dashes.setAlphaF(dashes.alphaF() * 0.7);
    p.setPen(QPen(dashes, 1.0));
    for (double x = x0; x < x0 + 6 * e; x += 10)
        p.drawLine(QPointF(x, 0.9 * h), QPointF(x + 5, 0.9 * h));
    const double yd = m_internal ? yc + 12 : yc - 12;
    p.setPen(QPen(muted, 1.0));
    // Spans the third tooth, from crest to crest, which is one pitch.
    p.drawLine(QPointF(x0 + 2 * e, yd), QPointF(x0 + 3 * e, yd));
    for (double x : {x0 + 2 * e, x0 + 3 * e})
        p.drawLine(QPointF(x, yd - 3), QPointF(x, yd + 3));
    QFont font = labelFont();
    font.setWeight(QFont::Normal);
    p.setPen(QColor::fromRgba(m_palette.textSecondary()));
    const auto texts = labels(size);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The font changes between labels, so the metrics are taken anew for each text, or its box
        // would be cut for the wrong size.
        font.setPixelSize(i == 0 ? 11 : 10);
        p.setFont(font);
        const QFontMetricsF fm(font);
        p.drawText(QRectF(texts[i].at, QSizeF(fm.horizontalAdvance(texts[i].text), fm.height())),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texts[i].text);
    }
}

// ---- the box ---------------------------------------------------------------

ToolShapeView::ToolShapeView(int height, Paint paint, QWidget* parent)
    : QWidget(parent), m_paint(std::move(paint))
{
    // The height is fixed and the width is left to the layout, so the drawings scale mostly by the
    // width they are given.
    setFixedHeight(height);
    setMinimumWidth(160);
}

void ToolShapeView::paintEvent(QPaintEvent*)
{
    // A fresh painter for every paint event, so pens, brushes or hints a drawing leaves behind do
    // not reach the next one.
    QPainter p(this);
    m_paint(p, QSizeF(size()));
}

}  // namespace dorvilex::lathe::tooling_screens
