/*
 * Paints the override knob's scale, labels and pointer blade, and the line grid behind full-screen
 * pages. The knob is built from back to front: ticks, labels, blurred shadow, blade, grooves and
 * shine, so the order of the calls decides what covers what. Label and pointer angles come from
 * the cnc functions, and polar turns the scale's angles into points. Both painters save and
 * restore the caller's painter state.
 */
#include "app/cnc/panel_screens/PanelPainters.h"

#include "app/cnc/panel/Overrides.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dorvilex::cnc {
namespace {

QColor rgb(unsigned v, double alpha = 1.0)
{
    QColor c = QColor::fromRgb(v);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}
QColor pick(bool light, unsigned lightColour, unsigned darkColour, double alpha = 1.0)
{
    return rgb(light ? lightColour : darkColour, alpha);
}
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
// Because y grows downwards, angles run clockwise from the right: 0 is right, 90 is below and 270
// is above the centre.
QPointF polar(const QPointF& c, double radius, double degrees)
{
    const double a = radians(degrees);
    return {c.x() + radius * std::cos(a), c.y() + radius * std::sin(a)};
}

// Three box blurs in a row come close to a normal blur of that sigma.
void boxBlur(QImage& image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    // Each row or column is copied here before it is overwritten, so the averages read unblurred
    // neighbours. Sized to the longer side, the buffer serves both passes.
    std::vector<QRgb> line(static_cast<std::size_t>(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> QRgb& {
                return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? o : i))[horizontal ? i : o];
            };
            for (int i = 0; i < inner; ++i)
                line[static_cast<std::size_t>(i)] = at(i);
            for (int i = 0; i < inner; ++i) {
                int a = 0, r = 0, g = 0, b = 0, n = 0;
                // The window is cut off at the image's edges and n counts what is left: with
                // radius 2, pixel 0 averages pixels 0 to 2 and divides by 3. Plain channel
                // averages are right because the image holds premultiplied colour.
                for (int k = std::max(0, i - radius); k <= std::min(inner - 1, i + radius); ++k) {
                    const QRgb v = line[static_cast<std::size_t>(k)];
                    a += qAlpha(v), r += qRed(v), g += qGreen(v), b += qBlue(v), ++n;
                }
                at(i) = qRgba(r / n, g / n, b / n, a / n);
            }
        }
    };
    pass(true);
    pass(false);
}

// A path filled in one colour and blurred, drawn where the path lies.
void drawBlurred(QPainter& p, const QPainterPath& path, const QColor& colour, double sigma)
{
    // Room for the blur to fade out inside the image instead of being cut off; a sigma of 3 adds
    // 11 on each side.
    const double margin = 3.0 * sigma + 2.0;
    const QRectF box = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    QImage img((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return;
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        // The inner block ends this painter before boxBlur works on the pixels. The translation
        // moves the path's box to the image's origin.
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(-box.topLeft());
        ip.fillPath(path, colour);
    }
    // The blur counts device pixels, so its radius grows with the pixel ratio: a sigma of 3 gives
    // 3 at ratio 1 and 5 at ratio 2.
    const int r = std::max(1, static_cast<int>(std::lround(sigma * dpr * 0.9)));
    for (int i = 0; i < 3; ++i)
        boxBlur(img, r);
    p.drawImage(box.topLeft(), img);
}

}  // namespace

