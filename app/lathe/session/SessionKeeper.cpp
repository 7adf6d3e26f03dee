/*
 * Connects the saving of the lathe session and its demo coach to the screen through optional
 * callbacks, so neither of them touches a widget. The constructor builds the persistence, the
 * coach and the project store; start() fills the editors and only then subscribes the coach to
 * state and runner changes. Edits and background saves pass through to the persistence between
 * start() and close(). The m_closed flag is shared: both helpers read it through their isOpen
 * hook.
 */
#include "app/lathe/session/SessionKeeper.h"

#include "app/core/base/Log.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/project/LatheProject.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/LatheWorkspace.h"

namespace dorvilex::lathe::session {

// The lambdas capture this and look members up when called, not now. The coach's hooks can
// therefore name m_saveFullProject and m_demoDescription before they are filled below, and a later
// setter call replaces what the coach uses. The state, the runner and the services are held by
// reference and must outlive the keeper.
SessionKeeper::SessionKeeper(const core::Services& services, LatheState& state,
                             LatheStatePersistence& persistence, workspace::LatheWorkspace& ws,
                             ProgramRunner& runner, std::optional<int> controlId, const QString& assetRoot,
                             Hooks hooks)
    : m_state(state), m_runner(runner), m_controlId(controlId), m_hooks(std::move(hooks))
{
    auto toast = [this](const std::string& message, core::Milliseconds duration) {
        if (m_hooks.toast)
            m_hooks.toast(message, duration);
    };
    workspace::WorkspacePersistence::Editors editors;
    editors.text
        = [this](int channel) { return m_hooks.editorText ? m_hooks.editorText(channel) : std::string(); };
    editors.set = [this](const std::string& a, const std::string& b) { setEditors(a, b); };
    workspace::WorkspacePersistence::Hooks hooksOfPersistence;
    hooksOfPersistence.isOpen = [this] { return !m_closed; };
    hooksOfPersistence.toast = toast;
    m_persistence = std::make_unique<workspace::WorkspacePersistence>(
        state, persistence, services.preferences, services.scheduler, m_controlId, editors,
        hooksOfPersistence);

    workspace::DemoCoach::Hooks c;
    c.isOpen = [this] { return !m_closed; };
    c.showStatePrograms = [this] { setEditors(m_state.programText(1), m_state.programText(2)); };
    c.saveState = [this] { m_persistence->saveState(); };
    c.toast = toast;
    c.showOverview = [this] {
        if (m_hooks.showOverview)
            m_hooks.showOverview();
    };
    c.pageScript = [this](const std::string& script) {
        if (m_hooks.pageScript)
            m_hooks.pageScript(script);
    };
    c.offerNotifications = [this] {
        if (m_offerNotifications)
            m_offerNotifications();
    };
    // False tells the coach that nothing was saved, which is also the answer when
    // setFullProjectSaver() was given an empty function.
    c.saveFullProject = [this](const std::string& description, LatheState& s, const std::string& name) {
        if (!m_saveFullProject) {
            core::debugLog("[LatheWorkspace] progetto demo non salvato: archivio progetti assente");
            return false;
        }
        return m_saveFullProject(description, s, name);
    };
    c.demoDescription
        = [this](bool fiveAxes) { return m_demoDescription ? m_demoDescription(fiveAxes) : std::string(); };
    c.translate = [&services](const std::string& key) {
        return services.tr(QString::fromStdString(key)).toStdString();
    };
    m_coach
        = std::make_unique<workspace::DemoCoach>(state, runner, ws.demoRunTracker(), services.scheduler, c);

    // The project store's folder follows the machine the demo was loaded on.
    m_projects = std::make_shared<project::LatheProjectManager>(services, assetRoot);
    if (state.brandName() && state.controlName())
        m_projects->setControl(QString::fromStdString(*state.brandName()),
                               QString::fromStdString(*state.controlName()));
    // The control is set again at each save, from the state passed in, because the machine may
    // have changed since construction. A missing brand or control name becomes an empty string
    // here, whereas the constructor skips setControl unless both are present.
    m_saveFullProject = [this](const std::string& description, LatheState& s, const std::string& name) {
        const std::string brand = s.brandName().value_or(std::string());
        const std::string control = s.controlName().value_or(std::string());
        m_projects->setControl(QString::fromStdString(brand), QString::fromStdString(control));
        // A sub-spindle alone is enough for the 5AX model, even on a machine without five axes.
        m_projects->setOwnModel(s.hasFiveAxesOrSubSpindle() ? QStringLiteral("KWL 5AX")
                                                            : QStringLiteral("KWL 2AX"));
        return m_projects->saveFullProject(QString::fromStdString(description), s,
                                           QString::fromStdString(name));
    };
    m_demoDescription = [](bool fiveAxes) { return project::demoProjectDescription(fiveAxes); };
}

SessionKeeper::~SessionKeeper() { close(); }

void SessionKeeper::setEditors(const std::string& channel1, const std::string& channel2)
{
    if (m_hooks.showPrograms)
        m_hooks.showPrograms(channel1, channel2);
}

void SessionKeeper::start(workspace::StartupProgram origin)
{
    // Tests whether an id is present, not its value: an id of 0 still loads the control's
    // programs. Without an id the saved state is restored and origin plays no part.
    if (m_controlId)
        m_persistence->loadControlPrograms(origin);
    else
        m_persistence->restoreSavedState();
    // Set after the load, so an onProgramEdited() call made while the editors are being filled is
    // ignored; subscribing later still keeps the coach from being called during the load.
    m_started = true;
    m_subs.emplace_back(m_state, [this] { m_coach->onLatheStateChanged(); });
    m_subs.emplace_back(m_runner, [this] { m_coach->onRunnerChanged(); });
}

void SessionKeeper::onProgramEdited()
{
    // Edits count once the saved programs are in the editors.
    if (m_started && !m_closed)
        m_persistence->onProgramEdited();
}

void SessionKeeper::onApplicationInactive()
{
    // Before start() the saved programs are not yet restored, and a save then could replace them
    // with a state that never held them.
    if (m_started && !m_closed)
        m_persistence->saveState();
}

void SessionKeeper::close()
{
    if (m_closed)
        return;
    // The subscriptions go first, so no state or runner change reaches the coach while it closes.
    m_subs.clear();
    m_coach->close();
    m_persistence->close();
    // Set last, because isOpen must still answer true while the coach and the persistence close.
    // Later calls, including the destructor's, return at the top.
    m_closed = true;
}

}  // namespace dorvilex::lathe::session
