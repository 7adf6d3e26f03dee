#pragma once

#include "app/lathe/machine/LatheTypes.h"
#include "app/projects/library/LatheProject.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::projects {

// One stored lathe program as listed.
struct StoredProgramInfo {
    QString name;  // the file's "name"
    QDateTime created;
    int channelKind = 1;  // 0 both channels hold code, 2 only channel 2, 1 otherwise
    bool hasBothChannels = false;
    QString path;  // the file it was read from
};

struct ProgramChannels {
    std::string channel1;
    std::string channel2;
};

struct ProgramNameEntry {
    QString name;
    QDateTime created;
};

// One built-in example program: its shown name, its asset under
// "assets/gcode_examples/" and its description (fallbacks of the keys
// "lathe.ex_" + file stem + "_name" / "_desc").
struct ExampleProgram {
    const char* name;
    const char* file;
    const char* description;
};
const std::vector<ExampleProgram>& latheExamplePrograms();

struct BrandDemoProgram {
    const char* brand;  // the folder under "cnc_programs"
    const char* file;
};
const std::vector<BrandDemoProgram>& brandDemoPrograms();
const QStringList& legacyProgramFolders();

// The summary of one ".cncproj" file for lists.
struct StoredProjectInfo {
    QString name;
    QString description;
    QDateTime modified;
    QString path;  // load and delete go by this, never by the name inside the file
    int toolCount = 0;  // turret 1 only
    double diameter = 0.0;
    double length = 0.0;
    lathe::WorkpieceMaterialType materialType = lathe::WorkpieceMaterialType::steel;
    lathe::MachineType machineType = lathe::MachineType::mandrinoTornio;
    bool twoChannels = false;
};

using ProjectSummary = StoredProjectInfo;

// The one project store of the application: the lathe program library
// ("cnc_programs" under Documents; also reached as ProgramStorageService)
// and the full lathe projects ("cnc_full_projects"). It holds the machine
// the lathe simulates (brand and control, or the maker's own model), from
// which every folder key derives.
//
// Every name that becomes a path (program and project names) must be one
// safe path component (isSafeName); an operation given another name fails
// without touching the disk. Brand and control texts are made into safe
// folder components (folderComponent). Every path is checked to stay under
// its folder before any read, write or delete. Operations never throw.
//
// The files are small and few, so the operations run synchronously on the
// calling (UI) thread.
class ProjectManager {
public:
    // `services` must outlive the manager (folders, clock, log, reporter,
    // translations, preferences); `assetRoot` is the folder that holds
    // "gcode_examples" and "example_projects".
    ProjectManager(const core::Services& services, QString assetRoot);

    // --- the simulated machine --------------------------------------------
    // Both non-empty: the brand upper-cased and the control as given; else both cleared.
    void setControl(const QString& brand, const QString& control);
    void clearControl();
    const std::optional<QString>& brand() const { return m_brand; }
    const std::optional<QString>& control() const { return m_control; }
    // The maker's machine used when no brand is set: "KWL 2AX" or "KWL 5AX".
    const QString& ownModel() const { return m_ownModel; }
    void setOwnModel(const QString& model) { m_ownModel = model; }

    // --- program library --------------------------------------------------
    // Brand + "/" + control, else "tornio_standard".
    QString storageKey() const;
    // Documents/cnc_programs/<storage key>, created when missing.
    QString programsDirectory() const;
    // Newest first; never fails (an empty list).
    std::vector<StoredProgramInfo> listPrograms() const;
    // 0: all; 1 or 2: that channel's programs and those holding both.
    std::vector<StoredProgramInfo> listProgramsForChannel(int channel) const;
    // The program stored under `name` + ".json"; none when missing, unreadable or without "data".
    std::optional<ProgramChannels> loadProgramChannels(const QString& name) const;
    // The same for a listed entry's path (it must lie in the program folder).
    std::optional<ProgramChannels> loadProgramFile(const QString& path) const;
    // True when saving `name` would replace a stored program: ask first.
    bool programExists(const QString& name) const;
    // Writes `name` + ".json" with the whole lathe state; false on any failure
    // (also for a name that is not one safe path component).
    bool saveProgram(const QString& name, const lathe::LatheState& state) const;
    void seedExamplePrograms() const;
    // Writes the example asset `file` as a program file in `folder`; never fails.
    void importExampleProgram(const QString& file, const QString& folder) const;
    void removeLegacyFolders() const;
    // Names and created times, newest first.
    std::vector<ProgramNameEntry> listProgramNames() const;
    // "O" + the lowest free number of the stored "O<4+ digits>" names, padded to
    // four digits; every ".json" file's name counts, with or without "created".
    QString nextProgramName() const;

    // --- full projects ----------------------------------------------------
    // "VEXMOR/" + own model without a brand; brand + "/" + control; "tornio_standard".
    QString folderKey() const;
    QString fullProjectsRoot() const;
    QString fullProjectsDirectory() const;
    // `folder` ("VEXMOR/KWL 2AX", "FANUC/0i-TF") under the root, created when
    // `create`; none when a part of it is not one safe component. Without a
    // folder: fullProjectsDirectory().
    std::optional<QString> fullProjectsFolder(const std::optional<QString>& folder, bool create = true) const;

    bool saveFullProject(const QString& description, lathe::LatheState& state, const QString& name,
                         const std::optional<QString>& folder = std::nullopt) const;
    // True when saving `name` into `folder` would replace a project: ask first.
    bool fullProjectExists(const QString& name, const std::optional<QString>& folder = std::nullopt) const;
    std::vector<StoredProjectInfo> listFullProjects() const;
    std::vector<StoredProjectInfo> listFullProjectsInFolder(const QString& brand,
                                                            const std::optional<QString>& control) const;
    QStringList listFullProjectFolders(const QString& brand) const;
    // By the listed path, which must be a ".cncproj" under the projects root.
    bool loadFullProjectFile(const QString& path, lathe::LatheState& state) const;
    bool deleteFullProjectFile(const QString& path) const;
    // By name in the current machine's folder.
    bool loadFullProject(const QString& name, lathe::LatheState& state) const;
    bool deleteFullProject(const QString& name) const;

    // Puts the project on the lathe in one step: every value is checked and
    // the new turrets and offset tables are built first; only then is the
    // state changed, and its listeners hear of it once, at the end.
    void applyProject(lathe::LatheState& state, const LatheProject& project) const;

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

private:
    std::vector<StoredProjectInfo> readProjectsIn(const QString& folder) const;
    std::optional<ProgramChannels> readProgram(const QString& path) const;
    bool writeProgramFile(const QString& path, const QString& name, const nlohmann::ordered_json& data) const;

    const core::Services& m_services;
    QString m_assetRoot;
    std::optional<QString> m_brand;
    std::optional<QString> m_control;
    QString m_ownModel = QStringLiteral("KWL 2AX");
};

// Saves `state` as "Demo KWL 5AX" or "Demo KWL 2AX" with the demo description.
bool saveDemoProject(const ProjectManager& manager, lathe::LatheState& state, bool fiveAxes,
                     const std::optional<QString>& folder = std::nullopt);

// The program library is the same object under its other name.
using ProgramStorageService = ProjectManager;

}  // namespace dorvilex::projects
