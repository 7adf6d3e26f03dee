#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>
#include <map>
#include <string>

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling {

class MillingSession;
class DesktopMillingScreen;

// What a page hosted by the milling workspace is built over. The machine's
// MillingState and MillingProgramRunner are also provided by type on the
// screen, for pages that look them up.
struct MillingScreenContext {
    const core::Services& services;
    MillingSession& session;
    DesktopMillingScreen& screen;
};

// Builds a widget over the open workspace; the caller parents and owns it.
using MillingPageBuilder = std::function<QWidget*(MillingScreenContext& context)>;

// The setup pages of the menu bar, by entry key ("tools", "vises",
// "axis_config", "work_offset", "projects", "gm_codes", "info", "settings",
// "support"): each library that builds one registers it here, and a key
// without a builder shows a pending page.
void registerMillingSetupPage(const std::string& key, MillingPageBuilder builder);
const MillingPageBuilder* millingSetupPage(const std::string& key);

// The control panel of the right column, and the screen of the control above
// it; without them the workspace shows its own program editor and cycle keys.
void registerMillingControlPanel(MillingPageBuilder builder);
void registerMillingControlScreen(MillingPageBuilder builder);
const MillingPageBuilder* millingControlPanel();
const MillingPageBuilder* millingControlScreen();

// The CAD/CAM mode behind the workspace's view switch; without it the switch
// is not shown.
void registerMillingCadCamMode(MillingPageBuilder builder);
const MillingPageBuilder* millingCadCamMode();

}  // namespace dorvilex::milling
