#pragma once

#include "app/cad/records/DrawingIndexFile.h"
#include "app/milling_cad/drawing/MillingRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::milling_cad {

// A snapshot of the editor's drawing, as saved, loaded and kept for
// recovery. The recovery copy also keeps the title block and the drawing's
// id and name, so that a restored drawing saves over its own file.
struct MillingRecoveryRecord : cad::DrawingContent {
    std::vector<MillingCadDimension> dimensions;
    double workpieceWidth = 100.0;
    double workpieceHeight = 100.0;
    double workpieceDepth = 20.0;
    std::optional<std::string> drawingId;
    std::optional<std::string> drawingName;
};

// The saved milling drawings in "milling_drawings" under the Documents
// folder: "<id>.json" and "<id>.png" per drawing, the index
// "milling_drawings_index.json" (newest save first) and the recovery copy
// "milling_drawing_recovery.json", all compact JSON written atomically.
// Only ids of the store's own form ("milling_" and digits) name files, and
// every path is checked to stay in the folder.
class MillingDrawingStore {
public:
    explicit MillingDrawingStore(const core::Services& services);

    static bool isDrawingId(std::string_view id);
    static constexpr const char* indexFileName = "milling_drawings_index.json";
    static constexpr const char* recoveryFileName = "milling_drawing_recovery.json";

    // A new drawing (no id) gets "milling_" and the time in milliseconds; a
    // drawing saved again keeps its "createdAt".
    core::Result<MillingCadDrawing> save(const std::string& description, const std::optional<std::string>& id,
                                         const std::string& name, const MillingRecoveryRecord& content,
                                         const std::optional<QByteArray>& previewPng = std::nullopt);
    // Newest "modifiedAt" first; empty when missing or unreadable (a damaged
    // index is set aside under its ".corrotto-" name).
    std::vector<MillingCadDrawing> readIndex() const;
    std::optional<MillingCadDrawing> find(const std::string& id) const;
    std::optional<MillingRecoveryRecord> load(const std::string& id) const;

    // Never fails to the caller (logged).
    void writeRecovery(const MillingRecoveryRecord& record);
    std::optional<MillingRecoveryRecord> readRecovery() const;
    std::optional<QDateTime> recoveryTime() const;
    void deleteRecovery();

    core::Result<QString> folder() const;
    std::optional<QString> pathInFolder(const std::string& name) const;
    // How long a save waits for another one to finish with the index.
    void setIndexLockWait(int ms) { m_index.setLockWait(ms); }

private:
    void log(const std::string& line) const;

    const core::Services& m_services;
    cad::DrawingIndexFile m_index;
};

}  // namespace dorvilex::milling_cad
