#include "tests/support/MachineViewers.h"

#include "app/lathe/view_sync/LathePageActions.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/viewer/schemes/ActionSchemes.h"

namespace dorvilex::testing {

void registerMachineViewers()
{
    viewer::MachineViewers& machines = viewer::MachineViewers::instance();
    if (machines.sealed())
        return;
    lathe::registerLatheViewer();
    milling::registerMillingViewer();
    printer::registerPrinterViewer();
    viewer::registerActionSchemes(machines);
}

}  // namespace dorvilex::testing
