#include "app/lathe/workspace/WorkspaceLifecycle.h"

#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/workspace/LatheWorkspace.h"

namespace dorvilex::lathe::workspace {

WorkspaceLifecycle::WorkspaceLifecycle(LatheWorkspace& workspace, viewer::ViewerFocusStack& stack,
                                       core::Scheduler& clock, Hooks hooks)
    : m_ws(workspace),
      m_clock(clock),
      m_hooks(std::move(hooks)),
      m_pause(
          latheMachineViewer(), stack, clock,
          [this](const QString& script) {
              if (m_hooks.sendPage)
                  m_hooks.sendPage(script);
          },
          [this] {
              if (m_hooks.saveState && !m_ws.closed())
                  m_hooks.saveState();
          })
{
}

WorkspaceLifecycle::~WorkspaceLifecycle() { teardown(); }

void WorkspaceLifecycle::onCreate()
{
    if (m_ws.closed() || m_observing)
        return;
    m_pause.open();
    m_observing = true;
    m_showing3d = m_ws.viewMode() == ViewMode::lathe3d;
    // Only a change of view mode touches the page, not every redraw.
    m_viewModeSub = core::Subscription(m_ws, [this] {
        const bool showing = m_ws.viewMode() == ViewMode::lathe3d;
        if (showing == m_showing3d)
            return;
        m_showing3d = showing;
        m_pause.setShowing3d(showing);
    });
}

void WorkspaceLifecycle::afterStartUp()
{
    if (!m_observing || m_ws.closed())
        return;
    m_demoOffer
        = core::ScopedTimer(m_clock, m_clock.singleShot(core::Milliseconds(kDemoOfferDelayMs), [this] {
              if (m_observing && !m_ws.closed() && m_hooks.offerDemo)
                  m_hooks.offerDemo();
          }));
}

void WorkspaceLifecycle::onAppLifecycle(viewer::AppLifecycleState state)
{
    if (!m_observing || m_ws.closed())
        return;
    m_pause.onAppLifecycle(state);
}

void WorkspaceLifecycle::teardown()
{
    m_observing = false;
    m_demoOffer.cancel();
    m_viewModeSub.reset();
    m_pause.close();
}

}  // namespace dorvilex::lathe::workspace
