#include "app/lathe/screens/LatheWorkspaceKeeper.h"

#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/project/LatheProject.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace dorvilex::lathe::screens {

LatheWorkspaceKeeper::LatheWorkspaceKeeper(const core::Services& services, LatheState& state,
                                           LatheStatePersistence& persistence, workspace::LatheWorkspace& ws,
                                           ProgramRunner& runner, Binding binding)
    : m_services(services), m_state(state), m_runner(runner), m_binding(std::move(binding))
{
    QPointer<QWidget> screen = m_binding.screen;
    auto toast = [screen](const std::string& message, core::Milliseconds duration) {
        if (screen)
            shell::showTopToast(screen, QString::fromStdString(message), std::nullopt, std::nullopt,
                                duration);
    };
    workspace::WorkspacePersistence::Editors editors;
    editors.text = [this](int channel) {
        QPlainTextEdit* e = channel == 2 ? m_binding.editor2 : m_binding.editor1;
        return e ? e->toPlainText().toStdString() : std::string();
    };
    editors.set = [this](const std::string& a, const std::string& b) { setEditors(a, b); };
    workspace::WorkspacePersistence::Hooks hooks;
    hooks.isOpen = [this] { return shown(); };
    hooks.toast = toast;
    m_persistence = std::make_unique<workspace::WorkspacePersistence>(
        state, persistence, services.preferences, services.scheduler, m_binding.controlId, editors, hooks);

    workspace::DemoCoach::Hooks c;
    c.isOpen = [this] { return shown(); };
    c.showStatePrograms = [this] { setEditors(m_state.programText(1), m_state.programText(2)); };
    c.saveState = [this] { m_persistence->saveState(); };
    c.toast = toast;
    c.showOverview = [this] {
        if (m_binding.showOverview)
            m_binding.showOverview();
    };
    c.pageScript = [this](const std::string& script) {
        if (m_binding.pageScript)
            m_binding.pageScript(script);
    };
    c.offerNotifications = [this] {
        if (m_offerNotifications)
            m_offerNotifications();
    };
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
    m_projects = std::make_shared<project::LatheProjectManager>(services, shell::assetRoot());
    if (state.brandName() && state.controlName())
        m_projects->setControl(QString::fromStdString(*state.brandName()),
                               QString::fromStdString(*state.controlName()));
    m_saveFullProject = [this](const std::string& description, LatheState& s, const std::string& name) {
        const std::string brand = s.brandName().value_or(std::string());
        const std::string control = s.controlName().value_or(std::string());
        m_projects->setControl(QString::fromStdString(brand), QString::fromStdString(control));
        m_projects->setOwnModel(s.hasFiveAxesOrSubSpindle() ? QStringLiteral("KWL 5AX")
                                                            : QStringLiteral("KWL 2AX"));
        return m_projects->saveFullProject(QString::fromStdString(description), s,
                                           QString::fromStdString(name));
    };
    m_demoDescription = [](bool fiveAxes) { return project::demoProjectDescription(fiveAxes); };
}

LatheWorkspaceKeeper::~LatheWorkspaceKeeper() { close(); }

// The screen owns the keeper: until closing it is there.
bool LatheWorkspaceKeeper::shown() const { return !m_closed; }

void LatheWorkspaceKeeper::setEditors(const std::string& channel1, const std::string& channel2)
{
    // Texts put in by the workspace are not edits of the user's.
    for (auto [editor, text] :
         {std::pair{m_binding.editor1, &channel1}, std::pair{m_binding.editor2, &channel2}}) {
        if (!editor)
            continue;
        const QSignalBlocker quiet(editor);
        editor->setPlainText(QString::fromStdString(*text));
    }
    if (m_binding.rebuild)
        m_binding.rebuild();
}

void LatheWorkspaceKeeper::start(workspace::StartupProgram origin)
{
    if (m_binding.controlId)
        m_persistence->loadControlPrograms(origin);
    else
        m_persistence->restoreSavedState();
    for (QPlainTextEdit* e : {m_binding.editor1, m_binding.editor2}) {
        if (e)
            m_connections.push_back(
                connect(e, &QPlainTextEdit::textChanged, this, [this] { m_persistence->onProgramEdited(); }));
    }
    m_connections.push_back(
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s != Qt::ApplicationActive && !m_closed)
                m_persistence->saveState();
        }));
    m_subs.emplace_back(m_state, [this] { m_coach->onLatheStateChanged(); });
    m_subs.emplace_back(m_runner, [this] { m_coach->onRunnerChanged(); });
}

void LatheWorkspaceKeeper::close()
{
    if (m_closed)
        return;
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_subs.clear();
    m_coach->close();
    m_persistence->close();
    m_closed = true;
}

}  // namespace dorvilex::lathe::screens
