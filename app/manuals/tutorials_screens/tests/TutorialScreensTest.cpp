#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/CrashReporting.h"
#include "app/manuals/panel_screens/tests/DarkRoot.h"
#include "app/manuals/tutorials/TutorialProgressStore.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/RestartablePage.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/backend_standin/BackendStandIn.h"
#include "tools/local_backend/LocalBackend.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>

namespace dorvilex::manuals {
namespace {

using testing::waitUntil;

// Builds one catalogue entry as the backend sends it. The video id matters beyond display: saved
// progress is looked up by it, as the player test does with "c". The counters are zero so that the
// tests can check how a zero is shown.
Json item(int id, const char* video)
{
    return Json{{"id", id},
                {"title", "Tutorial"},
                {"description", "d"},
                {"youtube_id", video},
                {"thumbnail_url", "http://127.0.0.1:1/none.png"},
                {"category", "tornio"},
                {"views_count", 0},
                {"likes_count", 0},
                {"comments_count", 0}};
}

struct ScreensFixture : ::testing::Test {
    void SetUp() override
    {
        ui::setAssetRoot(dorvilex::testing::sourceAssets());
        ASSERT_TRUE(standIn.start());
        env = std::make_unique<testing::ScopedEnv>("DORVILEX_BACKEND_URL", standIn.baseUrl().toUtf8());
        // The handler reads status and list at each request instead of copying them, so a test can
        // turn a failing server into a working one without a new route.
        standIn.route("GET", "/api/v1/tutorials", [this](const tools::StandInRequest&) {
            return tools::StandInReply::json(status, list);
        });
        nav.resize(900, 900);
        nav.show();
    }
    // Returns a screen whose first load has ended, well or badly. A screen starts with loading()
    // true, so the wait cannot pass before the load has begun. The result of the wait is not
    // reported here; callers check error() and cards().
    TutorialsScreen* open(const QString& category = "all")
    {
        auto* screen = new TutorialsScreen(context, {category, "Video"});
        nav.push(screen, "tutorials");
        waitUntil([&] { return !screen->loading(); });
        return screen;
    }

