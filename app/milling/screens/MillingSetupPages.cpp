/*
 * Supplies the builders of the milling workspace's right-panel pages and the rules for what its
 * cloud tab sends and accepts. A builder receives the context of an open screen and makes a new
 * widget over that session's MillingState, so the pages and the 3D workspace work on one machine.
 * Programs picked among the examples or in the cloud enter through the workspace's onProgramLoaded
 * instead of being written to the state here. The cloud services come from one process-wide
 * factory, read when a cloud panel is built, so it has to be set before that.
 */
#include "app/milling/screens/MillingSetupPages.h"

#include "app/cnc/panel/ProgramText.h"

#include "app/milling/programs_screens/MillingProjectsScreen.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/milling/fixture_screens/FixturePanels.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling/screens/MillingScreenSlots.h"
#include "app/milling/session/MillingSession.h"
#include "app/milling/setup/MillingSoundControl.h"
#include "app/milling/setup_screens/AtcCarouselPanel.h"
#include "app/milling/setup_screens/MillingAxesDialog.h"
#include "app/milling/setup_screens/MillingSettingsDialog.h"
#include "app/milling/workspace/MillingWorkspace.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/Assets.h"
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
    // Keeps a reference to the workspace's record, so the adapter must not be used after the
    // workspace is gone.
    explicit WorkspaceSound(MillingSoundSettings& sound) : m_sound(sound) {}
    void load(std::function<void()> done) override
    {
        // done is called before load returns, straight after the record's own load call; an empty
        // done is skipped.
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

// The static is built on the first call, so the setter and the cloud tab reach the same factory
// whatever the order in which other statics are initialised. It is returned by reference because
// the setter assigns through it.
std::function<projects::CloudPanelServices()>& cloudServices()
{
    static std::function<projects::CloudPanelServices()> services;
    return services;
}

// What the mill's cloud tab uploads: none for a blank program; a project is
// the program file with the machine's state, a program its text as it is.
std::optional<QString> millingCloudContent(const QString& kind, const MillingState& state)
{
    const std::string& code = state.programCode();
    // Trimming serves the test alone: a program of spaces and line breaks counts as blank, while
    // one with code is sent with its whitespace untouched.
    if (QString::fromStdString(code).trimmed().isEmpty())
        return std::nullopt;
    if (kind != QLatin1String("project"))
        return QString::fromStdString(code);
    const nlohmann::ordered_json machine = state.toJson();
    // The file's name is taken from the program text itself; a text in which no program number is
    // found goes out as PROG.
    const std::string name
        = cnc::programNumberOf(QString::fromStdString(code)).value_or(QStringLiteral("PROG")).toStdString();
    return QString::fromStdString(MillingProgramStorage::encodeProgramFile(name, code, &machine, nullptr,
                                                                           QDateTime::currentDateTime()));
}

// A downloaded item on the mill: only the mill's own; a project's state is
// applied before its program is handed to the workspace.
bool applyMillingCloudItem(const projects::CloudProject& item, const QString& text, MillingState& state,
                           MillingWorkspace& workspace)
{
    // Checked before the text is parsed, so a lathe item is refused with the machine and the
    // program still as they were.
    if (item.machineType != QLatin1String("milling"))
        return false;
    std::string code = text.toStdString();
    if (item.kind == QLatin1String("project")) {
        // The false argument turns off parse exceptions: malformed text gives a discarded value,
        // for which is_object() is false. It is therefore refused by the same test as a file whose
        // code is absent or not a string, before the machine's state is touched.
        const auto file = nlohmann::ordered_json::parse(code, nullptr, false);
        if (!file.is_object() || !file.contains("code") || !file["code"].is_string())
            return false;
        code = file["code"].get<std::string>();
        // The state is optional: a project file without one loads its program on the machine as it
        // stands.
        if (file.contains("state") && file["state"].is_object()) {
            // A state that cannot be applied is logged and no more; the program still loads and
            // the item counts as accepted.
            try {
                state.restoreFromJson(file["state"]);
            } catch (const std::exception& e) {
                core::debugLog(std::string("MillingProjectsScreen: progetto dal cloud non applicabile — ")
                               + e.what());
            }
        }
    } else if (item.kind != QLatin1String("program")) {
        return false;
    }
    workspace.onProgramLoaded(code);
    return true;
}

}  // namespace

void setMillingCloudServices(std::function<projects::CloudPanelServices()> services)
{
    // Takes effect for cloud panels built from now on, since a panel receives the factory's result
    // at its construction. Passing an empty function clears the factory.
    cloudServices() = std::move(services);
}

