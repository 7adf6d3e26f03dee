#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/WorkspacePersistence.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPlainTextEdit;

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

namespace dorvilex::lathe::screens {

// The lathe workspace screen's saving and its guided demo, bound to the
// screen's two program editors: the restore or the control's programs at
// start-up, the autosave after edits, the save when the application goes to
// the background and on closing, and the demo coach's notices.
class LatheWorkspaceKeeper : public QObject {
    Q_OBJECT
public:
    struct Binding {
        QWidget* screen = nullptr;
        QPlainTextEdit* editor1 = nullptr;
        QPlainTextEdit* editor2 = nullptr;
        std::optional<int> controlId;
        std::function<void()> rebuild;
        std::function<void(const std::string&)> pageScript;
        // Back to the overview with the side panel closed and the right column open.
        std::function<void()> showOverview;
    };
    // Writes the machine as a full project; false on failure.
    using FullProjectSaver
        = std::function<bool(const std::string& description, LatheState& state, const std::string& name)>;

    LatheWorkspaceKeeper(const core::Services& services, LatheState& state,
                         LatheStatePersistence& persistence, workspace::LatheWorkspace& ws,
                         ProgramRunner& runner, Binding binding);
    ~LatheWorkspaceKeeper() override;

    void setFullProjectSaver(FullProjectSaver saver) { m_saveFullProject = std::move(saver); }
    void setDemoDescription(std::function<std::string(bool fiveAxes)> text)
    {
        m_demoDescription = std::move(text);
    }
    void setNotificationOffer(std::function<void()> offer) { m_offerNotifications = std::move(offer); }

    // Restores the saved state (or the control's programs) and starts listening.
    void start(workspace::StartupProgram origin);
    // The closing save; nothing afterwards.
    void close();

    workspace::WorkspacePersistence& persistence() { return *m_persistence; }
    workspace::DemoCoach& coach() { return *m_coach; }
    // The screen's one project store: the demo saves, the panel's file keys
    // and its saved-programs page all go through it.
    std::shared_ptr<project::LatheProjectManager> projects() const { return m_projects; }

private:
    bool shown() const;
    void setEditors(const std::string& channel1, const std::string& channel2);

    const core::Services& m_services;
    LatheState& m_state;
    ProgramRunner& m_runner;
    Binding m_binding;
    FullProjectSaver m_saveFullProject;
    std::function<std::string(bool)> m_demoDescription;
    std::function<void()> m_offerNotifications;
    std::shared_ptr<project::LatheProjectManager> m_projects;
    std::unique_ptr<workspace::WorkspacePersistence> m_persistence;
    std::unique_ptr<workspace::DemoCoach> m_coach;
    std::vector<core::Subscription> m_subs;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_closed = false;
};

}  // namespace dorvilex::lathe::screens
