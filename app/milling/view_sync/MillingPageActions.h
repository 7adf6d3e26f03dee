#pragma once

#include "app/viewer/bridge/PageActions.h"
#include "app/viewer/bridge/PageScripts.h"

#include <QString>

#include <functional>

// The milling 3D page's actions ("milling-action://…") read into the mill's
// own callbacks, and what its page needs of the viewer that shows it.
namespace dorvilex::viewer {
struct WorkViewerProfile;
struct MachineViewer;
}  // namespace dorvilex::viewer

namespace dorvilex::milling {

// The viewer takes a page's "glb-ready" for its own watch before these.
struct MillingActionCallbacks {
    std::function<void(const QString& name, const viewer::ActionParameters&)> onMillingAction;
    std::function<void(const QString& payload)> onMillingMeasure;
};
void handleMillingAction(const QString& url, const MillingActionCallbacks& callbacks);

// The page's texts in the interface language: its keys, each with the
// translation of the mill's message it shows.
viewer::TextTable millingViewerTexts(const viewer::Translate& tr);

const viewer::WorkViewerProfile& millingViewerProfile();

// What the viewer serves and routes for the mill: its work page, its home
// card and its action scheme.
const viewer::MachineViewer& millingMachineViewer();
// Registers it with the viewer; the application does so at start, before the web engine starts.
bool registerMillingViewer(QString* error = nullptr);

}  // namespace dorvilex::milling
