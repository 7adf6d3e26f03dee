#pragma once

// The viewer fixture the milling CAM's end-to-end tests start from: a home
// folder of their own and the application's services over the fixture's
// clock and store.
#include "app/core/crash/CrashReporting.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

namespace dorvilex::milling_cam {

struct ServicedViewerFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
};

}  // namespace dorvilex::milling_cam
