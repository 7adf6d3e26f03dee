// The panel's cloud save and cloud import against the backend stand-in: the
// dialogs they show, what travels and what comes back into the editors.
#include "app/lathe/panel/files_screens/PanelCloudFlows.h"

#include "app/account/session/AuthService.h"
#include "app/cnc/panel/ProgramText.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/ProjectListDialogs.h"
#include "app/lathe/panel/files_screens/SaveDialogs.h"
#include "app/lathe/panel/files_screens/tests/PanelWindow.h"
#include "app/projects/cloud/CloudProjectService.h"
#include "app/projects/cloud/tests/CloudClientsFixture.h"
#include "tests/support/TestServices.h"
#include "tools/backend_standin/BackendStandIn.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel {
namespace {

using dorvilex::testing::ScopedEnv;
using dorvilex::testing::waitUntil;
using Json = nlohmann::ordered_json;

// Builds one project entry of the backend's answers. It carries no machine_type and no kind, and
// the import test shows that such an entry still counts as a lathe program; a test that needs
// another sort adds the field afterwards.
Json item(int id, const char* name, int size = 0)
{
    return {{"id", id},
            {"name", name},
            {"created_at", "2025-03-05T09:07:00Z"},
            {"updated_at", "2025-03-05T09:07:00Z"},
            {"gcode_size", size}};
}

// Wires the save and import flows to a local backend, a real session store and two plain strings
// that stand for the editors. Changing text1 or text2 in a test changes what a save sends, and an
// import writes back into the same strings. A test sets its routes first, signs in when it needs a
// token, then starts a flow through the context and waits for the dialog or toast that follows.
class CloudFlows : public dorvilex::testing::CloudClientsFixture {
protected:
    CloudFlows()
    {
        EXPECT_TRUE(standIn.start());
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());

        context.view = host.panel;
        context.state = &lathe;
        context.editors = test_support::editorsOn(text1, text2);
        services.cloud = cloud.get();
        services.readToken
            = [this](std::function<void(std::optional<QString>)> done) { auth->getToken(std::move(done)); };
        // The sign-in dialog: signs in with `signInToken`, or fails when it is none.
        services.showLoginDialog = [this](QWidget*, std::function<void(bool)> done) {
            ++signIns;
            if (signInToken)
                auth->storeSession(*signInToken, account::UserProfile{}, [done] { done(true); });
            else
                done(false);
        };
        // Comes after the view, state, editors and services have been filled in. The tests then
        // start the flows through startCloudSave and showCloudProjects, which the fixture does not
        // set itself.
        installCloudFlows(context, services);
        // The condition never holds, so this is a fixed pause that lets pending events run, not a
        // wait for a result.
        waitUntil([] { return false; }, 30);
    }

    // The flows answer through callbacks, so a dialog may appear some time after the call that
    // asked for it. The result is null when no T is on top once the wait ends, which is why
    // callers check it before use.
    template <typename T>
    T* waitForTop()
    {
        waitUntil([this] { return host.top<T>() != nullptr; });
        return host.top<T>();
    }
    QString toast() const { return test_support::shownToast(); }
    // No toast left from an earlier step, so the next one is the next step's.
    void clearToast()
    {
        // Dismissing does not have to empty the toast at once, so the helper also waits until no
        // text is shown.
        if (auto* entry = ui::TopToastEntry::current())
            entry->dismiss();
        EXPECT_TRUE(waitUntil([this] { return toast().isEmpty(); }));
    }
    // Compares the whole text. Error toasts, which may go on after their key, are matched by their
    // start in the tests instead.
    bool toastBecomes(const QString& text)
    {
        return waitUntil([&] { return toast() == text; });
    }
    // Storing a session reports back through a callback, so this waits for it; a flow started
    // straight after then finds the token instead of opening the sign-in prompt.
    void signedIn(const QString& token)
    {
        bool done = false;
        auth->storeSession(token, account::UserProfile{}, [&] { done = true; });
        waitUntil([&] { return done; });
    }

    tools::BackendStandIn standIn;
    std::unique_ptr<ScopedEnv> env;

    core::ManualScheduler clock;
    LatheState lathe{clock};
    PanelCloudServices services;
    PanelFilesContext context;
    QString text1 = QStringLiteral("O1000\nG0 X50 Z2\nM30");
    QString text2 = QStringLiteral("O2000\nG0 U-20\nM30");
    std::optional<QString> signInToken;
    int signIns = 0;
    test_support::HostedPanel host{QSize(1000, 760)};
};

