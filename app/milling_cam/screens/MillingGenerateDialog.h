#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Result.h"
#include "app/milling_cad/drawing/MillingRecords.h"
#include "app/milling_cam/emit/MillingGcodeSettings.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cam {

using milling_cad::MillingCamLayer;
using milling_cad::MillingCamProject;
using milling_cad::MillingOperation;

// Writes the program of a project with the generation's settings, or says
// why it cannot.
using MillingGeneratePort
    = std::function<core::Result<std::string>(const MillingCamProject&, const MillingGcodeSettings&)>;

// A copy of the layer doing `op`.
MillingCamLayer withOperation(const MillingCamLayer& layer, MillingOperation op);

// The dialog's fields as typed.
struct MillingGenerationFields {
    QString toolName = QStringLiteral("T01");
    QString diameter = QStringLiteral("10.0");
    QString feedXY = QStringLiteral("500");
    QString feedZ = QStringLiteral("150");
    QString spindleSpeed = QStringLiteral("3000");
    QString stepDown = QStringLiteral("2.0");
    QString safeZ = QStringLiteral("10.0");
    QString programNumber = QStringLiteral("O0001");
    QString workOffset = QStringLiteral("G54");
};

// The settings the fields make: an empty or unreadable number takes its
// default; a value of 0 is refused with a message naming the field (a tool
// of no diameter or a cut of no depth makes no program).
core::Result<MillingGcodeSettings, QString> readGenerationSettings(const MillingGenerationFields& fields,
                                                                   const std::string& projectName,
                                                                   const core::Services& services);
// The project the emitter is given: every layer (hidden ones too) with the
// operation chosen for it, the dialog's work offset.
MillingCamProject generationProject(const MillingCamProject& project,
                                    const std::map<std::string, MillingOperation>& overrides,
                                    const QString& workOffset);

// The program generation sheet: the target control, an operation per visible
// layer and the cutting parameters; "GENERA" writes the program through the
// port and shows it. The editor's project is never changed.
class MillingGenerateDialog : public QDialog {
public:
    MillingGenerateDialog(const core::Services& services, MillingCamProject project,
                          MillingGeneratePort generate, QWidget* parent = nullptr);

    void generateProgram();
    void showGeneratedProgram(const QString& program);

    QString selectedControl() const { return m_selectedControl; }
    const std::map<std::string, MillingOperation>& operationOverrides() const { return m_overrides; }
    MillingGenerationFields fields() const;
    QLineEdit* field(const char* name) const;
    QComboBox* workOffsetBox() const { return m_workOffset; }
    QLabel* errorLabel() const { return m_error; }

private:
    void rebuildControls();
    void rebuildLayers();
    QWidget* sectionHeader(const char* icon, const QString& title);

    const core::Services& m_services;
    MillingCamProject m_project;
    MillingGeneratePort m_generate;
    QString m_selectedControl = QStringLiteral("vexmor");
    std::map<std::string, MillingOperation> m_overrides;
    bool m_dark = false;
    QWidget* m_controls = nullptr;
    QWidget* m_layers = nullptr;
    QComboBox* m_workOffset = nullptr;
    QLabel* m_error = nullptr;
};

// Opens the sheet over `parent` for the project; it goes when closed.
MillingGenerateDialog* openGenerationSheet(QWidget* parent, const core::Services& services,
                                           const MillingCamProject& project, MillingGeneratePort generate);

}  // namespace dorvilex::milling_cam
