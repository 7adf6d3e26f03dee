#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>
#include <optional>

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"

namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::lathe::panel {

class SavedProjectsDialog;

// The program library and the full projects behind the panel's dialogs.
struct PanelProjectServices {
    project::LatheProjectManager* store = nullptr;
};

// Fills the context's save and saved-project entries with the flows below.
void installProjectFlows(PanelFilesContext& context, const PanelProjectServices& services);

// The typed name as one file name of the library: a name that cannot be one
// is refused with a toast, one that would replace a stored entry asks first.
void saveProgramFromPanel(const PanelFilesContext& context, const PanelProjectServices& services,
                          QWidget* dialog, const QString& name);
void saveFullProjectFromPanel(const PanelFilesContext& context, const PanelProjectServices& services,
                              QWidget* dialog, const QString& name, const QString& description);
void showSavedProjects(const PanelFilesContext& context, const PanelProjectServices& services);
void loadProjectIntoLathe(const PanelFilesContext& context, const PanelProjectServices& services,
                          SavedProjectsDialog* dialog, const SavedProjectView& project);
void deleteSavedProject(const PanelFilesContext& context, const PanelProjectServices& services,
                        SavedProjectsDialog* dialog, const SavedProjectView& project);

}  // namespace dorvilex::lathe::panel
