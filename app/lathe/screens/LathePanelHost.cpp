// The workspace's side of the operator panel: the panel's inputs and what
// its call-backs do to the runner, the 3D page and the right column.
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/LatheWorkspaceKeeper.h"

#include "app/core/base/Log.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/LatheControlPanelController.h"
#include "app/lathe/panel/PanelAudio.h"
#include "app/lathe/panel_files_screens/PanelFileKeys.h"
#include "app/lathe/panel_pages/SavedProgramsLibrary.h"
#include "app/lathe/panel_pages_screens/PanelPages.h"
#include "app/lathe/panel_screens/LatheControlPanel.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/ScreenEditorPort.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/TopToast.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>

namespace dorvilex::lathe::screens {

namespace {

panel::DemoCoach panelStageOf(workspace::DemoCoachStage stage)
{
    switch (stage) {
    case workspace::DemoCoachStage::mem:
        return panel::DemoCoach::mem;
    case workspace::DemoCoachStage::start:
        return panel::DemoCoach::start;
    case workspace::DemoCoachStage::none:
        break;
    }
    return panel::DemoCoach::none;
}

}  // namespace

void DesktopLatheScreen::buildControlPanel()
{
    if (m_panel || !m_state)
        return;
    m_panelController = std::make_unique<panel::LatheControlPanelController>(
        *m_state, *m_runner, m_services.scheduler, m_settings);
    QPointer<DesktopLatheScreen> self = this;
    m_panelController->setToastSink([self](const std::string& message, panel::ToastType type) {
        if (self)
            shell::showTopToast(self, QString::fromStdString(message), std::nullopt,
                                static_cast<shell::CncToastKind>(type));
    });
    connect(m_editor1, &QPlainTextEdit::textChanged, this, [this] { ++m_programRevisions[0]; });
    connect(m_editor2, &QPlainTextEdit::textChanged, this, [this] { ++m_programRevisions[1]; });
    m_panelChannel.set(m_ws->activeChannel());
    m_subs.emplace_back(m_panelJog, [self] {
        if (self && self->m_ws)
            self->m_ws->setKeyboardJogEnabled(self->m_panelJog.value());
    });
    if (m_panelServices.audio)
        panel::connectPanelAudio(*m_panelController, *m_panelServices.audio);
    m_panelController->start(panelInputs(), &m_panelChannel, &m_panelJog);
    // The key the demo coach asks for glows on the panel.
    if (m_keeper)
        m_subs.emplace_back(m_keeper->coach(), [self] {
            if (self && self->m_panelController)
                self->m_panelController->setInputs(self->panelInputs());
        });

    m_panel = new panel_screens::LatheControlPanel(*m_panelController, m_controlBox);
    m_panel->setObjectName(QStringLiteral("latheControlPanel"));
    QLayout* box = m_controlBox->layout();
    box->removeWidget(m_editorsMonitor);
    m_panel->setSlotWidget(panel_screens::PanelSlot::monitor, m_editorsMonitor);
    panel::installPanelFileKeys(*m_panel, *m_state, m_services, m_keeper->projects(), m_panelServices.cloud);
    box->addWidget(m_panel);
    static_cast<QBoxLayout*>(box)->setStretchFactor(m_panel, 1);
    installPanelPages();
}

// The monitor over the workspace's editors, the overrides, the jog area and
// the axis and cursor keys; the saved-programs page reads the program library.
void DesktopLatheScreen::installPanelPages()
{
    std::shared_ptr<project::LatheProjectManager> library = m_keeper->projects();
    pages::PanelPages::Host host{{m_editor1, m_editor2}, {}, pages::savedProgramsFrom(*library), library};
    new pages::PanelPages(*m_panel, m_text, std::move(host));
}

void DesktopLatheScreen::setMonitorPage(int page)
{
    m_monitorPage = page;
    if (m_editorKeys)
        m_editorKeys->setPanelMode(page);
    if (m_panelController)
        m_panelController->setInputs(panelInputs());
}

panel::PanelInputs DesktopLatheScreen::panelInputs()
{
    QPointer<DesktopLatheScreen> self = this;
    auto live = [self] { return self && self->m_ws && !self->m_ws->closed(); };
    panel::PanelInputs in;
    in.monitorPage = m_monitorPage;
    in.demoStage = m_keeper ? panelStageOf(m_keeper->coach().stage()) : panel::DemoCoach::none;
    if (m_keeper && m_state && m_keeper->coach().demoLoads() != m_demoLoadsSeen) {
        m_demoLoadsSeen = m_keeper->coach().demoLoads();
        if (!m_state->programText(2).empty())
            m_syncRequest = m_demoLoadsSeen;
    }
    in.syncRequest = m_syncRequest;
    in.onSyncChanged = [self](bool on) {
        if (on && self)
            self->m_syncRequest = 0;
    };
    in.onMonitorPageChanged = [self, live](int page) {
        if (live())
            self->setMonitorPage(page);
    };
    in.onSelectChannel = [self, live](int channel) {
        if (!live())
            return;
        self->setActiveEditChannel(channel);
    };
    in.mdiEditor1 = m_mdiField1.get();
    in.mdiEditor2 = m_mdiField2.get();
    in.readProgram1 = [self] { return self ? self->m_editor1->toPlainText().toStdString() : std::string(); };
    in.readProgram2 = [self] { return self ? self->m_editor2->toPlainText().toStdString() : std::string(); };
    in.programRevision1 = [self] { return self ? self->m_programRevisions[0] : 0; };
    in.programRevision2 = [self] { return self ? self->m_programRevisions[1] : 0; };
    in.writeProgram1 = [self](const std::string& text) {
        if (!self)
            return;
        self->m_editor1->setPlainText(QString::fromStdString(text));
        self->copyEditorsToState();
    };
    in.writeProgram2 = [self](const std::string& text) {
        if (!self)
            return;
        self->m_editor2->setPlainText(QString::fromStdString(text));
        self->copyEditorsToState();
    };
    in.onMemChanged = [self](bool on) {
        // MEM keeps the editors' texts in the machine as a save does.
        if (on && self)
            self->copyEditorsToState();
        if (on && self && self->m_keeper)
            self->m_keeper->coach().onMemChosen();
    };
    in.onCycleStart = [self, live] {
        if (!live())
            return;
        const ExecutionState s = self->m_runner->state();
        if (s == ExecutionState::idle || s == ExecutionState::running)
            return;
        if (self->m_keeper)
            self->m_keeper->coach().onCycleStart();
        self->m_runner->start();
    };
    in.onCycleStop = [self, live] {
        if (live() && self->m_runner->state() == ExecutionState::running)
            self->m_runner->pause();
    };
    in.onSingleBlockChanged = [self](bool on) {
        if (self)
            self->m_runner->setSingleBlock(on);
    };
    in.onOptionalStopChanged = [self](bool on) {
        if (self)
            self->m_runner->setOptionalStop(on);
    };
    in.onToolTraceChanged = [self](bool rapid, bool feed) {
        if (self && self->m_sync)
            self->m_sync->setToolTraceVisible(rapid, feed);
    };
    in.onResetAlarms = [self, live] {
        if (!live())
            return;
        self->m_ws->resetAlarms();
        self->runPageScript(
            "(function(){return window.resetAlarm ? (window.resetAlarm() ? '1' : '0') : '0';})()");
    };
    in.onResetCamera = [self] {
        if (self && self->m_sync)
            self->m_sync->resetCamera();
    };
    in.onOpenKeyboard = [self, live] {
        if (live())
            self->openKeyboard();
    };
    in.onShow3d = [self, live] {
        if (live())
            self->m_ws->setRightPanelCollapsed(true);
    };
    return in;
}

}  // namespace dorvilex::lathe::screens
