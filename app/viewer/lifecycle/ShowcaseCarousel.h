#pragma once

#include "app/core/base/Scheduler.h"
#include "app/viewer/bridge/ViewerSettings.h"
#include "app/viewer/lifecycle/ShowcaseViewer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dorvilex::viewer {

// The home showcase's state: which machine is on screen, the slide between
// two machines (the machine in the page slides out, the next one slides in)
// and which of the machines' viewers exist and which are paused.
class ShowcaseCarousel {
public:
    // `entries`: the machines on the showcase, at least one.
    ShowcaseCarousel(core::Scheduler& clock, HardwareSource hardware, std::function<void()> changed,
                     int entries);
    ~ShowcaseCarousel();

    int index() const { return m_index; }
    bool sliding() const { return m_sliding; }
    int slideDirection() const { return m_direction; }
    int slidePhase() const { return m_phase; }
    std::optional<int> outgoingIndex() const { return m_outgoing; }
    std::optional<int> incomingIndex() const { return m_incoming; }
    bool coveredByRoute() const { return m_covered; }
    void setCoveredByRoute(bool covered);

    ShowcaseViewerHandle& handle(int i) { return m_handles[static_cast<std::size_t>(i)]; }
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index < entries() - 1; }
    int entries() const { return static_cast<int>(m_handles.size()); }

    // The arrows: (index − 1, −1) and (index + 1, +1). Ignored during a slide.
    // Read right to left the next machine comes from the left: the signs swap.
    void slideShowcase(int target, int direction);
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    bool rightToLeft() const { return m_rightToLeft; }
    void back()
    {
        if (canGoBack())
            slideShowcase(m_index - 1, m_rightToLeft ? +1 : -1);
    }
    void forward()
    {
        if (canGoForward())
            slideShowcase(m_index + 1, m_rightToLeft ? -1 : +1);
    }

    bool paused(int i) const;
    // All of them, or on hardware that warns of "gpu" or "ram" only the one on
    // screen and, during a slide, the incoming one.
    std::set<int> liveIndexes() const;

    static void sendSlideMachine(const ShowcaseViewerHandle& handle, double from, double to,
                                 int milliseconds);

private:
    core::Scheduler& m_clock;
    HardwareSource m_hardware;
    std::function<void()> m_changed;
    // Sized once: the viewers keep references to their handles.
    std::vector<ShowcaseViewerHandle> m_handles;
    int m_index = 0;
    bool m_sliding = false;
    int m_direction = 1;
    int m_phase = 0;
    std::optional<int> m_outgoing, m_incoming;
    bool m_covered = false;
    bool m_rightToLeft = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace dorvilex::viewer
