#include "app/lathe/panel/files_screens/PanelProjectFlows.h"

#include <QPointer>

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files/ProjectViews.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/projects/files/SafeNames.h"

namespace dorvilex::lathe::panel {

namespace {

ui::AppPalette paletteOf(const PanelFilesContext& context)
{
    return context.palette ? context.palette() : ui::AppPalette(false, ui::DesktopColorTheme::none);
}

void closeDialog(QWidget* dialog)
{
    if (auto* d = qobject_cast<PanelDialog*>(dialog))
        d->close();
}

// Saves and uploads keep the editors' texts in the machine state first.
void programsIntoState(const PanelFilesContext& context)
{
    if (!context.state)
        return;
    context.state->setProgramText(1, context.editors.read(1).toStdString());
    context.state->setProgramText(2, context.editors.read(2).toStdString());
}

// A name that cannot be one file name: said at once, the dialog stays open.
bool refuseUnsafeName(const QString& name, const PanelToast& toast)
{
    if (projects::isSafeName(name))
        return false;
    toast.show(PanelMessage::colored(QStringLiteral("lathe.mc_invalidName"), toast_color::kOrange, {}, 3000));
    return true;
}

// Runs `save` at once, or after the user agreed to replace the entry.
void confirmReplace(const PanelFilesContext& context, QWidget* dialog, bool exists, const QString& body,
                    std::function<void()> save)
{
    if (!exists) {
        save();
        return;
    }
    auto* confirm = new ReplaceConfirmDialog(paletteOf(context), body, std::move(save));
    confirm->showOver(dialog ? dialog : context.view.data());
}

}  // namespace

void installProjectFlows(PanelFilesContext& context, const PanelProjectServices& services)
{
    // The flows hold a copy of the context: one without these entries, which they do not use.
    const PanelFilesContext base = context;
    context.saveProgram = [base, services] {
        if (!base.shown())
            return;
        auto* dialog = new SaveProgramDialog(paletteOf(base),
                                             [base, services](SaveProgramDialog* d, const QString& n) {
                                                 saveProgramFromPanel(base, services, d, n);
                                             });
        dialog->showOver(base.view);
    };
    context.saveFullProject = [base, services] {
        if (!base.shown() || !base.state)
            return;
        auto* dialog = new ProjectSaveDialog(
            paletteOf(base), ProjectSaveDialog::Target::fullProject, saveSummary(*base.state),
            [base, services](ProjectSaveDialog* d, const QString& name, const QString& description) {
                saveFullProjectFromPanel(base, services, d, name, description);
            });
        dialog->showOver(base.view);
    };
    context.showSavedProjects = [base, services] { showSavedProjects(base, services); };
}

void saveProgramFromPanel(const PanelFilesContext& context, const PanelProjectServices& services,
                          QWidget* dialog, const QString& name)
{
    if (name.isEmpty() || !services.store || !context.state)
        return;
    const PanelToast toast(context.view);
    if (refuseUnsafeName(name, toast))
        return;
    QPointer<QWidget> guard(dialog);
    auto save = [context, services, guard, name, toast] {
        programsIntoState(context);
        const bool ok = services.store->saveProgram(name, *context.state);
        closeDialog(guard);
        toast.show(ok ? PanelMessage::colored(QStringLiteral("lathe.controls_programSaved"),
                                              toast_color::kGreen, {{QStringLiteral("name"), name}})
                      : PanelMessage::colored(QStringLiteral("lathe.controls_saveError"), toast_color::kRed));
    };
    confirmReplace(context, dialog, services.store->programExists(name),
                   core::tr(QStringLiteral("lathe.mc_replaceProgramBody"), {{QStringLiteral("name"), name}}),
                   std::move(save));
}

void saveFullProjectFromPanel(const PanelFilesContext& context, const PanelProjectServices& services,
                              QWidget* dialog, const QString& name, const QString& description)
{
    if (name.isEmpty() || !services.store || !context.state)
        return;
    const PanelToast toast(context.view);
    if (refuseUnsafeName(name, toast))
        return;
    QPointer<QWidget> guard(dialog);
    auto save = [context, services, guard, name, description, toast] {
        programsIntoState(context);
        const bool ok = services.store->saveFullProject(description, *context.state, name);
        closeDialog(guard);
        toast.show(
            ok ? PanelMessage::success(QStringLiteral("lathe.controls_projectSaved"),
                                       {{QStringLiteral("name"), name}}, 3000)
               : PanelMessage::colored(QStringLiteral("lathe.controls_projectSaveError"), toast_color::kRed));
    };
    confirmReplace(context, dialog, services.store->fullProjectExists(name),
                   core::tr(QStringLiteral("lathe.mc_replaceProjectBody"), {{QStringLiteral("name"), name}}),
                   std::move(save));
}

void showSavedProjects(const PanelFilesContext& context, const PanelProjectServices& services)
{
    if (!context.shown() || !services.store)
        return;
    const std::vector<project::StoredProjectInfo> list = services.store->listFullProjects();
    if (!context.shown())
        return;
    if (list.empty()) {
        PanelToast(context.view)
            .show(PanelMessage::colored(QStringLiteral("lathe.controls_noProjectsSaved"),
                                        toast_color::kOrange));
        return;
    }
    std::vector<SavedProjectView> views;
    views.reserve(list.size());
    for (const auto& info : list)
        views.push_back(savedProjectView(info));
    auto* dialog
        = new SavedProjectsDialog(paletteOf(context), views,
                                  {[context, services](SavedProjectsDialog* d, const SavedProjectView& p) {
                                       loadProjectIntoLathe(context, services, d, p);
                                   },
                                   [context, services](SavedProjectsDialog* d, const SavedProjectView& p) {
                                       deleteSavedProject(context, services, d, p);
                                   }});
    dialog->showOver(context.view);
}

void loadProjectIntoLathe(const PanelFilesContext& context, const PanelProjectServices& services,
                          SavedProjectsDialog* dialog, const SavedProjectView& project)
{
    if (!services.store || !context.state)
        return;
    const PanelToast toast(context.view);
    const bool ok = services.store->loadFullProjectFile(project.path, *context.state);
    if (dialog)
        dialog->close();
    if (!ok) {
        toast.show(
            PanelMessage::colored(QStringLiteral("lathe.controls_projectLoadError"), toast_color::kRed));
        return;
    }
    context.editors.write(1, QString::fromStdString(context.state->programText(1)));
    context.editors.write(2, QString::fromStdString(context.state->programText(2)));
    toast.show(PanelMessage::success(QStringLiteral("lathe.controls_projectLoaded"),
                                     {{QStringLiteral("name"), project.name}}, 3000));
}

void deleteSavedProject(const PanelFilesContext& context, const PanelProjectServices& services,
                        SavedProjectsDialog* dialog, const SavedProjectView& project)
{
    if (!services.store)
        return;
    const PanelToast toast(context.view);
    if (dialog)
        dialog->close();
    if (services.store->deleteFullProjectFile(project.path))
        toast.show(PanelMessage::colored(QStringLiteral("lathe.controls_projectDeleted"),
                                         toast_color::kOrange, {{QStringLiteral("name"), project.name}}));
}

}  // namespace dorvilex::lathe::panel
