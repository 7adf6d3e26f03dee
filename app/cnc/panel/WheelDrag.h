#pragma once

#include <cstdint>
#include <optional>

namespace dorvilex::cnc {

// The drag and coast of a drawn handwheel, on times in milliseconds: what
// the wheel turns, whichever machine its steps then move.
class WheelDrag {
public:
    static constexpr double kAnglePerPixel = 0.03;
    static constexpr double kCoastStart = 0.5;  // pixels a millisecond
    static constexpr int kCoastMs = 1500;
    static constexpr int kFrameMs = 16;

    struct Step {
        double d = 0.0;  // movement, up positive
        bool directionTick = false;
    };

    double wheelAngle() const { return m_angle; }
    double wheelVelocity() const { return m_velocity; }
    bool dragging() const { return m_dragging; }
    int lastDirection() const { return m_lastDirection; }

    void start(double y, std::int64_t nowMs);
    // Nothing (a zero step) when no drag runs.
    Step update(double y, std::int64_t nowMs);
    // True when the wheel should coast.
    bool end();
    // One coast frame; false once the wheel has come to rest.
    bool coastFrame();

private:
    double m_angle = 0.0;
    double m_velocity = 0.0;
    std::optional<double> m_lastY;
    std::optional<std::int64_t> m_lastMs;
    bool m_dragging = false;
    int m_lastDirection = 0;
};

}  // namespace dorvilex::cnc