void paintOverrideKnob(QPainter& p, const QRectF& area, const OverrideKnobLook& look)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool light = look.light;
    const QPointF c = area.center();
    const double R = std::min(area.width(), area.height()) / 2.0 - 2.0;
    // Too small for a readable scale; the early exit still has to balance the save above.
    if (R <= 4.0) {
        p.restore();
        return;
    }
    const QColor tickColour = pick(light, 0x616161, 0xBDBDBD);
    for (int j = 0; j <= 50; ++j) {
        // Fifty steps of 5.4 degrees span 270 degrees. Every tenth tick is longest and thicker,
        // and the fifth between them is of middle length.
        const double a = cnc::kScaleStartDegrees + j * 5.4;
        const double len = j % 10 == 0 ? 5.0 : j % 5 == 0 ? 3.5 : 2.0;
        p.setPen(QPen(tickColour, j % 10 == 0 ? 1.0 : 0.5));
        p.drawLine(polar(c, R - 1, a), polar(c, R - 1 - len, a));
    }
    const int n = static_cast<int>(look.labels.size());
    if (n > 0) {
        QFont f = p.font();
        f.setPixelSize(8);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(tickColour);
        p.setLayoutDirection(Qt::LeftToRight);
        const QFontMetricsF fm(f);
        for (int k = 0; k < n; ++k) {
            const QPointF at = polar(c, R - 9, cnc::labelAngle(k, n));
            const QString& text = look.labels[static_cast<std::size_t>(k)];
            const double w = fm.horizontalAdvance(text);
            // Centres the text on its point on the circle, with one spare pixel at either side of
            // the measured width.
            const QRectF box(at.x() - w / 2 - 1, at.y() - fm.height() / 2, w + 2, fm.height());
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }

    // The pointer stands at the label of its value (see cnc::pointerAngle).
    std::vector<std::string> labels;
    labels.reserve(look.labels.size());
    for (const QString& l : look.labels)
        labels.push_back(l.toStdString());
    const double theta = cnc::pointerAngle(look.value, look.minimum, look.maximum, labels);

    // Blade sizes follow the radius: a 66 px face gives R = 31, so P is 13.95, L about 22.3 and W
    // about 11.9. The tip lies L above the origin and the tail 0.85 L below it.
    const double P = 0.45 * R, L = 1.6 * P, W = 0.85 * P;
    QPainterPath blade;
    blade.moveTo(0, -L);
    blade.cubicTo(0.6 * W, -0.5 * L, W, -0.1 * L, W, 0.15 * L);
    blade.cubicTo(W, 0.5 * L, 0.5 * W, 0.8 * L, 0, 0.85 * L);
    blade.cubicTo(-0.5 * W, 0.8 * L, -W, 0.5 * L, -W, 0.15 * L);
    blade.cubicTo(-W, -0.1 * L, -0.6 * W, -0.5 * L, 0, -L);
    blade.closeSubpath();

    p.translate(c);
    // The blade is modelled pointing up, which is -90 degrees on the scale, so adding 90 brings
    // its tip to theta.
    p.rotate(theta + 90.0);
    // Drawn before the blade so that only its soft edge shows. The offset is in the rotated frame,
    // so the shadow turns with the blade.
    drawBlurred(p, blade.translated(1.0, 1.5), QColor(0, 0, 0, 89), 3.0);
    QLinearGradient body(QPointF(-W, 0), QPointF(W, 0));
    const unsigned lightGreys[] = {0x9E9E9E, 0xBDBDBD, 0xE0E0E0, 0xBDBDBD, 0x9E9E9E};
    const unsigned darkGreys[] = {0x616161, 0x757575, 0x9E9E9E, 0x757575, 0x616161};
    const double stops[] = {0.0, 0.2, 0.5, 0.8, 1.0};
    for (int i = 0; i < 5; ++i)
        body.setColorAt(stops[i], rgb(light ? lightGreys[i] : darkGreys[i]));
    p.fillPath(blade, body);
    p.setPen(QPen(pick(light, 0x757575, 0x424242), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(blade);
    for (int k = 1; k <= 7; ++k) {
        // Seven grooves run across the blade, shorter towards its sides. k = 4 gives x = 0 and h =
        // 0.65 L; k = 1 gives x = -0.525 W, a = 0.75 and h of about 0.54 L. The faint white line
        // beside each one makes it look cut in.
        const double x = (k / 8.0) * 1.4 * W - 0.7 * W;
        const double a = std::abs(x) / (0.7 * W);
        const double h = 0.65 * L * (1.0 - 0.3 * a * a);
        p.setPen(QPen(light ? rgb(0x757575, 0.5) : QColor(0, 0, 0, 102), 0.8));
        p.drawLine(QPointF(x, -0.6 * h), QPointF(x, 0.5 * h));
        p.setPen(QPen(QColor(255, 255, 255, 38), 0.5));
        p.drawLine(QPointF(x + 0.8, -0.55 * h), QPointF(x + 0.8, 0.45 * h));
    }
    QPainterPath shine;
    shine.moveTo(0, -0.9 * L);
    shine.cubicTo(0.4 * W, -0.5 * L, 0.5 * W, -0.2 * L, 0.3 * W, 0.05 * L);
    shine.lineTo(-0.1 * W, 0.05 * L);
    shine.cubicTo(-0.3 * W, -0.2 * L, -0.2 * W, -0.5 * L, 0, -0.9 * L);
    shine.closeSubpath();
    p.fillPath(shine, QColor(255, 255, 255, 20));
    p.restore();
}

void paintBackdropGrid(QPainter& p, const QSizeF& size)
{
    p.save();
    p.setPen(QPen(rgb(0x1E2D45, 0.3), 0.5));
    // Lines start at 0 and stop before the far edge, so a width of 100 gets them at 0, 40 and 80.
    for (double x = 0; x < size.width(); x += 40)
        p.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y = 0; y < size.height(); y += 40)
        p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    p.restore();
}

}  // namespace dorvilex::cnc
