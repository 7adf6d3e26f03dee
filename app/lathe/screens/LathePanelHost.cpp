// The workspace's side of the operator panel: the panel widget over the
// session's panel controller, its file keys and its pages.
#include "app/lathe/screens/DesktopLatheScreen.h"

#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/files_screens/PanelFileKeys.h"
#include "app/lathe/panel/pages/SavedProgramsLibrary.h"
#include "app/lathe/panel/pages_screens/PanelPages.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/lathe/session/SessionKeeper.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>

namespace dorvilex::lathe::screens {

void DesktopLatheScreen::buildControlPanel()
{
    if (m_panel || !m_session || !m_session->panelController())
        return;
    m_panel = new panel_screens::LatheControlPanel(*m_session->panelController(), m_controlBox);
    m_panel->setObjectName(QStringLiteral("latheControlPanel"));
    QLayout* box = m_controlBox->layout();
    box->removeWidget(m_editorsMonitor);
    m_panel->setSlotWidget(panel_screens::PanelSlot::monitor, m_editorsMonitor);
    std::function<void(QWidget*)> exampleParts;
    if (m_panelServices.exampleParts) {
        QPointer<DesktopLatheScreen> self = this;
        exampleParts = [self, parts = m_panelServices.exampleParts](QWidget* over) {
            parts(over, [self](const QString& path) {
                if (self)
                    self->importStepFile(path);
            });
        };
    }
    panel::installPanelFileKeys(*m_panel, m_session->state(), m_services, m_session->keeper()->projects(),
                                m_panelServices.cloud, std::move(exampleParts),
                                m_panelServices.threadGenerator, m_panelServices.drillGenerator,
                                m_panelServices.turnGenerator);
    box->addWidget(m_panel);
    static_cast<QBoxLayout*>(box)->setStretchFactor(m_panel, 1);
    installPanelPages();
}

// The monitor over the workspace's editors, the overrides, the jog area and
// the axis and cursor keys; the saved-programs page reads the program library.
void DesktopLatheScreen::installPanelPages()
{
    std::shared_ptr<project::LatheProjectManager> library = m_session->keeper()->projects();
    pages::PanelPages::Host host{{{m_editor1, m_editor2}, {}, pages::savedProgramsFrom(*library)}, library};
    new pages::PanelPages(*m_panel, m_text, std::move(host));
}

}  // namespace dorvilex::lathe::screens
