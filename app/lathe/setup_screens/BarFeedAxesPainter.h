#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/setup_screens/AxisDiagram.h"
#include "app/lathe/setup_screens/SetupPainterView.h"

namespace dorvilex::lathe::setup_screens {

// The axes of a bar-fed lathe as the set-up wizard shows them: every arrow
// points the way the machine is drawn, and the sign of the axis goes into
// its label instead. Immutable.
class BarFeedAxesPainter {
public:
    explicit BarFeedAxesPainter(AxisDiagramInput input = {}) : m_input(std::move(input)) {}

    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const BarFeedAxesPainter& old) const { return !(m_input == old.m_input); }
    const AxisDiagramInput& input() const { return m_input; }

    // The arrow of a linear axis from the origin, screen x right and y down;
    // (0, 0) draws nothing.
    static QPointF arrow(const setup::AxisRow& row, int axisCount, double length);
    // The arrows' height and length on a canvas of that size.
    static double originY(const QSizeF& size) { return 0.65 * size.height() - 20.0; }
    static double arrowLength(const QSizeF& size);

private:
    AxisDiagramInput m_input;
};

// The wizard's axes step shows it full width, 160 px high.
class BarFeedAxesView : public SetupPainterView<BarFeedAxesPainter> {
public:
    explicit BarFeedAxesView(QWidget* parent = nullptr) : SetupPainterView(BarFeedAxesPainter(), 160, parent)
    {
        setObjectName(QStringLiteral("barFeedAxes"));
    }
};

}  // namespace dorvilex::lathe::setup_screens
