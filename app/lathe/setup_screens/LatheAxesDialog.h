#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/setup/AxesDraft.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::setup_screens {

class AxisDiagramView;

// The axes side page: how many axes, their names and directions on channel 1
// and, with a sub-spindle, the directions of channel 2. It edits a working
// copy and writes the machine only on save.
class LatheAxesDialog : public QWidget {
    Q_OBJECT
public:
    LatheAxesDialog(LatheState& state, core::Scheduler& clock, QWidget* parent = nullptr);
    ~LatheAxesDialog() override;

    // Shows why the sixth axis is refused; a modal box unless replaced.
    std::function<void()> refuseSixthAxis;

    const setup::AxesDraft& draft() const { return m_draft; }
    int channel() const { return m_channel; }
    void showChannel(int channel);
    void chooseAxisCount(int count);
    void save();
    AxisDiagramView* diagram() const;
    bool savedNoticeShown() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void showRefusal();
    QWidget* card(const QString& title);
    QWidget* axisRow(std::size_t index, const setup::AxisRow& row, bool channel2);

    LatheState& m_state;
    core::Scheduler& m_clock;
    setup::AxesDraft m_draft;
    int m_channel = 1;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_notice = nullptr;
    QPointer<AxisDiagramView> m_diagram;
    core::ScopedTimer m_noticeTimer;
};

}  // namespace dorvilex::lathe::setup_screens
