#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingTypes.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace dorvilex::milling::setup_screens {

class ToolPageView;

// The tool type chooser at the top of the tool editor: the type's name
// between two chevrons, a strip of tool pictures that swipes, and one dot
// per type (green for the stored type, blue and wide for the current one).
class MillingToolTypePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoveMs = 260;

    MillingToolTypePicker(MillingToolType current, std::optional<MillingToolType> saved,
                          std::function<void(MillingToolType)> onChanged, core::Scheduler& clock,
                          QWidget* parent = nullptr);
    ~MillingToolTypePicker() override;

    MillingToolType current() const { return static_cast<MillingToolType>(m_page); }
    // Animates to the page; outside 0..9 nothing happens.
    void moveTo(int page);
    // One type on from where the strip is heading, so that quick presses add up.
    void back() { moveTo(m_target - 1); }
    void forward() { moveTo(m_target + 1); }
    // The strip's position in pages, fractional while it moves.
    double position() const { return m_position; }
    bool moving() const { return m_tick.isActive(); }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    QWidget* pageView() const;
    // For the strip's drag: the position follows the finger, the release snaps.
    void dragBy(double pages);
    void releaseDrag();

private:
    friend class ToolPageView;
    void step();
    void setPosition(double position);
    void refreshHeader();
    const QPixmap& picture(int type);

    std::optional<MillingToolType> m_saved;
    std::function<void(MillingToolType)> m_onChanged;
    core::Scheduler& m_clock;
    int m_page = 0;  // the page last reported
    double m_position = 0.0;
    double m_from = 0.0;
    int m_target = 0;
    std::int64_t m_startMs = 0;
    core::ScopedTimer m_tick;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QLabel* m_label = nullptr;
    ToolPageView* m_view = nullptr;
    QWidget* m_dots = nullptr;
    std::array<std::optional<QPixmap>, kMillingToolTypeCount> m_pictures;
};

}  // namespace dorvilex::milling::setup_screens
