#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel_screens/PanelKeys.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace dorvilex::lathe::panel_screens {

// What a key of the grid is and does. The panel evaluates `enabled` and
// `lit` on every rebuild; a key whose `enabled` answers false, or that has
// no action, is drawn disabled.
struct KeyBinding {
    cnc::PanelKey::Kind kind = cnc::PanelKey::Kind::blank;
    QString label;
    std::function<void()> action;
    std::function<bool()> enabled;
    std::function<bool()> lit;
    std::optional<QColor> fill;  // plain keys: background; coloured lamp keys: lit colour
    std::optional<QColor> text;
    std::optional<cnc::JogArrow> arrow;
    double textScale = 1.0;
    // Surrounded by the demo coach's glow while this answers true.
    std::function<bool()> highlight;
    // Pulses with the panel's blink instead of showing `fill` (CYC STOP).
    std::function<bool()> followsBlink;
    // Played before the action. The controller's own keys play theirs
    // inside the controller; keys of other pages give the sound of their
    // face here (the controller's sounds().click or .toggle).
    std::function<void()> sound;
};

// The places of the panel that other parts of the panel fill: the program
// monitor (its slot above the keys), the enlarged program view over the
// whole panel, the override selectors and the jog area of the lower area,
// and the CNC keyboard laid over the key block.
enum class PanelSlot { monitor, programView, overrides, jogArea, keyboard };

// The lathe operator panel of the workspace's right column: header, program
// monitor, six rows of seven keys, overrides with the emergency stop, jog
// area. It draws the controller's state and forwards every key to it.
class LatheControlPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;
    // Rows from the top.
    enum Row { pageRow = 0, axisRow = 1, cycleRow = 2, modeRow = 3, touchRow = 4, toolbarRow = 5 };

    explicit LatheControlPanel(panel::LatheControlPanelController& controller, QWidget* parent = nullptr);
    ~LatheControlPanel() override;

    panel::LatheControlPanelController& controller() { return m_controller; }

    // Replaces a key of the grid; the panel keeps its place and size.
    void setKey(int row, int column, KeyBinding binding);
    cnc::PanelKey* key(int row, int column) const { return m_keys[row * kColumns + column]; }
    // Puts a widget in a slot, as a child of the panel. The widget it
    // replaces is hidden and handed back, never deleted: it may hold the
    // workspace's editors.
    QWidget* setSlotWidget(PanelSlot slot, QWidget* widget);
    QWidget* slotWidget(PanelSlot slot) const;
    cnc::EmergencyStopButton* emergencyStop() const { return m_estop; }
    QWidget* monitorSlot() const { return m_monitorSlot; }
    // How much the overrides and the emergency stop are shrunk to fit.
    double lowerScale() const { return m_lowerScale; }
    // Lamps lit in the last build and the blink's state.
    int litLampCount() const { return m_litLamps; }
    bool blinking() const;
    // Redraws every key from the controller and the machine.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildDefaultKeys();
    void layoutChildren();
    void applyBinding(int index);
    void updateBlink();
    void scheduleRebuild();
    QString tr2(const char* key) const;

    panel::LatheControlPanelController& m_controller;
    QLabel* m_header = nullptr;
    QWidget* m_monitorSlot = nullptr;
    QWidget* m_screenOff = nullptr;
    QWidget* m_keyBlock = nullptr;
    std::array<cnc::PanelKey*, kRows * kColumns> m_keys{};
    std::array<cnc::PanelKeyLamp*, kRows * kColumns> m_lamps{};
    std::array<KeyBinding, kRows * kColumns> m_bindings;
    std::array<QPointer<QWidget>, 5> m_slots;
    cnc::EmergencyStopButton* m_estop = nullptr;
    QVariantAnimation* m_blink = nullptr;
    int m_litLamps = 0;
    double m_lowerScale = 1.0;  // of the overrides and the emergency stop
    bool m_rebuildQueued = false;
    std::vector<core::Subscription> m_subs;
};

}  // namespace dorvilex::lathe::panel_screens
