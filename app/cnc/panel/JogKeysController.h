#pragma once

#include "app/core/base/Scheduler.h"

#include <functional>

namespace dorvilex::cnc {

class MachinePanelPort;

// The jog keys' step: -1 or +1 times the increment times 10, so that X1
// (0.001) moves 0.01 mm a tap and X100 (1.0) 10 mm.
double jogKeyDistance(int direction, double increment);

// The panel's two jog keys: a tap steps once, a long press repeats every
// 100 ms; each step shows the key pressed for 50 ms. Steps move only in JOG
// mode, and nothing happens in emergency stop or without main power.
class JogKeysController {
public:
    static constexpr int kRepeatMs = 100;
    static constexpr int kFlashMs = 50;

    // What the controller reads of the panel when a step is due.
    struct Panel {
        std::function<bool()> jogMode;
        std::function<double()> increment;
        std::function<int()> activeChannel;
        std::function<char()> selectedAxis;
        // False once the panel is gone or hidden: timers then do nothing.
        std::function<bool()> shown;
        // The pressed look changed: the panel redraws its keys.
        std::function<void()> changed;
        // How long a step shows the key pressed.
        int flashMs = kFlashMs;
        // Whether a press may go on (it may toast its refusal); unset: the
        // machine is ready.
        std::function<bool()> pressGate = {};
    };

    JogKeysController(MachinePanelPort& machine, core::Scheduler& clock, Panel panel);
    ~JogKeysController();
    JogKeysController(const JogKeysController&) = delete;
    JogKeysController& operator=(const JogKeysController&) = delete;

    // direction -1 (the "-" key) or +1; immediate: pointer down, else the
    // press has become a long press and repeats.
    void startJog(int direction, bool immediate);
    // Release, cancel or the end of a long press.
    void stopJog();
    // A step was refused: the repeat ends, the pressed look stays until release.
    void cancelRepeat();

    bool plusPressed() const { return m_plus; }
    bool minusPressed() const { return m_minus; }
    bool repeating() const { return m_repeat != 0; }

private:
    void flash(int direction);
    void step(int direction);
    bool ready() const;
    bool shown() const { return !m_panel.shown || m_panel.shown(); }
    void changed()
    {
        if (m_panel.changed)
            m_panel.changed();
    }

    MachinePanelPort& m_machine;
    core::Scheduler& m_clock;
    Panel m_panel;
    core::Scheduler::TimerId m_repeat = 0;
    core::Scheduler::TimerId m_release = 0;
    bool m_plus = false;
    bool m_minus = false;
};

}  // namespace dorvilex::cnc
