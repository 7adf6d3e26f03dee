/*
 * Saves, lists, loads and deletes the lathe's stored programs and projects from the panel. The
 * machine state stands between editors and store: a save copies the editors' texts into the state
 * and then writes the state, a load fills the state and then copies its texts to the editors. Both
 * kinds of save share one path, which checks the name, asks before replacing, writes, closes the
 * dialog and shows a toast. Callbacks hold copies of the context and the services, but the store
 * and the state behind them are plain pointers and must outlive the dialogs.
 */
#include "app/lathe/panel/files_screens/PanelProjectFlows.h"

#include <QPointer>

#include <functional>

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

// qobject_cast gives null for a null pointer and for a widget of another class, so a dialog that
// has already gone is passed over.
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
    // The store writes from the state and does not see the editors. Without this step a save would
    // contain the texts the state held before the latest edits.
    context.state->setProgramText(1, context.editors.read(1).toStdString());
    context.state->setProgramText(2, context.editors.read(2).toStdString());
}

// A name that cannot be one file name: said at once, the dialog stays open.
bool refuseUnsafeName(const QString& name, const PanelToast& toast)
{
    // The answer is inverted: true means refused, and the caller must stop.
    if (projects::isSafeName(name))
        return false;
    toast.show(PanelMessage::colored(QStringLiteral("lathe.mc_invalidName"), toast_color::kOrange, {}, 3000));
    return true;
}

// What sets one of the panel's saves apart: the store's check for an entry of
// that name and its write, the question before replacing, the toasts after.
struct PanelSave {
    // Asked once, before anything is changed; `write` runs later, perhaps after the user has
    // answered the question.
    std::function<bool()> exists;
    std::function<bool()> write;
    QString replaceBodyKey;
    PanelMessage saved;
    PanelMessage failed;
};

// A save under `name`: refused for an empty or unsafe name or with no store;
// run at once, or after the user agreed to replace the entry; then the
// dialog closed and the outcome told.
void saveFromPanel(const PanelFilesContext& context, const PanelProjectServices& services, QWidget* dialog,
                   const QString& name, PanelSave kind)
{
    // An empty name ends here without a message and leaves the dialog open. This is also the check
    // that the `exists` and `write` callbacks rely on when they dereference the store and the
    // state.
    if (name.isEmpty() || !services.store || !context.state)
        return;
    const PanelToast toast(context.view);
    if (refuseUnsafeName(name, toast))
        return;
    // The name dialog may be deleted while the replace question is open; the QPointer then turns
    // null and closeDialog does nothing.
    QPointer<QWidget> guard(dialog);
    // Everything is captured by value because the confirm dialog can run this after the function
    // has returned. The editors are read at that time, so the texts saved are those present when
    // the user agrees.
    auto save = [context, guard, toast, kind] {
        programsIntoState(context);
        // Must follow programsIntoState, which brings the state up to date. The dialog closes
        // whether or not the write succeeded; only the toast differs.
        const bool ok = kind.write();
        closeDialog(guard);
        toast.show(ok ? kind.saved : kind.failed);
    };
    // With no entry called "P100", that name is saved at once. If there is one, the question comes
    // first, and declining it leaves the state's program texts as they were, since they are copied
    // only inside `save`.
    if (!kind.exists()) {
        save();
        return;
    }
    auto* confirm = new ReplaceConfirmDialog(
        paletteOf(context), core::tr(kind.replaceBodyKey, {{QStringLiteral("name"), name}}), std::move(save));
    // The question goes over the name dialog if there is one, otherwise over the panel.
    confirm->showOver(dialog ? dialog : context.view.data());
}

}  // namespace

void installProjectFlows(PanelFilesContext& context, const PanelProjectServices& services)
{
    // The flows hold a copy of the context: one without these entries, which they do not use.
    const PanelFilesContext base = context;
    // Entries set in the context after this point, the cloud ones for example, are not in the copy
    // that these lambdas hold.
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
        // The state is required here already, because the summary below dereferences it.
        if (!base.shown() || !base.state)
            return;
        // The summary shows the state as the dialog opens; the editors' texts enter the state only
        // with the save itself.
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
    // The fields are positional: the check, the write, the question's key, then the toast for
    // success and the one for failure.
    saveFromPanel(context, services, dialog, name,
                  {[services, name] { return services.store->programExists(name); },
                   [context, services, name] { return services.store->saveProgram(name, *context.state); },
                   QStringLiteral("lathe.mc_replaceProgramBody"),
                   PanelMessage::colored(QStringLiteral("lathe.controls_programSaved"), toast_color::kGreen,
                                         {{QStringLiteral("name"), name}}),
                   PanelMessage::colored(QStringLiteral("lathe.controls_saveError"), toast_color::kRed)});
}

void saveFullProjectFromPanel(const PanelFilesContext& context, const PanelProjectServices& services,
                              QWidget* dialog, const QString& name, const QString& description)
{
    saveFromPanel(
        context, services, dialog, name,
        {[services, name] { return services.store->fullProjectExists(name); },
         [context, services, name, description] {
             // The description comes first and the name last, unlike saveProgram, which starts
             // with the name. Both are QStrings, so the compiler would not notice an exchange.
             return services.store->saveFullProject(description, *context.state, name);
         },
         QStringLiteral("lathe.mc_replaceProjectBody"),
         PanelMessage::success(QStringLiteral("lathe.controls_projectSaved"),
                               {{QStringLiteral("name"), name}}, 3000),
         PanelMessage::colored(QStringLiteral("lathe.controls_projectSaveError"), toast_color::kRed)});
}

void showSavedProjects(const PanelFilesContext& context, const PanelProjectServices& services)
{
    if (!context.shown() || !services.store)
        return;
    // Read once for this opening; the dialog shows this list and does not follow later changes in
    // the store.
    const std::vector<project::StoredProjectInfo> list = services.store->listFullProjects();
    if (!context.shown())
        return;
    // With nothing stored, a toast takes the place of an empty dialog.
    if (list.empty()) {
        PanelToast(context.view)
            .show(PanelMessage::colored(QStringLiteral("lathe.controls_noProjectsSaved"),
                                        toast_color::kOrange));
        return;
    }
    // Both callbacks have the same signature and are told apart by position alone: the first
    // loads, the second deletes.
    auto* dialog
        = new SavedProjectsDialog(paletteOf(context), list,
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
    // Loads straight into the live machine state, not into a copy. The dialog is then closed for
    // either result.
    const bool ok = services.store->loadFullProjectFile(project.path, *context.state);
    if (dialog)
        dialog->close();
    // Returning here keeps the editors' texts untouched after a failed load.
    if (!ok) {
        toast.show(
            PanelMessage::colored(QStringLiteral("lathe.controls_projectLoadError"), toast_color::kRed));
        return;
    }
    // Needed for more than display: the next save copies the editors back into the state, so
    // editors left with old texts would overwrite the programs just loaded.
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
    // Closed before the deletion, so that no list still offering the removed entry stays open. The
    // list is not reopened afterwards.
    if (dialog)
        dialog->close();
    if (services.store->deleteFullProjectFile(project.path))
        toast.show(PanelMessage::colored(QStringLiteral("lathe.controls_projectDeleted"),
                                         toast_color::kOrange, {{QStringLiteral("name"), project.name}}));
}

}  // namespace dorvilex::lathe::panel
