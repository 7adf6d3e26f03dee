#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/jobs/Jobs.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_wizard/wizard/SetupWizardState.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;
class QFrame;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::ui {
class JobProgressBar;
}

namespace dorvilex::lathe_wizard {

struct DxfPictureCache;

// What the wizard page takes from the application besides its services.
struct SetupWizardEnv {
    // Picks one file; nothing when none was chosen. Empty: the platform's dialog.
    using FilePicker = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;
    FilePicker pickDxf;
    FilePicker pickImage;
    // Opens the lathe drawing editor over the wizard with the wizard's bar,
    // axes and earlier drawing; `done` gets the saved drawing or nothing.
    // Empty: the editor as a route of the wizard's navigator.
    std::function<void(QWidget* over, lathe_cad::LatheCadEditorArgs args,
                       std::function<void(std::optional<lathe_cad::LatheRecoveryRecord>)> done)>
        openEditor;
    // The next free program name ("O0001" when there is none).
    std::function<QString()> nextProgramName;
};

// The eight-step set-up wizard: app bar with its back arrow, the step
// progress, Back and Next (Finish on the last step) and the step pages.
// Finish closes it with the answer; any other way out closes it with none.
class SetupWizardPage : public QWidget {
public:
    SetupWizardPage(const core::Services& services, QString controlName, QString brandName,
                    SetupWizardEnv env = {}, QWidget* parent = nullptr);
    ~SetupWizardPage() override;

    SetupWizardState& state() { return m_state; }
    // Once, when the wizard is left: the answer after Finish, else nothing.
    std::function<void(std::optional<LatheWizardConfig> config)> onClose;

    void next();
    void back();
    // The app bar's back arrow: no answer.
    void leave();
    // Redraws the pages from the state.
    void refresh();

    // The profile step's sources.
    void drawProfile();
    void loadSavedDrawing();
    void openManualProfileEditor();
    void importDxfProfile();
    void importDxfFile(const QString& path);
    void openProgramEditor();
    void pickImage();
    // The file `picker` gives, or the one the user picks in the file dialog;
    // none when the dialog is cancelled.
    std::optional<QString> askForFile(const SetupWizardEnv::FilePicker& picker, const QString& titleText,
                                      const QString& filter = {});
    void confirmDeleteProfile();

    QString text(const char* key, const core::TrArgs& args = {}) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void finish();
    void close(std::optional<LatheWizardConfig> config);
    void snack(const QString& message, std::uint32_t colour) const;
    bool dark() const;
    void rebuildStep(int index);
    QWidget* buildStep(int index);
    void buildMachineTypeStep(QWidget* page);
    void buildAxesStep(QWidget* page);
    void buildLiveToolingStep(QWidget* page);
    void buildTailstockStep(QWidget* page);
    void buildRawStockStep(QWidget* page);
    void buildProfileStep(QWidget* page);
    void buildMachineConfigStep(QWidget* page);
    void buildTurretStep(QWidget* page);
    // `change` and the steps shown again, at each tap of `button`.
    void onTap(QAbstractButton* button, std::function<void()> change);
    // `store` of the slider's value and the steps shown again, when it is let go.
    void onRelease(QSlider* slider, std::function<void(int value)> store);
    // The steps shown again once the handler running now has returned.
    void refreshLater();
    void showLockedOption(const QString& title, const QString& message);
    void askRawValue(const QString& title, double value, double minimum, double maximum, QColor accent,
                     std::function<void(double)> save);
    QString profileStatusText() const;
    QString photoTooLargeText(std::int64_t pixels) const;

    const core::Services& m_services;
    SetupWizardEnv m_env;
    SetupWizardState m_state;
    QToolButton* m_leave = nullptr;
    QLabel* m_title = nullptr;
    std::array<QFrame*, kWizardStepCount> m_bars{};
    QLabel* m_progress = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::array<QScrollArea*, kWizardStepCount> m_scrolls{};
    bool m_closed = false;
    // The photo's analysis and the DXF import; going with the page cancels them.
    std::unique_ptr<core::Jobs> m_jobs;
    // The DXF import while it runs, with its progress and Cancel above the
    // profile step (kept across the step's rebuilds).
    std::optional<core::Jobs::JobId> m_dxfJob;
    ui::JobProgressBar* m_dxfProgress = nullptr;
    // The photo whose analysis was started last: an older one's answer is
    // not this photo's.
    QString m_photoJobPath;
    // The profile step's picture, decoded once for its path at the box's
    // size, not at every rebuild of the steps.
    QString m_previewPath;
    QPixmap m_preview;
    std::shared_ptr<DxfPictureCache> m_dxfPicture;
};

// The next free program name of the lathe's program library for the machine
// of that brand and control: the lowest O-number no stored program uses.
QString nextLatheProgramName(const core::Services& services, const QString& brandName,
                             const QString& controlName);

// Pushes the wizard over `view` on its root navigator; `done` gets the
// answer as its JSON text, or nothing when the wizard was left unfinished.
void openSetupWizard(QWidget* view, const core::Services& services, const QString& controlName,
                     const QString& brandName, std::function<void(std::optional<QString> config)> done,
                     SetupWizardEnv env = {});

}  // namespace dorvilex::lathe_wizard
