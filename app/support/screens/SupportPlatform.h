#pragma once

#include "app/core/base/UiOnly.h"

#include "app/support/screens/SupportEnvironment.h"
#include "app/support/tickets/SupportTickets.h"

#include <QString>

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

// The picture (and, when allowed, video) picker of the support pages, in the
// colours of the parent's theme; the chosen path, empty when cancelled.
QString pickSupportFile(QWidget* parent, bool video);

// Builds the support page as the header pushes it.
std::function<QWidget*()> supportPageBuilder();

}  // namespace dorvilex::support
