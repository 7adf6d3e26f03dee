#include "app/viewer/lifecycle/ViewerPauseSync.h"

#include "app/viewer/bridge/PageScripts.h"

namespace dorvilex::viewer {

ViewerPauseSync::ViewerPauseSync(const MachineViewer& machine, ViewerFocusStack& stack,
                                 core::Scheduler& clock, std::function<void(const QString&)> send,
                                 std::function<void()> saveState)
    : m_rules(machine.pause),
      m_stack(stack),
      m_clock(clock),
      m_send(std::move(send)),
      m_save(std::move(saveState))
{
}

ViewerPauseSync::~ViewerPauseSync() { close(); }

void ViewerPauseSync::open()
{
    if (m_token)
        return;
    m_token = m_stack.push();
    std::weak_ptr<int> alive = m_alive;
    // Another screen's push or removal: re-evaluate after its own update.
    m_sub = core::Subscription(m_stack, [this, alive] {
        if (alive.expired() || !m_token)
            return;
        m_clock.singleShot(core::Milliseconds(0), [this, alive] {
            if (!alive.expired() && m_token)
                sync();
        });
    });
}

void ViewerPauseSync::close()
{
    m_sub.reset();
    if (auto t = m_token) {
        m_token.reset();
        m_stack.remove(*t);
    }
}

bool ViewerPauseSync::paused() const
{
    const bool covered = m_token && m_stack.isCovered(*m_token);
    return m_hidden || !m_showing3d || covered;
}

QString ViewerPauseSync::script() const
{
    return m_rules.sendsHidden ? setViewerPausedScript(paused(), m_hidden) : setViewerPausedScript(paused());
}

void ViewerPauseSync::sync()
{
    if (m_send)
        m_send(script());
}

void ViewerPauseSync::setShowing3d(bool showing)
{
    m_showing3d = showing;
    sync();
}

void ViewerPauseSync::onAppLifecycle(AppLifecycleState state)
{
    if ((state == AppLifecycleState::inactive || state == AppLifecycleState::paused) && m_save
        && m_rules.savesOnPause)
        m_save();
    const bool hidden = state == AppLifecycleState::paused || state == AppLifecycleState::hidden;
    const bool changed = hidden != m_hidden;
    m_hidden = hidden;
    if (changed || m_rules.syncsEveryChange)
        sync();
}

}  // namespace dorvilex::viewer
