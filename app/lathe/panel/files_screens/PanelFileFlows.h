#pragma once

#include "app/core/base/UiOnly.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app/lathe/panel/files/ExamplePrograms.h"
#include "app/lathe/panel/files/ProgramFileActions.h"
#include "app/lathe/panel/files/TouchOff.h"
#include "app/lathe_cam/drilling/DrillCycle.h"
#include "app/ui/theme/AppPalette.h"

namespace dorvilex::core {
class Scheduler;
struct Folders;
}  // namespace dorvilex::core

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::panel {

// What the panel's file actions need of the panel and the application. The
// platform dialogs are call-backs so that tests answer them.
struct PanelFilesContext {
    QPointer<QWidget> view;  // the panel: dialogs open over it, nothing runs once it is gone
    std::function<ui::AppPalette()> palette;
    cnc::ProgramEditors editors;
    std::function<int()> panelChannel;
    LatheState* state = nullptr;
    // Reset before an example sets the machine up.
    ProgramRunner* runner = nullptr;
    core::Scheduler* clock = nullptr;
    std::function<core::Folders()> folders;
    QString assetRoot;

    // The native open-file dialog: the chosen file's bytes, none when cancelled or unreadable.
    std::function<std::optional<QByteArray>(QWidget* parent, const QString& title,
                                            const QStringList& extensions)>
        pickFile;
    // Offers written files to the user (the desktop's stand-in for a share
    // sheet); false when that failed.
    std::function<bool(QWidget* parent, const QStringList& files, const QString& subject)> shareFiles;
    // One analytics event "ciclo_used" with the generator's value.
    std::function<void(CncCiclo)> trackCycle;
    // Opens a generator page; `done` gets the program lines and the text of
    // the toast argument. Default: the generator pages of this library.
    std::function<void(QWidget* over, CncCiclo, std::function<void(const QStringList&, const QString&)> done)>
        openGenerator;
    // The threading generator the application supplies; unset: the page of this library.
    std::function<void(QWidget* over, std::function<void(const QStringList&, const QString&)> done)>
        openThreadGenerator;
    // The drilling generator the application supplies, given the axial
    // drills of channel 1's turret; unset: the page of this library.
    std::function<void(QWidget* over, std::vector<lathe_cam::TurretDrill> drills,
                       std::function<void(const QStringList&, const QString&)> done)>
        openDrillGenerator;
    // The turning generator the application supplies; unset: the page of this library.
    std::function<void(QWidget* over, std::function<void(const QStringList&, const QString&)> done)>
        openTurnGenerator;
    // The rest of the menu entries, filled by the flows of the projects and cloud.
    std::function<void()> showSavedProjects;
    std::function<void()> showCloudProjects;
    std::function<void()> startCloudSave;
    std::function<void()> saveProgram;
    std::function<void()> saveFullProject;
    // The gallery of example parts over the panel; unset: the import menu has no such entry.
    std::function<void(QWidget* over)> showExampleParts;

    bool shown() const { return !view.isNull(); }
};

// The action words of the toolbar's file keys: "salvare" opens the save
// menu, "importare" the import menu, "esportare" the export dialog; any
// other word does nothing.
void runLatheFileAction(const PanelFilesContext& context, const QString& action);
void showSaveMenu(const PanelFilesContext& context);
void showImportMenu(const PanelFilesContext& context);
void showExportDialog(const PanelFilesContext& context);
void showExamplePrograms(const PanelFilesContext& context);
void showWorkCycles(const PanelFilesContext& context);
void exportProgramFlow(const PanelFilesContext& context, int channel);  // 1, 2, or 0 for both
void importProgramFileFlow(const PanelFilesContext& context);
void loadExampleFlow(const PanelFilesContext& context, const QString& file);
void startWorkCycle(const PanelFilesContext& context, CncCiclo ciclo);

}  // namespace dorvilex::lathe::panel
