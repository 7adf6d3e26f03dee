#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>
#include <optional>

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/lathe/panel/files_screens/PanelFileFlows.h"

namespace dorvilex::projects {
class CloudProjectService;
}

namespace dorvilex::projects {
struct CloudProject;
}

namespace dorvilex::lathe::panel {

// The cloud behind the panel: the stored sign-in token, the sign-in dialog
// and the cloud space. The token never passes through here to the network:
// the service reads it itself and sends it only to https or loopback.
struct PanelCloudServices {
    // Answers the stored token (none or empty: signed out).
    std::function<void(std::function<void(std::optional<QString>)>)> readToken;
    // The modal sign-in dialog; `done` runs when it has closed.
    std::function<void(QWidget* over, std::function<void(bool)> done)> showLoginDialog;
    const projects::CloudProjectService* cloud = nullptr;
};

// Fills the context's cloud entries with the flows below.
void installCloudFlows(PanelFilesContext& context, const PanelCloudServices& services);

void startCloudSave(const PanelFilesContext& context, const PanelCloudServices& services);
void uploadProgramToCloud(const PanelFilesContext& context, const PanelCloudServices& services,
                          QWidget* dialog, const QString& name, const QString& description);
void showCloudProjects(const PanelFilesContext& context, const PanelCloudServices& services);
void importCloudProgram(const PanelFilesContext& context, const PanelCloudServices& services,
                        const CloudProjectView& project);

// The two channels of a downloaded lathe program: the upload's own
// separator ("\n\n; === CANALE 2 ===\n") first, else the "($1" / "($2" marker
// lines of a stored two-channel text, else the whole text is channel 1.
struct CloudChannels {
    QString channel1;
    QString channel2;
};
CloudChannels cloudChannels(const QString& text);

// The items of a cloud list the lathe panel opens: the lathe's programs.
bool isLatheCloudProgram(const projects::CloudProject& item);

}  // namespace dorvilex::lathe::panel
