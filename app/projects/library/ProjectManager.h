#pragma once

#include "app/projects/library/ProgramFile.h"
#include "app/projects/library/ProjectCodec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::projects {

// One stored program as listed.
struct StoredProgramInfo {
    QString name;  // the file's "name"
    QDateTime created;
    int channelKind = 1;  // 0 both channels hold code, 2 only channel 2, 1 otherwise
    bool hasBothChannels = false;
    QString path;  // the file it was read from
    // What the file says it was written for (an old file: by its layout).
    ProgramMachine machine;
};

// The code of each channel of a stored program, channel 1 first: as many
// as the machine that reads it has, each from the file's "channel<n>Code".
struct ProgramChannels {
    std::vector<std::string> codes;

    int count() const { return static_cast<int>(codes.size()); }
    // Channel `channel`'s code (from 1); empty for a channel the machine lacks.
    const std::string& code(int channel) const;
};

// "channel1Code", "channel2Code" …: the key of a channel's code in a program's data.
std::string channelCodeKey(int channel);

struct ProgramNameEntry {
    QString name;
    QDateTime created;
};

const QStringList& legacyProgramFolders();

// One project file as listed: the path that load and delete go by, never the
// name inside the file, and the project its machine's codec read from it.
template <typename Project>
struct ListedProject {
    QString path;
    Project project;
};

// An example project of the assets, copied into the library while missing.
struct ExampleProjectFile {
    const char* asset;  // under the asset root
    const char* fileName;
    const char* folder;  // under the projects root
};

// The preference that holds which generation of a machine's demo `tag` the
// projects folder `folder` was given: "demo_seed_<machine>_<folder>_<tag>".
QString demoSeedKey(std::string_view machineId, const QString& folder, const QString& tag);

// The one project store of the application: the program library
// ("cnc_programs" under Documents) and the full projects
// ("cnc_full_projects"), both kept by machine, brand and control. It holds
// the machine simulated (brand and control, or the maker's own model), from
// which every folder key derives. What a project holds is its machine's: the
// operations that read or write one take the machine's codec (ProjectCodec.h).
// The lathe's store, with the lathe's own operations, is
// lathe::project::LatheProjectManager (also its ProgramStorageService).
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
    // translations, preferences); `assetRoot` is the folder the examples are
    // copied from; `ownModel` the maker's machine used while no brand is set.
    ProjectManager(const core::Services& services, QString assetRoot, QString ownModel);

    // The folder of the standard machine, for programs and projects alike.
    static QString standardFolder();

    // --- the simulated machine --------------------------------------------
    // Both non-empty: the brand upper-cased and the control as given; else both cleared.
    void setControl(const QString& brand, const QString& control);
    void clearControl();
    const std::optional<QString>& brand() const { return m_brand; }
    const std::optional<QString>& control() const { return m_control; }
    // The maker's machine used when no brand is set.
    const QString& ownModel() const { return m_ownModel; }
    void setOwnModel(const QString& model) { m_ownModel = model; }
    // The machine the program library's files are written for, and its
    // channels (a lathe's two until set); files of another machine are not loaded.
    const ProgramMachine& programMachine() const { return m_programMachine; }
    void setProgramMachine(const ProgramMachine& machine) { m_programMachine = machine; }

    // --- program library --------------------------------------------------
    // Brand + "/" + control, else "tornio_standard".
    QString storageKey() const;
    // Documents/cnc_programs, as it is.
    QString programsRoot() const;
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
    // Writes `name` + ".json" into the program folder with `data` (the
    // machine's state); false on any failure (also for a name that is not one
    // safe path component).
    bool saveProgramData(const QString& name, const nlohmann::ordered_json& data) const;
    // Writes `name` + ".json" into `folder` with `data`; false on any failure.
    bool writeProgram(const QString& folder, const QString& name, const nlohmann::ordered_json& data) const;
    // Once (a preference remembers it), the old folders' seeded programs,
    // named `seededNames`, and then each old folder left empty.
    void removeLegacyFolders(const QStringList& seededNames) const;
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

    // True when saving `name` into `folder` would replace a project: ask first.
    bool fullProjectExists(const QString& name, const std::optional<QString>& folder = std::nullopt) const;
    QStringList listFullProjectFolders(const QString& brand) const;
    // By the listed path, which must be a ".cncproj" under the projects root.
    bool deleteFullProjectFile(const QString& path) const;
    // By name in the current machine's folder.
    bool deleteFullProject(const QString& name) const;

    // The machine's set-up as `name` + ".cncproj" in `folder` (the current
    // machine's without one); false after a logged failure.
    template <ProjectCodec Codec>
    bool saveProject(const Codec& codec, typename Codec::Machine& machine, const QString& name,
                     const QString& description, const std::optional<QString>& folder = std::nullopt) const
    {
        return writeProjectFile(name, folder, [&] {
            return codec.toJson(machine, name.toStdString(), description.toStdString());
        });
    }
    // The projects of the current machine's folder, newest first; a file the
    // codec does not read is logged and left out.
    template <ProjectCodec Codec>
    std::vector<ListedProject<typename Codec::Project>> listProjects(const Codec& codec) const
    {
        return listProjectsIn(codec, fullProjectsDirectory());
    }
    // The same for the folder of `brand` and `control`; empty, and nothing
    // created, when there is no such folder.
    template <ProjectCodec Codec>
    std::vector<ListedProject<typename Codec::Project>>
    listProjectsInFolder(const Codec& codec, const QString& brand,
                         const std::optional<QString>& control) const
    {
        const std::optional<QString> dir = brandFolder(brand, control);
        return dir ? listProjectsIn(codec, *dir) : std::vector<ListedProject<typename Codec::Project>>();
    }
    // By the listed path, which must be a ".cncproj" under the projects root:
    // read whole, then applied to `machine`; a file that does not read changes
    // nothing.
    template <ProjectCodec Codec>
    bool loadProjectFile(const Codec& codec, const QString& path, typename Codec::Machine& machine) const
    {
        return loadProjectAt(path, applier(codec, machine));
    }
    // By name in the current machine's folder.
    template <ProjectCodec Codec>
    bool loadProject(const Codec& codec, const QString& name, typename Codec::Machine& machine) const
    {
        return loadProjectNamed(name, applier(codec, machine));
    }
    // Deletes the projects of a folder whose description starts with `tag`;
    // files the codec does not read stay. Without a folder: the current machine's.
    template <ProjectCodec Codec>
    void deleteProjectsTagged(const Codec& codec, const QString& tag,
                              const std::optional<QString>& folder = std::nullopt) const
    {
        deleteTagged(tag, folder, [&codec](const nlohmann::ordered_json& file) -> std::optional<std::string> {
            auto project = codec.fromJson(file);
            if (!project)
                return std::nullopt;
            return std::string(project->description);
        });
    }

    // --- stocking the project library (each catches and logs its errors) ----
    // The examples that are missing, copied from the assets.
    void copyExampleProjects(std::span<const ExampleProjectFile> examples) const;
    // Empties the old flat "tornio_standard" projects folder into `folder`.
    void moveStandardProjects(const QString& folder) const;
    // The root folders holding a project at any depth, by name.
    QStringList foldersHoldingProjects() const;

