#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace dorvilex::lathe {
class LatheState;
namespace offsets {
class LibrarySaves;
}
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::offsets_screens {

class LatheOffsetsPage;

// Where the workspace's side panel shows the offsets page while its
// "work_offset" section is chosen: the page is made on opening and released
// on closing, and its library saves are written out when it goes.
class OffsetsSideSlot : public QWidget {
    Q_OBJECT
public:
    // `placeholder` is hidden while the page is shown.
    OffsetsSideSlot(QWidget* placeholder, core::Scheduler& clock, QWidget* parent = nullptr);
    ~OffsetsSideSlot() override;

    // The page over `state`, or none; `saveLibrary` writes a turret's library file now.
    void setOpen(LatheState* state, std::function<void(int turret)> saveLibrary);
    LatheOffsetsPage* page() const { return m_page; }
    // The width the open page asks for (LatheOffsetsPage::wantedWidth), 0 while closed.
    int wantedWidth() const;

signals:
    // The page opened, closed or changed its wanted width.
    void wantedWidthChanged();

private:
    void close();

    QPointer<QWidget> m_placeholder;
    core::Scheduler& m_clock;
    LatheState* m_state = nullptr;
    std::function<void(int)> m_saveLibrary;
    std::unique_ptr<offsets::LibrarySaves> m_saves;
    LatheOffsetsPage* m_page = nullptr;
};

}  // namespace dorvilex::lathe::offsets_screens
