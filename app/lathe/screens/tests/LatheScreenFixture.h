#pragma once

// What a test of the lathe's page stands on: the screen fixture the other
// machines' pages use (clock, store, a home of its own and the services over
// them), and the simulator route the launcher installs, its page in the
// route's model scope.

#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheSimulator.h"
#include "app/viewer/lifecycle/tests/ScreenFixture.h"

#include <memory>
#include <optional>

namespace dorvilex::lathe::screens::test_support {

struct LatheScreenFixture : viewer::testing::ScreenFixture {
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
