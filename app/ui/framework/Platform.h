#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

namespace dorvilex::ui {

// Leaves the application: the window closes and the process ends. Tests put
// their own handler in place to see the request instead.
void quitApplication();
void setQuitHandler(std::function<void()> handler);  // empty restores the default

}  // namespace dorvilex::ui
