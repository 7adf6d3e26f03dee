/*
 * Turns pointer positions into wheel angle, steps and a velocity. start() opens a drag, update()
 * feeds it, and end() tells from the last velocity whether coastFrame() should run on.
 */
#include "app/cnc/panel/WheelDrag.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::cnc {

void WheelDrag::start(double y, std::int64_t nowMs)
{
    m_dragging = true;
    m_lastY = y;
    m_lastMs = nowMs;
    m_velocity = 0.0;
}

WheelDrag::Step WheelDrag::update(double y, std::int64_t nowMs)
{
    Step s;
    if (!m_lastY)
        return s;
    const double dy = y - *m_lastY;
    // The lower bound keeps two moves in the same millisecond from dividing by zero.
    const double dt
        = m_lastMs ? std::clamp(static_cast<double>(nowMs - *m_lastMs) / 1000.0, 0.001, 0.1) : 0.016;
    // 10 pixels in 20 ms give 0.5, not yet above kCoastStart.
    m_velocity = dy / dt * 0.001;
    if (std::abs(dy) > 0.5) {
        const int dir = dy > 0 ? 1 : -1;
        if (dir != m_lastDirection) {
            m_lastDirection = dir;
            s.directionTick = true;
        }
    }
    s.d = -dy;
    m_angle += dy * kAnglePerPixel;
    m_lastY = y;
    m_lastMs = nowMs;
    return s;
}

bool WheelDrag::end()
{
    m_dragging = false;
    m_lastY.reset();
    m_lastDirection = 0;
    return std::abs(m_velocity) > kCoastStart;
}

bool WheelDrag::coastFrame()
{
    if (m_dragging || std::abs(m_velocity) <= 0.001)
        return false;
    m_angle += 0.016 * m_velocity;
    m_velocity *= 0.95;
    return true;
}

}  // namespace dorvilex::cnc
