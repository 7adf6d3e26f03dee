#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/panel_screens/PanelKeys.h"
#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/panel/controller/MillingPanelController.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace dorvilex::cnc {
class JogHandwheel;
class OverrideDial;
}  // namespace dorvilex::cnc

namespace dorvilex::milling::panel_screens {

// The mill's operator panel under the control's screen: six rows of seven
// keys, the SPINDLE, FEED and RAPID selectors with the emergency stop, and
// the jog section with the handwheel. It draws the controller's state and
// forwards every key to it. Over a workspace the controller is the
// session's, which gives it its inputs; standing alone (tests, pictures) the
// panel makes its own. The machine, the runner, the scheduler and a given
// controller must outlive it.
class MillingControlPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;
    static constexpr int kLongPressMs = 500;

    MillingControlPanel(MillingState& state, MillingProgramRunner& runner, core::Scheduler& clock,
                        QWidget* parent = nullptr);
    explicit MillingControlPanel(panel::MillingPanelController& controller, QWidget* parent = nullptr);
    ~MillingControlPanel() override;

    panel::MillingPanelController& controller() { return *m_controller; }
    void setInputs(panel::MillingPanelInputs inputs);

    // Asks for a program name: (accepted, text). Unset: the panel's own dialog.
    using NameQuestion = std::function<void(const QString& defaultName, std::function<void(bool, QString)>)>;
    void setNameQuestion(NameQuestion ask) { m_askName = std::move(ask); }

    cnc::PanelKey* key(int row, int column) const { return m_keys[row * kColumns + column]; }
    cnc::PanelKey* jogKey(panel::MillingJogKey which) const
    {
        return which == panel::MillingJogKey::plus ? m_plus : m_minus;
    }
    cnc::JogHandwheel* handwheel() const { return m_wheel; }
    cnc::OverrideDial* dial(int index) const { return m_dials[index]; }
    cnc::EmergencyStopButton* emergencyStop() const { return m_estop; }
    // The demo's pulse around MEM or CYC START.
    bool pulsing(int row, int column) const;
    // Screens whose shorter side is under 600 px get the small labels.
    bool compact() const;

    // Redraws every key from the controller and the machine.
    void rebuild();
    QSize sizeHint() const override { return {420, 440}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct KeyFace;
    void buildKeys();
    void layoutChildren();
    void applyKey(int index);
    void saveProgram();
    // The plate's ground and captions for the theme in force.
    void applyTheme();

    MillingControlPanel(std::unique_ptr<panel::MillingPanelController> owned,
                        panel::MillingPanelController* controller, QWidget* parent);

    std::unique_ptr<panel::MillingPanelController> m_owned;
    panel::MillingPanelController* m_controller;
    core::Scheduler& m_clock;
    std::vector<KeyFace> m_faces;
    std::array<cnc::PanelKey*, kRows * kColumns> m_keys{};
    std::array<cnc::PanelKeyLamp*, kRows * kColumns> m_pulses{};
    std::array<cnc::OverrideDial*, 3> m_dials{};
    cnc::EmergencyStopButton* m_estop = nullptr;
    cnc::JogHandwheel* m_wheel = nullptr;
    cnc::PanelKey* m_minus = nullptr;
    cnc::PanelKey* m_plus = nullptr;
    QLabel* m_jogCaption = nullptr;
    std::optional<bool> m_dark;
    core::Scheduler::TimerId m_longPress = 0;
    NameQuestion m_askName;
    std::vector<core::Subscription> m_subs;
};

}  // namespace dorvilex::milling::panel_screens
