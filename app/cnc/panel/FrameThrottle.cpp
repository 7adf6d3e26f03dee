#include "app/cnc/panel/FrameThrottle.h"

namespace dorvilex::cnc {

void FrameThrottle::request()
{
    if (m_timer)
        return;
    m_timer = m_clock.singleShot(core::Milliseconds(kFrameMs), [this] {
        m_timer = 0;
        m_run();
    });
}

}  // namespace dorvilex::cnc
