#include "app/milling/screens/MillingSetupPages.h"

#include "app/milling/programs_screens/MillingProjectsScreen.h"

#include "app/core/spacemouse/SpaceMouse.h"
#include "app/milling/fixture_screens/FixturePanels.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/session/MillingSession.h"
#include "app/milling/setup/MillingSoundControl.h"
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/milling/workspace/MillingWorkspace.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QObject>
#include <QPointer>

namespace dorvilex::milling {
namespace {

// The settings page's sound card over the workspace's own sound record, which
// stores it and tells the 3D page.
class WorkspaceSound final : public setup::MillingSoundControl {
public:
    explicit WorkspaceSound(MillingSoundSettings& sound) : m_sound(sound) {}
    void load(std::function<void()> done) override
    {
        m_sound.load();
        if (done)
            done();
    }
    bool enabled() const override { return m_sound.enabled(); }
    double volume() const override { return m_sound.volume(); }
    void setEnabled(bool on) override { m_sound.setEnabled(on); }
    void setVolume(double volume) override { m_sound.setVolume(volume); }

private:
    MillingSoundSettings& m_sound;
};

}  // namespace

void registerMillingSetupPages()
{
    registerMillingSetupPage("tools", [](MillingScreenContext& c) -> QWidget* {
        return new setup_screens::AtcCarouselPanel(c.session.state(), c.services.scheduler);
    });
    registerMillingSetupPage("vises", [](MillingScreenContext& c) -> QWidget* {
        return fixture_screens::buildVisePanel(c.session.state(),
                                               {&c.services.scheduler, &c.session.workspace().persistence()});
    });
    registerMillingSetupPage("axis_config", [](MillingScreenContext& c) -> QWidget* {
        return new setup_screens::MillingAxesDialog(c.session.state(), c.services.scheduler,
                                                    &c.session.workspace().persistence());
    });
    // Its changes reach the stored machine through the workspace's autosave.
    registerMillingSetupPage("work_offset", [](MillingScreenContext& c) -> QWidget* {
        return fixture_screens::buildWorkOffsetsPanel(c.session.state(), {&c.services.scheduler, nullptr});
    });
    // The saved programs by brand and control folder; opening a program
    // leaves them for the control, on the program page.
    registerMillingSetupPage("projects", [](MillingScreenContext& c) -> QWidget* {
        QPointer<DesktopMillingScreen> screen(&c.screen);
        return new MillingProjectsScreen(c.screen.programStorage(), [screen]() -> MillingSavedProgramsList* {
            if (!screen)
                return nullptr;
            return screen->buildSavedProgramsList([screen] {
                if (!screen || !screen->session())
                    return;
                screen->session()->workspace().onMenuEntry("home_fresa");
                screen->selectPanelPage(panel::programPage);
            });
        });
    });
    registerMillingSetupPage("settings", [](MillingScreenContext& c) -> QWidget* {
        auto* sound = new WorkspaceSound(c.session.workspace().sound());
        viewer::ViewerContext& viewer = c.screen.viewerContext();
        auto* page = new setup_screens::MillingSettingsDialog(
            c.session.state(), c.services.scheduler, {sound, &viewer.settings, &viewer.spaceMouseSettings});
        QObject::connect(page, &QObject::destroyed, [sound] { delete sound; });
        return page;
    });
}

}  // namespace dorvilex::milling
