#pragma once

#include "app/lathe/panel_pages/SavedPrograms.h"

namespace dorvilex::projects {
class ProjectManager;
}

namespace dorvilex::lathe::pages {

// The saved-programs page over the application's program library: the
// examples seeded first, then the programs usable on the channel. The
// manager must outlive the source.
SavedProgramsSource savedProgramsFrom(projects::ProjectManager& library);

}  // namespace dorvilex::lathe::pages
