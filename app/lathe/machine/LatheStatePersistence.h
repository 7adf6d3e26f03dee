#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/base/StateRestore.h"

namespace dorvilex::lathe {

class LatheState;

// What a restore did.
using LatheRestoreResult = core::StateRestore;

// The lathe state kept between runs under "lathe_state_v1", with the time of
// the save, the preferred control and the turret sizes. Reads and writes the
// preferences store it is handed; times come from the scheduler.
//
// A restore decodes and checks the whole snapshot before it applies any of
// it, then replays it through the state's own setters (limits, defaults and
// migrations) with saving switched off. A snapshot that does not decode is
// written aside beside the preferences file as
// "lathe_state_v1.corrotto-<yyyyMMddTHHmmss>.json" and the state starts from
// its defaults, so the next save cannot overwrite the user's set-up.
class LatheStatePersistence {
public:
    static constexpr const char* kStateKey = "lathe_state_v1";
    static constexpr const char* kLastSaveKey = "lathe_last_save";
    static constexpr const char* kPreferredControlKey = "lathe_preferred_control_v1";
    static constexpr const char* kJawMigrationKey = "jaw_flat_default_migrated_v1";
    // Saves asked for within this time are written once, at its end.
    static constexpr core::Milliseconds kSaveDelay{1000};

    LatheStatePersistence(core::PreferencesStore& preferences, core::Scheduler& scheduler);
    ~LatheStatePersistence();
    LatheStatePersistence(const LatheStatePersistence&) = delete;
    LatheStatePersistence& operator=(const LatheStatePersistence&) = delete;

    bool hasSavedState() const;
    std::optional<QDateTime> lastSaveTime() const;

    LatheRestoreResult restore(LatheState& state);

    // The snapshot now; true when it was stored.
    bool save(const LatheState& state);
    // Makes the state's save requests coalesced saves of this persistence:
    // a burst of changes (every tool change of a running program) writes the
    // snapshot once, off the animation tick. Detach before the state goes.
    void attach(LatheState& state);
    void detach();
    bool savePending() const { return m_saveTimer != 0; }
    // Writes a pending save now.
    void flush();

    // The members written under "lathe_state_v1".
    static nlohmann::ordered_json snapshot(const LatheState& state);

    std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>>
    loadPreferredControl() const;
    void applyPreferredControl(LatheState& state) const;
    void savePreferredControl(const std::optional<std::string>& brandName,
                              const std::optional<std::string>& controlName);
    void restoreTurretSizes(LatheState& state, int channel2Default) const;

    // The control name a snapshot's "controlName" gives: a leading brand
    // name is dropped ("Fanuc 0i-TF" gives "0i-TF"), any other leading word
    // kept ("Sinumerik 828D" stays whole); none when the current name stays.
    static std::optional<std::string> restoredControlName(const std::string& stored,
                                                          const std::optional<std::string>& brandName);

private:
    QString keepAside(const std::string& text);

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_scheduler;
    LatheState* m_attached = nullptr;
    core::Scheduler::TimerId m_saveTimer = 0;
    // Set while an unusable snapshot could not be moved aside.
    bool m_savesBlocked = false;
};

}  // namespace dorvilex::lathe
