#pragma once

#include <functional>

#include "app/viewer/lifecycle/WorkViewerPagePort.h"

namespace dorvilex::viewer {
struct LatheActionCallbacks;
}  // namespace dorvilex::viewer

namespace dorvilex::lathe {

class LatheViewSync;

// The lathe workspace's viewer as the synchronisation sees it, with the
// values the lathe's head-up display shows.
class WorkViewerPort final : public viewer::WorkViewerPagePort {
public:
    using viewer::WorkViewerPagePort::WorkViewerPagePort;

    void setSelectedTool(int number) override;
    void setCoolantShown(bool on) override;
    void setLiveToolShown(int rpm) override;
};

// Puts the synchronisation's page actions into the viewer's lathe callbacks:
// "glb-ready", "doors/", "chuck-gap/", "tool/", "turret2/" and "hudheight/"
// (a height in range goes on to `onHudHeight`). The workspace sets the other
// callbacks (machine switches, spindle, chuck, measure, alarms) itself, and
// connects its viewer host's onWebViewCreated and onPageReady to the
// synchronisation's onWebViewCreated() and onPageLoaded(). The viewer already
// takes actions only from its own page.
void installPageActions(viewer::LatheActionCallbacks& callbacks, LatheViewSync& sync,
                        std::function<void(double px)> onHudHeight = {});

}  // namespace dorvilex::lathe
