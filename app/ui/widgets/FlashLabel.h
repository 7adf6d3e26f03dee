#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QLabel>

#include <functional>

namespace dorvilex::ui {

// A short confirmation (a measure copied) that shows for a while on the
// injected clock and hides again; hidden at first. `changed` runs after it
// shows and after it hides, for an owner that fits itself to what shows.
class FlashLabel : public QLabel {
public:
    FlashLabel(core::Scheduler& clock, std::function<void()> changed, QWidget* parent = nullptr);
    ~FlashLabel() override;

    // Shown for `shown` from now; a flash still on starts over.
    void flash(core::Milliseconds shown);

private:
    core::Scheduler& m_clock;
    std::function<void()> m_changed;
    core::Scheduler::TimerId m_timer = 0;
};

}  // namespace dorvilex::ui
