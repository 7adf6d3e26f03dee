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
    latheInfo
};
inline constexpr int kToolWindowKinds = 7;

// A simulator opened already set to one brand and control.
struct SimulatorControl {
    QString brand;
    QString control;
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
