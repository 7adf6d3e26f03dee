/*
 * Drives the cloud panel through its own buttons, dialogs and toasts, with requests going to a
 * backend run by the test. The fixture gives the panel two bundles of callbacks, one for services
 * and one for the screen, which answer from fixture fields set beforehand and record the calls for
 * checking afterwards. A token must be in the store, or arrive through the login callback, before
 * the panel lists items. Replies come later, so a test waits for a condition before it checks a
 * result. The derived fixture points the same setup at scripted answers where a case needs exact
 * JSON.
 */
#include "app/projects/cloud_screens/CloudProjectsPanel.h"
#include "app/projects/cloud_screens/CloudDialogs.h"

#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/projects/cloud/tests/CloudOverAccount.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"
#include "tools/backend_standin/BackendStandIn.h"
#include "tools/local_backend/LocalBackend.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::projects;
using Json = nlohmann::ordered_json;
using dorvilex::testing::waitUntil;

namespace {

// The panel of a projects screen over the real local backend, on a
// navigator with the window's overlay, signed in as a fresh user.
class CloudPanelTest : public ::testing::Test, public dorvilex::testing::CloudOverAccount {
protected:
    // The backend has to be started before pointAt(), which takes the address it serves on. The
    // home page stays at the bottom of the navigator, so a panel and its dialogs are stacked above
    // it and top() can tell them apart.
    CloudPanelTest()
    {
        backend = std::make_unique<tools::LocalBackend>(dorvilex::testing::localBackendOptions(data.path()));
        EXPECT_TRUE(backend->start());
        pointAt(backend->baseUrl());
        nav.resize(720, 640);
        nav.push(new QWidget, QStringLiteral("home"));
        overlay = new ui::RootOverlay(&nav, core::defaultScheduler());
        nav.show();
        QDir().mkpath(drawings.path());
    }

    // Makes the account and returns its token without storing it, so the panel stays signed out
    // until a test passes the token to tokens.set() or leaves it in loginToken for the login
    // callback.
    QString registerUser(const char* email)
    {
        core::HttpClient client(core::defaultScheduler());
        return dorvilex::testing::registerLocalUser(client, email);
    }

