/*
 * Fits the milling workspace screen into the application's simulator route. createPage builds the
 * screen, hooks its session callbacks and wraps it in a page, and showing that page starts the
 * session. The route then holds the running session in m_open, through which the code list and
 * measuring work; both are refused while it is null.
 */
#include "app/milling/screens/MillingSimulator.h"

#include "app/core/services/Services.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/session/MillingSession.h"
#include "app/ui/widgets/FirstShow.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QPointer>
#include <QVBoxLayout>

namespace dorvilex::milling {

MillingSimulatorPage::MillingSimulatorPage(DesktopMillingScreen* screen, QWidget* parent)
    : QWidget(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("millingSimulatorPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    screen->setParent(this);
    column->addWidget(screen);
}

void MillingSimulatorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The start comes later than the show event, so the screen may be deleted in between; the
    // QPointer turns the callback into a no-op then.
    ui::startAfterFirstShow(this, m_firstFrameDone, [screen = QPointer<DesktopMillingScreen>(m_screen)] {
        if (screen)
            screen->startUp();
    });
}

namespace {

class MillingRoute final : public ui::SimulatorRoute {
public:
    MillingRoute(const core::Services& services, MillingSimulatorEnv env)
        : m_services(services), m_env(std::move(env))
    {
    }

    QWidget* createPage(const std::optional<ui::SimulatorControl>& control) override
    {
        std::optional<MillingControlSelection> selection;
        if (control)
            selection = MillingControlSelection{control->brand.toStdString(), control->control.toStdString()};
        viewer::ViewerContext& context
            = m_env.viewerContext ? m_env.viewerContext() : viewer::applicationViewerContext(m_services);
        auto* screen = new DesktopMillingScreen(m_services, context, std::move(selection));
        screen->track = m_env.track;
        screen->offerNotifications = m_env.offerNotifications;
        // Both session callbacks capture the route, so it must outlive the screens it has created.
        screen->onSessionStarted = [this](MillingSession& session) {
            m_open = &session;
            notifyOpenChanged(true);
        };
        screen->onSessionClosing = [this](MillingSession& session) {
            // If a second page has started its session before the first one closes, m_open already
            // points to the newer one. The older session must then neither clear it nor report the
            // simulator as closed.
            if (m_open != &session)
                return;
            m_open = nullptr;
            notifyOpenChanged(false);
        };
        return new MillingSimulatorPage(screen);
    }

    // The session owns the machine and its runner; the page is its own scope.
    QWidget* wrapInModelScope(QWidget* page) override { return page; }

    bool offersToolWindow(ui::ToolWindowKind kind) const override
    {
        return m_open && kind == ui::ToolWindowKind::gmCodes && m_env.codeList;
    }
    QWidget* toolWindowContent(ui::ToolWindowKind kind) override
    {
        // Asking again here guarantees that both m_open and codeList are set before they are used
        // below.
        if (!offersToolWindow(kind))
            return nullptr;
        return m_env.codeList(m_open->state());
    }

    bool toggleMeasure() override
    {
        // False means that no session was there to switch, not that measuring is now off.
        if (!m_open)
            return false;
        m_open->setMeasuring(!m_open->measuring());
        return true;
    }

private:
    const core::Services& m_services;
    MillingSimulatorEnv m_env;
    // Not owned: set when a session starts and cleared when that same session closes.
    MillingSession* m_open = nullptr;
};

}  // namespace

std::unique_ptr<ui::SimulatorRoute> installMillingSimulator(const core::Services& services,
                                                            MillingSimulatorEnv env)
{
    return std::make_unique<MillingRoute>(services, std::move(env));
}

}  // namespace dorvilex::milling
