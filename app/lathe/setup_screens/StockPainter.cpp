#include "app/lathe/setup_screens/StockPainter.h"

#include "app/core/base/NumberText.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace dorvilex::lathe::setup_screens {

namespace {

QString oneDecimal(double v) { return QString::fromStdString(core::formatFixed(v, 1)); }

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

QLinearGradient downwards(double top, double bottom, std::initializer_list<double> stops,
                          std::initializer_list<QRgb> colours)
{
    QLinearGradient g(0, top, 0, bottom);
    auto c = colours.begin();
    for (double s : stops)
        g.setColorAt(s, QColor::fromRgb(*c++));
    return g;
}

// Dashes `dash` long every `step` along y from x0 while a dash starts left of x1.
void dashes(QPainter& p, double x0, double x1, double y, double dash, double step, bool cut)
{
    for (double x = x0; x < x1; x += step)
        p.drawLine(QPointF(x, y), QPointF(cut ? std::min(x + dash, x1) : x + dash, y));
}

}  // namespace

bool StockPainter::shouldRepaint(const StockPainter& o) const
{
    return m_diameter != o.m_diameter || m_length != o.m_length || m_dark != o.m_dark || m_solid != o.m_solid
           || m_inner != o.m_inner;
}

QStringList StockPainter::labels() const
{
    QStringList out{QStringLiteral("Ø") + oneDecimal(m_diameter)};
    if (!m_solid)
        out << QStringLiteral("ø") + oneDecimal(m_inner);
    out << oneDecimal(m_length) + QStringLiteral(" mm");
    return out;
}

QRectF StockPainter::barRect(const QSizeF& size) const
{
    const double W = size.width(), H = size.height();
    if (!std::isfinite(W) || !std::isfinite(H) || W < 20 || H < 20 || !(W - 70 > 0) || !(H - 30 > 0))
        return {};
    const double s = std::min((W - 70) / m_length, (H - 30) / m_diameter);
    // A bar without a length or a diameter has no scale to draw at.
    if (!std::isfinite(s) || !(s > 0) || !(m_length > 0) || !(m_diameter > 0))
        return {};
    const double left = (W - m_length * s) / 2 + 5, top = (H - m_diameter * s) / 2;
    return {left, top, m_length * s, m_diameter * s};
}

void StockPainter::paint(QPainter& p, const QSizeF& size) const
{
    const QRectF bar = barRect(size);
    if (bar.isEmpty())
        return;
    const double H = size.height();
    const double left = bar.left(), right = bar.right(), top = bar.top(), bottom = bar.bottom();
    const bool d = m_dark;
    const QColor edge = d ? withAlpha(Qt::white, 0.7) : QColor(0x424242);
    const QPen outline(edge, 1.5);
    const QRectF face(left - 10, top, 20, bar.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Diameters and lengths read left to right in every language.
    p.setLayoutDirection(Qt::LeftToRight);

    if (m_solid) {
        QLinearGradient across(face.left(), 0, face.right(), 0);
        across.setColorAt(0, QColor(d ? 0x616161 : 0x9E9E9E));
        across.setColorAt(1, QColor(d ? 0x757575 : 0xBDBDBD));
        p.setPen(outline);
        p.setBrush(across);
        p.drawEllipse(face);
        p.setPen(Qt::NoPen);
        p.setBrush(d ? downwards(top, bottom, {0, 0.15, 0.3, 0.5, 0.7, 0.85, 1},
                                 {0x424242, 0x757575, 0x9E9E9E, 0xBDBDBD, 0x9E9E9E, 0x757575, 0x424242})
                     : downwards(top, bottom, {0, 0.15, 0.3, 0.5, 0.7, 0.85, 1},
                                 {0x757575, 0xBDBDBD, 0xE0E0E0, 0xEEEEEE, 0xE0E0E0, 0xBDBDBD, 0x757575}));
        p.drawRect(QRectF(QPointF(left, top - 1), QPointF(right + 1, bottom + 1)));
        p.setPen(outline);
        p.drawLine(QPointF(left, top), QPointF(right, top));
        p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
    } else {
        const double s = bar.height() / m_diameter;
        // A bore wider than the bar leaves no wall rather than a negative one.
        const double wall = (bar.height() - std::clamp(m_inner, 0.0, m_diameter) * s) / 2;
        const double boreTop = top + wall, boreBottom = bottom - wall;
        for (const auto& [y0, y1] : {std::pair{top, boreTop}, std::pair{boreBottom, bottom}}) {
            p.setPen(outline);
            p.setBrush(d ? downwards(y0, y1, {0, 0.3, 0.5, 0.7, 1},
                                     {0x424242, 0x757575, 0x9E9E9E, 0x757575, 0x424242})
                         : downwards(y0, y1, {0, 0.3, 0.5, 0.7, 1},
                                     {0x757575, 0xBDBDBD, 0xE0E0E0, 0xBDBDBD, 0x757575}));
            p.drawRect(QRectF(QPointF(left, y0), QPointF(right, y1)));
        }
        p.setPen(QPen(edge, 1.5));
        p.drawLine(QPointF(left, boreTop), QPointF(left, boreBottom));
        p.drawLine(QPointF(right, boreTop), QPointF(right, boreBottom));
        p.setPen(QPen(withAlpha(QColor(0xFF9800), 0.6), 1.0, Qt::SolidLine, Qt::FlatCap));
        dashes(p, left, right, boreTop, 4, 7, false);
        dashes(p, left, right, boreBottom, 4, 7, false);
        p.setPen(outline);
        p.setBrush(QColor(d ? 0x616161 : 0x9E9E9E));
        p.drawEllipse(face);
        p.setPen(QPen(withAlpha(QColor(0xFF9800), 0.5), 1.0));
        p.setBrush(QColor(d ? 0x0D1A24 : 0xE0E0E0));
        p.drawEllipse(QRectF(QPointF(left - 6, boreTop), QPointF(left + 6, boreBottom)));
    }

    p.setPen(QPen(withAlpha(QColor(0xF44336), 0.75), 1.0, Qt::SolidLine, Qt::FlatCap));
    dashes(p, left - 10, right, H / 2, 6, 9, true);

    QFont f = p.font();
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QStringList text = labels();
    const QColor ink = d ? withAlpha(Qt::white, 0.7) : withAlpha(Qt::black, 0.87);
    // A label that would run off a narrow canvas is moved just inside it.
    auto place = [&](const QString& s, double x, double y, const QColor& colour) {
        const double w = fm.horizontalAdvance(s);
        x = std::max(0.0, std::min(x, size.width() - w));
        p.setPen(colour);
        p.drawText(QRectF(x, y, w, fm.height()), Qt::AlignCenter, s);
    };
    const double h = fm.height();
    place(text[0], left - 16 - fm.horizontalAdvance(text[0]), H / 2 - h / 2, ink);
    if (!m_solid)
        place(text[1], right + 5, H / 2 - h / 2, QColor(0xF57C00));
    place(text.back(), (left + right) / 2 - fm.horizontalAdvance(text.back()) / 2, bottom + 5, ink);
    p.restore();
}

}  // namespace dorvilex::lathe::setup_screens
