#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/machine/LatheServices.h"

class QWidget;

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::lathe {

// The route page of a lathe: `view` inside a scope that owns a new
// LatheState (with its stock model) and a loaded ViewSettings, provides both
// by type to the page and lives as long as the route. The application
// registers it with the launcher for the lathe's routes.
QWidget* latheRouteScope(QWidget* view, core::Scheduler& clock, core::PreferencesStore& preferences,
                         LatheServices latheServices);

}  // namespace dorvilex::lathe
