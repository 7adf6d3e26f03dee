#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <array>
#include <string>

namespace dorvilex::milling::setup_screens {

// What the axis drawing shows: X, Y, Z with their letters and directions,
// the rotary table A and the tilting axis B when fitted.
struct AxisTriadInput {
    bool showA = false;
    bool showB = false;
    std::array<bool, 5> positive{true, true, true, true, true};
    std::array<std::string, 5> letters{"X", "Y", "Z", "C", "A"};
    bool dark = false;
    bool operator==(const AxisTriadInput&) const = default;
};

// The axis triad, 150 pixels high across the page.
class AxisTriadView : public QWidget {
public:
    explicit AxisTriadView(QWidget* parent = nullptr);
    // Repaints only when the input changed.
    void setInput(const AxisTriadInput& input);
    const AxisTriadInput& input() const { return m_input; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AxisTriadInput m_input;
};

}  // namespace dorvilex::milling::setup_screens
