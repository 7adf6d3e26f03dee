#pragma once

// The viewer fixture the milling CAM's end-to-end tests start from: a home
// folder of their own and the application's services over the fixture's
// clock and store.
#include "app/core/crash/CrashReporting.h"
#include "app/milling/screens/MillingSimulator.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace dorvilex::milling_cam {

struct ServicedViewerFixture : viewer::testing::ViewerFixture {
    dorvilex::testing::TempHome home;
    core::CrashReporting reporter{clock};
    core::Services services = dorvilex::testing::servicesOver(clock, store, reporter);

    // The mill's route as the application installs it, over this viewer.
    std::unique_ptr<ui::SimulatorRoute> installMill()
    {
        milling::MillingSimulatorEnv env;
        env.viewerContext = [this]() -> viewer::ViewerContext& { return context; };
        return milling::installMillingSimulator(services, env);
    }

    // A new window whose column holds the pages edge to edge.
    static QVBoxLayout* edgeToEdgeWindow(std::unique_ptr<QWidget>& window)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        return layout;
    }
};

}  // namespace dorvilex::milling_cam
