#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace dorvilex::milling {

class MillingState;

// One row of the position readout: the axis letter, its colour and the value text.
struct ReadoutRow {
    QString letter;
    QColor colour;
    QString value;
};
// The rows for a machine as it stands: X, Y, Z in work coordinates, the
// rotary angles the machine has, then F, S and T.
std::vector<ReadoutRow> millingReadoutRows(const MillingState& state);

// The small translucent card over the 3D view with the tool's position, feed,
// speed and tool; redrawn on every change of the machine.
class MillingPositionReadout : public QWidget {
    Q_OBJECT
public:
    explicit MillingPositionReadout(QWidget* parent = nullptr);
    void setState(MillingState* state);
    const std::vector<ReadoutRow>& rows() const { return m_rows; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void update_();
    MillingState* m_state = nullptr;
    core::Subscription m_watch;
    std::vector<ReadoutRow> m_rows;
};

// The strip along the right panel's inner edge: a tap folds or unfolds the
// panel, a horizontal drag reports its movement and its release speed.
class MillingPanelTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 18;
    static constexpr int kHandle = 72;
    explicit MillingPanelTab(QWidget* parent = nullptr);
    void setCollapsed(bool collapsed);
    std::function<void()> onTap, onDragStart;
    std::function<void(double dx)> onDragUpdate;
    std::function<void(double speed)> onDragEnd;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_collapsed = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_start, m_last;
    QElapsedTimer m_sinceMove;
    double m_speed = 0.0;
};

}  // namespace dorvilex::milling
