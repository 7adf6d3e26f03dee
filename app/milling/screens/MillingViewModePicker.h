#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling {

// What the milling workspace's view area shows.
enum class MillingViewMode { milling3d, cadcam };

// The two-way switch over the milling workspace's view area: the 3D machine
// on the left, the CAD-CAM sketch on the right, the current one
// highlighted. A tap reports its mode even when it is already the current
// one; the workspace switches and sets the mode back here.
class MillingViewModePicker final : public QWidget {
public:
    MillingViewModePicker(const core::Services& services, QWidget* parent = nullptr);

    void setMode(MillingViewMode mode);
    MillingViewMode mode() const { return m_mode; }
    std::function<void(MillingViewMode)> changed;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* segment(MillingViewMode mode) const;
    void showMode();

    MillingViewMode m_mode = MillingViewMode::milling3d;
    QToolButton* m_milling3d = nullptr;
    QToolButton* m_cadcam = nullptr;
};

}  // namespace dorvilex::milling
