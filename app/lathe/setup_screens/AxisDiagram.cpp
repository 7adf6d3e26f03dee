/*
 * Draws the arrows of a lathe's linear axes, and of a bar feed if there is one, as a small
 * labelled diagram. paintAxisDiagram fills an AxisFrame with the geometry, labels and arrow style
 * of one look, and paintAxisFrame does the drawing by calling back into that frame, so a second
 * look can share it with its own callbacks. The view holds the last input, compares a new one with
 * it and schedules a repaint when they differ.
 */
#include "app/lathe/setup_screens/AxisDiagram.h"

#include <QPainter>
#include <QPainterPath>

#include <cctype>
#include <cmath>

namespace dorvilex::lathe::setup_screens {

namespace {

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const QColor kBarFeedPink(0xDB, 0x1B, 0x95);

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, const QString& label)
{
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
    const double theta = std::atan2(to.y() - from.y(), to.x() - from.x());
    // The head is a triangle with its point on the tip and two corners 8 px back, each 0.4 rad off
    // the shaft.
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - 8.0 * QPointF(std::cos(theta - 0.4), std::sin(theta - 0.4)));
    head.lineTo(to - 8.0 * QPointF(std::cos(theta + 0.4), std::sin(theta + 0.4)));
    head.closeSubpath();
    p.fillPath(head, colour);

    useAxisLabelFont(p);
    // The metrics are read after the label font is set; measured earlier, they would describe the
    // painter's previous font.
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(label), h = fm.height();
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    QPointF topLeft;
    // The label goes 5 px past the tip along the longer component. A slanted arrow of (-28, 20)
    // counts as horizontal, so its label ends 5 px left of the tip.
    if (std::abs(dx) > std::abs(dy))
        topLeft = {dx > 0 ? to.x() + 5 : to.x() - 5 - w, to.y() - h / 2};
    else
        topLeft = {to.x() - w / 2, dy >= 0 ? to.y() + 5 : to.y() - 5 - h};
    p.setPen(colour);
    p.drawText(QRectF(topLeft, QSizeF(w, h)), Qt::AlignCenter, label);
}

}  // namespace

bool AxisDiagramInput::operator==(const AxisDiagramInput& o) const
{
    if (dark != o.dark || axisCount != o.axisCount || barFeed.present != o.barFeed.present
        || barFeed.name != o.barFeed.name || barFeed.positive != o.barFeed.positive
        || axes.size() != o.axes.size())
        return false;
    // Indexing both lists is valid because unequal sizes have already returned. Rows are compared
    // by position, so the same axes in another order count as a change.
    for (std::size_t k = 0; k < axes.size(); ++k)
        if (axes[k].name != o.axes[k].name || axes[k].function != o.axes[k].function
            || axes[k].isPositive != o.axes[k].isPositive)
            return false;
    return true;
}

QColor axisColour(const std::string& name)
{
    // Case is ignored but the whole name must match: "x" is red, while "X2" falls through to grey.
    const std::string n = upper(name);
    if (n == "X")
        return QColor(0xF4, 0x43, 0x36);
    if (n == "Z")
        return QColor(0x4C, 0xAF, 0x50);
    if (n == "Y")
        return QColor(0x21, 0x96, 0xF3);
    if (n == "C")
        return QColor(0x9C, 0x27, 0xB0);
    if (n == "B")
        return QColor(0xFF, 0x98, 0x00);
    if (n == "A")
        return kBarFeedPink;
    return QColor(0x9E, 0x9E, 0x9E);
}

QPointF axisArrow(const setup::AxisRow& row, int axisCount, double length)
{
    // v starts as (0, 0) and stays so for an unknown function, or for "verticale" with two axes or
    // fewer. With length 40, a positive "longitudinale" gives (-40, 0), to the left, and a
    // negative one (40, 0).
    QPointF v;
    if (row.function == "longitudinale")
        v = {-length, 0};
    else if (row.function == "radiale")
        v = {0, -length};
    else if (row.function == "verticale" && axisCount > 2)
        v = {-0.7 * length, 0.5 * length};
    return row.isPositive ? v : -v;
}

void useAxisLabelFont(QPainter& p)
{
    QFont f = p.font();
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    p.setFont(f);
}

// The frame's vector, label and arrow must be set before the call, as an empty std::function
// throws when called. The painter's state is saved and restored, so the pens and fonts the
// callbacks set don't leak to the caller.
void paintAxisFrame(QPainter& p, QSizeF size, const AxisDiagramInput& input, const AxisFrame& frame)
{
    const double W = size.width(), H = size.height();
    // Written as a negated test so that NaN is refused too; infinity passes the comparison and is
    // caught by isfinite.
    if (!(W > 0 && H > 0) || !std::isfinite(W) || !std::isfinite(H))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Signs and axis names read left to right in every language.
    p.setLayoutDirection(Qt::LeftToRight);
    // With a bar feed the origin moves right of the middle, which leaves the left part for the
    // feed arrow that starts at 0.15 W.
    const QPointF origin(input.barFeed.present ? 0.6 * W : 0.5 * W, frame.cy);
    for (const setup::AxisRow& row : input.axes) {
        if (row.function != "radiale" && row.function != "longitudinale" && row.function != "verticale")
            continue;
        const QPointF v = frame.vector(row);
        if (v.isNull())
            continue;
        frame.arrow(p, origin, origin + v, axisColour(row.name), frame.label(row));
    }
    // The dot comes after the arrows so that it covers the ends of their shafts.
    const QColor dot = input.dark ? Qt::white : Qt::black;
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(origin, 3, 3);
    if (input.barFeed.present) {
        const QPointF start(0.15 * W, frame.cy);
        frame.arrow(p, start, frame.barFeedTip, kBarFeedPink, frame.barFeedLabel);
        // The arrow callback has left its own pen on the painter, which would outline this dot.
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(start, 3, 3);
    }
    p.restore();
}

void paintAxisDiagram(QPainter& p, QSizeF size, const AxisDiagramInput& input)
{
    const double W = size.width(), H = size.height();
    const double L = 0.1 * W;
    AxisFrame frame;
    frame.cy = 0.5 * H;
    // The lambda refers to locals of this function, which works because the frame is used up
    // before it returns.
    frame.vector = [&](const setup::AxisRow& row) { return axisArrow(row, input.axisCount, L); };
    frame.label
        = [](const setup::AxisRow& row) { return QStringLiteral("+") + QString::fromStdString(row.name); };
    // At W = 400, L is 40 and the feed arrow starts at x = 60: its tip is at 108 when positive and
    // at 12 when negative.
    frame.barFeedTip = QPointF(0.15 * W + (input.barFeed.positive ? 1.2 * L : -1.2 * L), frame.cy);
    frame.barFeedLabel = QStringLiteral("+") + QString::fromStdString(input.barFeed.name);
    frame.arrow = arrow;
    paintAxisFrame(p, size, input, frame);
}

AxisDiagramView::AxisDiagramView(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(130);
    setObjectName(QStringLiteral("axisDiagram"));
}

void AxisDiagramView::setInput(AxisDiagramInput input)
{
    // The comparison has to come before the move, which gives the contents of input away.
    if (input == m_input)
        return;
    m_input = std::move(input);
    update();
}

void AxisDiagramView::paintEvent(QPaintEvent*)
{
    // Counts paint events, including those the window system causes, not calls of setInput.
    ++m_repaints;
    QPainter p(this);
    paintAxisDiagram(p, size(), m_input);
}

}  // namespace dorvilex::lathe::setup_screens