protected:
    const core::Services& services() const { return m_services; }
    const QString& assetRoot() const { return m_assetRoot; }

private:
    // What a caller makes of one decoded project file: none when it used it,
    // else why it could not.
    using FileUse
        = std::function<std::optional<std::string>(const QString& path, const nlohmann::ordered_json& file)>;

    template <ProjectCodec Codec>
    static FileUse applier(const Codec& codec, typename Codec::Machine& machine)
    {
        return [&codec, &machine](const QString&,
                                  const nlohmann::ordered_json& file) -> std::optional<std::string> {
            auto project = codec.fromJson(file);
            if (!project)
                return project.error();
            codec.apply(machine, *project);
            return std::nullopt;
        };
    }
    template <ProjectCodec Codec>
    std::vector<ListedProject<typename Codec::Project>> listProjectsIn(const Codec& codec,
                                                                       const QString& folder) const
    {
        std::vector<ListedProject<typename Codec::Project>> out;
        readProjectsIn(folder, [&](const QString& path, const nlohmann::ordered_json& file) {
            auto project = codec.fromJson(file);
            if (!project)
                return std::optional<std::string>(project.error());
            out.push_back({path, std::move(project).value()});
            return std::optional<std::string>();
        });
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.project.modified > b.project.modified;
        });
        return out;
    }

    bool writeProjectFile(const QString& name, const std::optional<QString>& folder,
                          const std::function<std::string()>& text) const;
    void readProjectsIn(const QString& folder, const FileUse& use) const;
    std::optional<QString> brandFolder(const QString& brand, const std::optional<QString>& control) const;
    bool loadProjectAt(const QString& path, const FileUse& use) const;
    bool loadProjectNamed(const QString& name, const FileUse& use) const;
    void deleteTagged(
        const QString& tag, const std::optional<QString>& folder,
        const std::function<std::optional<std::string>(const nlohmann::ordered_json&)>& description) const;
    std::optional<ProgramChannels> readProgram(const QString& path) const;
    bool writeProgramFile(const QString& path, const QString& name, const nlohmann::ordered_json& data) const;

    const core::Services& m_services;
    QString m_assetRoot;
    std::optional<QString> m_brand;
    std::optional<QString> m_control;
    QString m_ownModel;
    ProgramMachine m_programMachine{cnc::MachineKind::lathe, 2};
};

}  // namespace dorvilex::projects
