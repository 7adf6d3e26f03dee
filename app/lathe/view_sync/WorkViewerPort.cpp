#include "app/lathe/view_sync/WorkViewerPort.h"

#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/viewer/bridge/PageActions.h"
#include "app/viewer/lifecycle/WorkViewer.h"

namespace dorvilex::lathe {

void WorkViewerPort::setSelectedTool(int number)
{
    if (viewer())
        viewer()->lathePageValues().pageTool = number;
}

void WorkViewerPort::setCoolantShown(bool on)
{
    if (viewer())
        viewer()->lathePageValues().pageCoolant = on;
}

void WorkViewerPort::setLiveToolShown(int rpm)
{
    if (viewer())
        viewer()->lathePageValues().pageLiveToolRpm = rpm;
}

void installPageActions(viewer::LatheActionCallbacks& callbacks, LatheViewSync& sync,
                        std::function<void(double px)> onHudHeight)
{
    callbacks.onGlbReady = [&sync] { sync.onGlbReady(); };
    callbacks.onDoors = [&sync](bool open) { sync.onPageDoors(open); };
    callbacks.onChuckGap = [&sync](double mm) { (void)sync.onPageChuckGap(mm); };
    callbacks.onTool = [&sync](int n) { sync.onPageTool(1, n); };
    callbacks.onTurret2Tool = [&sync](int n) { sync.onPageTool(2, n); };
    callbacks.onHudHeight = [onHudHeight = std::move(onHudHeight)](double px) {
        if (const auto h = LatheViewSync::acceptHudHeight(px); h && onHudHeight)
            onHudHeight(*h);
    };
}

}  // namespace dorvilex::lathe
