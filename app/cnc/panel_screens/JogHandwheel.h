#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/WheelDrag.h"
#include "app/core/base/Scheduler.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

namespace dorvilex::cnc {

// The drawing of a handwheel: a base, and a rim with 100 graduations that
// turns with the wheel and lights its side of the last drag direction.
void paintJogWheel(QPainter& p, const QRectF& square, double angle, bool enabled, bool dragging,
                   int lastDirection, bool dark, const QImage& logo);

// A handwheel that knows no machine: each drag step hands the axis and the
// signed distance (drag times step, up positive) to onJog. The milling
// panel's wheel; the lathe's builds on it.
class JogHandwheel : public QWidget {
    Q_OBJECT
public:
    explicit JogHandwheel(core::Scheduler& clock, QWidget* parent = nullptr);
    ~JogHandwheel() override;

    void setAxis(std::string axis) { m_axis = std::move(axis); }
    void setStep(double step) { m_step = step; }
    void setWheelEnabled(bool on);
    const std::string& axis() const { return m_axis; }
    double step() const { return m_step; }
    bool wheelEnabled() const { return m_enabled; }
    const WheelDrag& drag() const { return m_drag; }
    bool coasting() const { return m_coastTimer != 0; }
    // The light haptic tick of a change of direction: nothing on a desktop.
    std::function<void()> hapticTick = [] {};
    std::function<void(const std::string& axis, double distance)> onJog;

    // A drag in widget coordinates (also what the mouse events call).
    void dragStart(const QPointF& p);
    void dragUpdate(const QPointF& p);
    void dragEnd();
    QSize sizeHint() const override { return QSize(180, 180); }

protected:
    // A drag begins on an enabled wheel.
    virtual void started() {}
    // A movement of d pixels (up positive) on an enabled wheel.
    virtual void moved(double d);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stopCoast();

    core::Scheduler& m_clock;
    WheelDrag m_drag;
    std::string m_axis = "Z";
    double m_step = 0.001;
    bool m_enabled = true;
    core::Scheduler::TimerId m_coastTimer = 0;
    std::int64_t m_coastStartMs = 0;
    QImage m_logo;
};

}  // namespace dorvilex::cnc
