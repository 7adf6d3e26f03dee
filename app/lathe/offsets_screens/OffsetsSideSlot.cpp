#include "app/lathe/offsets_screens/OffsetsSideSlot.h"

#include "app/lathe/offsets/LibrarySaves.h"
#include "app/lathe/offsets_screens/LatheOffsetsPage.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dorvilex::lathe::offsets_screens {

OffsetsSideSlot::OffsetsSideSlot(QWidget* placeholder, core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_placeholder(placeholder), m_clock(clock)
{
    setObjectName(QStringLiteral("offsetsSideSlot"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

// Quietly: whoever listens may be going too.
OffsetsSideSlot::~OffsetsSideSlot()
{
    const QSignalBlocker quiet(this);
    close();
}

void OffsetsSideSlot::setOpen(LatheState* state, std::function<void(int)> saveLibrary)
{
    if (state == m_state && (state != nullptr) == (m_page != nullptr))
        return;
    close();
    if (!state)
        return;
    m_state = state;
    m_saveLibrary = std::move(saveLibrary);
    m_saves = std::make_unique<offsets::LibrarySaves>(
        [this](int turret) {
            if (!m_saveLibrary)
                return false;
            m_saveLibrary(turret);
            return true;
        },
        m_clock);
    offsets::LibrarySaves* saves = m_saves.get();
    m_page = new LatheOffsetsPage(
        *state, [saves](int turret) { saves->request(turret); }, this);
    layout()->addWidget(m_page);
    connect(m_page, &LatheOffsetsPage::wantedWidthChanged, this, &OffsetsSideSlot::wantedWidthChanged);
    setVisible(true);
    if (m_placeholder)
        m_placeholder->setVisible(false);
    emit wantedWidthChanged();
}

int OffsetsSideSlot::wantedWidth() const
{
    if (!m_page)
        return 0;
    const QMargins m = layout()->contentsMargins();
    return m_page->wantedWidth() + m.left() + m.right();
}

void OffsetsSideSlot::close()
{
    const bool wasOpen = m_page != nullptr;
    delete m_page;
    m_page = nullptr;
    m_saves.reset();  // writes what is still waiting
    m_state = nullptr;
    setVisible(false);
    if (m_placeholder)
        m_placeholder->setVisible(true);
    if (wasOpen)
        emit wantedWidthChanged();
}

}  // namespace dorvilex::lathe::offsets_screens