TEST_F(CloudFlows, SaveUploadsBothChannelsAsOneProgram)
{
    signedIn(QStringLiteral("tok-1"));
    // The reply holds a project under "data", which is what earns the plain success toast. The
    // next test leaves it out and gets a different one.
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(201, {{"data", item(9, "Albero a gradini")}});
    });
    context.startCloudSave();
    auto* dialog = waitForTop<ProjectSaveDialog>();
    ASSERT_TRUE(dialog);
    // Spaces only: nothing starts and the dialog stays.
    dialog->nameField()->setText(QStringLiteral("   "));
    dialog->confirm();
    // Nothing is expected to happen here, so there is no event to wait for; the pause gives a
    // wrongly started upload time to show up in the request list.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(host.top<ProjectSaveDialog>(), dialog);
    EXPECT_TRUE(standIn.requests().empty());

    // The spaces around the name and the description must be gone on the wire, while those inside
    // the name stay. In the file name they become underscores: "Albero a gradini" is sent as
    // "Albero_a_gradini.nc".
    dialog->nameField()->setText(QStringLiteral("  Albero a gradini "));
    dialog->descriptionField()->setPlainText(QStringLiteral(" Due canali "));
    dialog->confirm();
    ASSERT_TRUE(toastBecomes(QStringLiteral("lathe.controls_projectSavedCloud")));
    EXPECT_FALSE(host.top<ProjectSaveDialog>());
    // Must stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(standIn.requests().size(), 1u);
    const tools::StandInRequest& sent = standIn.requests()[0];
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer tok-1"));
    // Each piece runs from the part's header over the blank line to the line end after the value,
    // so a leading or trailing space left in a value would break the match. The last piece also
    // fixes how the channels are joined: a blank line, the separator line, then the second
    // program.
    for (const QByteArray& piece :
         {QByteArray("name=\"name\"\r\n\r\nAlbero a gradini\r\n"),
          QByteArray("name=\"description\"\r\n\r\nDue canali\r\n"),
          QByteArray("name=\"kind\"\r\n\r\nprogram\r\n"),
          QByteArray("name=\"gcode\"; filename=\"Albero_a_gradini.nc\"\r\n"
                     "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                     "O1000\nG0 X50 Z2\nM30\n\n; === CANALE 2 ===\nO2000\nG0 U-20\nM30\r\n")})
        EXPECT_TRUE(sent.body.contains(piece)) << piece.toStdString();
    // The editors' programs were kept in the machine first.
    EXPECT_EQ(lathe.programText(1), text1.toStdString());
    EXPECT_EQ(lathe.programText(2), text2.toStdString());
}

// A 201 status alone settles that the project was stored. A body without "data" only changes the
// toast to the unconfirmed wording; it does not turn the save into an upload error.
TEST_F(CloudFlows, AnAcceptedUploadWithAnUnreadableAnswerIsNoError)
{
    signedIn(QStringLiteral("tok-1"));
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(201, {{"ok", true}});
    });
    context.startCloudSave();
    auto* dialog = waitForTop<ProjectSaveDialog>();
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Perno"));
    dialog->confirm();
    ASSERT_TRUE(toastBecomes(QStringLiteral("lathe.controls_projectSavedCloudUnconfirmed")));
    // One request in total also means that the odd answer did not cause a second upload, which
    // could store the project twice.
    EXPECT_EQ(standIn.requests().size(), 1u);
}

TEST_F(CloudFlows, RefusedUploadsShowTheServersWords)
{
    signedIn(QStringLiteral("tok-1"));
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(403, {{"message", "Spazio cloud pieno"}});
    });
    // Has to come before the save starts, because the program texts are taken from these strings.
    // An empty second channel is left out of the upload altogether.
    text2.clear();
    context.startCloudSave();
    auto* dialog = waitForTop<ProjectSaveDialog>();
    ASSERT_TRUE(dialog);
    dialog->nameField()->setText(QStringLiteral("Perno"));
    dialog->confirm();
    // Only the start of the toast is compared, so the text after the key may vary.
    ASSERT_TRUE(waitUntil([&] { return toast().startsWith(QStringLiteral("lathe.controls_uploadError")); }));
    ASSERT_EQ(standIn.requests().size(), 1u);
    // One channel: no separator line.
    EXPECT_TRUE(standIn.requests()[0].body.contains("\r\n\r\nO1000\nG0 X50 Z2\nM30\r\n"));
}

