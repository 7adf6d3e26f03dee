#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/setup/MillingSettingsDraft.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace dorvilex::core {
class SpaceMouseSettings;
}
namespace dorvilex::viewer {
struct ViewerSettings;
}
namespace dorvilex::milling {
class MillingState;
}
namespace dorvilex::milling::setup {
class MillingSoundControl;
}

namespace dorvilex::milling::setup_screens {

class SetupSnackBar;

// What the settings page works on beyond the machine. A null pointer leaves
// its card out.
struct MillingSettingsServices {
    setup::MillingSoundControl* sound = nullptr;
    viewer::ViewerSettings* viewer = nullptr;
    core::SpaceMouseSettings* spaceMouse = nullptr;
};

// The machine settings page: names, units, travels, the rotary axes, limits,
// slots and tool change in a form applied by the save button; the machine
// sound and the shared viewer cards act at once. Always in the workspace's
// dark colours.
class MillingSettingsDialog : public QWidget {
    Q_OBJECT
public:
    MillingSettingsDialog(MillingState& state, core::Scheduler& clock, MillingSettingsServices services,
                          QWidget* parent = nullptr);
    ~MillingSettingsDialog() override;

    const setup::MillingSettingsDraft& draft() const { return m_draft; }
    void save();
    void factoryReset();
    SetupSnackBar* snackBar() const { return m_snack; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void refreshSound();
    QWidget* numberField(const QString& label, std::string& value, setup::FieldChars chars, const char* name,
                         QWidget* parent);
    QWidget* choice(const char* name, const QString& first, const QString& second, bool firstOn,
                    std::function<void(bool first)> chosen, QWidget* parent);

    MillingState& m_state;
    core::Scheduler& m_clock;
    MillingSettingsServices m_services;
    setup::MillingSettingsDraft m_draft;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    SetupSnackBar* m_snack = nullptr;
    QCheckBox* m_sound = nullptr;
    QLabel* m_soundIcon = nullptr;
    QWidget* m_volumeRow = nullptr;
    QSlider* m_volume = nullptr;
    QLabel* m_volumeValue = nullptr;
    bool m_refreshing = false;
    core::Subscription m_languageSub;
};

// "70%": the volume as a whole percentage, rounded.
QString millingVolumePercent(double volume);

}  // namespace dorvilex::milling::setup_screens
