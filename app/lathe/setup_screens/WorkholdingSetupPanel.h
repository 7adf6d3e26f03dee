#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/setup/WorkholdingDraft.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace dorvilex::core {
class Scheduler;
}

namespace dorvilex::lathe::setup_screens {

class ChuckPictureView;

// The "chucks" side page: how the part is held and placed. The typed set-up
// stays in its working copy until Apply mounts it; the work-offset choice
// acts at once. The blank and jaw-preset libraries come from the host and
// sit in the blanks tab.
class WorkholdingSetupPanel : public QWidget {
    Q_OBJECT
public:
    struct PresetRow {
        std::string id;
        QString name;
        JawConfiguration configuration;
    };
    struct Hooks {
        // A modal question with a cancel and a confirm button; true when confirmed.
        std::function<bool(QWidget* parent, const QString& title, const QString& message,
                           const QString& confirmLabel)>
            confirm;
        std::function<void(const QString& message)> toast;
        std::function<void()> openWorkOffsets;
        // The saved jaw presets, newest first; none while they are not read.
        std::function<std::optional<std::vector<PresetRow>>()> presets;
        // Deletes a preset by its id (the host asks first).
        std::function<void(const std::string& id)> deletePreset;
        // The name dialog, then the store: a bored set-up kept as a preset.
        std::function<void(JawBoreMode mode, const JawConfiguration& configuration, double diameter)>
            savePreset;
        // The 3D page follows what the tabs change at once; kits are numbers 1..6.
        std::function<void(int kit)> jawKitChanged;
        std::function<void(int kit)> jawKit2Changed;
        // Chuck 1's grip, or the boring diameter while a ring is mounted.
        std::function<void(double diameter)> gripDiameterChanged;
        std::function<void(double diameter)> chuck2GripDiameterChanged;
        std::function<void(double z)> workpieceZOffsetChanged;
        std::function<void(double z)> workpieceZOffset2Changed;
        std::function<void()> clearGripMemory;
        std::function<void()> workpieceRemoved;
    };

    WorkholdingSetupPanel(LatheState& state, Hooks hooks, QWidget* libraries = nullptr,
                          QWidget* parent = nullptr);

    const setup::WorkholdingDraft& draft() const { return m_draft; }
    // A fresh working copy from the machine, as when the page is opened.
    void reopen();
    // A blank of the library chosen as raw part (none: deselected).
    void setSelectedBlank(const std::optional<setup::BlankMeasures>& blank, const std::string& id = {});
    // The equip action; false when the user kept the work offset instead.
    bool apply();
    // Texts of the advisor and the legend, as shown.
    QString advisorStatus() const;
    QString legend() const;

    enum Tab { pieceTab, jawsTab, blanksTab, optionsTab, wcsTab };
    void showTab(Tab tab);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fitTopCard();
    void rebuildPages();
    void refreshTop();
    void restyle();
    QWidget* buildAdvisor();
    QWidget* buildGraphic();
    void refreshGraphic();
    // With a sub-spindle, the chips that show a tab for either channel, a
    // tap building the pages again; true when the tab shows channel 2.
    bool addChannelChips(QVBoxLayout* column, QWidget* page, bool& onChannel2, const QString& name);
    QWidget* buildPiece();
    QWidget* buildJaws();
    QWidget* buildMainJaws(QWidget* page);
    QWidget* buildSubJaws(QWidget* page);
    void addSoftJawBlock(QWidget* page, QVBoxLayout* column);
    void addPresets(QWidget* page, QVBoxLayout* column);
    // The ring's grip and Z with the save-grip button, while a ring is mounted.
    QWidget* buildRingGrip(QWidget* page);
    void addMountedRows(QWidget* page, QVBoxLayout* column, bool subSpindle);
    template <typename... A>
    static void call(const std::function<void(A...)>& hook, std::type_identity_t<A>... args)
    {
        if (hook)
            hook(args...);
    }
    QWidget* buildOptions();
    QWidget* buildWcs();
    QString summary() const;

    LatheState& m_state;
    Hooks m_hooks;
    setup::WorkholdingDraft m_draft;
    std::optional<setup::BlankMeasures> m_blank;
    QPointer<QWidget> m_libraries;

    QVBoxLayout* m_column = nullptr;
    QPushButton* m_apply = nullptr;
    QTabWidget* m_top = nullptr;
    QTabWidget* m_bottom = nullptr;
    QPointer<QLineEdit> m_workDiameter;
    ChuckPictureView* m_picture = nullptr;
    QComboBox* m_chuckSizes = nullptr;
    QFormLayout* m_advisorForm = nullptr;
    QLabel* m_gripRange = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_overtravel = nullptr;
    QLabel* m_legend = nullptr;
    QWidget* m_graphicChannel = nullptr;
    QPointer<QLabel> m_steadyWarning;
    bool m_building = false;
};

}  // namespace dorvilex::lathe::setup_screens
