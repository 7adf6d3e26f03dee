#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::ui {

// Paints and composes each top-level window at most `framesPerSecond` times a
// second of wall time (1 … 60; anything else leaves painting as it is). A
// window asked to paint sooner than that is painted once its interval has
// passed, with everything that changed in between, so the last state is always
// drawn. A test setting, as the 3D pages' frame rate is: a walk that moves the
// machine in 3 ms ticks would otherwise paint the panels and compose the window
// in software on every tick, and no one looks at the window that often. The
// widgets' own state and what grab() renders are untouched. Installed once on
// the application; a second call changes the rate.
void paceWindowRepaints(int framesPerSecond);

}  // namespace dorvilex::ui
