#include "app/lathe/setup_screens/WorkholdingPainter.h"

#include "app/core/base/NumberText.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::setup_screens {

namespace {

QString whole(double v) { return QString::fromStdString(core::formatFixed(v, 0)); }

QString withValue(const char* key, double v)
{
    return core::tr(QString::fromUtf8(key), {{QStringLiteral("v1"), whole(v)}});
}

QColor shade(bool dark, QRgb light, QRgb onDark) { return QColor::fromRgb(dark ? onDark : light); }

const QColor kOrange(0xFF9800);

struct Canvas {
    QPainter& p;
    double cy;
    double width;
    QColor dimColour;

    void box(double x1, double x2, double y1, double y2, const QColor& fill) const
    {
        p.fillRect(QRectF(QPointF(x1, cy + y1), QPointF(x2, cy + y2)), fill);
    }
    void outlinedBox(double x1, double x2, double y1, double y2, const QColor& fill, const QColor& edge,
                     double corner = 0) const
    {
        p.setPen(QPen(edge, 1.0));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(QPointF(x1, cy + y1), QPointF(x2, cy + y2)), corner, corner);
    }
    void centreLine(double from, double to, const QColor& colour) const
    {
        p.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::FlatCap));
        for (double x = from; x < to; x += 6.0)
            p.drawLine(QPointF(x, cy), QPointF(x + 4.0, cy));
    }
    void zero(double x) const
    {
        const QPointF c(x, cy);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(c, 5.0, 5.0);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
        p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
        text(QStringLiteral("Z0"), 10, true, kOrange, x, cy - 18.0, Qt::AlignHCenter | Qt::AlignTop);
    }
    // A label placed by one point of its box: `align` says which.
    void text(const QString& s, int px, bool bold, const QColor& colour, double x, double y,
              Qt::Alignment align) const
    {
        QFont f = p.font();
        f.setPixelSize(px);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(s), h = fm.height();
        // A label longer than its mark stays on the canvas.
        const double left = std::max(0.0, std::min(align & Qt::AlignHCenter ? x - w / 2 : x, width - w));
        const double top = align & Qt::AlignBottom ? y - h : y;
        p.setPen(colour);
        // A translated label keeps the direction of its language; numbers and
        // units alone read left to right.
        p.setLayoutDirection(s.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(QRectF(left, top, w, h), Qt::AlignCenter, s);
    }
    // A dimension from x1 to x2 at height cy + dy, labelled above or below.
    void dimension(double x1, double x2, double dy, bool above, const QColor& colour,
                   const QString& label) const
    {
        const double y = cy + dy;
        p.setPen(QPen(dimColour, 0.5));
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
        p.drawLine(QPointF(x1, y - 3), QPointF(x1, y + 3));
        p.drawLine(QPointF(x2, y - 3), QPointF(x2, y + 3));
        const double mid = (x1 + x2) / 2;
        if (above)
            text(label, 9, true, colour, mid, y - 2.0, Qt::AlignHCenter | Qt::AlignBottom);
        else
            text(label, 8, true, colour, mid, y + 1.0, Qt::AlignHCenter | Qt::AlignTop);
    }
    void caption(const QString& s, double x, double dy, const QColor& colour) const
    {
        text(s, 8, false, colour, x, cy + dy, Qt::AlignLeft | Qt::AlignTop);
    }
};

}  // namespace

bool WorkholdingPainter::shouldRepaint(const WorkholdingPainter& o) const
{
    return m_dark != o.m_dark || m_partLength != o.m_partLength || m_guideBush != o.m_guideBush
           || m_grip != o.m_grip || m_bush != o.m_bush || m_margin != o.m_margin
           || m_stickOut != o.m_stickOut;
}

QStringList WorkholdingPainter::labels() const
{
    if (m_guideBush)
        return {withValue("lathe.wz_gripMm2", m_partLength + m_bush + m_margin),
                whole(m_stickOut) + QStringLiteral("mm"), whole(m_bush) + QStringLiteral("mm"),
                core::tr(QStringLiteral("lathe.wz_colletLabel")),
                core::tr(QStringLiteral("lathe.wz_guideBushLabel"))};
    return {withValue("lathe.wz_gripMm", m_grip), withValue("lathe.wz_stickoutMm", m_partLength - m_grip),
            withValue("lathe.wz_partMm", m_partLength), core::tr(QStringLiteral("lathe.wz_jawsLabel"))};
}

void WorkholdingPainter::paint(QPainter& p, const QSizeF& size) const
{
    const double W = size.width(), H = size.height();
    if (!(W > 0 && H > 0) || !std::isfinite(W) || !std::isfinite(H))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool d = m_dark;
    const Canvas c{p, H / 2, W, shade(d, 0x757575, 0x9E9E9E)};
    const QColor centre = shade(d, 0xEF5350, 0xE57373);
    const QStringList text = labels();
    if (!m_guideBush) {
        const QColor jaw = shade(d, 0xBDBDBD, 0x757575);
        c.box(10, 25, -30, 30, jaw);
        c.box(25, 55, -25, -13, jaw);
        c.box(25, 55, 13, 25, jaw);
        c.box(25, 55, -15, 15, shade(d, 0xFFCC80, 0xEF6C00));
        c.outlinedBox(55, 135, -15, 15, shade(d, 0x64B5F6, 0x1976D2), shade(d, 0x1E88E5, 0x42A5F5), 2);
        c.centreLine(5, 160, centre);
        c.zero(135);
        c.dimension(25, 55, -30, true, kOrange, text[0]);
        c.dimension(55, 135, 25, false, QColor(0x2196F3), text[1]);
        c.dimension(25, 135, 39, false, c.dimColour, text[2]);
        c.caption(text[3], 27, 30, jaw);
    } else {
        const QColor collet = shade(d, 0xBA68C8, 0x7B1FA2);
        const QColor bush = shade(d, 0xBDBDBD, 0x757575);
        c.outlinedBox(5, 153, -10, 10, shade(d, 0x66BB6A, 0x388E3C), shade(d, 0x388E3C, 0x66BB6A));
        c.box(15, 43, -23, -11, collet);
        c.box(15, 43, 11, 23, collet);
        c.box(5, 19, -25, 25, collet);
        c.box(63, 113, -19, -12, bush);
        c.box(63, 113, 12, 19, bush);
        c.centreLine(0, 178, centre);
        c.zero(153);
        c.dimension(43, 153, -28, true, QColor(0x9C27B0), text[0]);
        c.dimension(113, 153, 20, false, QColor(0x009688), text[1]);
        c.dimension(63, 113, 34, false, c.dimColour, text[2]);
        c.caption(text[3], 17, 28, collet);
        c.caption(text[4], 68, 24, bush);
    }
    p.restore();
}

}  // namespace dorvilex::lathe::setup_screens
