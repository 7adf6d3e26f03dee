#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel/DemoRunTracker.h"
#include "app/ui/framework/SimulatorRoute.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::viewer {
struct ViewerContext;
}

namespace dorvilex::milling {

class DesktopMillingScreen;
class MillingState;

// What the mill's route takes from the application beyond the services record.
struct MillingSimulatorEnv {
    // The 3D views' context; unset: the application's.
    std::function<viewer::ViewerContext&()> viewerContext;
    // The notifications prompt after a guided demo run.
    std::function<void(std::function<bool()> stillShown)> offerNotifications;
    cnc::DemoEventSink track;
    // The machine's G/M code list over its state, for the floating code window; the
    // state outlives the list (the window closes with the simulator).
    std::function<QWidget*(const MillingState& state)> codeList;
};

// The page the route pushes: the workspace screen, started after its first frame.
class MillingSimulatorPage : public QWidget {
    Q_OBJECT
public:
    MillingSimulatorPage(DesktopMillingScreen* screen, QWidget* parent = nullptr);
    DesktopMillingScreen* screen() { return m_screen; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    DesktopMillingScreen* m_screen;
    bool m_firstFrameDone = false;
};

// The milling machine's simulator route: its workspace page for a plain
// launch or one set to a brand and control. The application installs it
// with the launcher and the tool windows.
std::unique_ptr<ui::SimulatorRoute> installMillingSimulator(const core::Services& services,
                                                            MillingSimulatorEnv env = {});

}  // namespace dorvilex::milling
