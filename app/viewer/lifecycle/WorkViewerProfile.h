#pragma once

#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/server/MachineViewers.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <QString>

#include <functional>
#include <vector>

namespace dorvilex::viewer {

// How a work page comes back after its web process died.
enum class PageRecovery {
    // Its server's port is kept and the page reloaded from it (in reduced
    // quality after repeated deaths); the page answers the model watch's
    // questions about how far it got.
    reloadPage,
    // Its address is fixed when its server starts; a death restarts only the
    // watch, which goes by the requests the server saw.
    restartWatch,
};

// What a machine's 3D work page needs of the viewer, given by the machine
// when it makes its view: the viewer itself names no machine. Plain data
// that outlives every viewer made with it.
struct WorkViewerProfile {
    // The page its server serves: the machine's registered work page.
    MachinePage page;
    // The web view's key, before its generation: "lathe3d-2".
    QString key;
    // The page's action URLs: "<scheme>://…", through navigation or the scheme handler.
    QString actionScheme;
    // The one named handler the page may call through window.dorvilexHandlers.
    QString actionHandler;
    // The machine's name in a death report ("tornio 3D") and in the line
    // that says a death went unreported while the view left ("tornio").
    QString deathLabel;
    QString leavingName;
    // The prefixes of the page's log lines: load errors, console, GPU.
    QString logName;
    QString consolePrefix;
    QString gpuPrefix;
    // The reasons a death is reported with, for the render process and the content process.
    QString renderGoneReason;
    QString contentGoneReason;
    QString resetCameraScript;
    // Scripts the loaded page gets first, in order.
    std::vector<QString> loadScripts;
    // The page's texts in the interface language; none when unset.
    std::function<TextTable(const Translate&)> pageTexts;
    // The framing a view level asks beyond the level itself; empty for none.
    std::function<QString(MachineViewLevel)> levelFraming;
    // The page stands under the machine's control panel: the panel's readout
    // replaces the page's own, the view level's default follows the GPU found,
    // and the host hears when the page is ready.
    bool underPanel = true;
    // Media in the page play without a user's gesture.
    bool mediaWithoutGesture = false;
    // A dead page offers the user a retry.
    bool retryWhenDead = true;
    PageRecovery recovery = PageRecovery::reloadPage;
};

}  // namespace dorvilex::viewer