    // The panel reads its token through auth rather than from a constant, so a change a test makes
    // in the token store shows at the panel's next read.
    CloudPanelServices panelServices()
    {
        CloudPanelServices s;
        s.readToken = [this](std::function<void(std::optional<QString>)> done) {
            ++tokenReads;
            auth->getToken(std::move(done));
        };
        // Plays the login dialog without showing one. The token is stored before done() runs,
        // because the panel may read it again from inside that call. With loginToken unset the
        // store is left alone and done(false) reports a failed sign-in.
        s.showLoginDialog = [this](QWidget*, std::function<void(bool)> done) {
            ++logins;
            if (loginToken)
                tokens.set(*loginToken);
            done(loginToken.has_value());
        };
        s.cloud = cloud.get();
        s.drawingsFolder = [this] { return std::optional<QString>(drawings.path()); };
        return s;
    }
    // Answers for a lathe screen that may save all three kinds. Tests that need another machine
    // change the returned struct before they build the panel from it.
    CloudPanelHost host()
    {
        CloudPanelHost h;
        h.machineType = QStringLiteral("lathe");
        h.brand = [] { return std::optional<QString>(QStringLiteral("VEXMOR")); };
        h.allowProject = true;
        h.allowDrawing = true;
        h.defaultName = [] { return QStringLiteral("O1234"); };
        // Answers at once with whatever content holds at the time of the call, so a test can
        // change the field between two saves. The kind is noted first, which lets a test prove
        // that the screen was not asked at all.
        h.getContent = [this](const QString& kind, auto done) {
            askedKinds << kind;
            done(content);
        };
        // Records the item even when acceptLoad is false, so a refused load can still be told from
        // one that never reached the screen.
        h.onLoad = [this](const CloudProject& item, const QString& text, auto done) {
            loaded.push_back({item.name, text});
            done(acceptLoad);
        };
        h.onListChanged = [this](const std::optional<CloudProjectList>&) { ++listChanges; };
        return h;
    }
    CloudProjectsPanel* openPanel(CloudPanelHost h)
    {
        auto* panel = new CloudProjectsPanel(panelServices(), std::move(h));
        nav.push(panel, QStringLiteral("cloud"));
        return panel;
    }
    CloudProjectsPanel* openPanel() { return openPanel(host()); }
    // True once the sign-in state is known and no load is running. It says nothing about success:
    // a signed-out panel and one showing an error settle too, so tests check signedIn(), list() or
    // error() afterwards.
    bool settled(CloudProjectsPanel* panel)
    {
        return waitUntil([panel] { return panel->authKnown() && !panel->loading(); }, 20'000);
    }
    // Pending events run first so that a page opened or closed by the last click is accounted for.
    // The result is null when the top page is of another type, which is how tests state that a
    // dialog did not open or has gone.
    template <typename D>
    D* top()
    {
        QCoreApplication::processEvents();
        return qobject_cast<D*>(nav.topPage());
    }
    // Empty when no toast is showing, so contains() on the result is simply false and needs no
    // null check.
    QString toast() const
    {
        auto* entry = ui::TopToastEntry::current();
        return entry ? entry->message() : QString();
    }
    // Uploads `text` as a program through the panel's own save.
    void saveThroughPanel(CloudProjectsPanel* panel, const QString& kind, const QString& name)
    {
        // The chooser's buttons are taken by position: program 0, project 1, and 2 for other
        // kinds. This needs a host that allows all three, since a panel that allows programs alone
        // opens no chooser.
        emit panel->saveButton()->clicked();
        auto* chooser = top<CloudChoiceDialog>();
        ASSERT_TRUE(chooser);
        const int index = kind == QLatin1String("program") ? 0 : kind == QLatin1String("project") ? 1 : 2;
        emit chooser->choiceButtons()[index]->clicked();
        // A drawing takes a second chooser, one button for each file offered, and button 0 is
        // pressed. Which file that is depends on the ages given to writeDrawing().
        if (kind == QLatin1String("drawing")) {
            auto* files = top<CloudChoiceDialog>();
            ASSERT_TRUE(files);
            emit files->choiceButtons()[0]->clicked();
        }
        auto* dialog = top<CloudSaveDialog>();
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(name);
        emit dialog->saveButton()->clicked();
        // The toast reports the upload and settled() waits for the list, so callers can read
        // items() straight away. An ASSERT here leaves just this helper, not the test that called
        // it.
        ASSERT_TRUE(waitUntil([&] { return toast().contains(QStringLiteral("cloud_saveSuccess")); }, 20'000));
        ASSERT_TRUE(settled(panel));
    }
    // What the user keeps in the cloud, asked afresh.
    int serverItems()
    {
        // Goes to the service directly and passes no filter, so the answer does not depend on what
        // the panel shows. A failed request gives -1, which cannot be mistaken for an empty
        // account.
        std::optional<CloudResult<CloudProjectList>> out;
        cloud->getProjects(std::nullopt, [&](const CloudResult<CloudProjectList>& r) { out = r; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 20'000));
        return out && out->data ? int(out->data->items.size()) : -1;
    }
    // Writes a file into the drawings folder and dates it ageSeconds back, so a larger number
    // means an older file.
    void writeDrawing(const QString& name, const QByteArray& text, int ageSeconds)
    {
        QFile f(drawings.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The text is closed, and so flushed, before the date is set; a later write would move the
        // modification time to now again. Reopening with ReadWrite keeps the text, where WriteOnly
        // alone would empty the file.
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    }

    QTemporaryDir data;
    QTemporaryDir drawings;
    std::unique_ptr<tools::LocalBackend> backend;
    // Declared after the backend and the folders, so it is destroyed before them and its pages go
    // while those still exist.
    ui::Navigator nav{QStringLiteral("test")};
    ui::RootOverlay* overlay = nullptr;

    int tokenReads = 0;
    int logins = 0;
    // The token the login callback stores; unset, the sign-in fails.
    std::optional<QString> loginToken;
    // What the screen hands over for a program or a project. Drawings are not taken from here but
    // from files in the drawings folder.
    std::optional<QString> content = QStringLiteral("O1234\nG0 X20 Z2\n");
    QStringList askedKinds;
    std::vector<std::pair<QString, QString>> loaded;
    // The screen's answer to a load; false stands for an item it did not apply.
    bool acceptLoad = true;
    int listChanges = 0;
};

// Each kind of item has its own badge, label and icon; a kind the panel does
// not know (the names are exact) shows as a program.
TEST(CloudKinds, EachKindLooksItsOwnAndAnUnknownOneLikeAProgram)
{
    // Program comes first because kinds[0] is the look that the unknown names are compared with
    // further down.
    const QString kinds[] = {QStringLiteral("program"), QStringLiteral("project"), QStringLiteral("drawing")};
    QSet<QString> badges, labels, icons;
    for (const QString& kind : kinds) {
        badges.insert(cloudKindBadge(kind));
        labels.insert(cloudKindLabel(kind));
        icons.insert(cloudKindIcon(kind));
        EXPECT_TRUE(QFile::exists(dorvilex::testing::sourceRoot() + QLatin1Char('/') + cloudKindIcon(kind)))
            << kind.toStdString();
    }
    // A set drops duplicates, so two kinds sharing a badge, label or icon would leave 2 here
    // instead of 3.
    EXPECT_EQ(badges.size(), 3);
    EXPECT_EQ(labels.size(), 3);
    EXPECT_EQ(icons.size(), 3);
    for (const QString& other : {QStringLiteral(""), QStringLiteral("Project"), QStringLiteral("gcode")}) {
        EXPECT_EQ(cloudKindBadge(other), cloudKindBadge(kinds[0])) << other.toStdString();
        EXPECT_EQ(cloudKindLabel(other), cloudKindLabel(kinds[0])) << other.toStdString();
        EXPECT_EQ(cloudKindIcon(other), cloudKindIcon(kinds[0])) << other.toStdString();
    }
}

TEST_F(CloudPanelTest, SignedOutShowsTheSignInViewAndAfterSigningInListsTheItems)
{
    // The account exists but its token is held back in a local variable, so the panel opens signed
    // out although the backend already knows the user.
    const QString anna = registerUser("anna@example.org");
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(panel->signedIn());
    EXPECT_FALSE(panel->saveButton());
    EXPECT_FALSE(panel->list());
    EXPECT_EQ(listChanges, 0);

    // A sign-in that fails leaves the sign-in view.
    auto* login = panel->findChild<QPushButton*>(QStringLiteral("cloud_login_button"));
    // loginToken is still unset, so this click runs the login callback once and gets false.
    ASSERT_TRUE(login);
    emit login->clicked();
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(panel->signedIn());

    loginToken = anna;
    // The button is looked up again because the pointer from before the failed sign-in need not
    // survive a redrawn view.
    login = panel->findChild<QPushButton*>(QStringLiteral("cloud_login_button"));
    emit login->clicked();
    // Waits for the list and not for settled(), which already held before the click and could pass
    // before the new load has begun.
    ASSERT_TRUE(waitUntil([&] { return panel->list().has_value(); }, 20'000));
    EXPECT_EQ(logins, 2);
    EXPECT_TRUE(panel->signedIn());
    ASSERT_TRUE(panel->list());
    EXPECT_EQ(panel->list()->used, 0);
    EXPECT_EQ(panel->list()->limit, 50);
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("cloudEmpty")));
    // A lathe saves programs, projects and drawings, and its hint names all three.
    auto* hint = panel->findChild<QLabel*>(QStringLiteral("cloudSaveHint"));
    ASSERT_TRUE(hint);
    // Texts are compared by their translation key, so the test does not depend on the wording of a
    // language.
    EXPECT_EQ(hint->text(), QStringLiteral("ui.cloud_saveHint"));
    // One call for the one list that arrived; neither the signed-out start nor the failed sign-in
    // counted as a change.
    EXPECT_EQ(listChanges, 1);
}

TEST_F(CloudPanelTest, SavedItemsOfEachKindListWithTheirMachineAndBrand)
{
    tokens.set(registerUser("anna@example.org"));
    // The ages decide which file the chooser puts first. flangia at 10 seconds comes before older
    // at 600, while notes.json is the newest of all but lacks the .cnccad.json ending and must not
    // be offered.
    writeDrawing(QStringLiteral("older.cnccad.json"), "{\"old\":1}", 600);
    writeDrawing(QStringLiteral("flangia.cnccad.json"), "{\"elements\":[]}", 10);
    writeDrawing(QStringLiteral("notes.json"), "{}", 1);
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));

    // The blanks around the name are there to be trimmed: the item is looked up below as Perno.
    saveThroughPanel(panel, QStringLiteral("program"), QStringLiteral("  Perno  "));
    content = QStringLiteral("{\"version\":\"2.0.0\"}");
    saveThroughPanel(panel, QStringLiteral("project"), QStringLiteral("Albero"));
    saveThroughPanel(panel, QStringLiteral("drawing"), QStringLiteral("flangia"));
    // Two entries for three saves: the drawing's text came from its file, so the screen was not
    // asked for it.
    EXPECT_EQ(askedKinds, (QStringList{QStringLiteral("program"), QStringLiteral("project")}));

    ASSERT_EQ(panel->items().size(), 3u);
    EXPECT_EQ(panel->list()->used, 3);
    EXPECT_EQ(panel->cards().size(), 3);
    std::map<QString, CloudProject> byName;
    for (const CloudProject& p : panel->items())
        byName[p.name] = p;
    ASSERT_TRUE(byName.count(QStringLiteral("Perno")));
    EXPECT_EQ(byName[QStringLiteral("Perno")].kind, QStringLiteral("program"));
    EXPECT_EQ(byName[QStringLiteral("Perno")].brand, QStringLiteral("VEXMOR"));
    EXPECT_EQ(byName[QStringLiteral("Perno")].machineType, QStringLiteral("lathe"));
    EXPECT_EQ(byName[QStringLiteral("Albero")].kind, QStringLiteral("project"));
    EXPECT_EQ(byName[QStringLiteral("flangia")].kind, QStringLiteral("drawing"));
    // The 15 bytes of {"elements":[]} prove that flangia was uploaded; the other drawing,
    // {"old":1}, would give 9.
    EXPECT_EQ(byName[QStringLiteral("flangia")].gcodeSize, 15);

    // Each card loads its own item: a program or project through the screen.
    auto loadOf = [&](const QString& name) {
        panel->loadItem(byName[name]);
        return waitUntil([&] { return toast().contains(QStringLiteral("cloud_loaded")); }, 20'000);
    };
    ASSERT_TRUE(loadOf(QStringLiteral("Albero")));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second, QStringLiteral("{\"version\":\"2.0.0\"}"));
    EXPECT_TRUE(toast().contains(QStringLiteral("cloud_loaded")));

    // A mill's screen lists none of the lathe's items.
    auto* mill = new CloudProjectsPanel(panelServices(), [&] {
        CloudPanelHost h = host();
        h.machineType = QStringLiteral("milling");
        return h;
    }());
    nav.push(mill, QStringLiteral("mill"));
    ASSERT_TRUE(settled(mill));
    EXPECT_TRUE(mill->items().empty());
}

TEST_F(CloudPanelTest, NothingToSaveAndABlankNameOpenNothingAndSendNothing)
{
    tokens.set(registerUser("anna@example.org"));
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));

    // Content of blanks and line breaks counts as nothing to save, and this shows after the kind
    // is chosen, before a name is asked for.
    content = QStringLiteral("  \n\n \n");
    emit panel->saveButton()->clicked();
    emit top<CloudChoiceDialog>()->choiceButtons()[0]->clicked();
    EXPECT_TRUE(toast().contains(QStringLiteral("cloud_nothingToSave")));
    EXPECT_FALSE(top<CloudSaveDialog>());

    // No drawings: a message, no chooser of files.
    emit panel->saveButton()->clicked();
    emit top<CloudChoiceDialog>()->choiceButtons()[2]->clicked();
    EXPECT_TRUE(toast().contains(QStringLiteral("cloud_noDrawings")));
    EXPECT_FALSE(top<CloudChoiceDialog>());

    content = QStringLiteral("O1\n");
    emit panel->saveButton()->clicked();
    emit top<CloudChoiceDialog>()->choiceButtons()[0]->clicked();
    auto* dialog = top<CloudSaveDialog>();
    ASSERT_TRUE(dialog);
    // The field starts with the host's defaultName, so a user can save without typing.
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("O1234"));
    dialog->nameField()->setText(QStringLiteral("   "));
    emit dialog->saveButton()->clicked();
    // The same dialog must still be on top: a blank name neither closes it nor opens a second one.
    EXPECT_EQ(top<CloudSaveDialog>(), dialog);
    emit dialog->cancelButton()->clicked();
    EXPECT_FALSE(top<CloudSaveDialog>());
    // Asks the backend itself, since an upload sent by mistake might not show in the panel.
    EXPECT_EQ(serverItems(), 0);
}

TEST_F(CloudPanelTest, ADownloadedDrawingIsWrittenUnderASafeNameInTheDrawingsFolder)
{
    tokens.set(registerUser("anna@example.org"));
    writeDrawing(QStringLiteral("src.cnccad.json"), "{\"new\":2}", 5);
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    // The slash and the colon are legal in the item's name but not in every file name, so the
    // download below has to land in piano_1_2.cnccad.json, each of the two replaced by an
    // underscore.
    saveThroughPanel(panel, QStringLiteral("drawing"), QStringLiteral("piano/1:2"));
    // Puts a file with other text in the target's place, so the check on the content also proves
    // that a download overwrites what is there.
    writeDrawing(QStringLiteral("piano_1_2.cnccad.json"), "{\"stale\":0}", 100);

    panel->loadItem(panel->items().front());
    ASSERT_TRUE(waitUntil([&] { return toast().contains(QStringLiteral("cloud_drawingSaved")); }, 20'000));
    QFile written(drawings.filePath(QStringLiteral("piano_1_2.cnccad.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("{\"new\":2}"));
    // A drawing goes to the folder and not through the screen's onLoad.
    EXPECT_TRUE(loaded.empty());

    // Names that would leave the folder stay one file inside it.
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("..\\..\\x"), QStringLiteral("a\nb")})
        EXPECT_TRUE(panel->saveDrawingFile(name, QStringLiteral("{}"))) << name.toStdString();
    // Hidden files are listed too, so a name starting with a dot would not escape the check.
    for (const QFileInfo& info : QDir(drawings.path()).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".cnccad.json"))
                    || info.fileName() == "src.cnccad.json");
    EXPECT_FALSE(
        QFileInfo::exists(QFileInfo(drawings.path()).dir().filePath(QStringLiteral("x.cnccad.json"))));
}

TEST_F(CloudPanelTest, DeleteOnlyOnAnExplicitYes)
{
    tokens.set(registerUser("anna@example.org"));
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    saveThroughPanel(panel, QStringLiteral("program"), QStringLiteral("Perno"));
    ASSERT_EQ(panel->items().size(), 1u);

    panel->deleteItem(panel->items().front());
    auto* ask = top<CloudConfirmDialog>();
    ASSERT_TRUE(ask);
    emit ask->cancelButton()->clicked();
    panel->deleteItem(panel->items().front());
    ASSERT_TRUE(top<CloudConfirmDialog>());
    // Leaves the dialog without an answer, unlike the cancel button above; both must count as a
    // no.
    nav.maybePop();  // the barrier or Escape
    EXPECT_FALSE(top<CloudConfirmDialog>());
    // The backend still holds the item after two refusals, which the panel's own list could not
    // prove.
    EXPECT_EQ(serverItems(), 1);

    panel->deleteItem(panel->items().front());
    emit top<CloudConfirmDialog>()->confirmButton()->clicked();
    ASSERT_TRUE(waitUntil([&] { return toast().contains(QStringLiteral("cloud_deleted")); }, 20'000));
    ASSERT_TRUE(settled(panel));
    EXPECT_TRUE(panel->items().empty());
    EXPECT_EQ(panel->list()->used, 0);
}

TEST_F(CloudPanelTest, AFailedRefreshKeepsTheLastCountsAndASignOutShowsNotAuthenticated)
{
    tokens.set(registerUser("anna@example.org"));
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    saveThroughPanel(panel, QStringLiteral("program"), QStringLiteral("Perno"));

    // Takes the token away without telling the panel, which finds out at the refresh. It then
    // keeps the signed-in view and its last list, with the error and a retry button, and does not
    // fall back to the sign-in view.
    tokens.set(std::nullopt);
    emit panel->refreshButton()->clicked();
    ASSERT_TRUE(settled(panel));
    EXPECT_TRUE(panel->signedIn());
    EXPECT_EQ(panel->error(), QStringLiteral("not_authenticated"));
    auto* text = panel->findChild<QLabel*>(QStringLiteral("cloudErrorText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("not_authenticated"));
    ASSERT_TRUE(panel->list());
    EXPECT_EQ(panel->list()->used, 1);
    EXPECT_EQ(panel->items().size(), 1u);
    EXPECT_TRUE(panel->findChild<QPushButton*>(QStringLiteral("cloud_retry_button")));
}

// A stand-in backend answers what the local one never does: a full quota,
// a list without counts, and an upload accepted with an unreadable answer.
class CloudPanelStandInTest : public CloudPanelTest {
protected:
    // The base constructor has already pointed the services at the local backend, so this second
    // pointAt() has to come after it. No account is needed: the token is an arbitrary text, and
    // the routes set by the tests do not look at it.
    CloudPanelStandInTest()
    {
        EXPECT_TRUE(standIn.start());
        pointAt(standIn.baseUrl());
        tokens.set(QStringLiteral("tok-123"));
    }
    static Json item(int id)
    {
        // Kind, machine and size are left out, and such an item is still listed. Each inner pair
        // begins with a string, so the JSON library builds an object here and not an array.
        return Json{{"id", id},
                    {"name", "P" + std::to_string(id)},
                    {"created_at", "2026-01-02T10:00:00Z"},
                    {"updated_at", "2026-01-02T10:00:00Z"}};
    }
    tools::BackendStandIn standIn;
};

TEST_F(CloudPanelStandInTest, AFullQuotaStopsTheSaveBeforeAnyChooser)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        // With used equal to limit at 2, the save must stop at the first click.
        return tools::StandInReply::json(
            200, Json{{"data", {{"projects", Json::array({item(1), item(2)})}, {"limit", 2}, {"used", 2}}}});
    });
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    ASSERT_TRUE(panel->list());
    emit panel->saveButton()->clicked();
    EXPECT_TRUE(toast().contains(QStringLiteral("cloud_limitReached")));
    EXPECT_FALSE(top<CloudChoiceDialog>());
    // Not even the content was requested, so the quota is checked ahead of the screen.
    EXPECT_TRUE(askedKinds.isEmpty());
}

TEST_F(CloudPanelStandInTest, AListWithoutCountsCountsItsItemsOverFifty)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(
            200, Json{{"data", {{"projects", Json::array({item(1), item(2), item(3)})}}}});
    });
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    ASSERT_TRUE(panel->list());
    // With both counts missing, used falls back to the 3 items in the list and limit to 50.
    EXPECT_EQ(panel->list()->used, 3);
    EXPECT_EQ(panel->list()->limit, 50);
}

