#pragma once

#include "app/core/base/UiOnly.h"

#include "app/support/screens/SupportEnvironment.h"
#include "app/support/tickets/SupportTickets.h"

#include <functional>

class QWidget;

namespace dorvilex::core {
class AppFeatures;
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::support {

// Gives the application's ticket store its preferences and backend, and
// registers the support page (header, menus, side pages) with the system's
// file picker and viewer, the signed-in account and the remote video flags.
void installApplicationSupport(core::PreferencesStore& prefs, core::Scheduler& clock,
                               const core::AppFeatures& features);

// Builds the support page as the header pushes it.
std::function<QWidget*()> supportPageBuilder();

}  // namespace dorvilex::support
