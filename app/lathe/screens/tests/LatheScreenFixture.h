#pragma once

// What a test of the lathe's page stands on: the viewer fixture's clock and
// store, a home of its own and the services over them; and the simulator
// route the launcher installs, its page in the route's model scope.

#include "app/core/crash/CrashReporting.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <memory>
#include <optional>

namespace dorvilex::lathe::screens::test_support {

struct LatheServicesFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);
};

struct LatheScreenFixture : LatheServicesFixture {
    std::unique_ptr<ui::SimulatorRoute> route;
    std::unique_ptr<QWidget> scope;
    DesktopLatheScreen* screen = nullptr;

    // The route installed with `env` on the fixture's viewer, and its page
    // made in its model scope; neither shown nor started.
    void createLathe(LatheSimulatorEnv env = {})
    {
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        route = installLatheSimulator(services, env);
        QWidget* page = route->createPage(std::nullopt);
        scope.reset(route->wrapInModelScope(page));
        screen = qobject_cast<TornioLauncherPage*>(page)->screen();
    }
};

}  // namespace dorvilex::lathe::screens::test_support
