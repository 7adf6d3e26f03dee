// Renders the manuals' screens in a language and theme to PNG files, for a look by eye:
//   manuals_screenshots <out-dir> <lang> <light|dark>
// The tutorials come from a local backend of its own, with one signed-in
// user's comment and like, and one video half watched.
#include "app/core/backend/HttpClient.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"
#include "app/manuals/gdt_screens/GdtScreens.h"
#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/manuals/panel_screens/PanelScreens.h"
#include "app/manuals/tutorials/TutorialProgressStore.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/ui/framework/Navigator.h"
#include "app/viewer/server/AssetBundle.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/shots/ShotBackend.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <memory>

using namespace dorvilex;
using manuals::Json;

namespace {

// Starts a local backend, registers a user on it, leaves a comment, a like and some views, and
// then shows the tutorials, the GD&T reference, the user manual, the examples and the panel manual
// one after the other. Requests are asynchronous, but each is waited for before the next one
// starts, so the data is there when the first screen loads. Registration must come first, because
// its token is what the later requests carry. Pages go on and off one Navigator, with the
// tutorials list staying at the bottom. Exit code 3 means no backend and 4 a failed registration.
core::HttpResponse send(core::HttpClient& http, core::HttpRequest request)
{
    // Empty until the callback fills it, which tells "no answer yet" from any real answer. If the
    // wait gives up first, the caller gets a default HttpResponse.
    std::optional<core::HttpResponse> answer;
    http.send(std::move(request), [&](core::HttpResponse r) { answer = std::move(r); });
    tools::waitFor([&] { return answer.has_value(); }, 30000);
    return answer.value_or(core::HttpResponse{});
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    const bool dark = app.args.dark();
    tools::ShotHome home(app.args, {.quietLog = true, .applyDirection = true});
    core::PreferencesStore& prefs = home.prefs();

    // Held to the end of main, because the screens go on asking it for data while they are
    // photographed.
    const std::unique_ptr<tools::LocalBackend> backend
        = tools::startShotBackend(home.path() + "/backend", true);
    if (!backend)
        return 3;

    core::HttpClient http(core::defaultScheduler());
    core::CrashReporting reporter(core::defaultScheduler());
    // The provider captures this variable by reference, so it returns no token during registration
    // and the new one as soon as it is assigned below.
    std::optional<QString> token;
    http.setSessionTokenProvider([&] { return token; });
    manuals::TutorialsClient client(http, reporter);
    client.setLanguage(home.l10n().locale().language);

    core::HttpRequest reg;
    reg.method = "POST";
    reg.url = "/api/v1/auth/register";
    reg.jsonBody = Json{{"email", "anna@example.com"},
                        {"first_name", "Anna"},
                        {"last_name", "Rossi"},
                        {"password", "Tornio-2024!"},
                        {"password_confirmation", "Tornio-2024!"}};
    const core::HttpResponse registered = send(http, reg);
    if (!registered.isSuccess())
        return 4;
    // The token sits in the "data" object of the answer. Parsing is reached only after a
    // successful status, since an error body need not have that shape.
    token = QString::fromStdString(
        Json::parse(registered.body.toStdString())["data"].value("token", std::string()));
    // One flag serves all the requests: it is cleared before each call and waited for after it, so
    // two calls never overlap. The callbacks set it whatever the result, so a refused comment or
    // like does not hold up the run.
    bool done = false;
    client.postTutorialComment(1, QStringLiteral("Chiaro e utile, grazie!"), [&](bool) { done = true; });
    tools::waitFor([&] { return done; });
    done = false;
    client.sendTutorialReaction(1, "like", [&](auto) { done = true; });
    tools::waitFor([&] { return done; });
    for (int i = 0; i < 3; ++i) {
        done = false;
        // For i = 0, 1, 2 the ids are 1, 2, 1, so tutorial 1 gets two views and tutorial 2 gets
        // one, and the counts differ in the list.
        client.registerTutorialView(1 + i % 2, [&](auto) { done = true; });
        tools::waitFor([&] { return done; });
    }
    // 140 of 300 is a little under half and 295 of 300 is almost the end, which gives two
    // different states of progress. Both are stored before the list is built on the same
    // preferences.
    manuals::saveTutorialProgress(prefs, QStringLiteral("dvx-lathe-alarms"), 140, 300);
    manuals::saveTutorialProgress(prefs, QStringLiteral("dvx-lathe-first-program"), 295, 300);

    tools::ShotWindow frame(home, dark);
    QWidget& root = frame.widget();
    ui::Navigator& nav = frame.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    root.resize(1280, 800);
    root.show();
    const QString prefix = app.args.prefix();
    const tools::Shooter shoot(root, prefix, 400);

    // The first callback answers true at once, so whatever waits for it goes on without a user.
    // The second takes its text and does nothing with it.
    manuals::TutorialScreensContext context{client, prefs, core::defaultScheduler(),
                                            [](std::function<void(bool)> answer) { answer(true); },
                                            [](const QWidget*, const QString&) {}};
    auto* list
        = new manuals::TutorialsScreen(context, {QStringLiteral("all"), core::tr("ui.videoTutorials")});
    nav.push(list, "tutorials");
    // The cards and tutorials come from the backend, so they are looked at only after loading has
    // ended. The checks for an empty list below let the run go on when nothing came.
    tools::waitFor([&] { return !list->loading(); });
    shoot("tutorials_list");
    if (!list->cards().empty()) {
        list->cards().front()->openComments();
        shoot("tutorials_comments", 1200);
        // The sheet is closed, and given time to go, before the index opens; otherwise it would
        // still be in the next picture.
        if (auto* sheet = root.findChild<manuals::TutorialCommentsSheet*>())
            manuals::closeBottomSheet(sheet);
        tools::settle(400);
    }
    list->showIndex();
    shoot("tutorials_index", 600);
    if (auto* sheet = root.findChild<QWidget*>(QStringLiteral("tutorialIndexSheet")))
        manuals::closeBottomSheet(sheet);
    tools::settle(400);
    if (!list->tutorials().empty()) {
        list->openPlayer(0);
        shoot("tutorial_player", 3000);
        nav.pop();
        tools::settle(600);
    }

    auto* gdt = new manuals::GdtReferenceScreen;
    nav.push(gdt, "gdt");
    shoot("gdt_list");
    gdt->openCharacteristic(9);
    shoot("gdt_position");
    nav.pop();
    // The pop took away only the page of the first characteristic, so gdt is still on the stack
    // and can open another.
    gdt->openCharacteristic(13);
    shoot("gdt_total_runout");
    if (auto* scroll = nav.topPage() ? nav.topPage()->findChild<QScrollArea*>() : nullptr) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        shoot("gdt_total_runout_end");
    }
    // Two pops: the first removes the open characteristic, the second the reference itself.
    nav.pop();
    nav.pop();

