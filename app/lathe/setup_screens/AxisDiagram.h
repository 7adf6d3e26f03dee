#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/setup/AxesDraft.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace dorvilex::lathe::setup_screens {

// What the axes dialog's orientation diagram shows.
struct AxisDiagramInput {
    bool dark = false;
    int axisCount = 0;
    std::vector<setup::AxisRow> axes;
    setup::BarFeedAxis barFeed;

    bool operator==(const AxisDiagramInput&) const;
};

// The colour of an axis by its name: X red, Z green, Y blue, C purple, B orange, A pink.
QColor axisColour(const std::string& name);
// The arrow of a linear axis from the origin, screen x right and y down; (0, 0) draws nothing.
QPointF axisArrow(const setup::AxisRow& row, int axisCount, double length);
void paintAxisDiagram(QPainter& p, QSizeF size, const AxisDiagramInput& input);

// What sets the two axis diagrams apart; the kept axes, the origin, its dot
// and the bar-feed arrow with its dot are drawn alike.
struct AxisFrame {
    double cy = 0;
    // The arrow of a linear axis from the origin, (0, 0) for none, and its label.
    std::function<QPointF(const setup::AxisRow&)> vector;
    std::function<QString(const setup::AxisRow&)> label;
    QPointF barFeedTip;
    QString barFeedLabel;
    std::function<void(QPainter&, QPointF from, QPointF to, const QColor&, const QString&)> arrow;
};
// Nothing on a canvas without a finite, positive size.
void paintAxisFrame(QPainter& p, QSizeF size, const AxisDiagramInput& input, const AxisFrame& frame);
// The bold 12 px face of the diagrams' labels, set on the painter.
void useAxisLabelFont(QPainter& p);

class AxisDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit AxisDiagramView(QWidget* parent = nullptr);
    // Repaints only when something shown changed.
    void setInput(AxisDiagramInput input);
    const AxisDiagramInput& input() const { return m_input; }
    int repaints() const { return m_repaints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AxisDiagramInput m_input;
    int m_repaints = 0;
};

}  // namespace dorvilex::lathe::setup_screens
