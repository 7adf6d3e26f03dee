#pragma once

#include <functional>

#include "app/viewer/lifecycle/WorkViewerPagePort.h"

namespace dorvilex::lathe {

class LatheViewSync;
struct LatheActionCallbacks;
struct LathePageValues;

// The lathe workspace's viewer as the synchronisation sees it, with the
// values the lathe's head-up display shows (kept with the page's own).
class WorkViewerPort final : public viewer::WorkViewerPagePort {
public:
    WorkViewerPort(viewer::WorkViewer* viewer, LathePageValues* values)
        : viewer::WorkViewerPagePort(viewer), m_values(values)
    {
    }

    void setSelectedTool(int number) override;
    void setCoolantShown(bool on) override;
    void setLiveToolShown(int rpm) override;

private:
    LathePageValues* m_values;
};

// Puts the synchronisation's page actions into the lathe's page callbacks:
// "glb-ready", "doors/", "chuck-gap/", "tool/", "turret2/" and "hudheight/"
// (a height in range goes on to `onHudHeight`). The workspace sets the other
// callbacks (machine switches, spindle, chuck, measure, alarms) itself, and
// connects its viewer host's onWebViewCreated and onPageReady to the
// synchronisation's onWebViewCreated() and onPageLoaded(). The viewer already
// takes actions only from its own page.
void installPageActions(LatheActionCallbacks& callbacks, LatheViewSync& sync,
                        std::function<void(double px)> onHudHeight = {});

}  // namespace dorvilex::lathe