    nav.push(new manuals::UserManualScreen, "manual");
    shoot("user_manual");
    if (auto* scroll = nav.topPage() ? nav.topPage()->findChild<QScrollArea*>() : nullptr) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        shoot("user_manual_middle");
        // Down the whole page in eight steps, to see every chapter's pictures.
        for (int step = 1; step <= 8; ++step) {
            // Multiplying before dividing keeps the steps even in integers and makes the last one
            // land exactly on the end: with a maximum of 1001, step 1 gives 125 and step 8 gives
            // 1001. The maximum is read anew each time, so a page that grows meanwhile is still
            // followed to its end.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() * step / 8);
            shoot(qPrintable(QStringLiteral("user_manual_%1").arg(step)));
        }
    }
    nav.pop();

    {
        // The dialog is a window of its own and would not appear in a grab of root, so it is
        // grabbed directly. It is shown without exec, which would block here, and the block
        // destroys it before the next screen.
        manuals::ExamplesGalleryDialog gallery(manuals::ExampleMachine::lathe, &root);
        gallery.show();
        tools::settle(600);
        gallery.grab().save(prefix + "examples_gallery.png");
    }

    viewer::AssetBundle assets(tools::sourceAssets(), tools::threeRoot());
    manuals::PanelScreenContext panel{assets, core::defaultScheduler(), prefs, false};
    nav.push(new manuals::PanelManualViewer(panel), "panel");
    shoot("panel_manual", 3000);
    nav.pop();
    tools::settle(600);
    std::printf("%s*.png\n", qPrintable(prefix));
    return 0;
}
