/*
 * Runs the panel's cloud save and cloud open as chains of callbacks. Each chain starts with a
 * token check, which may detour through the sign-in and begin again, and then goes on to a dialog,
 * a service request and a toast with the outcome. Programs travel as one text that holds both
 * channels, joined on upload and split again by cloudChannels() on import. Contexts and services
 * are captured by value, since the answers arrive after the starting call has returned.
 */
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"

#include <QPointer>

#include "app/cnc/panel/ProgramText.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "app/ui/framework/TopToast.h"

namespace dorvilex::lathe::panel {

namespace {

// The palette function is optional in the context; without it the dialogs get a fixed default
// palette.
ui::AppPalette paletteOf(const PanelFilesContext& context)
{
    return context.palette ? context.palette() : ui::AppPalette(false, ui::DesktopColorTheme::none);
}

QString errorText(const std::optional<QString>& error) { return error.value_or(QString()); }

// The notice a cloud request keeps on show, over the panel, until its answer.
QPointer<CloudNotice> showWaitNotice(const PanelFilesContext& context, const char* key)
{
    // Returned as a QPointer because the notice may be deleted before the answer arrives; the
    // pointer then reads null and answered() skips the close.
    auto* notice = new CloudNotice(paletteOf(context), core::tr(QString::fromUtf8(key)));
    notice->showOver(context.view, false);
    return notice;
}

// A cloud answer's arrival: the notice closed; false when the panel is gone
// or the request failed, which a red toast of `errorKey` says.
template <typename T>
bool answered(const PanelFilesContext& context, const QPointer<CloudNotice>& notice, const PanelToast& toast,
              const projects::CloudResult<T>& r, const char* errorKey)
{
    // Tested before anything else, so that neither the notice nor the toast is touched once the
    // panel is gone.
    if (!context.shown())
        return false;
    if (notice)
        notice->close();
    // Success without data counts as a failure too, so callers may dereference r.data whenever
    // this returns true.
    if (!r.success || !r.data) {
        toast.show(PanelMessage::colored(QString::fromUtf8(errorKey), toast_color::kRed,
                                         {{QStringLiteral("error"), errorText(r.error)}}));
        return false;
    }
    return true;
}

// The prompt for a signed-out user; after the sign-in dialog, while the
// panel is shown, `again` runs whatever the sign-in's outcome.
void offerSignIn(const PanelFilesContext& context, const PanelCloudServices& services, const QString& bodyKey,
                 std::function<void()> again)
{
    auto* prompt = new CloudSignInPrompt(paletteOf(context), bodyKey, [context, services, again] {
        if (!context.shown() || !services.showLoginDialog)
            return;
        // `again` is the whole flow from its start, so the token is read anew: after a successful
        // sign-in the flow goes on, and after a cancelled one the prompt appears again.
        services.showLoginDialog(context.view, [context, again](bool) {
            if (context.shown())
                again();
        });
    });
    prompt->showOver(context.view);
}

// Runs `signedIn` when a token is read while the panel is shown; signed out,
// it offers the sign-in with `bodyKey`, after which `again` runs.
void whenSignedIn(const PanelFilesContext& context, const PanelCloudServices& services,
                  const QString& bodyKey, std::function<void()> again, std::function<void()> signedIn)
{
    services.readToken([context, services, bodyKey, again, signedIn](std::optional<QString> token) {
        if (!context.shown())
            return;
        // An empty token is treated like a missing one.
        if (!token || token->isEmpty()) {
            offerSignIn(context, services, bodyKey, std::move(again));
            return;
        }
        signedIn();
    });
}

// Keeps only the lathe's programs, while used and limit are copied as the service gave them. A
// list of 5 items with 2 lathe programs gives 2 rows beside unchanged figures.
CloudProjectListView viewOf(const projects::CloudProjectList& list)
{
    CloudProjectListView view;
    view.used = list.used;
    view.limit = list.limit;
    for (const projects::CloudProject& p : list.items)
        if (isLatheCloudProgram(p))
            view.projects.push_back({p.id, p.name, p.updatedAt, p.gcodeSize});
    return view;
}

}  // namespace

void installCloudFlows(PanelFilesContext& context, const PanelCloudServices& services)
{
    // The copy is taken before the two callbacks are set, so they don't hold themselves, and it
    // does not depend on the caller's context staying alive. Fields changed in that context after
    // this call are not seen by the cloud flows.
    const PanelFilesContext base = context;
    context.startCloudSave = [base, services] { startCloudSave(base, services); };
    context.showCloudProjects = [base, services] { showCloudProjects(base, services); };
}

void startCloudSave(const PanelFilesContext& context, const PanelCloudServices& services)
{
    // whenSignedIn() calls readToken without testing it, so it must be set here.
    if (!context.shown() || !services.readToken)
        return;
    whenSignedIn(
        context, services, QStringLiteral("lathe.mc_cloudLoginToSave"),
        [context, services] { startCloudSave(context, services); },
        [context, services] {
            const SaveSummary summary = context.state ? saveSummary(*context.state) : SaveSummary{};
            auto* dialog = new ProjectSaveDialog(
                paletteOf(context), ProjectSaveDialog::Target::cloud, summary,
                [context, services](ProjectSaveDialog* d, const QString& name, const QString& description) {
                    // The dialog is passed along, still open, so that the upload can close it once
                    // the name is accepted.
                    uploadProgramToCloud(context, services, d, name, description);
                });
            dialog->showOver(context.view);
        });
}

void uploadProgramToCloud(const PanelFilesContext& context, const PanelCloudServices& services,
                          QWidget* dialog, const QString& name, const QString& description)
{
    // A blank name returns before the dialog is closed, so it stays open with what was typed.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !services.cloud)
        return;
    // The editors are the source of the upload; the state is brought level with them first, so
    // that it holds the same programs that are sent.
    const QString first = context.editors.read(1);
    const QString second = context.editors.read(2);
    if (context.state) {
        context.state->setProgramText(1, first.toStdString());
        context.state->setProgramText(2, second.toStdString());
    }
    // The cast gives null for a null dialog or another kind of widget, and the upload then goes on
    // without closing anything.
    if (auto* d = qobject_cast<PanelDialog*>(dialog))
        d->close();
    const PanelToast toast(context.view);
    toast.show(PanelMessage::plain(QStringLiteral("lathe.controls_uploading"), {}, 30000));
    services.cloud->createProject(
        trimmed, description.trimmed(), cnc::cloudUploadText(first, second),
        [toast, trimmed](const projects::CloudResult<projects::CloudProject>& result) {
            // The uploading toast is given 30 seconds, far longer than an outcome toast, so it is
            // taken down here and does not wait for its own time to run out.
            if (auto* current = ui::TopToastEntry::current())
                current->dismiss();
            // Accepted without a readable answer: it is in the cloud, so no
            // error that would make the user upload it twice.
            toast.show(
                result.success && result.warning
                    ? PanelMessage::colored(QStringLiteral("lathe.controls_projectSavedCloudUnconfirmed"),
                                            toast_color::kOrange, {{QStringLiteral("name"), trimmed}}, 6000)
                : result.success
                    ? PanelMessage::success(QStringLiteral("lathe.controls_projectSavedCloud"),
                                            {{QStringLiteral("name"), trimmed}}, 3000)
                    : PanelMessage::colored(QStringLiteral("lathe.controls_uploadError"), toast_color::kRed,
                                            {{QStringLiteral("error"), errorText(result.error)}}, 3000));
        });
}

void showCloudProjects(const PanelFilesContext& context, const PanelCloudServices& services)
{
    if (!context.shown() || !services.readToken || !services.cloud)
        return;
    whenSignedIn(
        context, services, QStringLiteral("lathe.mc_cloudLoginToOpen"),
        [context, services] { showCloudProjects(context, services); },
        [context, services] {
            const QPointer<CloudNotice> guard = showWaitNotice(context, "lathe.controls_loadingProjects");
            const PanelToast toast(context.view);
            services.cloud->getProjects(
                std::nullopt, [context, services, guard,
                               toast](const projects::CloudResult<projects::CloudProjectList>& r) {
                    if (!answered(context, guard, toast, r, "lathe.controls_cloudError"))
                        return;
                    // Tested on the filtered view: an account that holds only projects or items of
                    // other machines also ends with this message, not with an empty dialog.
                    if (viewOf(*r.data).projects.empty()) {
                        toast.show(PanelMessage::plain(QStringLiteral("lathe.controls_noCloudProjects")));
                        return;
                    }
                    auto* list
                        = new CloudProjectListDialog(paletteOf(context), viewOf(*r.data),
                                                     [context, services](const CloudProjectView& project) {
                                                         importCloudProgram(context, services, project);
                                                     });
                    list->showOver(context.view);
                });
        });
}

void importCloudProgram(const PanelFilesContext& context, const PanelCloudServices& services,
                        const CloudProjectView& project)
{
    if (!context.shown() || !services.cloud)
        return;
    const PanelToast toast(context.view);
    const QPointer<CloudNotice> guard = showWaitNotice(context, "lathe.controls_downloading");
    // Copied because `project` is a reference that need not last until the download answers.
    const QString name = project.name;
    services.cloud->downloadGcode(
        project.id, [context, guard, toast, name](const projects::CloudResult<QString>& r) {
            if (!answered(context, guard, toast, r, "lathe.controls_downloadError"))
                return;
            // Both channels as they were uploaded; a one-channel program leaves
            // no earlier channel 2 behind to run beside it.
            const CloudChannels channels = cloudChannels(*r.data);
            if (context.state) {
                context.state->setProgramText(1, channels.channel1.toStdString());
                context.state->setProgramText(2, channels.channel2.toStdString());
            }
            // The editors are written even without a state, so the imported program shows in the
            // panel either way.
            context.editors.write(1, channels.channel1);
            context.editors.write(2, channels.channel2);
            toast.show(PanelMessage::success(QStringLiteral("lathe.controls_projectImportedFromCloud"),
                                             {{QStringLiteral("name"), name}}, 3000));
        });
}

// Undoes the joining of the two channels. "G0 X1", the separator and "G0 X2" come back as "G0 X1"
// and "G0 X2", with the blank line and the marker belonging to neither. Only the first separator
// splits; a later one stays in channel 2.
CloudChannels cloudChannels(const QString& text)
{
    static const QString separator = QStringLiteral("\n\n; === CANALE 2 ===\n");
    if (const qsizetype at = text.indexOf(separator); at >= 0)
        return {text.left(at), text.mid(at + separator.size())};
    // Text without that exact separator, down to its line breaks, goes through the general channel
    // splitter.
    const ChannelTexts split = splitChannels(text.toStdString());
    return {QString::fromStdString(split.channel1), QString::fromStdString(split.channel2)};
}

// Both comparisons are exact and case-sensitive. Whole projects are left out because the import
// writes the downloaded text straight into the channels as program text.
bool isLatheCloudProgram(const projects::CloudProject& item)
{
    return item.kind == QLatin1String("program") && item.machineType == QLatin1String("lathe");
}

}  // namespace dorvilex::lathe::panel
