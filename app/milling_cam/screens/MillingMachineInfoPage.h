#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::milling {
class MillingState;
}

namespace dorvilex::milling_cam {

// One line of the machine information page.
struct InfoRow {
    enum class Kind { plain, state, axis, alarm };
    Kind kind = Kind::plain;
    QString label;
    QString value;
    QColor color;  // the value's, for state, axis and alarm rows
    bool operator==(const InfoRow&) const = default;
};
struct InfoSection {
    QString title;
    std::vector<InfoRow> rows;
    bool operator==(const InfoSection&) const = default;
};

// What the page shows of the machine, section by section.
std::vector<InfoSection> machineInfoSections(const milling::MillingState& state,
                                             const core::Services& services);

// The read-only page of the mill's configuration and live state; it follows
// every change of the machine.
class MillingMachineInfoPage : public QWidget {
public:
    MillingMachineInfoPage(const core::Services& services, milling::MillingState& state,
                           QWidget* parent = nullptr);
    const std::vector<InfoSection>& sections() const { return m_shown; }

private:
    void refresh();

    const core::Services& m_services;
    milling::MillingState& m_state;
    core::Subscription m_sub;
    std::vector<InfoSection> m_shown;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};

}  // namespace dorvilex::milling_cam
