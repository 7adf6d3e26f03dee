#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/WorkspacePersistence.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::core {
struct Services;
}
namespace dorvilex::lathe::project {
class LatheProjectManager;
}

namespace dorvilex::lathe {
class LatheState;
class LatheStatePersistence;
class ProgramRunner;
namespace workspace {
class LatheWorkspace;
}
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::session {

// The lathe session's saving and its guided demo, over the two program
// editors of whatever shows it: the restore or the control's programs at
// start-up, the autosave after edits, the save when the application goes to
// the background and on closing, and the demo coach's notices.
class SessionKeeper {
public:
    struct Hooks {
        // The editor text of channel 1 or 2 as the user sees it.
        std::function<std::string(int channel)> editorText;
        // Both editors' texts put in by the session: not edits of the user's.
        std::function<void(const std::string& channel1, const std::string& channel2)> showPrograms;
        std::function<void(const std::string& message, core::Milliseconds duration)> toast;
        std::function<void(const std::string&)> pageScript;
        // Back to the overview with the side panel closed and the right column open.
        std::function<void()> showOverview;
    };
    // Writes the machine as a full project; false on failure.
    using FullProjectSaver
        = std::function<bool(const std::string& description, LatheState& state, const std::string& name)>;

    // `assetRoot` holds the examples and demos the project store stocks itself with.
    SessionKeeper(const core::Services& services, LatheState& state, LatheStatePersistence& persistence,
                  workspace::LatheWorkspace& ws, ProgramRunner& runner, std::optional<int> controlId,
                  const QString& assetRoot, Hooks hooks);
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    void setFullProjectSaver(FullProjectSaver saver) { m_saveFullProject = std::move(saver); }
    void setDemoDescription(std::function<std::string(bool fiveAxes)> text)
    {
        m_demoDescription = std::move(text);
    }
    void setNotificationOffer(std::function<void()> offer) { m_offerNotifications = std::move(offer); }

    // Restores the saved state (or the control's programs) and starts listening.
    void start(workspace::StartupProgram origin);
    // An edit of the user's in either editor.
    void onProgramEdited();
    // The application went to the background.
    void onApplicationInactive();
    // The closing save; nothing afterwards.
    void close();
    bool closed() const { return m_closed; }

    workspace::WorkspacePersistence& persistence() { return *m_persistence; }
    workspace::DemoCoach& coach() { return *m_coach; }
    // The session's one project store: the demo saves, the panel's file keys
    // and its saved-programs page all go through it.
    std::shared_ptr<project::LatheProjectManager> projects() const { return m_projects; }

private:
    void setEditors(const std::string& channel1, const std::string& channel2);

    LatheState& m_state;
    ProgramRunner& m_runner;
    std::optional<int> m_controlId;
    Hooks m_hooks;
    FullProjectSaver m_saveFullProject;
    std::function<std::string(bool)> m_demoDescription;
    std::function<void()> m_offerNotifications;
    std::shared_ptr<project::LatheProjectManager> m_projects;
    std::unique_ptr<workspace::WorkspacePersistence> m_persistence;
    std::unique_ptr<workspace::DemoCoach> m_coach;
    std::vector<core::Subscription> m_subs;
    bool m_started = false;
    bool m_closed = false;
};

}  // namespace dorvilex::lathe::session
