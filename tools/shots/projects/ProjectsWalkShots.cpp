// What a user sees of projects, the cloud and backup, as pictures:
//   projects_walk_shots <out-dir> <lang> <light|dark>
// Two homes over the application's own local backend: on the first, both
// "My Projects" screens with their three tabs, a two-channel lathe program
// and a mill program saved to the cloud, and a backup made from the header's
// dialog; on the second, the lathe program opened from the cloud tab and the
// backup restored, its projects then listed.
#include "app/account/session/AuthService.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/MillingProjectsScreen.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/projects/backup_screens/BackupCard.h"
#include "app/projects/backup_screens/HeaderBackup.h"
#include "app/projects/cloud_screens/CloudDialogs.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/TopToast.h"
#include "app/ui/widgets/AppTheme.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/shots/ShotBackend.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <cstdio>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

namespace {

// The top page of the navigator `over` sits in, as the cloud dialogs open there.
template <typename D>
D* topDialog(QWidget* over)
{
    // Events run first, because a dialog asked for by a click may not be on the navigator yet. The
    // result is null when there is no navigator or when the top page is of another type, so a
    // caller can use it to test whether a dialog opened at all.
    tools::settle(150);
    ui::Navigator* nav = ui::Navigator::of(over);
    return nav ? qobject_cast<D*>(nav->topPage()) : nullptr;
}

// Saves what the panel's host gives for `kind` under `name`, through the
// panel's own button and dialogs; `shoot` takes the dialogs on the way.
bool saveThroughPanel(projects::CloudProjectsPanel* panel, int choice, const QString& name,
                      const std::function<void(const char*)>& shoot)
{
    // The count before the save is what success is measured against. A panel without a list counts
    // as 0, so a first save is done when "used" reads 1.
    const int before = panel->list() ? panel->list()->used : 0;
    // The signal is emitted directly, which runs the connected code without a mouse event and
    // whether or not the button is enabled.
    emit panel->saveButton()->clicked();
    // The question about what to save is optional: if the save dialog opens straight away, the
    // cast gives null and this step is passed over. `choice` indexes the chooser's buttons from 0
    // and is not checked, so it must be a button that exists.
    if (auto* chooser = topDialog<projects::CloudChoiceDialog>(panel)) {
        shoot("save_choice");
        emit chooser->choiceButtons()[choice]->clicked();
    }
    // The second lookup runs events again, which gives the chooser time to make way for the save
    // dialog.
    auto* dialog = topDialog<projects::CloudSaveDialog>(panel);
    if (!dialog)
        return false;
    dialog->nameField()->setText(name);
    shoot("save_dialog");
    emit dialog->saveButton()->clicked();
    // Closing the dialog proves nothing, so the save counts as done when the panel has listed
    // again with one project more and is no longer loading. After 20 seconds without that the
    // result is false.
    return tools::waitFor(
        [&] { return panel->list() && panel->list()->used == before + 1 && !panel->loading(); }, 20'000);
}

// The first button of `box` in that role.
QAbstractButton* buttonOf(QMessageBox* box, QMessageBox::ButtonRole role)
{
    // A button is found by its role and not by its text, so this works in each language. Null
    // means the box has no button in that role.
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role)
            return b;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("projects_"));
    // The message goes to stderr and the value 1 is meant to be returned from main, so the objects
    // made so far are still destroyed in the usual order.
    auto fail = [](const char* what) {
        std::fprintf(stderr, "projects_walk_shots: %s\n", what);
        return 1;
    };

    // The folder is declared before the backend that writes in it, so it is removed after the
    // backend has been destroyed.
    QTemporaryDir backendData;
    const std::unique_ptr<tools::LocalBackend> backend = tools::startShotBackend(backendData.path(), true);
    if (!backend)
        return fail("the local backend did not start");