// Runs both flows with a failing and a succeeding sign-in. The flow that was asked for must carry
// on by itself after a successful sign-in, without being started again.
TEST_F(CloudFlows, SignedOutUsersAreOfferedTheSignInFirst)
{
    struct Row {
        const char* flow;
        std::optional<QString> token;  // what the sign-in dialog brings
        bool reachesTheCloud;
    };
    // Only the list route is needed: the save rows end at the open save dialog and upload nothing.
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, {{"data", Json::array({item(4, "Perno")})}});
    });
    const Row rows[] = {{"save", std::nullopt, false},
                        {"save", QStringLiteral("tok-2"), true},
                        {"import", std::nullopt, false},
                        {"import", QStringLiteral("tok-3"), true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.flow) + (r.token ? " signed in" : " sign-in failed"));
        bool cleared = false;
        // An earlier row may have left its token behind. After the second row "tok-2" is stored,
        // and without this the third row would skip the prompt.
        auth->clearSession([&] { cleared = true; });
        waitUntil([&] { return cleared; });
        signInToken = r.token;
        signIns = 0;
        const bool save = std::string(r.flow) == "save";
        save ? context.startCloudSave() : context.showCloudProjects();
        auto* prompt = waitForTop<CloudSignInPrompt>();
        ASSERT_TRUE(prompt);
        EXPECT_TRUE(standIn.requests().empty());
        // The click runs its handlers before it returns, so the count can be checked without a
        // wait.
        prompt->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
        EXPECT_EQ(signIns, 1);
        if (!r.reachesTheCloud) {
            // Still signed out: the prompt again, nothing sent.
            EXPECT_TRUE(waitForTop<CloudSignInPrompt>());
            EXPECT_TRUE(standIn.requests().empty());
        } else if (save) {
            EXPECT_TRUE(waitForTop<ProjectSaveDialog>());
        } else {
            auto* list = waitForTop<CloudProjectListDialog>();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->rowCount(), 1);
            ASSERT_EQ(standIn.requests().size(), 1u);
            // The request must carry the token this sign-in brought, for the last row "Bearer
            // tok-3", and not one read before the prompt.
            EXPECT_EQ(standIn.requests()[0].header("authorization"), "Bearer " + r.token->toUtf8());
            EXPECT_EQ(standIn.requests()[0].query, QString());  // every machine and kind
        }
        // Goes back to the bare panel. A dialog left on top would satisfy the next row's
        // waitForTop before its own flow had shown anything.
        while (host.nav->canPop())
            host.nav->pop();
        standIn.clearRequests();
    }
}

TEST_F(CloudFlows, ImportGivesEachChannelItsProgramAndListsOnlyLathePrograms)
{
    signedIn(QStringLiteral("tok-1"));
    const QString both = QStringLiteral("O1000\nG0 X40\nM30\n\n; === CANALE 2 ===\nO2000\nM30");
    // Each of the two foreign entries differs from a listed one by a single field, so the machine
    // type and the kind are each shown to be enough to keep an entry out.
    Json mill = item(5, "Piastra", 300);
    mill["machine_type"] = "mill";
    Json drawing = item(6, "Flangia", 80);
    drawing["kind"] = "drawing";
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
        return tools::StandInReply::json(
            200, {{"data", Json::array({item(4, "Perno", 1536), mill, drawing, item(7, "Albero", 120)})},
                  {"meta", {{"limit", 50}, {"used", 4}}}});
    });
    // The route below reads this variable by reference, so assigning a new text later changes the
    // next download without a new route.
    QString download = both;
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/7/gcode"), [&](const tools::StandInRequest&) {
        tools::StandInReply reply;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = download.toUtf8();
        return reply;
    });
    context.showCloudProjects();
    auto* list = waitForTop<CloudProjectListDialog>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowCount(), 2) << "a milling program and a drawing are not the lathe's to open";
    // The import is called directly with the project's id, name, an empty date and its size. The
    // id 7 is what selects the gcode route above.
    importCloudProgram(context, services, {7, QStringLiteral("Albero"), {}, 120});
    ASSERT_TRUE(toastBecomes(QStringLiteral("lathe.controls_projectImportedFromCloud")));
    // The separator line and the blank line before it belong to neither program: channel 1 ends at
    // its M30 and channel 2 starts at O2000.
    EXPECT_EQ(text1, QStringLiteral("O1000\nG0 X40\nM30"));
    EXPECT_EQ(text2, QStringLiteral("O2000\nM30"));
    EXPECT_EQ(lathe.programText(2), "O2000\nM30");

    // A one-channel program clears what channel 2 held before.
    clearToast();
    download = QStringLiteral("O3000\nG0 X10\nM30");
    // This import ends with the same toast as the first one. Without the clearing above, the wait
    // below would be met by the old toast before the new program had arrived.
    importCloudProgram(context, services, {7, QStringLiteral("Albero"), {}, 120});
    ASSERT_TRUE(toastBecomes(QStringLiteral("lathe.controls_projectImportedFromCloud")));
    EXPECT_EQ(text1, download);
    EXPECT_EQ(text2, QString());
    EXPECT_EQ(lathe.programText(2), "");
}

