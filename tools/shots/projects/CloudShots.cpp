// The cloud tab (signed out and with a list), the cloud save dialog and the
// examples tab as pictures: cloud_shots <out-dir> <lang> <light|dark>
#include "app/account/session/AuthService.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/projects/cloud_screens/CloudDialogs.h"
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/cloud_screens/ExamplesTab.h"
#include "app/ui/framework/Navigator.h"
#include "tools/backend_standin/BackendStandIn.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

// The cloud screens run here against a small HTTP server in the same process, which answers the
// project list with fixed data. One HTTP client, token store and sign-in service serve all four
// pictures, and each picture gets a new window and navigator. The token store is the switch
// between the states: it is empty for the first picture and filled before the second. The
// signed-out picture therefore has to come first.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("cloud_"));

    tools::BackendStandIn standIn;
    standIn.start();
    // The address is asked for after the server has started, and it goes into the environment
    // before the HTTP client is built and sends anything.
    qputenv("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());
    const auto item = [](int id, const char* name, const char* kind, const char* description, int size) {
        return Json{{"id", id},
                    {"name", name},
                    {"description", description},
                    {"kind", kind},
                    {"machine_type", "lathe"},
                    {"gcode_size", size},
                    {"created_at", "2026-11-03T09:07:00Z"},
                    {"updated_at", "2026-12-20T16:45:00Z"}};
    };
    // Each request for the list gets the same three projects, one of each kind, with the middle
    // one lacking a description. The count in "used" is written by hand and has to be kept equal
    // to the number of items.
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(
            200,
            Json{{"data",
                  {{"projects",
                    Json::array(
                        {item(1, "Albero Ø40 due canali", "program", "Sgrossatura e finitura G71/G70", 2140),
                         item(2, "Flangia VEXMOR", "project", "", 18320),
                         item(3, "Perno filettato M8", "drawing", "Disegno con quote e tolleranze", 9050)})},
                   {"limit", 50},
                   {"used", 3}}}});
    });

    core::CrashReporting reporter{core::defaultScheduler()};
    core::Services services{
        .translator = {},
        .breadcrumbs = {},
        .log = {},
        .scheduler = core::defaultScheduler(),
        .folders = core::folders(),
        .preferences = home.prefs(),
        .crashReporter = reporter,
    };
    core::HttpClient http{core::defaultScheduler()};
    // The tokens live in memory and start empty, so the run begins signed out and leaves no
    // sign-in behind.
    account::MemoryTokenStore tokens;
    account::AuthService::Dependencies deps;
    deps.http = &http;
    deps.tokens = &tokens;
    deps.prefs = &home.prefs();
    account::AuthService auth(core::defaultScheduler(), reporter, deps);
    projects::CloudProjectService cloud(http, auth, services);

    // The window lives for one call and takes its pages with it, so a build function must not keep
    // a page for a later picture. It is shown before build() runs, because the pages and dialogs
    // are opened in a visible window, and 700 ms of events then let them come to rest.
    auto shoot = [&](const QString& name, auto build) {
        tools::ShotWindow frame(home, app.args.dark());
        ui::Navigator& nav = frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
        frame.widget().resize(430, 660);
        frame.widget().show();
        build(nav);
        tools::settle(700);
        frame.widget().grab().save(prefix + name + ".png");
    };
    projects::CloudPanelServices panelServices;
    // The panel asks for the token through this function each time, so it sees a token set later
    // without being told. The function refers to the sign-in service, which outlives the panels.
    panelServices.readToken
        = [&](std::function<void(std::optional<QString>)> done) { auth.getToken(std::move(done)); };
    panelServices.cloud = &cloud;
    projects::CloudPanelHost host;
    host.allowProject = true;
    host.allowDrawing = true;

    shoot(QStringLiteral("panel_signed_out"), [&](ui::Navigator& nav) {
        nav.push(new projects::CloudProjectsPanel(panelServices, host), QStringLiteral("cloud"));
    });
    // From here on the same panel code finds a token and asks the server for the list.
    tokens.set(QStringLiteral("tok-shots"));
    shoot(QStringLiteral("panel_list"), [&](ui::Navigator& nav) {
        auto* panel = new projects::CloudProjectsPanel(panelServices, host);
        nav.push(panel, QStringLiteral("cloud"));
        // The list arrives through the event loop, and without this wait the picture could show
        // the panel still loading.
        tools::waitFor([panel] { return panel->list().has_value(); }, 10000);
    });
    shoot(QStringLiteral("save_dialog"), [&](ui::Navigator& nav) {
        auto* panel = new projects::CloudProjectsPanel(panelServices, host);
        nav.push(panel, QStringLiteral("cloud"));
        // The list is awaited before the dialog opens, so the panel behind it is already filled.
        tools::waitFor([panel] { return panel->list().has_value(); }, 10000);
        auto* dialog = new projects::CloudSaveDialog(QStringLiteral("O1234"),
                                                     projects::cloudKindLabel(QStringLiteral("project")), {});
        dialog->showOver(panel);
    });
    shoot(QStringLiteral("examples"), [&](ui::Navigator& nav) {
        // The examples are read from the source tree's assets, so this picture needs neither the
        // server nor the token.
        nav.push(new projects::ExamplesTab(QStringLiteral("lathe"), cnc::EngineDialect::fanuc,
                                           tools::sourceAssets(), {}),
                 QStringLiteral("examples"));
    });
    return 0;
}
