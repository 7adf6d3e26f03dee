/*
 * Displays the axis triad for the input it was last given. setInput stores a changed input and
 * requests a repaint; paintEvent then converts the stored input with triadOf and lets the painter
 * draw it over the widget's full size.
 */
#include "app/milling/setup_screens/AxisTriadView.h"

#include "app/milling_cad/screens/MillingQPainterCanvas.h"
#include "app/milling_cad/screens/MillingSetupPreviews.h"

#include <QPainter>

namespace dorvilex::milling::setup_screens {

AxisTriadView::AxisTriadView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("axisTriad"));
    setFixedHeight(150);
    // Axis names read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AxisTriadView::setInput(const AxisTriadInput& input)
{
    // The comparison covers every field, dark included, so a change of theme repaints when the
    // caller passes it in.
    if (input == m_input)
        return;
    m_input = input;
    update();
}

namespace {

// Positions count here, not letters: index 3 feeds the fourth axis and index 4 the fifth, even if
// the fourth is lettered "B".
milling_cad::MillingAxisTriad triadOf(const AxisTriadInput& in)
{
    milling_cad::MillingAxisTriad t;
    t.fourthAxis = in.showA;
    t.fifthAxis = in.showB;
    t.xPositive = in.positive[0];
    t.yPositive = in.positive[1];
    t.zPositive = in.positive[2];
    t.fourthPositive = in.positive[3];
    t.fifthPositive = in.positive[4];
    t.xLetter = in.letters[0];
    t.yLetter = in.letters[1];
    t.zLetter = in.letters[2];
    t.fourthLetter = in.letters[3];
    t.fifthLetter = in.letters[4];
    t.dark = in.dark;
    return t;
}

}  // namespace

void AxisTriadView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    milling_cad::MillingQPainterCanvas canvas(p);
    milling_cad::MillingAxisTriadPainter(triadOf(m_input)).paint(canvas, width(), height());
}

}  // namespace dorvilex::milling::setup_screens
