#include "app/viewer/lifecycle/ShowcaseCarousel.h"

#include "app/viewer/bridge/PageScripts.h"

#include <algorithm>

namespace dorvilex::viewer {

ShowcaseCarousel::ShowcaseCarousel(core::Scheduler& clock, HardwareSource hardware,
                                   std::function<void()> changed, int entries)
    : m_clock(clock),
      m_hardware(std::move(hardware)),
      m_changed(std::move(changed)),
      m_handles(static_cast<std::size_t>(std::max(1, entries)))
{
}

ShowcaseCarousel::~ShowcaseCarousel() = default;

void ShowcaseCarousel::setCoveredByRoute(bool covered)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (m_changed)
        m_changed();
}

bool ShowcaseCarousel::paused(int i) const
{
    if (m_covered)
        return true;
    return i != m_index && !m_sliding;
}

std::set<int> ShowcaseCarousel::liveIndexes() const
{
    const HardwareReport hw = m_hardware ? m_hardware() : HardwareReport{};
    if (!hw.warnings.contains(QStringLiteral("gpu")) && !hw.warnings.contains(QStringLiteral("ram"))) {
        std::set<int> all;
        for (int i = 0; i < entries(); ++i)
            all.insert(i);
        return all;
    }
    std::set<int> live;
    auto add = [&](std::optional<int> i) {
        if (i && *i >= 0 && *i < entries())
            live.insert(*i);
    };
    add(m_index);
    if (m_sliding)
        add(m_incoming);
    return live;
}

void ShowcaseCarousel::sendSlideMachine(const ShowcaseViewerHandle& handle, double from, double to,
                                        int milliseconds)
{
    handle.run(slideMachineScript(from, to, milliseconds));
}

void ShowcaseCarousel::slideShowcase(int target, int direction)
{
    if (m_sliding || target < 0 || target >= entries())
        return;
    const int from = m_index;
    m_direction = direction;
    m_sliding = true;
    m_outgoing = from;
    m_incoming = target;
    m_phase = 1;
    if (m_changed)
        m_changed();
    const double side = 1.25 * direction;
    // The handles are read at each step: a viewer may have loaded meanwhile.
    sendSlideMachine(handle(target), side, side, 0);
    sendSlideMachine(handle(from), 0, -side, 720);
    std::weak_ptr<int> alive = m_alive;
    m_clock.singleShot(core::Milliseconds(720), [this, alive, from, target, side] {
        if (alive.expired())
            return;
        m_index = target;
        m_phase = 2;
        if (m_changed)
            m_changed();
        sendSlideMachine(handle(target), side, 0, 900);
        m_clock.singleShot(core::Milliseconds(980), [this, alive, from] {
            if (alive.expired())
                return;
            sendSlideMachine(handle(from), 0, 0, 0);
            m_sliding = false;
            m_phase = 0;
            m_outgoing.reset();
            m_incoming.reset();
            if (m_changed)
                m_changed();
        });
    });
}

}  // namespace dorvilex::viewer
