#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace dorvilex::ui {

// The floating tool windows of the desktop menu bar.
enum class ToolWindowKind {
    gmCodes,
    calculator,
    cuttingCalculator,
    isoMetric,
    panelManual,
    operatorPanel,
    // The information page a machine brings (its texts are the machine's).
    machineInfo
};
inline constexpr int kToolWindowKinds = 7;

// A simulator opened already set to one brand and control.
struct SimulatorControl {
    QString brand;
    QString control;
    // The set-up wizard's answer as JSON text; empty for a launch without it.
    QString wizardConfig = {};
};

// The window of a machine's information page: its title, its item in the
// menu bar, and the notice while no simulator of the machine is open.
struct MachineInfoWindow {
    QString titleKey;
    QString menuKey;
    QString closedNoticeKey;
};

// How the application shows, opens and reports one machine. The machine fills
// it in and registers it with the launcher; nothing above the machine names it.
struct SimulatorEntry {
    // The header's and the home's entry: its id ("tornio"), label key and icon
    // asset; opening it from the header records `featureOpened` when not empty.
    QString entryId;
    QString labelKey;
    QString iconAsset;
    QString featureOpened;
    // The translation key of the machine's name in questions and on its placeholder page.
    QString nameKey;
    // The crash context: the module, the breadcrumb before ".open" and
    // ".close", and the control and machine of a standard launch.
    QString crashModule;
    QString breadcrumb;
    QString standardControl;
    QString standardMachine;
    // The machine's name in the opened-simulator analytics; empty: not recorded.
    QString analyticsMachine;
    // The preference counting launches from a control's codes; empty: not counted.
    QString usageKey;
    // Written before a configured launch, %1 the brand and %2 the control; empty: nothing.
    QString configuredLogLine;
    // Whether the program library follows this machine's launches.
    bool followsProgramLibrary = false;
    // The engine's name for a brand and control ("fanuc"); unset: none recorded.
    std::function<QString(const QString& brand, const QString& control)> engineDialect;
    std::optional<MachineInfoWindow> infoWindow;
};

// One machine's simulator as the application opens it: the machine installs
// it, and the launcher and the tool windows reach the machine only through
// it, so neither names a machine.
class SimulatorRoute {
public:
    // Runs when the route's screen has its models ready (true) and when it goes (false).
    using OpenChanged = std::function<void(SimulatorRoute& route, bool open)>;

    virtual ~SimulatorRoute() = default;

    // The route's page: a standard launch, or one set to a brand and control.
    virtual QWidget* createPage(const std::optional<SimulatorControl>& control) = 0;
    // Wraps the page in the scope that owns and provides the route's models
    // for as long as the route lives.
    virtual QWidget* wrapInModelScope(QWidget* page) = 0;

    // While the route's screen is open: whether it offers the content of a
    // tool window, and that content over its live models (null: a pending page).
    virtual bool offersToolWindow(ToolWindowKind kind) const = 0;
    virtual QWidget* toolWindowContent(ToolWindowKind kind) = 0;
    // Toggles the open screen's measuring tool; false when it has none.
    virtual bool toggleMeasure() = 0;

    void setOpenChanged(OpenChanged listener) { m_openChanged = std::move(listener); }

protected:
    void notifyOpenChanged(bool open)
    {
        if (m_openChanged)
            m_openChanged(*this, open);
    }

private:
    OpenChanged m_openChanged;
};

}  // namespace dorvilex::ui