    // The order of these members matters. The preferences file needs the directory, the client
    // needs http and the reporter, and the context keeps references to the client and preferences.
    // The navigator comes last and so is destroyed first, while everything the context refers to
    // still exists.
    tools::BackendStandIn standIn;
    std::unique_ptr<testing::ScopedEnv> env;
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.path() + "/p.json", core::defaultScheduler()};
    core::HttpClient http{core::defaultScheduler()};
    core::CrashReporting reporter{core::defaultScheduler()};
    TutorialsClient client{http, reporter};
    bool signedIn = false;
    QStringList notices;
    // Both callbacks answer before returning: the token question with the current value of
    // signedIn, the message by adding it to notices. Checks can therefore follow an action
    // directly.
    TutorialScreensContext context{client, prefs, core::defaultScheduler(),
                                   [this](std::function<void(bool)> done) { done(signedIn); },
                                   [this](const QWidget*, const QString& m) { notices << m; }};
    int status = 200;
    Json list = Json::array({item(1, "a"), item(2, "b"), item(3, "c")});
    ui::Navigator nav{QStringLiteral("test")};
};

TEST_F(ScreensFixture, AMalformedEntryLeavesTheOthersListed)
{
    // A number where a string belongs spoils the second of three entries. The load must still
    // count as a success and give two cards.
    list[1]["category"] = 5;
    TutorialsScreen* screen = open();
    EXPECT_FALSE(screen->error());
    EXPECT_EQ(screen->cards().size(), 2u);
}

TEST_F(ScreensFixture, ServerErrorEmptyListAndCardLabels)
{
    // Set before open(), because the first load happens there.
    status = 500;
    TutorialsScreen* screen = open();
    ASSERT_TRUE(screen->error());
    // Labels are compared with the translation keys themselves, not with translated text.
    EXPECT_EQ(screen->findChild<QLabel*>("tutorialsError")->text(), "ui.tl_serverError");
    status = 200;
    // Reloads the same screen, which must drop the old error. The wait below relies on loading()
    // being true again when this call returns; otherwise it would end on the state left by the
    // failed load.
    screen->loadTutorials();
    waitUntil([&] { return !screen->loading(); });
    EXPECT_FALSE(screen->error());
    ASSERT_EQ(screen->cards().size(), 3u);
    TutorialCard* card = screen->cards()[0];
    // A zero counter leaves the card's button without a number, while the comments button falls
    // back to its label. The player shows the zero instead, as its own test checks.
    EXPECT_EQ(card->findChild<QPushButton*>("tutorialViews")->text(), "");
    EXPECT_EQ(card->findChild<QPushButton*>("tutorialLike")->text(), "");
    EXPECT_EQ(card->findChild<QPushButton*>("tutorialComments")->text(), "manual.tut_comment");
    // A title from the backend is text, never markup.
    EXPECT_EQ(card->findChild<QLabel*>("tutorialTitle")->textFormat(), Qt::PlainText);

    // Signed out, a reaction must end in the sign-in notice and send no request to the server.
    card->react("like");
    EXPECT_EQ(notices, QStringList{"ui.login_toInteract"});
    EXPECT_TRUE(standIn.requestsTo("/api/v1/tutorials/1/like").empty());
}

TEST_F(ScreensFixture, CommentsSheetSendsTrimmedTextAndConfirms)
{
    int posted = 0;
    // The empty name makes the avatar fall back to "?", and the tags in the body must be shown
    // literally, hence the plain-text check below.
    standIn.route("GET", "/api/v1/tutorials/1/comments", [](const tools::StandInRequest&) {
        return tools::StandInReply::json(200, Json::array({{{"id", 1},
                                                            {"display_name", ""},
                                                            {"body", "<b>bold?</b>"},
                                                            {"created_at", "2024-01-01T00:00:00Z"}}}));
    });
    standIn.route("POST", "/api/v1/tutorials/1/comments", [&](const tools::StandInRequest& r) {
        ++posted;
        // A request body that is not JSON becomes a null value here, so the comparison fails
        // instead of reading an empty optional.
        EXPECT_EQ(r.json().value_or(Json())["body"], "Grazie!");
        return tools::StandInReply::json(201, Json::object());
    });
    // The sheet never sees a tutorial id: loading and posting are passed in as functions bound to
    // tutorial 1. The sign-in callback can stay empty because this user is signed in.
    TutorialCommentsSheet sheet(
        [&](auto done) { client.fetchTutorialComments(1, std::move(done)); }, true,
        [&](const QString& t, auto done) { client.postTutorialComment(1, t, std::move(done)); }, {});
    waitUntil([&] { return !sheet.loading(); });
    EXPECT_EQ(sheet.commentCount(), 1);
    EXPECT_EQ(sheet.findChild<QLabel*>("commentAvatar")->text(), "?");
    EXPECT_EQ(sheet.findChild<QLabel*>("commentBody")->textFormat(), Qt::PlainText);
    // Text of spaces alone must not start a post. The count of exactly one post further down
    // confirms that nothing reached the server for it.
    sheet.field()->setPlainText("   ");
    sheet.send();
    EXPECT_FALSE(sheet.sending());
    sheet.field()->setPlainText("  Grazie!\n");
    sheet.send();
    waitUntil([&] { return sheet.sent(); });
    EXPECT_EQ(posted, 1);
    // The text field is gone while the confirmation is shown, so field() must be fetched again
    // after writeAgain() and an earlier pointer must not be kept.
    EXPECT_EQ(sheet.field(), nullptr);
    sheet.writeAgain();
    ASSERT_NE(sheet.field(), nullptr);
    EXPECT_TRUE(sheet.field()->toPlainText().isEmpty());

    bool askedToSignIn = false;
    // The load answers at once with an empty list, so no wait is needed. A signed-out user gets a
    // sign-in button in place of the text field.
    TutorialCommentsSheet signedOut([](auto done) { done(std::vector<TutorialComment>{}); }, false,
                                    [](const QString&, auto done) { done(false); },
                                    [&](TutorialCommentsSheet*) { askedToSignIn = true; });
    EXPECT_EQ(signedOut.field(), nullptr);
    signedOut.findChild<QPushButton*>("commentSignIn")->click();
    EXPECT_TRUE(askedToSignIn);
}

// The real player page in a web view: without a video file it shows its empty
// state and saves no progress; closing returns to the list.
TEST_F(ScreensFixture, ThePlayerShowsItsEmptyStateWithoutAVideoAndClosesBackToTheList)
{
    TutorialsScreen* screen = open();
    ASSERT_EQ(screen->cards().size(), 3u);
    // Index 2 is the third entry, video "c", the key used for the progress check at the end.
    screen->openPlayer(2);
    ASSERT_EQ(nav.depth(), 2);
    auto* player = qobject_cast<TutorialPlayerScreen*>(nav.topPage());
    ASSERT_NE(player, nullptr);
    auto* view = player->findChild<QWebEngineView*>("tutorialPlayerView");
    ASSERT_NE(view, nullptr);
    QString empty;
    // The page fills in its text some time after the view exists, so the script is run again until
    // it returns something. Its answer arrives through the event loop, which is why each round
    // contains a wait of its own.
    waitUntil(
        [&] {
            bool done = false;
            view->page()->runJavaScript("document.getElementById('emptyText').textContent",
                                        [&](const QVariant& v) {
                                            empty = v.toString();
                                            done = true;
                                        });
            waitUntil([&] { return done; }, 2000);
            return !empty.isEmpty();
        },
        20'000);
    EXPECT_EQ(empty, "manual.tut_noVideo");
    EXPECT_EQ(player->findChild<QLabel*>("playerTitle")->text(), "Tutorial");
    EXPECT_EQ(player->findChild<QPushButton*>("playerLike")->text(), "0");
    // Leaving the player may take some turns of the event loop, so the depth is polled before it
    // is checked.
    player->close(2);
    waitUntil([&] { return nav.depth() == 1; });
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_FALSE(readTutorialProgress(prefs, "c"));
}

// The page is made before it has a window; its bar follows the window's theme once shown.
TEST_F(ScreensFixture, TheBarTakesTheThemeOfTheWindowItIsShownIn)
{
    DarkRoot window(prefs);
    auto* darkNav = new ui::Navigator(QStringLiteral("dark"), &window.root);
    window.column->addWidget(darkNav);
    // Built without a parent and pushed before the window is shown, so it has no dark window to
    // consult at construction. The white title expected below has to come from a later update.
    auto* screen = new TutorialsScreen(context, {"all", "Video"});
    darkNav->push(screen, "tutorials");
    window.root.resize(600, 600);
    window.root.show();
    waitUntil([&] { return !screen->loading(); });
    EXPECT_TRUE(screen->findChild<QLabel*>("tutorialsTitle")->styleSheet().contains("#ffffffff"))
        << screen->findChild<QLabel*>("tutorialsTitle")->styleSheet().toStdString();
}

// The lathe's videos on a navigator of the player's size, loaded from the
// backend that DORVILEX_BACKEND_URL names when it is made.
struct ServedTutorials {
    // Declared in the same order as in ScreensFixture, for the same lifetime reasons.
    QTemporaryDir dir;
    core::PreferencesStore prefs{dir.path() + "/p.json", core::defaultScheduler()};
    core::HttpClient http{core::defaultScheduler()};
    core::CrashReporting reporter{core::defaultScheduler()};
    TutorialsClient client{http, reporter};
    TutorialScreensContext context{client, prefs, core::defaultScheduler(),
                                   [](std::function<void(bool)> done) { done(false); },
                                   [](const QWidget*, const QString&) {}};
    ui::Navigator nav{QStringLiteral("player")};
    TutorialsScreen* screen = nullptr;

    // Loads the list straight away, so the backend must be running and its address set before this
    // object is made. A load that times out is not reported here; the tests check the screen
    // themselves.
    ServedTutorials()
    {
        nav.resize(960, 600);
        nav.show();
        screen = new TutorialsScreen(context, {"tornio", "Video"});
        nav.push(screen, "tutorials");
        waitUntil([&] { return !screen->loading(); }, 20'000);
    }
};

// The real chain a user runs: the local backend serves the catalogue and one of
// our own videos, the player page plays it in the web view (no sound server,
// no GPU, so muted), the clock advances and the progress of that video is saved.
TEST(TutorialPlayerOnTheLocalBackend, PlaysAServedVideoAndSavesItsProgress)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    QTemporaryDir data;
    tools::LocalBackend backend(dorvilex::testing::localBackendOptions(data.path()));
    ASSERT_TRUE(backend.start());
    testing::ScopedEnv env("DORVILEX_BACKEND_URL", backend.baseUrl().toUtf8());
    // Declared after the backend and the address, so it is also destroyed before them and its
    // screens never outlive the server.
    ServedTutorials served;
    TutorialsScreen* screen = served.screen;
    ASSERT_FALSE(screen->error());
    ASSERT_FALSE(screen->cards().empty());
    // Each card shows its video's preview picture, fetched from the backend.
    const QImage preview(dorvilex::testing::sourceAssets() + "/tutorials/dvx-lathe-first-program.png");
    // Without this check, a picture that failed to load would give a null size to compare with.
    ASSERT_FALSE(preview.isNull());
    const auto thumbnails = screen->findChildren<QWidget*>("tutorialThumbnail");
    ASSERT_EQ(thumbnails.size(), static_cast<qsizetype>(screen->cards().size()));
    // The property holds a valid size once the picture has arrived; until then it converts to an
    // invalid QSize, which keeps the wait going.
    waitUntil(
        [&] {
            return std::all_of(thumbnails.begin(), thumbnails.end(),
                               [](QWidget* t) { return t->property("pictureSize").toSize().isValid(); });
        },
        10'000);
    for (QWidget* t : thumbnails)
        EXPECT_EQ(t->property("pictureSize").toSize(), preview.size());
    screen->openPlayer(0);
    auto* player = qobject_cast<TutorialPlayerScreen*>(served.nav.topPage());
    ASSERT_NE(player, nullptr);
    auto* view = player->findChild<QWebEngineView*>("tutorialPlayerView");
    ASSERT_NE(view, nullptr);
    // Makes the asynchronous script call look synchronous by running the event loop until the
    // callback has delivered its value.
    auto eval = [&](const QString& js) {
        QVariant value;
        bool done = false;
        view->page()->runJavaScript(js, [&](const QVariant& v) {
            value = v;
            done = true;
        });
        waitUntil([&] { return done; }, 5'000);
        return value;
    };
    // Reads the whole state of the video in one script, so the values belong to the same moment,
    // and mutes it each time. The duration is NaN until the metadata is there, hence the 0. An
    // empty answer parses to an empty object, which reads as time 0 without error, so polling
    // simply goes on.
    auto readPlayer = [&] {
        return QJsonDocument::fromJson(
                   eval("(() => { const v = document.getElementById('v'); v.muted = true; "
                        "return JSON.stringify({src: v.currentSrc, paused: v.paused, t: v.currentTime, "
                        "d: isFinite(v.duration) ? v.duration : 0, w: v.videoWidth, e: v.error ? "
                        "v.error.code : 0}); })()")
                       .toString()
                       .toUtf8())
            .object();
    };
    QJsonObject first;
    // A media error also ends the wait, so a broken video fails at once with its code instead of
    // using up the 30 s.
    waitUntil(
        [&] {
            first = readPlayer();
            return first.value("t").toDouble() > 0.2 || first.value("e").toInt() != 0;
        },
        30'000);
    EXPECT_EQ(first.value("e").toInt(), 0) << "media error";
    EXPECT_TRUE(first.value("src").toString().startsWith(backend.baseUrl()))
        << first.value("src").toString().toStdString();
    EXPECT_FALSE(first.value("paused").toBool());
    // This is the width of the video itself, not of the view showing it.
    EXPECT_GE(first.value("w").toInt(), 960);
    EXPECT_GE(first.value("d").toDouble(), 20.0);
    EXPECT_LE(first.value("d").toDouble(), 40.0);
    // Playing 3.5 s further proves that the clock runs and leaves room for at least one of the
    // saves made every 3 s.
    QJsonObject later;
    waitUntil(
        [&] {
            later = readPlayer();
            return later.value("t").toDouble() > first.value("t").toDouble() + 3.5;
        },
        20'000);
    EXPECT_GT(later.value("t").toDouble(), first.value("t").toDouble() + 3.5);
    // A seek far ahead lands there: the backend answers the player's byte
    // ranges, so the whole length is seekable and playing goes on from there.
    const double length = later.value("d").toDouble();
    const double seekable
        = eval("(() => { const v = document.getElementById('v'); return v.seekable.length ? "
               "v.seekable.end(v.seekable.length - 1) - v.seekable.start(0) : 0; })()")
              .toDouble();
    EXPECT_NEAR(seekable, length, 0.5);
    // For a video of 30 s the target is 22, and the time read afterwards must lie between 22.3 and
    // 28. The extra 0.3 matters: the element reports the target as soon as it is assigned, so only
    // a later time shows that playback went on.
    const double target = std::floor(length * 0.75);
    eval(QStringLiteral("document.getElementById('v').currentTime = %1; 0").arg(target));
    QJsonObject sought;
    waitUntil(
        [&] {
            sought = readPlayer();
            return sought.value("t").toDouble() >= target + 0.3;
        },
        20'000);
    EXPECT_GE(sought.value("t").toDouble(), target + 0.3);
    EXPECT_LT(sought.value("t").toDouble(), target + 6.0);
    EXPECT_EQ(sought.value("e").toInt(), 0) << "media error after the seek";
    // Saved every 3 s while it plays: the position and the real length.
    const std::optional<TutorialProgress> saved
        = readTutorialProgress(served.prefs, "dvx-lathe-first-program");
    ASSERT_TRUE(saved);
    EXPECT_GE(saved->w, 1);
    EXPECT_GE(saved->t, 20);
    EXPECT_LE(saved->t, 40);
    player->close(0);
}

}  // namespace
// The same chain with the player page drawn by the real viewer host, as the
// application does by default: the video plays without a gesture, and when
// the host dies the player's place says so; its retry plays the video on from
// where it was.
TEST(TutorialPlayerOnTheLocalBackend, InTheViewerHostItPlaysAndARetryResumesAfterTheHostDies)
{
    ui::setAssetRoot(dorvilex::testing::sourceAssets());
    QTemporaryDir data;
    tools::LocalBackend backend(dorvilex::testing::localBackendOptions(data.path()));
    ASSERT_TRUE(backend.start());
    testing::ScopedEnv env("DORVILEX_BACKEND_URL", backend.baseUrl().toUtf8());
    testing::ScopedEnv host("DORVILEX_VIEWER_HOST",
                            (dorvilex::testing::binDir() + "/dorvilex-viewer-host").toUtf8());
    // If pages were drawn in this process, killing the host would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(viewer::viewerPagesHosted());
    ServedTutorials served;
    TutorialsScreen* screen = served.screen;
    ASSERT_FALSE(screen->cards().empty());
    screen->openPlayer(0);
    auto* player = qobject_cast<TutorialPlayerScreen*>(served.nav.topPage());
    ASSERT_NE(player, nullptr);
    // This widget stays in place when the host dies, while the page inside it is replaced on
    // retry. Page and controller are therefore asked for anew at each use.
    auto* place = player->findChild<viewer::RestartablePage*>("tutorialPlayerPage");
    ASSERT_NE(place, nullptr);
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(place->page()), nullptr);
    EXPECT_EQ(player->findChild<QWebEngineView*>(), nullptr) << "no web view in this process";
    auto time = [&] {
        // Shared with the callback, so an answer arriving after the 5 s wait still has somewhere
        // to go.
        auto answer = std::make_shared<std::optional<double>>();
        if (viewer::PageController* c = place->controller())
            c->evaluate("(() => { const v = document.getElementById('v'); v.muted = true; "
                        "return v.error ? -1 : v.currentTime; })()",
                        [answer](viewer::ScriptValue v) { *answer = v ? v->toDouble() : -2.0; });
        waitUntil([&] { return answer->has_value(); }, 5'000);
        return answer->value_or(-2.0);
    };
    double playing = 0;
    // More than 4 s must have played so that a resumed video can be told from one that starts
    // again at 0.
    EXPECT_TRUE(waitUntil([&] { return (playing = time()) > 4.0; }, 60'000)) << playing;

    const qint64 pid = viewer::ViewerHostLink::instance().hostPid();
    // A pid of 0 must stop the test here, because kill() with 0 signals the caller's whole process
    // group, the test included.
    ASSERT_NE(pid, 0);
    // SIGKILL cannot be caught, so the host ends without any chance to say goodbye, as in a crash.
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return place->dead(); }, 20'000));
    EXPECT_TRUE(place->retryButton()->isVisible());
    place->retryButton()->click();
    ASSERT_NE(dynamic_cast<viewer::HostedWebView*>(place->page()), nullptr);
    // The first time the new page plays at: near where the old one was (the
    // position is read every 500 ms, in whole seconds), not from the start.
    double resumed = 0;
    EXPECT_TRUE(waitUntil([&] { return (resumed = time()) > 0.0; }, 60'000)) << resumed;
    // With playing at 4.3, the last reading may date from 3.9 and be kept as 3. The limit is then
    // 2.3, which a resumed video passes and one restarted from 0 does not.
    EXPECT_GE(resumed, playing - 2.0) << "played from the start again";
    player->close(0);
}

}  // namespace dorvilex::manuals
