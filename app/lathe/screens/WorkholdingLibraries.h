#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/workspace/BlankLibrary.h"
#include "app/lathe/workspace/JawPresetStore.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::screens {

class BlankLibraryCard;

enum class GripMode { external, internal };

// What the save-preset dialog shows and answers.
struct JawPresetQuestion {
    double boredDiameter = 0.0;
    GripMode mode = GripMode::external;
    QString proposedName;
};

// The libraries of the workholding page: the strip of drawn raw blanks and
// the named jaw set-ups, with the button that keeps the current grip as a
// preset.
// What a confirmation before a deletion shows; the answer is true to go on.
struct ConfirmQuestion {
    QString title;
    QString message;
    QString confirmLabel;
};

class WorkholdingLibrariesPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The raw-blank editor of the CAD-CAM view, with a blank to edit.
        std::function<void(const workspace::BlankDrawing&)> editBlank;
        std::function<void(const workspace::BlankDrawing&)> blankSelected;
        // A translated notice for 2 s.
        std::function<void(const QString& message)> toast;
        // The save-preset dialog: the name typed, or none when cancelled.
        std::function<std::optional<QString>(QWidget* parent, const JawPresetQuestion&)> askPresetName;
        // A modal question with a cancel and a confirm button; true when confirmed.
        std::function<bool(QWidget* parent, const ConfirmQuestion&)> confirm;
    };

    WorkholdingLibrariesPanel(LatheState& state, workspace::BlankLibrary blanks,
                              workspace::JawPresetStore& presets, Hooks hooks, QWidget* parent = nullptr);

    void loadBlanks();
    // Both deletions ask first and delete only when confirmed.
    void deleteBlank(int index);
    void selectBlank(int index);
    void loadJawPresets();
    void deleteJawPreset(const workspace::JawPreset& preset);
    // Asks the delete question of `name`; false when refused or the panel went meanwhile.
    bool confirmDelete(const char* titleKey, const char* messageKey, const std::string& name);
    // The action of the save-grip button.
    void saveGripAsPreset();
    void saveJawPreset(GripMode mode, const JawConfiguration& configuration, double diameter);

    const std::vector<workspace::BlankDrawing>& blanks() const { return m_blanks; }
    const std::optional<std::string>& selectedBlankId() const { return m_selectedBlankId; }
    const std::vector<workspace::JawPreset>& presets() const { return m_presets; }
    bool presetsLoaded() const { return m_presetsLoaded; }
    double gripDiameter() const;
    GripMode gripMode() const;
    const std::vector<BlankLibraryCard*>& cards() const { return m_cards; }

protected:
    void changeEvent(QEvent* event) override;
    // Both libraries are read afresh each time the page is shown.
    void showEvent(QShowEvent* event) override;

private:
    void rebuildBlankStrip();
    void rebuildPresetList();
    void retranslate();

    LatheState& m_state;
    workspace::BlankLibrary m_blankLibrary;
    workspace::JawPresetStore& m_presetStore;
    Hooks m_hooks;
    std::vector<workspace::BlankDrawing> m_blanks;
    std::optional<std::string> m_selectedBlankId;
    std::vector<workspace::JawPreset> m_presets;
    bool m_presetsLoaded = false;

    QLabel* m_blankTitle = nullptr;
    QLabel* m_blankEmpty = nullptr;
    QWidget* m_scroll = nullptr;
    QWidget* m_strip = nullptr;
    std::vector<BlankLibraryCard*> m_cards;
    QHBoxLayout* m_stripRow = nullptr;
    QLabel* m_presetTitle = nullptr;
    QLabel* m_presetEmpty = nullptr;
    QVBoxLayout* m_presetColumn = nullptr;
    QPushButton* m_saveGrip = nullptr;
};

// The save-preset dialog (title, bored diameter, grip mode, name field).
std::optional<QString> askJawPresetName(QWidget* parent, const JawPresetQuestion& question);
// A modal question with "common.cancel" and the question's confirm button.
bool askToConfirm(QWidget* parent, const ConfirmQuestion& question);

}  // namespace dorvilex::lathe::screens