// The builders capture nothing and take state, scheduler and workspace from the context they are
// called with. They can thus be registered before a screen exists, and one registration serves the
// sessions opened later.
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
        // The callbacks below can run after the screen has been deleted; the QPointer then reads
        // null, where a plain pointer would dangle.
        QPointer<DesktopMillingScreen> screen(&c.screen);
        // Shared by the saved list and the examples tab. The menu entry comes first, because it
        // brings the control back into the right panel; then the control's program page is
        // selected. Without a screen or a session it does nothing.
        auto backToProgram = [screen] {
            if (!screen || !screen->session())
                return;
            screen->session()->workspace().onMenuEntry("home_fresa");
            screen->selectPanelPage(panel::programPage);
        };
        auto* saved = new MillingProjectsScreen(
            c.screen.programStorage(), [screen, backToProgram]() -> MillingSavedProgramsList* {
                return screen ? screen->buildSavedProgramsList(backToProgram) : nullptr;
            });
        // Unlike the screen these are unguarded, so the makers and callbacks that capture them
        // must not run once the session has ended.
        MillingState* state = &c.session.state();
        MillingWorkspace* workspace = &c.session.workspace();
        // Brand and control are read when this runs, not when the page is built, so the dialect is
        // that of the machine at that moment: SIEMENS with 840D sl, for example, gives a list of
        // .mpf programs.
        auto makeExamples = [state, workspace, backToProgram] {
            const MillingMachineConfig& config = state->machineConfig();
            const cnc::EngineDialect dialect = controllers::controlEngineDialect(
                QString::fromStdString(state->brandName().value_or(std::string())),
                QString::fromStdString(config.controlName), true);
            return new projects::ExamplesTab(QStringLiteral("milling"), dialect, ui::assetRoot(),
                                             [workspace, backToProgram](const QString& text, const QString&) {
                                                 workspace->onProgramLoaded(text.toStdString());
                                                 backToProgram();
                                             });
        };
        auto makeCloud = [state, workspace](projects::ProjectsTabs::ListChanged listChanged) {
            projects::CloudPanelHost host;
            host.machineType = QStringLiteral("milling");
            // A callback and not a value, so the panel gets the brand in force when it asks;
            // nullopt means the machine has none.
            host.brand = [state]() -> std::optional<QString> {
                const auto& brand = state->brandName();
                return brand ? std::optional<QString>(QString::fromStdString(*brand)) : std::nullopt;
            };
            host.allowProject = true;
            host.allowDrawing = true;
            // With no program number in the text the suggested name is left empty, whereas an
            // uploaded project file falls back to PROG.
            host.defaultName = [state] {
                return cnc::programNumberOf(QString::fromStdString(state->programCode())).value_or(QString());
            };
            // Answers before it returns; nullopt tells the panel that the program is blank and
            // there is nothing to upload.
            host.getContent = [state](const QString& kind, std::function<void(std::optional<QString>)> done) {
                done(millingCloudContent(kind, *state));
            };
            host.onLoad = [state, workspace](const projects::CloudProject& item, const QString& text,
                                             std::function<void(bool)> done) {
                // A cloud item, unlike an example, does not lead back to the program page; the
                // panel learns through done whether the item was accepted.
                done(applyMillingCloudItem(item, text, *state, *workspace));
            };
            host.onListChanged = std::move(listChanged);
            // Calling an empty std::function would throw, hence the test; default services take
            // the place of a factory that was not set.
            return new projects::CloudProjectsPanel(
                cloudServices() ? cloudServices()() : projects::CloudPanelServices{}, std::move(host));
        };
        return new projects::ProjectsTabs(saved, core::tr(QStringLiteral("fresa.pj_myProjects")),
                                          std::move(makeExamples), std::move(makeCloud));
    });
    registerMillingSetupPage("settings", [](MillingScreenContext& c) -> QWidget* {
        auto* sound = new WorkspaceSound(c.session.workspace().sound());
        viewer::ViewerContext& viewer = c.screen.viewerContext();
        auto* page = new setup_screens::MillingSettingsDialog(
            c.session.state(), c.services.scheduler, {sound, &viewer.settings, &viewer.spaceMouseSettings});
        // The sound adapter is no QObject and has no parent, so it is deleted by hand with the
        // page. The destroyed signal comes after the dialog's own destructor has run, so that
        // destructor can still use the adapter.
        QObject::connect(page, &QObject::destroyed, [sound] { delete sound; });
        return page;
    });
}

}  // namespace dorvilex::milling
