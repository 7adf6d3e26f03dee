#pragma once

#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::cad {

// The index of a drawing editor's folder: one compact JSON list of the
// drawings' records. It is changed under a lock, so two saves (two windows,
// or the wizard beside the editor) never each write back only their own
// change. A damaged index is set aside under its ".corrotto-" name and a new
// one may start; one that cannot be read or set aside is never written over.
class DrawingIndexFile {
public:
    // `fileName` in the folder; `logPrefix` leads every read problem logged.
    DrawingIndexFile(const core::Services& services, std::string fileName, std::string logPrefix);

    struct Entries {
        std::vector<nlohmann::ordered_json> entries;
        std::vector<std::string> problems;
        // The file is there but must not be written over.
        bool locked = false;
    };
    // The index of `dir` as it stands; no file is an empty index.
    Entries read(const QString& dir) const;

    // One entry as stored: its id (empty when it has none) and its text.
    struct Entry {
        std::string id;
        std::string text;
    };
    // Reads the entries under the lock, lets `edit` change them and writes
    // them back. Entries are kept as they were, the unreadable ones too: a
    // rewrite never loses what it did not understand.
    core::Result<bool> change(const QString& dir, const std::function<void(std::vector<Entry>&)>& edit);

    // How long a change waits for another one to finish with the index.
    void setLockWait(int ms) { m_lockWaitMs = ms; }

private:
    const core::Services& m_services;
    std::string m_fileName;
    std::string m_logPrefix;
    // Long enough for a slow disk, short enough that a stale lock of a dead
    // process (which is taken over) does not hold a save for long.
    int m_lockWaitMs = 5000;
    // The entries' texts as last written or read here, reused while the file
    // is still that one: a save then parses none of the others.
    struct Cache {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        std::vector<Entry> entries;
    };
    Cache m_cache;
};

}  // namespace dorvilex::cad
