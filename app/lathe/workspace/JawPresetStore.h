#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/MachineGeometry.h"

namespace dorvilex::lathe::workspace {

// A named jaw set-up: {"id", "name", "createdAt", "configuration"}.
struct JawPreset {
    std::string id;
    std::string name;
    QDateTime createdAt;
    JawConfiguration configuration;

    // None when the map is not an object; an unreadable time is `now`.
    static std::optional<JawPreset> fromJson(const nlohmann::ordered_json& j, const QDateTime& now);
    nlohmann::ordered_json toJson() const;
};

// What reading the presets found.
struct JawPresetRead {
    std::vector<JawPreset> presets;  // newest first
    bool intact = true;
    // Where the damaged text now lies; empty when it could not be kept, and
    // then no write may replace it.
    QString keptAside;

    bool writable() const { return intact || !keptAside.isEmpty(); }
};

// The preference "jaw_presets_v1": a JSON text of the presets, newest first.
// A text that cannot be read whole is written aside beside the preferences
// as "jaw_presets_v1.corrotto-<yyyyMMddTHHmmss>.json" before the list is
// stored again, so one read error never costs the user the other presets.
class JawPresetStore {
public:
    static constexpr const char* kKey = "jaw_presets_v1";

    JawPresetStore(core::PreferencesStore& prefs, core::Scheduler& clock) : m_prefs(prefs), m_clock(clock) {}

    JawPresetRead read();
    std::vector<JawPreset> load() { return read().presets; }
    // The new preset first, then every stored one with another id.
    bool add(const JawPreset& preset);
    bool remove(const std::string& id);
    // A new preset's id: the current time in ms since the epoch, moved on to
    // the next free millisecond when a stored preset or an earlier id has it.
    std::string newId();
    QDateTime now() const { return m_clock.now(); }

private:
    bool store(const std::vector<JawPreset>& presets);
    QString keepAside(const std::string& text);

    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    qint64 m_lastId = 0;
};

}  // namespace dorvilex::lathe::workspace
