#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/server/MachineViewers.h"

#include <QString>

#include <vector>

namespace dorvilex::viewer {

// Hands the action scheme of every machine registered with `machines` to the
// web engine and seals the registry. The engine takes schemes only until its
// first profile exists, so the application calls this once, after its
// machines registered and before the web engine starts. False with `error`
// when the engine refused a scheme (it came too late).
bool registerActionSchemes(MachineViewers& machines, QString* error = nullptr);

// The same for a process with no machines of its own (the viewer host): the
// schemes it was given. A name that is not a lowercase URL scheme is refused.
bool registerActionSchemes(const std::vector<QString>& schemes, QString* error = nullptr);

}  // namespace dorvilex::viewer
