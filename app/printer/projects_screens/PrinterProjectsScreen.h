#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/printer/storage/PrinterProgramStorage.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace dorvilex::core {
class Jobs;
struct Services;
}  // namespace dorvilex::core

namespace dorvilex::projects {
class ProjectsTabs;
}  // namespace dorvilex::projects

namespace dorvilex::printer {

// What the printer workspace hands its projects page. The platform dialogs
// are call-backs so that tests answer them; unset, the platform's own.
struct PrinterProjectsArgs {
    // The saved programs; unset: the Documents folder's, with the demos from the assets.
    std::shared_ptr<PrinterProgramStorage> storage;
    // The text of the printer's program editor.
    std::function<QString()> currentProgramText;
    // The workspace's loadProgram(text, name).
    std::function<void(QString text, QString name)> loadProgram;
    // Leaves the page when the navigation can go back; unset: stays.
    std::function<void()> closeIfPossible;

    std::function<std::optional<PickedMeshFile>(QWidget* parent)> pickMeshFile;
    // A G-code file's path, empty when cancelled.
    std::function<QString(QWidget* parent)> pickGcodeFile;
    // The save-program dialog: the name typed, none when closed.
    std::function<std::optional<QString>(QWidget* parent)> askProgramName;
    // The delete confirmation: true only for the red delete button.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirmDelete;
    // The examples gallery of the printer: a model's file name and bytes,
    // none when closed. Unset: the page has no examples button.
    std::function<std::optional<PickedMeshFile>(QWidget* parent)> chooseExample;
    // Where an exported copy goes: a path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested)> saveFile;
    // A 4 s notice; unset: a toast.
    std::function<void(const QString& message, bool failure)> notify;
    // Opens the mini-slicer for an imported mesh; unset: openSlicerDialog.
    std::function<void(QWidget* parent, SlicerDialogArgs args, std::function<void(bool loaded)> done)>
        openSlicer;
    // The sign-in and cloud space of the cloud tab, asked when the tab is
    // first opened; unset: the tab says it cannot reach the cloud.
    std::function<projects::CloudPanelServices()> cloudServices;
};

// The printer's projects page: the saved programs newest first, each opened,
// exported or deleted from its card; a G-code file, a mesh (through the
// mini-slicer) or an example model imported; the printer's program saved
// under a name.
class PrinterProjectsScreen : public QWidget {
    Q_OBJECT
public:
    PrinterProjectsScreen(const core::Services& services, PrinterProjectsArgs args,
                          QWidget* parent = nullptr);
    ~PrinterProjectsScreen() override;

    // Seeds the demos once (a failure is only logged), lists the programs
    // and shows them.
    void reload();
    // None until the first listing ended.
    const std::optional<std::vector<SavedPrinterProgram>>& programs() const { return m_programs; }
    QString countText() const;
    // The saved programs' tab and the cloud's.
    projects::ProjectsTabs* tabs() const { return m_tabs; }

    void importMesh(const QString& fileName, QByteArray bytes);
    void importMeshFromPicker();
    void importExample();
    void importGcodeFromPicker();
    void saveCurrentProgram();
    void openProgram(std::size_t index);
    void exportProgram(std::size_t index);
    void deleteProgram(std::size_t index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void retranslate();
    void restyle();
    void showPrograms();
    QWidget* card(std::size_t index, const SavedPrinterProgram& program);
    void say(const QString& message, bool failure) const;
    // The picked file's bytes; no file picked, or a failure to read it (said), gives nothing.
    std::optional<QByteArray> readForImport(const QString& path) const;
    QString tr(const QString& key, const core::TrArgs& args = {}) const;

    const core::Services& m_services;
    PrinterProjectsArgs m_args;
    std::unique_ptr<core::Jobs> m_jobs;
    std::optional<std::vector<SavedPrinterProgram>> m_programs;
    core::ScopedTimer m_firstListing;

    QLabel* m_title = nullptr;
    projects::ProjectsTabs* m_tabs = nullptr;
    std::vector<QToolButton*> m_tools;
    QLabel* m_tabTitle = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_listBody = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// What a program's card shows: its lines (0 for no code; a final line break
// counts the empty line after it), its first line with content, trimmed, and
// when it was saved as "07/03/2025 09:05".
int printerCardLineCount(const QString& code);
QString printerCardFirstLine(const QString& code);
QString printerCardSavedAt(const QDateTime& modified);

// The name of an imported G-code file: the last part of its path (split at
// "/" and "\") without a final ".gcode", ".gco", ".g", ".nc" or ".txt" in
// either case ("C:\Prints\Part.GCODE" → "Part", "part.nc.txt" → "part.nc").
QString gcodeProgramName(const QString& path);

// The printer's side of the cloud tab: a program is uploaded as the editor's
// text (none when blank); of the downloaded items only the printer's programs
// are handed to `loadProgram`, under their cloud name, and then the page is
// closed where it can be.
projects::CloudPanelHost printerCloudHost(const PrinterProjectsArgs& args);

// The projects page as the workspace opens it.
PrinterProjectsScreen* createPrinterProjectsScreen(QWidget* parent, const core::Services& services,
                                                   PrinterProjectsArgs args);

}  // namespace dorvilex::printer