// Checks that splitting undoes joining, with no window or backend. This must hold to the
// character, since a save followed by an import should not alter a program.
TEST(CloudChannels, WhatTheUploadJoinsComesBackApart)
{
    struct Case {
        QString channel1, channel2;
    };
    // The edge cases are an empty second channel, an empty first channel, whose partner must not
    // slide into channel 1, and programs with blank lines and final newlines, which have to come
    // back unchanged.
    const Case cases[] = {
        {"O1000\nG0 X40\nM30", "O2000\nM30"},
        {"O1000\nM30", ""},
        {"", "O2000\nG0 U-20\nM30"},
        {"O1\n\n\nM30\n", "O2\n"},
    };
    for (const Case& c : cases) {
        const CloudChannels back = cloudChannels(cnc::cloudUploadText(c.channel1, c.channel2));
        EXPECT_EQ(back.channel1, c.channel1) << c.channel1.toStdString();
        EXPECT_EQ(back.channel2, c.channel2) << c.channel2.toStdString();
    }
    // A stored two-channel text with marker lines is split at them.
    const CloudChannels marked = cloudChannels(QStringLiteral("($1)\nG0 X1\n($2)\nG0 X2\n"));
    // Tested with contains and not by equality, so whether the marker lines themselves stay in the
    // programs is left open.
    EXPECT_TRUE(marked.channel1.contains(QStringLiteral("G0 X1")));
    EXPECT_FALSE(marked.channel1.contains(QStringLiteral("G0 X2")));
    EXPECT_TRUE(marked.channel2.contains(QStringLiteral("G0 X2")));
}

// Each failure, and also an empty list, must end in a toast with no dialog opened, and a failed
// download must leave the editor as it was.
TEST_F(CloudFlows, ListAndDownloadFailuresAreToastsOnly)
{
    struct Row {
        const char* label;
        QString backend;  // empty: the stand-in
        int status;
        Json body;
        QString toast;
        bool sent;
    };
    const Row rows[] = {
        {"no projects",
         {},
         200,
         {{"data", Json::array()}},
         QStringLiteral("lathe.controls_noCloudProjects"),
         true},
        {"refused", {}, 500, {{"message", "giù"}}, QStringLiteral("lathe.controls_cloudError"), true},
        // The token never goes to a plain-http address of another machine.
        {"plain http",
         QStringLiteral("http://backend.example.com"),
         200,
         {{"data", Json::array()}},
         QStringLiteral("lathe.controls_cloudError"),
         false},
    };
    signedIn(QStringLiteral("tok-1"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The last two rows expect the same toast, so an old one would let the later row pass
        // without its flow having run.
        clearToast();
        standIn.clearRequests();
        // The old setting is dropped before the new one is made. A plain assignment would build
        // the new object first and destroy the old one after it, so the old one's cleanup would
        // run on top of the new value.
        env.reset();
        env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL",
                                          (r.backend.isEmpty() ? standIn.baseUrl() : r.backend).toUtf8());
        standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
            return tools::StandInReply::json(r.status, r.body);
        });
        context.showCloudProjects();
        ASSERT_TRUE(waitUntil([&] { return toast().startsWith(r.toast); })) << toast().toStdString();
        EXPECT_FALSE(host.top<CloudProjectListDialog>());
        EXPECT_FALSE(host.top<CloudNotice>());
        EXPECT_EQ(!standIn.requests().empty(), r.sent);
    }
    env.reset();
    env = std::make_unique<ScopedEnv>("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/3/gcode"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(404, {{"message", "non trovato"}});
    });
    // A copy taken before the import, to prove that the 404 answer neither clears nor replaces the
    // program.
    const QString before = text1;
    clearToast();
    importCloudProgram(context, services, {3, QStringLiteral("Perno"), {}, 0});
    ASSERT_TRUE(
        waitUntil([&] { return toast().startsWith(QStringLiteral("lathe.controls_downloadError")); }));
    EXPECT_EQ(text1, before);
}

}  // namespace
}  // namespace dorvilex::lathe::panel