    core::CrashReporting reporter{core::defaultScheduler()};
    // Home A is the tool's home; home B a fresh one beside it.
    QTemporaryDir homeB;
    const tools::ShotServices shotA(home);
    // Home B has its own folders but builds on the same tool home. Its projects are therefore
    // separate from home A's, and a project seen there must have come through the cloud or the
    // backup.
    const tools::ShotServices shotB(home, core::Folders::under(homeB.path()));
    const core::Services& servicesA = shotA.services();
    const core::Services& servicesB = shotB.services();

    core::HttpClient http{core::defaultScheduler()};
    account::MemoryTokenStore tokens;
    {
        core::HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/api/v1/auth/register");
        request.jsonBody = Json{{"first_name", "Anna"},
                                {"last_name", "Verdi"},
                                {"email", "anna@example.org"},
                                {"password", "segreta123"},
                                {"password_confirmation", "segreta123"},
                                {"customer_type", "private"}};
        std::optional<core::HttpResponse> answer;
        http.send(request, [&](const core::HttpResponse& r) { answer = r; });
        // The answer comes in through the event loop. The wait stands first in the condition, so
        // the status is read only when there is an answer. Anything but 201 ends the run, since
        // every cloud step after this needs the account.
        if (!tools::waitFor([&] { return answer.has_value(); }, 20'000) || answer->status != 201)
            return fail("the sign-up was refused");
        // The new account's token goes straight into the store that the sign-in service below
        // reads, so no login step is needed.
        tokens.set(QString::fromStdString(
            Json::parse(answer->body.toStdString())["data"]["token"].get<std::string>()));
    }
    account::AuthService::Dependencies deps;
    deps.http = &http;
    deps.tokens = &tokens;
    deps.prefs = &home.prefs();
    account::AuthService auth(core::defaultScheduler(), reporter, deps);
    // Both cloud services share one client and one sign-in, so they act for the same account and
    // home B can see what home A saved. They differ in the services, and so the folders, of their
    // home.
    projects::CloudProjectService cloudA(http, auth, servicesA);
    projects::CloudProjectService cloudB(http, auth, servicesB);
    // The result keeps a pointer to the cloud service and a reference to the sign-in service, so
    // both must outlive each panel built with it.
    const auto panelServices = [&](const projects::CloudProjectService& cloud) {
        projects::CloudPanelServices s;
        s.readToken
            = [&](std::function<void(std::optional<QString>)> done) { auth.getToken(std::move(done)); };
        s.cloud = &cloud;
        return s;
    };

    tools::ShotWindow window(home, app.args.dark());
    ui::Navigator& nav = window.addNavigator(QStringLiteral("app-root-navigator"), core::defaultScheduler());
    window.widget().resize(460, 660);
    window.widget().show();
    // The last step's snack bar gone, for a picture of what follows.
    const auto quiet = [] {
        // There may be no message showing, so the pointer is tested first. The 400 ms give a
        // dismissed one time to leave the window before the next picture.
        if (auto* toast = ui::TopToastEntry::current())
            toast->dismiss();
        tools::settle(400);
    };
    const tools::Shooter shot(window.widget(), prefix, 600);

    // The printer's cloud tab while the cloud is empty: it saves programs alone.
    {
        // The host leaves allowProject and allowDrawing unset, unlike the mill's host further
        // down. This step also has to come before the first save, as the picture is of an empty
        // cloud.
        projects::CloudPanelHost host;
        host.machineType = QStringLiteral("printer");
        auto* panel = new projects::CloudProjectsPanel(panelServices(cloudA), std::move(host));
        nav.replace(panel);
        if (!tools::waitFor([panel] { return panel->list().has_value() && !panel->loading(); }, 20'000))
            return fail("the printer's cloud tab did not list");
        shot("printer_cloud_empty");
    }

    // Home A: the lathe's projects with a two-channel program in the machine.
    auto storeA = std::make_shared<lathe::project::LatheProjectManager>(servicesA, tools::sourceAssets());
    lathe::LatheState latheA(core::defaultScheduler());
    // The program number in channel 1 matters later: home B's lathe is recognised as loaded when
    // its first program begins with O1001.
    latheA.setProgramText(1, "O1001 (ALBERO)\nG54\nG0 X40 Z2\nG1 X38 F0.2\nM30");
    latheA.setProgramText(2, "O2001 (RIPRESA)\nG55\nG0 X30 Z2\nM30");
    latheA.notifyOrDefer();
    for (const char* name : {"Albero a gradini", "Perno filettato M8"})
        storeA->saveFullProject(QStringLiteral("Esercitazione"), latheA, QString::fromUtf8(name),
                                QStringLiteral("FANUC/0i-TF"));
    auto* latheScreenA = new lathe::panel::LatheProjectsScreen(storeA, latheA);
    latheScreenA->enableTabs({panelServices(cloudA), tools::sourceAssets()});
    nav.replace(latheScreenA);
    shot("lathe_a_projects");
    latheScreenA->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    shot("lathe_a_folder");
    // Tabs are opened by index: 0 is the projects, 1 the examples and 2 the cloud.
    latheScreenA->openTab(1);
    shot("lathe_a_examples");
    latheScreenA->openTab(2);
    // The cloud panel is asked for after its tab has been opened and is tested for null, since a
    // screen may have none to give.
    projects::CloudProjectsPanel* panelA = latheScreenA->cloudPanel();
    if (!panelA || !tools::waitFor([panelA] { return panelA->list().has_value(); }, 20'000))
        return fail("home A's cloud tab did not list");
    shot("lathe_a_cloud_empty");
    // Choice 0 takes the chooser's first button. The step names are added to the prefix, so the
    // dialogs are saved as "lathe_a_cloud_save_choice" and "lathe_a_cloud_save_dialog".
    if (!saveThroughPanel(panelA, 0, QStringLiteral("Albero due canali"),
                          [&](const char* step) { shot(QStringLiteral("lathe_a_cloud_") + step); }))
        return fail("the lathe program was not saved to the cloud");
    shot("lathe_a_cloud_saved");

    // Home A: the mill's projects, its examples and its cloud tab.
    milling::MillingProgramStorage millA(servicesA);
    for (const char* name : {"Piastra forata", "Tasca rettangolare"})
        millA.save(name, "G0 X0 Y0 Z5\nG1 Z-2 F200\nM30", std::nullopt, std::nullopt, std::nullopt);
    const ui::AppPalette palette = ui::paletteOf(&nav);
    auto* millSaved = new milling::MillingProjectsScreen(
        millA, [&millA, palette] { return new milling::MillingSavedProgramsList(millA, palette, {}); });
    auto makeMillExamples = [] {
        return new projects::ExamplesTab(QStringLiteral("milling"), cnc::EngineDialect::fanuc,
                                         tools::sourceAssets(), {});
    };
    // The tabs pass in the function to call when the list changes, and it is moved into the host
    // so that the panel can report to the tabs that own it.
    auto makeMillCloud = [&](projects::ProjectsTabs::ListChanged listChanged) {
        projects::CloudPanelHost host;
        host.machineType = QStringLiteral("milling");
        host.allowProject = true;
        host.allowDrawing = true;
        host.defaultName = [] { return QStringLiteral("O0100"); };
        // The content is handed over at once, and it is the same program for whichever kind is
        // asked.
        host.getContent = [](const QString&, std::function<void(std::optional<QString>)> done) {
            done(QStringLiteral("O0100 (PIASTRA)\nG54\nG0 X0 Y0 Z5\nG1 Z-2 F200\nM30"));
        };
        host.onListChanged = std::move(listChanged);
        return new projects::CloudProjectsPanel(panelServices(cloudA), std::move(host));
    };
    auto* millTabs = new projects::ProjectsTabs(millSaved, core::tr(QStringLiteral("fresa.pj_myProjects")),
                                                makeMillExamples, makeMillCloud);
    quiet();
    // The mill's tabs are pushed over the lathe's screen and do not replace it, because that
    // screen is used again for the backup once they are popped.
    nav.push(millTabs, QStringLiteral("milling_projects"));
    shot("milling_a_projects");
    millSaved->showRoot();
    shot("milling_a_root");
    millTabs->openTab(1);
    shot("milling_a_examples");
    millTabs->openTab(2);
    projects::CloudProjectsPanel* millPanel = millTabs->cloudPanel();
    if (!millPanel || !tools::waitFor([millPanel] { return millPanel->list().has_value(); }, 20'000))
        return fail("the mill's cloud tab did not list");
    // The dialogs look like those already pictured for the lathe, so an empty function takes the
    // place of the shots.
    if (!saveThroughPanel(millPanel, 0, QStringLiteral("Piastra"), [](const char*) {}))
        return fail("the mill program was not saved to the cloud");
    shot("milling_a_cloud");

    // Home A: a backup from the header's dialog; its created dialog shown.
    codes::CodesDatabase dbA(servicesA.folders.documents + QStringLiteral("/dorvilex/dorvilex.db"));
    projects::BackupService backupA(servicesA, dbA);
    // The table of dialog functions is shared by the whole program. This copy is taken before an
    // entry is changed: the replacements call the real dialogs through it, and the end of the run
    // puts it back.
    const projects::BackupCardDialogs defaults = projects::backupCardDialogs();
    QString backupPath;
    // A window-modal dialog is a window of its own: pictured over the window, then answered.
    const auto answerModal = [&](const QString& name, std::function<void(QWidget*)> answer) {
        // This must be called before the modal dialog opens, because opening it may block. The
        // timer then fires in the dialog's event loop. The name and the answer are captured by
        // copy, as they belong to a call that has returned by then. If no modal window is up,
        // nothing is pictured or answered.
        QTimer::singleShot(700, [&, name, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                tools::withDialogOver(window.widget(), *modal).save(prefix + name + ".png");
                answer(modal);
            }
        });
    };
    projects::backupCardDialogs().showHeaderCreated
        = [&](QWidget* view, const projects::BackupResult& result, std::function<void()> share) {
              // The path is noted before the real dialog is shown, for two uses: the wait below
              // takes it as the sign that the backup was made, and home B restores from it.
              backupPath = result.filePath;
              answerModal(QStringLiteral("backup_a_created"),
                          [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
              defaults.showHeaderCreated(view, result, std::move(share));
          };
    quiet();
    // The mill's tabs leave the navigator and the lathe's screen is on top again, as the backup
    // dialog is opened from that screen.
    nav.pop();
    latheScreenA->openTab(0);
    tools::settle(300);
    projects::HeaderBackupDialog* dialog = projects::openHeaderBackupDialog(latheScreenA, &backupA);
    tools::settle(500);
    tools::withDialogOver(window.widget(), *dialog).save(prefix + "backup_a_dialog.png");
    dialog->createButton()->click();
    if (!tools::waitFor([&] { return !backupPath.isEmpty(); }, 30'000))
        return fail("the backup was not made");
    tools::settle(300);

    // Home B: the lathe program opened from the cloud tab, both channels in the machine.
    auto storeB = std::make_shared<lathe::project::LatheProjectManager>(servicesB, tools::sourceAssets());
    lathe::LatheState latheB(core::defaultScheduler());
    // The second channel starts with a program of its own, so the pictures before and after show
    // whether opening the cloud program changed it.
    latheB.setProgramText(2, "O9999 (VECCHIO CANALE 2)\nM30");
    latheB.notifyOrDefer();
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto* latheScreenB = new lathe::panel::LatheProjectsScreen(storeB, latheB);
    latheScreenB->enableTabs({panelServices(cloudB), tools::sourceAssets()});
    // The stretches 3 and 2 share out the row: of 760 pixels the panel gets about 456 and the two
    // channels about 304, less the spacing.
    row->addWidget(latheScreenB, 3);
    // The machine's two channels beside the panel, as the editor would show them.
    auto* channels = new QVBoxLayout;
    QPlainTextEdit* channel[2];
    for (QPlainTextEdit*& c : channel) {
        c = new QPlainTextEdit(page);
        c->setReadOnly(true);
        // Machine code reads from left to right even when the application's language runs the
        // other way.
        c->setLayoutDirection(Qt::LeftToRight);
        const ui::ThemeColors& colors = ui::themeColors(app.args.dark());
        c->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; }")
                             .arg(colors.pageBackground.name(), colors.onSurface.name()));
        channels->addWidget(c);
    }
    row->addLayout(channels, 2);
    // The text boxes hold copies and do not follow the machine, so this has to be called again
    // after each change to its programs.
    const auto showChannels = [&] {
        channel[0]->setPlainText(QString::fromStdString(latheB.programText(1)));
        channel[1]->setPlainText(QString::fromStdString(latheB.programText(2)));
    };
    showChannels();
    nav.replace(page);
    window.widget().resize(760, 660);
    latheScreenB->openTab(2);
    projects::CloudProjectsPanel* panelB = latheScreenB->cloudPanel();
    if (!panelB
        || !tools::waitFor([panelB] { return panelB->list().has_value() && !panelB->loading(); }, 20'000))
        return fail("home B's cloud tab did not list");
    quiet();
    shot("lathe_b_cloud_list");
    // front() on an empty list is undefined, so the list is checked before its first item is
    // opened.
    if (panelB->items().empty())
        return fail("home B's cloud tab is empty");
    panelB->loadItem(panelB->items().front());
    // The program is fetched through the event loop. rfind with position 0 looks at the start of
    // the text alone, so this is true once channel 1 begins with O1001, the number home A saved.
    // Channel 1 had been given no program here before.
    if (!tools::waitFor([&] { return latheB.programText(1).rfind("O1001", 0) == 0; }, 20'000))
        return fail("the cloud program did not reach home B's lathe");
    showChannels();
    shot("lathe_b_cloud_opened");

    // Home B: the backup restored after the warning; the projects then listed.
    codes::CodesDatabase dbB(servicesB.folders.documents + QStringLiteral("/dorvilex/dorvilex.db"));
    projects::BackupService backupB(servicesB, dbB);
    // The timer is set first, then the real question is asked, and its answer is returned to the
    // restore. The accept button is clicked and not bypassed, so the restore goes ahead just as it
    // would for a user.
    projects::backupCardDialogs().confirmRestore = [&](QWidget* view) {
        answerModal(QStringLiteral("restore_b_warning"), [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (QAbstractButton* go = box ? buttonOf(box, QMessageBox::AcceptRole) : nullptr)
                go->click();
        });
        return defaults.confirmRestore(view);
    };
    // The file dialog is replaced by the path noted when home A made its backup, so no window
    // waits for a choice.
    projects::backupCardDialogs().pickBackupFile = [&](QWidget*) { return backupPath; };
    latheScreenB->openTab(0);
    tools::settle(300);
    dialog = projects::openHeaderBackupDialog(latheScreenB, &backupB);
    tools::settle(500);
    tools::withDialogOver(window.widget(), *dialog).save(prefix + "restore_b_dialog.png");
    dialog->restoreButton()->click();
    // The restore is judged by its effect: home B saved no project in this folder itself, so the
    // first one listed there came from the backup. The wait ends the run with an error after 30
    // seconds.
    if (!tools::waitFor(
            [&] {
                return !storeB->listFullProjectsInFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"))
                            .empty();
            },
            30'000))
        return fail("the restore brought no project back");
    latheScreenB->openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
    shot("restore_b_done");
    // The replaced functions refer to local variables of main, so the shared table gets its own
    // functions back before those variables are gone.
    projects::backupCardDialogs() = defaults;
    return 0;
}
