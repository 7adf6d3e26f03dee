#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::codes {
class CodesDatabase;
}

namespace dorvilex::projects {

// What a backup holds, by the keys of its "stats", in the file's order.
using BackupStats = std::vector<std::pair<std::string, int>>;

struct BackupResult {
    bool success = false;
    QString filePath;  // on success
    QString error;  // on failure: the error's text
    BackupStats stats;  // on success: the counts written into the file
};

struct RestoreResult {
    bool success = false;
    QString error;  // on failure: the translated message
    int brandsRestored = 0;
    int controlsRestored = 0;
    int codesRestored = 0;
    int programsRestored = 0;  // lathe, milling and printer programs
    int filesRestored = 0;  // every file written: programs, projects, tool libraries, drawings
    std::optional<QDateTime> backupDate;
};

// A count of `stats` by key, 0 when missing.
int backupCount(const BackupStats& stats, std::string_view key);

// The user's own data in one ".cncbackup" file and back: the brands,
// controls and codes the user added to the codes database, the lathe,
// milling and printer programs, the projects, the tool libraries, the
// drawings of both editors with their previews, the two machines' saved
// states (the mill's with its cut stock) and the printer's settings. A restore adds and updates,
// never deletes, and never touches what is built in: database rows are
// matched by name, so ids of the installation that made the backup are
// mapped to this one's. Holds no state; runs on the calling thread.
class BackupService {
public:
    BackupService(const core::Services& services, codes::CodesDatabase& database);

    // Writes "Dorvilex_Backup_<stamp>.cncbackup" into the private
    // "backup" folder of the temporary folder (owner only). Never throws.
    BackupResult createBackup() const;

    // Restores the backup file the user picked (any extension). Never throws;
    // a file that is not a backup changes nothing.
    RestoreResult restoreBackup(const QString& path) const;

    // The private folder the backups are written into.
    QString backupFolder() const;

private:
    const core::Services& m_services;
    codes::CodesDatabase& m_database;
};

}  // namespace dorvilex::projects
