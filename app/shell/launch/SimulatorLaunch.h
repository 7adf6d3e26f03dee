#pragma once

#include "app/cnc/types/CncTypes.h"
#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/ui/framework/SimulatorRoute.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace dorvilex::core {
class Analytics;
class CrashReporting;
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::shell {

class ToolWindows;

// Opens the simulators of the machines registered with it: every launch passes the sign-in gate, asks before
// it replaces an open simulator, sets the crash context, records the opening and pushes the simulator page on
// the root navigator as the one "cnc.simulator" route. A simulator page is left only through the leave
// confirmation.
class SimulatorLauncher {
public:
    static constexpr const char* kRouteName = "cnc.simulator";

    // Runs `action` once the user may open a simulator (signed in); the
    // account fills it in. Without one the action runs at once.
    using LoginGate
        = std::function<void(QWidget* view, cnc::MachineKind machine, std::function<void()> action)>;
    using PageBuilder = std::function<QWidget*()>;
    // A machine's page opened already set to one controller (the code browser, the set-up wizard).
    using ConfiguredPageBuilder = std::function<QWidget*(const ui::SimulatorControl& control)>;
    // The program library follows the lathe: the standard folder, or the controller's.
    struct ProgramLibrary {
        std::function<void()> resetToStandard;
        std::function<void(const QString& brand, const QString& control)> setControl;
    };
    // Asks whether to replace the open simulator; answers true to go on.
    using SwitchQuestion
        = std::function<void(QWidget* view, cnc::MachineKind machine, std::function<void(bool)> answer)>;

    // Either reporting service may be null (tests, or a start without them);
    // `clock` drives the placeholder pages.
    SimulatorLauncher(core::Scheduler& clock, core::CrashReporting* crash, core::Analytics* analytics);

    void setLoginGate(LoginGate gate) { m_gate = std::move(gate); }
    void setSwitchQuestion(SwitchQuestion question) { m_switch = std::move(question); }
    // The windows that read the open simulators; set before the machines register.
    void setToolWindows(ToolWindows* tools) { m_tools = tools; }

    // Registers a machine in one call: its launches, its entry in the header
    // and on the home, and its route for the tool windows. Without a route the
    // machine's page names it until its screen exists. The route must outlive
    // the launcher.
    void addMachine(cnc::MachineKind machine, ui::SimulatorEntry entry, ui::SimulatorRoute* route = nullptr);
    // The registered machine's translated name; empty for one not registered.
    QString displayName(cnc::MachineKind machine) const;
    // The machine registered with the entry id ("tornio"), if any.
    std::optional<cnc::MachineKind> machineOf(const QString& entryId) const;

    // The simulator's own page; until one is set the route shows a page naming the simulator.
    void setPageBuilder(cnc::MachineKind machine, PageBuilder builder)
    {
        m_pages[machine] = std::move(builder);
    }
    void setConfiguredPageBuilder(cnc::MachineKind machine, ConfiguredPageBuilder builder)
    {
        m_configuredPages[machine] = std::move(builder);
    }
    void setProgramLibrary(ProgramLibrary library) { m_library = std::move(library); }
    // The configured launches are counted in the preferences their machine names.
    void setPreferences(core::PreferencesStore* preferences) { m_preferences = preferences; }
    // Wraps a machine's route page in the scope that owns and provides its
    // models (the machine registers it; the shell names no machine model).
    using RouteScope = std::function<QWidget*(QWidget* page)>;
    void setRouteScope(cnc::MachineKind machine, RouteScope scope)
    {
        m_routeScopes[machine] = std::move(scope);
    }
    // Runs after each simulator route was pushed (the opened-simulators count of the notifications).
    void setOnOpened(std::function<void(QWidget* view)> onOpened) { m_onOpened = std::move(onOpened); }

    // A machine not registered opens nothing.
    void launch(QWidget* view, cnc::MachineKind machine);
    // `mode` is the analytics mode: "manuale" from the code browser, "wizard" from the set-up wizard.
    void launchConfigured(QWidget* view, cnc::MachineKind machine, ui::SimulatorControl control,
                          QString mode = QStringLiteral("manuale"));

    // Simulator routes pushed whose page has not gone yet; never below 0.
    int openSimulatorCount() const { return *m_open; }

    // Pushes the page as "cnc.simulator" on the root navigator of `view`; an
    // open simulator goes with every page above it, the first route always
    // stays. `closed` runs when the route is gone.
    void pushSimulatorRoute(QWidget* view, QWidget* page, std::function<void()> closed = {});

private:
    struct Plan {
        cnc::MachineKind machine;
        std::optional<QString> brand;  // configured launches only
        QString control;
        QString machineText;
        QString mode;
        std::function<QWidget*()> page;
        QString logLine;  // written before the crash context is set
    };
    void gate(QWidget* view, Plan plan);
    void run(QWidget* view, Plan plan);
    Plan standardPlan(cnc::MachineKind machine, const ui::SimulatorEntry& entry) const;
    const ui::SimulatorEntry* entryOf(cnc::MachineKind machine) const;
    void setRoute(cnc::MachineKind machine, ui::SimulatorRoute& route);

    core::Scheduler& m_clock;
    core::CrashReporting* m_crash;
    core::Analytics* m_analytics;
    LoginGate m_gate;
    SwitchQuestion m_switch;
    std::map<cnc::MachineKind, PageBuilder> m_pages;
    std::function<void(QWidget*)> m_onOpened;
    std::map<cnc::MachineKind, ConfiguredPageBuilder> m_configuredPages;
    ProgramLibrary m_library;
    core::PreferencesStore* m_preferences = nullptr;
    std::map<cnc::MachineKind, RouteScope> m_routeScopes;
    std::map<cnc::MachineKind, ui::SimulatorEntry> m_entries;
    ToolWindows* m_tools = nullptr;
    // Shared with the routes, which may outlive the launcher.
    std::shared_ptr<int> m_open = std::make_shared<int>(0);
};

// Asks whether to leave the simulator; when the user agrees every route
// above the first one of the root navigator goes.
void confirmLeaveToHome(QWidget* view);

// The standard switch question ("ui.sw_title") for the machine named
// `machineName`, over the navigator of `view`.
void showSwitchMachineDialog(QWidget* view, const QString& machineName, std::function<void(bool)> answer);

// The page of a simulator whose own screen is not there yet: its translated
// name, and a back button that goes through the leave confirmation.
// `controller` names the brand and control of a configured launch.
QWidget* simulatorPlaceholderPage(const QString& name, core::Scheduler& clock,
                                  const QString& controller = {});

}  // namespace dorvilex::shell
