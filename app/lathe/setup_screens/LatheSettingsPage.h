#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace dorvilex::core {
class AudioService;
class PreferencesStore;
class SpaceMouseSettings;
}  // namespace dorvilex::core
namespace dorvilex::lathe {
class ViewSettings;
}
namespace dorvilex::viewer {
struct ViewerSettings;
}
namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::setup_screens {

// The slot counts a turret row offers, with the current one added when it is not among them.
std::vector<int> turretSlotChoices(int current);
// "85%": the HUD scale rounded; the volume truncated.
QString hudPercent(double scale);
QString volumePercent(double volume);

// What the settings page works on beyond the machine. Every pointer may be
// null: its section is then left out (no sound service, no viewer cards) or,
// for the view settings, the page keeps its own, loaded from `preferences`.
struct LatheSettingsServices {
    core::Scheduler* clock = nullptr;
    lathe::ViewSettings* viewSettings = nullptr;
    core::PreferencesStore* preferences = nullptr;
    core::AudioService* audio = nullptr;
    viewer::ViewerSettings* viewer = nullptr;
    core::SpaceMouseSettings* spaceMouse = nullptr;
};

// The lathe's settings side page: what the views show, the HUD size, the
// viewer cards, sounds, material, units and X mode, turret slots, and the
// reset and restore actions. Every change applies and is stored at once.
class LatheSettingsPage : public QWidget {
    Q_OBJECT
public:
    LatheSettingsPage(LatheState& state, LatheSettingsServices services, QWidget* parent = nullptr);
    ~LatheSettingsPage() override;

    lathe::ViewSettings& viewSettings() const { return *m_settings; }
    // The confirmation dialogs ask through this (a modal box unless replaced).
    std::function<bool(const QString& title, const QString& message)> confirm;
    // The last notice shown, empty once it went away.
    QString notice() const;

    void resetSimulator();
    void restoreDefaults();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void refresh();
    void showNotice(const QString& text);
    bool askConfirmation(const QString& title, const QString& message);
    QWidget* section(const QString& title);
    void addSwitch(QWidget* section, int field, const char* title, const char* subtitle);

    LatheState& m_state;
    LatheSettingsServices m_services;
    std::unique_ptr<lathe::ViewSettings> m_ownSettings;
    lathe::ViewSettings* m_settings = nullptr;
    core::Subscription m_stateSub, m_settingsSub, m_languageSub;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QLabel* m_notice = nullptr;
    core::ScopedTimer m_noticeTimer;

    struct SwitchRow {
        int field;
        QCheckBox* box;
    };
    std::vector<SwitchRow> m_switches;
    QSlider* m_hud = nullptr;
    QLabel* m_hudValue = nullptr;
    QCheckBox* m_sound = nullptr;
    QLabel* m_soundIcon = nullptr;
    QWidget* m_volumeRow = nullptr;
    QSlider* m_volume = nullptr;
    QLabel* m_volumeValue = nullptr;
    QComboBox* m_material = nullptr;
    QComboBox* m_units = nullptr;
    QComboBox* m_xMode = nullptr;
    QComboBox* m_slots1 = nullptr;
    QComboBox* m_slots2 = nullptr;
    QWidget* m_slots2Row = nullptr;
    bool m_refreshing = false;
};

}  // namespace dorvilex::lathe::setup_screens