TEST_F(CloudPanelStandInTest, ThePrinterSavesProgramsWithoutAChooser)
{
    auto* panel = openPanel([&] {
        CloudPanelHost h = host();
        h.machineType = QStringLiteral("printer");
        // With projects and drawings both off, one kind is left and there is nothing to choose, so
        // the click goes straight to asking for the program and then its name.
        h.allowProject = false;
        h.allowDrawing = false;
        h.brand = {};
        return h;
    }());
    ASSERT_TRUE(settled(panel));
    emit panel->saveButton()->clicked();
    EXPECT_FALSE(top<CloudChoiceDialog>());
    EXPECT_TRUE(top<CloudSaveDialog>());
    EXPECT_EQ(askedKinds, QStringList{QStringLiteral("program")});
}

// An upload the server took but answered without a readable item is saved:
// the user is told so, never asked to try again, and the list is reloaded.
TEST_F(CloudPanelStandInTest, AnAcceptedUploadWithAnIncompleteAnswerIsReportedAsSaved)
{
    int posts = 0;
    standIn.route("POST", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
        ++posts;
        // Status 201 says the item was stored, but the id is text where a number is expected, so
        // the answer cannot be read as an item.
        return tools::StandInReply::json(201, Json{{"data", {{"id", "non un numero"}}}});
    });
    int lists = 0;
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [&](const tools::StandInRequest&) {
        ++lists;
        return tools::StandInReply::json(200, Json{{"data", {{"projects", Json::array({item(7)})}}}});
    });
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    emit panel->saveButton()->clicked();
    emit top<CloudChoiceDialog>()->choiceButtons()[0]->clicked();
    auto* dialog = top<CloudSaveDialog>();
    ASSERT_TRUE(dialog);
    emit dialog->saveButton()->clicked();
    ASSERT_TRUE(waitUntil([&] { return toast().contains(QStringLiteral("cloud_saveUnconfirmed")); }, 20'000));
    // The first list came when the panel opened and the second must follow the upload. posts
    // staying at 1 shows that the upload was not sent again, which could store the item twice.
    ASSERT_TRUE(waitUntil([&] { return lists == 2 && !panel->loading(); }, 20'000));
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(toast().contains(QStringLiteral("cloud_error")));
}

// A downloaded item the screen does not apply is an error, not "loaded".
TEST_F(CloudPanelStandInTest, AnItemTheScreenRefusesIsReportedAsNotOpened)
{
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json{{"data", {{"projects", Json::array({item(4)})}}}});
    });
    standIn.route("GET", QStringLiteral("/api/v1/cloud/projects/4/gcode"), [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json{{"data", {{"content", "G0 X0"}}}});
    });
    acceptLoad = false;
    auto* panel = openPanel();
    ASSERT_TRUE(settled(panel));
    ASSERT_EQ(panel->items().size(), 1u);
    panel->loadItem(panel->items().front());
    ASSERT_TRUE(waitUntil([&] { return toast().contains(QStringLiteral("cloud_saveError")); }, 20'000));
    // The text did reach the screen, so the error comes from its refusal and not from a failed
    // download.
    ASSERT_EQ(loaded.size(), 1u);
}

}  // namespace
