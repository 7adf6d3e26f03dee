#pragma once

#include "app/core/base/UiOnly.h"

#include "app/printer/screens/PrinterWorkspace.h"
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

namespace dorvilex::printer {

class PrinterMachine;
class PrinterSettingsModel;

// What the printer's route takes from the application beyond the services.
struct PrinterSimulatorEnv {
    // The 3D views' context; unset: the application's.
    std::function<viewer::ViewerContext&()> viewerContext;
    PrinterWorkspaceHooks hooks;
};

// The page the route pushes: a fresh printer for as long as it is shown,
// provided to the workspace and everything under it, and the workspace,
// started after its first frame.
class PrinterSimulatorPage : public QWidget {
    Q_OBJECT
public:
    PrinterSimulatorPage(const core::Services& services, viewer::ViewerContext& context,
                         PrinterSettingsModel& settings, PrinterWorkspaceHooks hooks,
                         QWidget* parent = nullptr);
    ~PrinterSimulatorPage() override;
    PrinterWorkspace* workspace() { return m_workspace; }
    PrinterMachine& machine() { return *m_machine; }

    std::function<void()> onStarted;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<PrinterMachine> m_machine;
    PrinterWorkspace* m_workspace = nullptr;
    bool m_firstFrameDone = false;
};

// The printer's simulator route, installed with the launcher. The printer
// section's settings live as long as the route.
std::unique_ptr<ui::SimulatorRoute> installPrinterSimulator(const core::Services& services,
                                                            PrinterSimulatorEnv env = {});

// The settings' store in the preferences ("printer_settings_v1").
PrinterSettingsModel* printerSettingsOf(ui::SimulatorRoute& route);

}  // namespace dorvilex::printer
