#pragma once

#include "app/cad/records/DrawingIndexFile.h"
#include "app/lathe_cad/drawing/LatheCadDrawing.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The index as read: the drawings it lists, newest first, and the entries
// that could not be read, kept as they were so that a rewrite loses nothing.
struct DrawingIndex {
    std::vector<LatheCadDrawing> drawings;
    std::vector<Json> unreadable;
    std::vector<std::string> problems;  // one line per unreadable entry
    // The index file is damaged and could not be set aside: it must not be
    // written over.
    bool locked = false;
};

// The saved lathe drawings in "saved_drawings" under the Documents folder:
// "<id>.json" and "<id>.png" per drawing, "drawings_index.json" listing them
// all and the crash-recovery copy "drawing_recovery.json". Ids and paths
// from the files are never trusted: only ids of the store's own form
// ("drawing_" and digits) are used, and the preview is always
// "<folder>/<id>.png", whatever path an entry names.
class LatheDrawingStore {
public:
    explicit LatheDrawingStore(const core::Services& services);

    static bool isDrawingId(std::string_view id);
    static constexpr const char* indexFileName = "drawings_index.json";
    static constexpr const char* recoveryFileName = "drawing_recovery.json";

    // Writes the drawing, its preview (the PNG bytes given, else a copy of
    // the content's image file when it exists) and its index entry, first.
    // A new drawing (no id) gets "drawing_" and the time in milliseconds.
    core::Result<LatheCadDrawing> save(const std::optional<std::string>& id, const std::string& name,
                                       const LatheRecoveryRecord& content,
                                       const std::optional<QByteArray>& previewPng = std::nullopt);
    DrawingIndex readIndex() const;
    std::optional<LatheCadDrawing> find(const std::string& id) const;
    // None when the id is not one of ours, the file is missing or bad (logged).
    std::optional<LatheRecoveryRecord> load(const std::string& id) const;
    bool remove(const std::string& id);
    // "<folder>/<id>.png" when that file exists.
    std::optional<QString> previewPath(const std::string& id) const;

    // The crash-recovery copy. Writing never fails to the caller (logged);
    // its time is stored in UTC.
    void writeRecovery(const LatheRecoveryRecord& record);
    std::optional<LatheRecoveryRecord> readRecovery() const;
    std::optional<QDateTime> recoveryTime() const;
    void deleteRecovery();

    core::Result<QString> folder() const;
    // How long a save waits for another one to finish with the index.
    void setIndexLockWait(int ms) { m_index.setLockWait(ms); }

private:
    using IndexEntry = cad::DrawingIndexFile::Entry;
    void log(const std::string& line) const;
    // The recovery copy's path, when the folder and the file are there.
    std::optional<QString> recoveryFile() const;

    const core::Services& m_services;
    cad::DrawingIndexFile m_index;
};

// The saved drawing as the editor and the wizard take it back.
core::Result<LatheRecoveryRecord> recordFromDrawing(const LatheCadDrawing& drawing);

}  // namespace dorvilex::lathe_cad
