#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe {
class LatheState;
class LatheStatePersistence;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::workspace {

// "lathe_program_ctl_" + id + "_v1".
std::string latheProgramKey(int controlId);

// The two programs kept per control, as {"ch1", "ch2"} under latheProgramKey.
class ControlProgramStorage {
public:
    explicit ControlProgramStorage(core::PreferencesStore& prefs) : m_prefs(prefs) {}
    bool save(int controlId, const std::string& channel1, const std::string& channel2);
    std::optional<std::pair<std::string, std::string>> read(int controlId) const;

private:
    core::PreferencesStore& m_prefs;
};

// Where the channel-1 text of a workspace opened for a control came from.
enum class StartupProgram {
    none,  // nothing was loaded
    demo,  // the dialect's demo program
    wizard,  // the program the set-up wizard generated
    user,  // the user's own text
};

// "pochi secondi fa", "5 min fa", "2h fa" (in the current language) of the
// time since the last save.
std::string savedAgoText(std::int64_t elapsedMicroseconds, const LatheText& text);

// The workspace's own saving: the 2 s autosave after an edit, the save on
// closing and when the application goes to the background, the restore when
// it opens (with its notice) and the programs kept for a control.
class WorkspacePersistence {
public:
    static constexpr core::Milliseconds kAutosaveDelay{2000};

    // The two program editors of the workspace.
    struct Editors {
        std::function<std::string(int channel)> text;
        // Both texts into the editors, then the screen rebuilt.
        std::function<void(const std::string& channel1, const std::string& channel2)> set;
    };
    struct Hooks {
        // False once the screen has gone: deferred work then does nothing.
        std::function<bool()> isOpen;
        // A translated notice for a time.
        std::function<void(const std::string& message, core::Milliseconds duration)> toast;
    };

    WorkspacePersistence(LatheState& state, LatheStatePersistence& persistence, core::PreferencesStore& prefs,
                         core::Scheduler& clock, std::optional<int> controlId, Editors editors, Hooks hooks);
    ~WorkspacePersistence();
    WorkspacePersistence(const WorkspacePersistence&) = delete;
    WorkspacePersistence& operator=(const WorkspacePersistence&) = delete;

    void saveState(bool closing = false);
    // Listener of both program editors.
    void onProgramEdited();
    bool autosavePending() const { return m_autosave != 0; }
    // Without a control. True when a saved state was applied.
    bool restoreSavedState();
    // With a control: its stored programs, unless the editors hold the user's own text.
    void loadControlPrograms(StartupProgram origin);
    // The closing save; afterwards nothing more is saved.
    void close();

private:
    bool open() const { return !m_closed && (!m_hooks.isOpen || m_hooks.isOpen()); }
    void copyEditorsToState();

    LatheState& m_state;
    LatheStatePersistence& m_persistence;
    core::PreferencesStore& m_prefs;
    core::Scheduler& m_clock;
    std::optional<int> m_controlId;
    Editors m_editors;
    Hooks m_hooks;
    core::Scheduler::TimerId m_autosave = 0;
    bool m_closed = false;
};

}  // namespace dorvilex::lathe::workspace
