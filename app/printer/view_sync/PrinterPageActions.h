#pragma once

#include "app/viewer/bridge/PageActions.h"

#include <QString>

#include <functional>

// The printer 3D page's actions ("printer-action://…") read into the
// printer's own callbacks, and what its page needs of the viewer that shows it.
namespace dorvilex::viewer {
struct WorkViewerProfile;
struct MachineViewer;
}  // namespace dorvilex::viewer

namespace dorvilex::printer {

struct PrinterActionCallbacks {
    std::function<void()> onPrinterModelReady;
    std::function<void(const QString& name, const viewer::ActionParameters&)> onPrinterAction;
};
void handlePrinterAction(const QString& url, const PrinterActionCallbacks& callbacks);

const viewer::WorkViewerProfile& printerViewerProfile();

// What the viewer serves and routes for the printer: its work page, its home
// card and its action scheme.
const viewer::MachineViewer& printerMachineViewer();
// Registers it with the viewer; the application does so at start, before the web engine starts.
bool registerPrinterViewer(QString* error = nullptr);

}  // namespace dorvilex::printer
