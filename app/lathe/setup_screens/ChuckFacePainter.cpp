/*
 * Draws the front face of a chuck with its jaws closed on a bar, or a picture in its place. show()
 * loads the pixmap when the path changes and stores the painter in any case; paintEvent then
 * chooses between them by whether the pixmap is null. The painter derives the face from one pixel
 * radius, so it scales with the square it is given.
 */
#include "app/lathe/setup_screens/ChuckFacePainter.h"

#include "app/ui/framework/Assets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::setup_screens {

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

// A radial gradient whose centre sits at a fraction of the circle's box.
QRadialGradient ball(QPointF c, double radius, double spread, std::initializer_list<QColor> colours,
                     std::initializer_list<double> stops)
{
    // The focus lies up and to the left of the circle's centre, which makes the light seem to come
    // from there.
    QRadialGradient g(c + QPointF(-0.3 * radius, -0.3 * radius), spread * radius);
    // The stops are advanced without a check, so there must be at least as many as colours.
    auto s = stops.begin();
    for (const QColor& colour : colours)
        g.setColorAt(*s++, colour);
    return g;
}

}  // namespace

void ChuckFacePainter::paint(QPainter& p, const QSizeF& size) const
{
    const double W = size.width(), H = size.height();
    // The size label goes under the chuck, inside the picture: the chuck and
    // its shadow take what is left above it.
    constexpr double kLabelHeight = 14.0, kLabelGap = 2.0, kShadow = 7.0;
    // The smaller of the two limits wins. In a 160 px square these are 70.4 from the width and 144
    // / 2 - 7 = 65 from the height, so R is 65.
    const double R = std::min(0.44 * W, (H - kLabelHeight - kLabelGap) / 2.0 - kShadow);
    const QPointF C(W / 2.0, kShadow + R);
    // k is pixels per mm. A chuck diameter of zero or less gives 0 instead of a division by zero,
    // and the jaws then meet at the centre.
    const double k = m_chuck > 0.0 ? R / (m_chuck / 2.0) : 0.0;
    // A bar outside the grip range is drawn at the nearest limit, and the jaw colour shows that it
    // doesn't fit. The inner max keeps the upper bound from falling below the lower one, which
    // clamp requires. With R = 65, chuck 160 and bar 50 inside the range, r is 25 * 0.8125, about
    // 20.3.
    const double r = std::clamp(m_stock / 2.0, m_min / 2.0, std::max(m_min, m_max) / 2.0) * k;
    const QColor jaw = stockFits() ? QColor(0x4A9EFF) : QColor(0xE67E22);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // "Ø" and the number read left to right in every language.
    p.setLayoutDirection(Qt::LeftToRight);

    // A soft shadow: a few widening rings stand in for the blur.
    p.setPen(Qt::NoPen);
    // The rings overlap, so the shade is deepest under the chuck and fades over the outer 6 px.
    for (int i = 6; i >= 0; --i) {
        p.setBrush(alpha(Qt::black, 0.35 / 7.0));
        p.drawEllipse(C + QPointF(2, 2), R + i, R + i);
    }
    p.setBrush(ball(C, R, 1.1, {QColor(0x6A7280), QColor(0x2D3340), QColor(0x1A1F2A)}, {0.0, 0.6, 1.0}));
    p.drawEllipse(C, R, R);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8A9AAA), 2.5));
    p.drawEllipse(C, R, R);
    p.setPen(QPen(QColor(0x3A4255), 1.5));
    p.drawEllipse(C, 0.7 * R, 0.7 * R);
    p.setPen(QPen(alpha(QColor(0x4A5568), 0.6), 1.0));
    p.drawEllipse(C, 0.85 * R, 0.85 * R);

    // Each jaw is drawn pointing up from the centre and then turned, which puts them at 9, 1 and 5
    // o'clock. The inner save and restore keep the turns from adding up.
    for (const double turn : {-90.0, 30.0, 150.0}) {
        p.save();
        p.translate(C);
        p.rotate(turn);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0D1117));
        p.drawRect(QRectF(QPointF(-0.07 * R, -0.70 * R), QPointF(0.07 * R, -0.14 * R)));
        // The jaw's inner edge sits at r, so it touches the bar and moves outward as the bar
        // grows, while the dark slot above stays fixed to R.
        const QRectF body(QPointF(-0.14 * R, -(r + 0.28 * R)), QPointF(0.14 * R, -r));
        QLinearGradient g(body.topLeft(), body.topRight());
        g.setColorAt(0.0, alpha(jaw, 0.6));
        g.setColorAt(0.5, jaw);
        g.setColorAt(1.0, alpha(jaw, 0.7));
        p.setBrush(g);
        p.setPen(QPen(alpha(jaw, 0.9), 1.0));
        p.drawRect(body);
        p.setPen(QPen(alpha(Qt::black, 0.4), 1.0));
        for (int n = 1; n <= 3; ++n) {
            const double y = -(r + n * 0.07 * R);
            p.drawLine(QPointF(-0.14 * R + 2, y), QPointF(0.14 * R - 2, y));
        }
        p.restore();
    }

    // Without this test an empty chuck would show a bar, because r is clamped up to the smallest
    // grip.
    if (m_stock > 0.0) {
        p.setBrush(ball(C, r, 1.0, {QColor(0xB8C4D0), QColor(0x8A9AAA), QColor(0x5A6A7A)}, {0.0, 0.5, 1.0}));
        p.setPen(QPen(alpha(QColor(0x94A3B8), 0.8), 1.0));
        p.drawEllipse(C, r, r);
    }
    p.setBrush(QColor(0x050810));
    p.setPen(QPen(QColor(0x4A5568), 1.0));
    p.drawEllipse(C, 0.12 * R, 0.12 * R);

    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x94A3B8));
    const QString label = QStringLiteral("Ø") + QString::number(std::llround(m_chuck));
    p.drawText(QRectF(0, C.y() + R + kShadow - kLabelGap, W, kLabelHeight), Qt::AlignHCenter | Qt::AlignTop,
               label);
    p.restore();
}

ChuckPictureView::ChuckPictureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chuckPicture"));
}

void ChuckPictureView::show(const QString& assetPath, const ChuckFacePainter& fallback)
{
    // A path that failed to load isn't tried again while it stays the same.
    const bool pathChanged = assetPath != m_path;
    if (pathChanged) {
        m_path = assetPath;
        m_picture = QPixmap(ui::assetFile(assetPath));
    }
    // Must be worked out before m_painter is replaced. A changed painter matters only while no
    // picture covers it, but it is stored regardless, ready for a later path that fails.
    const bool painterChanged = m_picture.isNull() && fallback.shouldRepaint(m_painter);
    m_painter = fallback;
    // m_first makes the first call repaint even when its arguments equal the initial members.
    if (m_first || pathChanged || painterChanged) {
        m_first = false;
        update();
    }
}

void ChuckPictureView::paintEvent(QPaintEvent*)
{
    ++m_repaints;
    QPainter p(this);
    const double side = std::min(width(), height());
    p.translate((width() - side) / 2.0, (height() - side) / 2.0);
    // The whole pixmap is stretched to the square, so a picture of other proportions is distorted.
    if (!m_picture.isNull())
        p.drawPixmap(QRectF(0, 0, side, side), m_picture, m_picture.rect());
    else
        m_painter.paint(p, QSizeF(side, side));
}

}  // namespace dorvilex::lathe::setup_screens
