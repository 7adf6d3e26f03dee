#pragma once

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/base/StateRestore.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::milling {

class MillingState;

// What a restore did.
struct MillingRestoreResult : core::StateRestore {
    // A stock grid saved with the state that was damaged or did not fit its
    // stock: the state came back with an uncut stock and the grid lies here.
    QString gridKeptAside;
};

// The milling state kept between runs: the map of MillingState::toJson as a
// JSON text under "milling_state_v1", the save time under "milling_last_save".
// The stock's grid (a quarter of a megabyte for the default stock, megabytes
// for a large one) is not written into the preferences on every save: it
// lives in a file of its own beside them, "milling_state_v1.heightmap-<n>.json",
// written atomically and only when it changed, under the number of the save
// that wrote it. The state names its grid's file; a save writes the new grid
// first, then the preferences at once, and only then removes the grid files
// no state names any more, so a save cut short anywhere leaves the last saved
// state with its own grid. The fixed name "milling_state_v1.heightmap.json"
// of earlier versions is still read, and replaced by the next save.
//
// A restore reads the whole map before it applies any of it; a damaged text
// is written aside as "milling_state_v1.corrotto-<yyyyMMddTHHmmss>.json" and
// the state keeps what it had, so the next save cannot overwrite the user's
// only copy with a half-restored machine.
class MillingStatePersistence {
public:
    static constexpr const char* kStateKey = "milling_state_v1";
    static constexpr const char* kLastSaveKey = "milling_last_save";
    static constexpr const char* kLegacyGridFileName = "milling_state_v1.heightmap.json";
    static constexpr const char* kGridRefKey = "heightMapFile";

    MillingStatePersistence(core::PreferencesStore& preferences, core::Scheduler& scheduler);

    bool hasSavedState() const;
    std::optional<QDateTime> lastSaveTime() const;

    // Restores and then migrates the control name.
    MillingRestoreResult restore(MillingState& state);
    bool save(const MillingState& state);

    // The grid file of the state last saved or restored; empty when it has none.
    QString gridFilePath() const;
    // The file name of the grid of save number `version`.
    static QString gridFileName(qint64 version);

    // An old bare control name ("Vexmor", "KWM", empty) becomes the model
    // with its axis count ("KWM 3AX" … "KWM 5AX").
    static void migrateControlName(MillingState& state);

private:
    QString keepAside(const std::string& text);
    // The saved map with its grid put back from the grid file it names; a grid
    // that cannot be used is moved aside and its new name given in `aside`.
    void attachGrid(nlohmann::ordered_json& map, QString& aside);
    QString keepGridAside(const QString& path);
    QString folder() const;
    // Removes the grid files other than `keep` (a file name, or empty).
    void removeGridFilesBut(const QString& keep);
    qint64 nextVersion();

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_scheduler;
    // The grid text last written and its file name, so that an unchanged grid is not rewritten.
    std::string m_writtenGrid;
    QString m_gridFile;
    qint64 m_version = -1;
    bool m_savesBlocked = false;
};

}  // namespace dorvilex::milling
