#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling {

// One saved program as listed. `path` is what loading and deleting an entry
// go by: an entry whose file has no "name" is listed under its file name.
struct StoredMillingProgram {
    QString name;
    QDateTime created;
    QString path;
    QString previewLine;
    QString description;
    bool hasState = false;
};

// The saved milling programs: one compact JSON file per program, in a folder
// per machine under Documents/cnc_programs/milling. Folder keys and names
// from outside are made into safe path components and every path is checked
// to stay under the root before any read, write or delete. Operations never
// throw: failures answer false or none and are logged. The files are small,
// so everything runs at once on the calling (UI) thread.
class MillingProgramStorage {
public:
    static constexpr const char* kMakerFolder = "VEXMOR/KWM 5AX";
    using FolderProvider = std::function<std::optional<std::string>()>;

    // `services` must outlive the storage (folders, clock, log, breadcrumbs).
    explicit MillingProgramStorage(const core::Services& services);

    // The open workspace's machine folder; cleared when it closes.
    void setFolderProvider(FolderProvider provider) { m_folderProvider = std::move(provider); }
    void clearFolderProvider() { m_folderProvider = {}; }
    std::string defaultFolder() const;

    // Documents/cnc_programs/milling, created when missing.
    QString rootDir() const;
    // The folder of `key` (the default folder without one); none when the key
    // does not name a folder under the root.
    std::optional<QString> folder(const std::optional<std::string>& key = std::nullopt,
                                  bool create = true) const;

    static std::string encodeProgramFile(const std::string& name, const std::string& code,
                                         const nlohmann::ordered_json* state, const std::string* description,
                                         const QDateTime& created);

    // Writes the program under its name made safe; an existing file of that
    // name is replaced, so callers ask first (exists). A name that is empty
    // once made safe is refused.
    bool save(const std::string& name, const std::string& code,
              const std::optional<std::string>& folderKey = std::nullopt,
              const std::optional<nlohmann::ordered_json>& state = std::nullopt,
              const std::optional<std::string>& description = std::nullopt) const;
    // True when saving `name` would replace a program of the folder.
    bool exists(const std::string& name, const std::optional<std::string>& folderKey = std::nullopt) const;
    // `base` when no program of the folder holds it, else `base` "_2", "_3" …;
    // "PROG" for an empty base.
    std::string uniqueName(const std::string& base,
                           const std::optional<std::string>& folderKey = std::nullopt) const;

    // In the default folder, by name.
    std::optional<std::string> loadCode(const std::string& name) const;
    bool deleteByName(const std::string& name) const;
    // By a listed path (a ".json" file under the root).
    std::optional<std::string> loadCodeAt(const QString& path) const;
    bool deleteAt(const QString& path) const;

    // Deletes the programs of the folder whose "description" holds `tag`.
    void removeDemoPrograms(const std::string& tag, const std::string& folderKey) const;
    // The brand folders holding a program at any depth: "VEXMOR" first, then by name.
    QStringList listBrandFolders() const;
    // The control folders of `brand` holding a program directly, by name.
    QStringList listControlFolders(const QString& brand) const;
    // Moves the programs of the old flat layout (".json" files directly in the
    // root) into the maker's folder. A file already there with the same bytes
    // was moved before and the loose copy goes; another program of the same
    // file name stays, and the loose one moves in under a free name. Nothing
    // to move, nothing done: running it again changes nothing.
    void migrateFlatPrograms() const;
    // Newest first; empty, and nothing created, when the folder is missing.
    std::vector<StoredMillingProgram> listPrograms(const std::optional<std::string>& folderKey
                                                   = std::nullopt) const;

private:
    std::optional<QString> programPath(const std::string& name, const std::optional<QString>& dir) const;
    std::optional<std::string> readCode(const QString& path) const;
    bool removeFile(const QString& path, const std::string& name) const;

    const core::Services& m_services;
    FolderProvider m_folderProvider;
};

}  // namespace dorvilex::milling
