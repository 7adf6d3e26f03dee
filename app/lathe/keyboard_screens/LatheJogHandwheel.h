#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/keyboard/Handwheel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::keyboard_screens {

// The drawing of a handwheel: a base, and a rim with 100 graduations that
// turns with the wheel and lights its side of the last drag direction.
void paintJogWheel(QPainter& p, const QRectF& square, double angle, bool enabled, bool dragging,
                   int lastDirection, bool dark, const QImage& logo);

// The panel's manual pulse generator: a drag moves the selected axis by the
// drag distance times the step, on channel 1 or on the sub-spindle side.
class LatheJogHandwheel : public QWidget {
    Q_OBJECT
public:
    LatheJogHandwheel(LatheState& state, core::Scheduler& clock, QWidget* parent = nullptr);
    ~LatheJogHandwheel() override;

    void setAxis(std::string axis) { m_axis = std::move(axis); }
    void setStep(double step) { m_step = step; }
    void setWheelEnabled(bool on);
    void setChannel2Active(bool on) { m_channel2 = on; }
    const std::string& axis() const { return m_axis; }
    double step() const { return m_step; }
    bool wheelEnabled() const { return m_enabled; }
    const keyboard::WheelDrag& drag() const { return m_drag; }
    bool coasting() const { return m_coastTimer != 0; }
    // The light haptic tick of a change of direction: nothing on a desktop.
    std::function<void()> hapticTick = [] {};
    // Shows the C-axis warning; the host puts it in a toast.
    std::function<void(const QString&)> onWarning;

    // A drag in widget coordinates (also what the mouse events call).
    void dragStart(const QPointF& p);
    void dragUpdate(const QPointF& p);
    void dragEnd();
    QSize sizeHint() const override { return QSize(180, 180); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stopCoast();

    LatheState& m_state;
    core::Scheduler& m_clock;
    keyboard::WheelDrag m_drag;
    std::string m_axis = "Z";
    double m_step = 0.001;
    bool m_enabled = true;
    bool m_channel2 = false;
    core::Scheduler::TimerId m_coastTimer = 0;
    std::int64_t m_coastStartMs = 0;
    QImage m_logo;
    core::Subscription m_sub;
};

}  // namespace dorvilex::lathe::keyboard_screens
