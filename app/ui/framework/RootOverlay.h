#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::ui {

// The layer at the top of the window over every route and dialog: toasts and
// floating windows live here, so they stay when the screen below changes.
// The layer itself takes no pointer input; entries that want input (floating
// windows) take it themselves, toasts let clicks through.
class RootOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `host` and follows its size; timers and animations of the
    // entries run on `scheduler`.
    RootOverlay(QWidget* host, core::Scheduler& scheduler);

    core::Scheduler& scheduler() const { return m_scheduler; }

    // The overlay at the top of the window of `view` (the outermost one, not
    // the nearest); null for a view outside the application's window tree.
    static RootOverlay* of(const QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::Scheduler& m_scheduler;
};

}  // namespace dorvilex::ui
