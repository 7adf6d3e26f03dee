#include "app/ui/widgets/FlashLabel.h"

namespace dorvilex::ui {

FlashLabel::FlashLabel(core::Scheduler& clock, std::function<void()> changed, QWidget* parent)
    : QLabel(parent), m_clock(clock), m_changed(std::move(changed))
{
    hide();
}

FlashLabel::~FlashLabel() { m_clock.cancel(m_timer); }

void FlashLabel::flash(core::Milliseconds shown)
{
    show();
    if (m_changed)
        m_changed();
    m_clock.cancel(m_timer);
    m_timer = m_clock.singleShot(shown, [this] {
        m_timer = 0;
        hide();
        if (m_changed)
            m_changed();
    });
}

}  // namespace dorvilex::ui
