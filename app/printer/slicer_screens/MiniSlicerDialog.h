#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/jobs/Jobs.h"
#include "app/printer/mesh/MeshImport.h"
#include "app/printer/slicer/Slicer.h"
#include "app/printer/slicer_screens/SlicerFields.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::ui {
class JobProgressBar;
}

namespace dorvilex::printer {

class PrinterProgramStorage;

// A mesh file chosen by the user: its name and bytes.
struct PickedMeshFile {
    QString fileName;
    QByteArray bytes;
};

// What the application hands the mini-slicer.
struct SlicerDialogArgs {
    // The mesh to slice and its model name; an empty mesh lets the user
    // choose a file first (STL or 3MF, parsed on a worker).
    Mesh mesh;
    QString modelName;
    // Loads an accepted program into the printer (the workspace's loadProgram).
    std::function<void(QString gcode, QString name)> onProgram;
    // Where an accepted program is saved; none: it is only loaded.
    PrinterProgramStorage* storage = nullptr;
    // The open-file dialog for "stl" and "3mf"; none when cancelled or
    // unreadable. Unset: the platform's dialog.
    std::function<std::optional<PickedMeshFile>(QWidget* parent)> pickMeshFile;
    // A 4 s notice over the view ("done", or a failed save). Unset: a toast.
    std::function<void(const QString& message, bool failure)> notify;
};

// The mini-slicer: the model, the few settings that matter, a Slice that
// runs on a worker with its progress and a Cancel that stops it, the
// summary, and Load to take the program. Closing it while a run goes on
// stops the run; nothing reaches a dialog that is gone.
class MiniSlicerDialog : public QDialog {
    Q_OBJECT
public:
    MiniSlicerDialog(const core::Services& services, SlicerDialogArgs args, QWidget* parent = nullptr);
    ~MiniSlicerDialog() override;

    bool slicing() const { return m_slicing; }
    bool parsing() const { return m_parsing; }
    const std::optional<SliceResult>& result() const { return m_result; }
    QString errorText() const;
    QString summaryText() const;
    // The settings the fields give now.
    SlicerSettings runSettings() const;
    const Mesh& mesh() const { return m_mesh; }
    const QString& modelName() const { return m_modelName; }
    ui::JobProgressBar* progressBar() const { return m_progress; }

    // The buttons a user presses: slice / load share one place.
    void slice();
    void chooseModel();
    // Starts the parse of a mesh file given by name and bytes.
    void loadMeshFile(const QString& fileName, QByteArray bytes);

    void reject() override;  // Escape and the window's close: ignored while a job runs

private:
    void build();
    void retranslate();
    void refresh();
    void finishSlice(std::optional<SliceResult> result, QString error);
    QString tr(const QString& key) const;
    QString isolated(const QString& text) const;

    const core::Services& m_services;
    SlicerDialogArgs m_args;
    Mesh m_mesh;
    QString m_modelName;
    bool m_slicing = false;
    bool m_parsing = false;
    QString m_error;
    std::optional<SliceResult> m_result;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::unique_ptr<core::Jobs> m_jobs;

    QLabel* m_title = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_info = nullptr;
    QPushButton* m_pick = nullptr;
    std::array<QLabel*, 7> m_labels{};
    std::array<QLineEdit*, 7> m_fields{};
    QLabel* m_extruderLabel = nullptr;
    QRadioButton* m_t0 = nullptr;
    QRadioButton* m_t1 = nullptr;
    QButtonGroup* m_tools = nullptr;
    ui::JobProgressBar* m_progress = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_action = nullptr;
};

// Shows the mini-slicer over `parent` (window-modal) and returns at once.
// When the user loads a result: breadcrumb "slicer.done", the program saved
// under the model name (a failed save is logged as "sliceMeshIntoMachine:
// salvataggio di "…" fallito: …" and said, and the program still loads),
// `onProgram`, the settings used kept, and a notice; a dialog closed with
// nothing leaves the breadcrumb "slicer.failed". `finished` (optional) gets
// whether a program was loaded.
MiniSlicerDialog* openSlicerDialog(QWidget* parent, const core::Services& services, SlicerDialogArgs args,
                                   std::function<void(bool loaded)> finished = {});

// The same, waiting for the dialog: true when a program was loaded.
bool sliceMeshIntoMachine(QWidget* parent, const core::Services& services, SlicerDialogArgs args);

}  // namespace dorvilex::printer
