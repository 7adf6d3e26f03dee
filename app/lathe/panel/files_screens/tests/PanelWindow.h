#pragma once

// The window the panel's dialogs open in, as the application has it: the
// test support's navigator window with the toasts' overlay.

#include "tests/support/NavigatorHost.h"
#include "tests/support/Pump.h"

#include <QSize>
#include <QWidget>

namespace dorvilex::lathe::panel::test_support {

// Events, deferred deletes included, for `ms` milliseconds.
inline void pump(int ms = 30) { dorvilex::testing::pumpEvents(ms); }

// `root` shown at `size` with a navigator that has `panel` on its first
// route, and the root overlay for the toasts.
inline ui::Navigator* hostPanel(QWidget& root, QWidget* panel, QSize size)
{
    return dorvilex::testing::hostNavigator(root, size, panel, dorvilex::testing::Toasts::shown);
}

using dorvilex::testing::shownToast;

}  // namespace dorvilex::lathe::panel::test_support
