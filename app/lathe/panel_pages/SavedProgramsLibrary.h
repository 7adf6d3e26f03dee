#pragma once

#include "app/lathe/panel_pages/SavedPrograms.h"

namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::lathe::pages {

// The saved-programs page over the application's program library: the
// examples seeded first, then the programs usable on the channel. The
// manager must outlive the source.
SavedProgramsSource savedProgramsFrom(project::LatheProjectManager& library);

}  // namespace dorvilex::lathe::pages
