#include "app/lathe/view_sync/WorkViewerPort.h"

#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/view_sync/LatheViewSync.h"

namespace dorvilex::lathe {

void WorkViewerPort::setSelectedTool(int number)
{
    if (viewer() && m_values)
        m_values->pageTool = number;
}

void WorkViewerPort::setCoolantShown(bool on)
{
    if (viewer() && m_values)
        m_values->pageCoolant = on;
}

void WorkViewerPort::setLiveToolShown(int rpm)
{
    if (viewer() && m_values)
        m_values->pageLiveToolRpm = rpm;
}

void installPageActions(LatheActionCallbacks& callbacks, LatheViewSync& sync,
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
