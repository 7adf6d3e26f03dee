#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/viewer/bridge/ViewerSettings.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class QCheckBox;

namespace dorvilex::core {
class SpaceMouseSettings;
}

namespace dorvilex::viewer {

// What the settings page that shows a card gives it.
struct SettingsCardConfig {
    std::function<QString(const QString& key)> translate;
    QString keyPrefix;  // "lathe.", "fresa." or "stampante."
    QColor accent;
    QColor text;
    QColor secondary;
};

// The level of detail of the 3D machine view: one option per level.
class MachineViewSettingsCard : public QWidget {
    Q_OBJECT
public:
    MachineViewSettingsCard(SettingsCardConfig config, MachineViewSettings& settings,
                            QWidget* parent = nullptr);
    QPushButton* option(MachineViewLevel level) const { return m_options[static_cast<std::size_t>(level)]; }
    QString optionLabel(MachineViewLevel level) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void fitHeight(QPushButton* box);
    SettingsCardConfig m_config;
    MachineViewSettings& m_settings;
    std::array<QPushButton*, 4> m_options{};
    std::array<QLabel*, 4> m_labels{};
    std::array<QLabel*, 4> m_gauges{};
    std::array<QLabel*, 4> m_marks{};
    core::Subscription m_sub;
};

// The render quality as a segmented control.
class GraphicsSettingsCard : public QWidget {
    Q_OBJECT
public:
    GraphicsSettingsCard(SettingsCardConfig config, RenderQualitySettings& settings,
                         QWidget* parent = nullptr);
    QPushButton* segment(RenderQualityLevel level) const
    {
        return m_segments[static_cast<std::size_t>(level)];
    }

private:
    void redraw();
    SettingsCardConfig m_config;
    RenderQualitySettings& m_settings;
    std::array<QPushButton*, 5> m_segments{};
    core::Subscription m_sub;
};

// The SpaceMouse: on or off, sensitivity, and the five inversions.
class SpaceMouseSettingsCard : public QWidget {
    Q_OBJECT
public:
    SpaceMouseSettingsCard(SettingsCardConfig config, core::SpaceMouseSettings& settings,
                           QWidget* parent = nullptr);
    QCheckBox* enabledSwitch() const { return m_switch; }
    QSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_value; }
    QPushButton* chip(int i) const { return m_chips[static_cast<std::size_t>(i)]; }

    // "1.25×"
    static QString sensitivityText(double value);

private:
    void redraw();
    void changed();
    SettingsCardConfig m_config;
    core::SpaceMouseSettings& m_settings;
    QCheckBox* m_switch = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    std::array<QPushButton*, 5> m_chips{};
    core::Subscription m_sub;
    bool m_redrawing = false;
};

}  // namespace dorvilex::viewer
