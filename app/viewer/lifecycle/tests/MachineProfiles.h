#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/viewer/lifecycle/WorkViewerProfile.h"

namespace dorvilex::viewer::testing {

// The profile each machine gives its work viewer, by the machine.
inline const WorkViewerProfile& profileOf(cnc::MachineKind machine)
{
    switch (machine) {
    case cnc::MachineKind::mill:
        return milling::millingViewerProfile();
    case cnc::MachineKind::printer:
        return printer::printerViewerProfile();
    case cnc::MachineKind::lathe:
        break;
    }
    return lathe::latheViewerProfile();
}

// What each machine registers with the viewer, by the machine.
inline const MachineViewer& machineOf(cnc::MachineKind machine)
{
    switch (machine) {
    case cnc::MachineKind::mill:
        return milling::millingMachineViewer();
    case cnc::MachineKind::printer:
        return printer::printerMachineViewer();
    case cnc::MachineKind::lathe:
        break;
    }
    return lathe::latheMachineViewer();
}

}  // namespace dorvilex::viewer::testing
