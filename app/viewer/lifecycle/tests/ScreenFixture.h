#pragma once

#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

namespace dorvilex::viewer::testing {

// A machine's screen under test: the viewer's context, a home of its own and
// the application's services over the fixture's clock and preferences.
struct ScreenFixture : ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
};

}  // namespace dorvilex::viewer::testing
