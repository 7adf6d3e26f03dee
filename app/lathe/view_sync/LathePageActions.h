#pragma once

#include "app/viewer/bridge/PageScripts.h"

#include <QString>

#include <functional>

// The lathe 3D page's actions ("lathe-action://…") read into the lathe's own
// callbacks and page values: the viewer hands its page's action URLs to the
// reader the lathe installs.
namespace dorvilex::viewer {
class WorkViewer;
struct WorkViewerProfile;
struct MachineViewer;
}  // namespace dorvilex::viewer

namespace dorvilex::lathe {

// What the lathe page last reported through its controls; the lathe screen
// reads them (and writes pageTool when it makes a tool current itself).
struct LathePageValues {
    int pageTool = 1;
    int pageTurret2Tool = 1;
    int pageSpindleRpm = 0;
    int pageSpindle2Rpm = 0;
    bool pageCoolant = false;
    int pageLiveToolRpm = 0;
};

// The lathe screen's callbacks; an unset one is skipped.
struct LatheActionCallbacks {
    std::function<void(int)> onTool, onTurret2Tool, onSpindle, onSpindleDir;
    std::function<void(bool)> onChuck, onChuck2, onDoors, onCoolant, onLiveToolDir;
    std::function<void(double)> onChuckGap, onHudHeight;
    std::function<void(int)> onLiveTool;
    std::function<void(int tool, int channel)> onToolCollision;
    std::function<void(double, double)> onAlarmFreeze;
    std::function<void()> onAlarmUnfreeze;
    // The page's model has loaded (the viewer has taken it for its watch).
    std::function<void()> onGlbReady;
    std::function<void(const QString&)> onMeasure;
    std::function<void(const QString&)> onMachineControl;
};

// True for every text that starts with "lathe-action://", known or not.
bool handleLatheAction(const QString& url, LathePageValues& values, const LatheActionCallbacks& callbacks);

// What the lathe's page actions go to: its values and its callbacks.
struct LathePageActions {
    LathePageValues values;
    LatheActionCallbacks callbacks;
};

// Makes `viewer` read its page's actions into `actions`, which must outlive
// that or be removed first.
void installLathePageActions(viewer::WorkViewer& viewer, LathePageActions& actions);
void removeLathePageActions(viewer::WorkViewer& viewer);

// The page's texts in the interface language: its keys, each with the
// translation of the lathe's message it shows.
viewer::TextTable latheViewerTexts(const viewer::Translate& tr);

// What the lathe's work page needs of the viewer that shows it.
const viewer::WorkViewerProfile& latheViewerProfile();

// What the viewer serves and routes for the lathe: its work page, its home
// card and its action scheme.
const viewer::MachineViewer& latheMachineViewer();
// Registers it with the viewer; the application does so at start, before the web engine starts.
bool registerLatheViewer(QString* error = nullptr);

}  // namespace dorvilex::lathe
