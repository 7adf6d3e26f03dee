#pragma once

namespace dorvilex::testing {

// What the application's start does for the web views: registers the lathe,
// the mill and the printer with the viewer, in the showcase's order, and
// hands their action schemes to the web engine. For the mains of tests and
// tools that open web views; run before the web engine's first profile.
void registerMachineViewers();

}  // namespace dorvilex::testing
