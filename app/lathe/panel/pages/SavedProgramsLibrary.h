#pragma once

#include "app/cnc/panel/SavedPrograms.h"

namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::lathe::pages {

// The saved-programs page over the application's program library: the
// examples seeded first, then the programs usable on the channel. The
// manager must outlive the source.
cnc::SavedProgramsSource savedProgramsFrom(project::LatheProjectManager& library);

}  // namespace dorvilex::lathe::pages
