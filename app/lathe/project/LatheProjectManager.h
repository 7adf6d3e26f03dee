#pragma once

#include "app/lathe/machine/LatheTypes.h"
#include "app/lathe/project/LatheProjectCodec.h"
#include "app/projects/library/ProjectManager.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dorvilex::lathe::project {

// The summary of one ".cncproj" file for lists.
struct StoredProjectInfo {
    QString name;
    QString description;
    QDateTime modified;
    QString path;  // load and delete go by this, never by the name inside the file
    int toolCount = 0;  // turret 1 only
    double diameter = 0.0;
    double length = 0.0;
    WorkpieceMaterialType materialType = WorkpieceMaterialType::steel;
    MachineType machineType = MachineType::mandrinoTornio;
    bool twoChannels = false;
};

using ProjectSummary = StoredProjectInfo;

// The project store with the lathe's own operations: the lathe program
// library (two-channel programs of the whole lathe state, the built-in
// examples) and the full lathe projects, with their demos and examples.
// The own model starts as "KWL 2AX".
class LatheProjectManager : public projects::ProjectManager {
public:
    // `services` must outlive the manager; `assetRoot` is the folder that
    // holds "gcode_examples" and "example_projects".
    LatheProjectManager(const core::Services& services, QString assetRoot);

    // --- program library --------------------------------------------------
    // Writes `name` + ".json" with the whole lathe state; false on any failure
    // (also for a name that is not one safe path component).
    bool saveProgram(const QString& name, const LatheState& state) const;
    void seedExamplePrograms() const;
    // Writes the example asset `file` as a program file in `folder`; never fails.
    void importExampleProgram(const QString& file, const QString& folder) const;

    // --- full projects ----------------------------------------------------
    bool saveFullProject(const QString& description, LatheState& state, const QString& name,
                         const std::optional<QString>& folder = std::nullopt) const;
    std::vector<StoredProjectInfo> listFullProjects() const;
    std::vector<StoredProjectInfo> listFullProjectsInFolder(const QString& brand,
                                                            const std::optional<QString>& control) const;
    // By the listed path, which must be a ".cncproj" under the projects root.
    bool loadFullProjectFile(const QString& path, LatheState& state) const;
    // By name in the current machine's folder.
    bool loadFullProject(const QString& name, LatheState& state) const;
    // See LatheProjectCodec::apply.
    void applyProject(LatheState& state, const LatheProject& project) const;

    // --- stocking the project library (each catches and logs its errors) ----
    // The example projects that are missing, copied from the assets.
    void seedExampleProjects() const;
    // Empties the old flat "tornio_standard" folder into "VEXMOR/KWL 2AX".
    void migrateFullProjects() const;
    // The 5-axis demo into "VEXMOR/KWL 5AX", then the 2-axis one into "VEXMOR/KWL 2AX".
    void seedVexmorDemoProjects() const;
    // The maker's lathe demo into `folder`, once per demo generation
    // (preference "demo_seed_lathe_" + folder + "_5AX"/"_2AX").
    void seedDemoProjects(bool fiveAxes, const QString& folder) const;
    // The demo that fits the control's dialect; the manager's brand and
    // control where none are given.
    void seedDialectDemoProject(const std::optional<QString>& brand = std::nullopt,
                                const std::optional<QString>& control = std::nullopt) const;
    // Deletes the projects of a folder whose description starts with `tag`;
    // damaged files stay. Without a folder: the current machine's.
    void deleteFullProjectsTagged(const QString& tag,
                                  const std::optional<QString>& folder = std::nullopt) const;
    // The root folders holding a project at any depth: "VEXMOR", "tornio_standard", then by name.
    QStringList listBrandFolders() const;

    // Reading context for LatheProject::fromJson: the clock's now and the
    // application's texts.
    LatheProjectReading reading() const;
    // The codec of one operation, over reading().
    LatheProjectCodec codec() const;
};

// Saves `state` as "Demo KWL 5AX" or "Demo KWL 2AX" with the demo description.
bool saveDemoProject(const LatheProjectManager& manager, LatheState& state, bool fiveAxes,
                     const std::optional<QString>& folder = std::nullopt);

// The program library is the same object under its other name.
using ProgramStorageService = LatheProjectManager;

}  // namespace dorvilex::lathe::project
