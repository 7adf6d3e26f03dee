#pragma once

#include <QVariant>

#include <functional>
#include <optional>
#include <string>

#include "app/cnc/view_sync/ViewerPort.h"

namespace dorvilex::viewer {
class WorkViewer;
struct LatheActionCallbacks;
}  // namespace dorvilex::viewer

namespace dorvilex::lathe {

class LatheViewSync;

// The lathe workspace's viewer as the synchronisation sees it. The workspace
// sets the viewer while its 3D view is mounted and clears it (null) when the
// view goes; without one nothing is sent.
class WorkViewerPort final : public cnc::ViewerPort {
public:
    explicit WorkViewerPort(viewer::WorkViewer* viewer = nullptr) : m_viewer(viewer) {}
    void setViewer(viewer::WorkViewer* viewer) { m_viewer = viewer; }

    bool available() const override { return m_viewer != nullptr; }
    bool hasController() const override;
    bool pageReady() const override;
    void runJs(std::string_view script) override;
    void query(std::string_view script, QueryDone done) override;
    void setSelectedTool(int number) override;
    void setCoolantShown(bool on) override;
    void setLiveToolShown(int rpm) override;

private:
    viewer::WorkViewer* m_viewer;
};

// A page answer as the lathe code reads it: a string as it stands, arrays,
// objects, numbers and booleans as JSON text; none for nothing or null.
std::optional<std::string> queryAnswerText(const std::optional<QVariant>& value);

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
