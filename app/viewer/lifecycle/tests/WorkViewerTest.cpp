#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/core/base/Log.h"
#include "app/viewer/lifecycle/tests/MachineProfiles.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "app/viewer/server/tests/HttpClient.h"
#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;
using core::Milliseconds;
using dorvilex::viewer::testing::get;

namespace {

struct WorkFixture : ViewerFixture {
    int rebuilds = 0;
    bool inFront = true;
    QStringList snacks, external;
    int pageReadyCalls = 0;
    FakeController page;
    std::unique_ptr<WorkViewer> viewer;

    WorkViewer& make(cnc::MachineKind family = cnc::MachineKind::lathe)
    {
        WorkViewerHost host;
        host.rebuild = [this] { ++rebuilds; };
        host.inFront = [this] { return inFront; };
        host.snackBar
            = [this](const QString& t, int ms) { snacks << t + QStringLiteral(" ") + QString::number(ms); };
        host.openExternally = [this](const QString& u) { external << u; };
        host.onPageReady = [this] { ++pageReadyCalls; };
        viewer = std::make_unique<WorkViewer>(profileOf(family), context, std::move(host));
        viewer->start();
        clock.runDue();  // the server start
        return *viewer;
    }
    // The view builds the web view for the current generation and it loads.
    void createAndLoad()
    {
        viewer->onWebViewCreated(&page);
        viewer->onLoadFinished();
    }
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(viewer->port().value());
    }
};

}  // namespace

TEST_F(WorkFixture, StartServesThePageAtTheRenderQualityOfTheMachine)
{
    hardware = {true, {QStringLiteral("ram")}, 6144, 8, QStringLiteral("6 GB")};
    auto& v = make();
    ASSERT_TRUE(v.pageUrl().has_value()) << v.deadMessage().value_or(QString()).toStdString();
    EXPECT_EQ(*v.pageUrl(), origin() + QStringLiteral("/?quality=minimal"));
    EXPECT_FALSE(v.pageReady());
    clock.advance(Milliseconds(8000));
    EXPECT_TRUE(v.pageReady());  // the loading cover goes without the page's word
}

TEST_F(WorkFixture, PageReadySendsFlagsTextsAndSettingsInOrderOnce)
{
    page.answers[QStringLiteral("window.getGpuInfo")] = QStringLiteral("Mesa llvmpipe");
    machineView.ensureLoaded();
    machineView.setLevel(MachineViewLevel::workpiece);
    auto& v = make();
    createAndLoad();
    v.onLoadProgress(100);
    const QStringList calls = page.calls();
    ASSERT_GE(calls.size(), 8);
    EXPECT_EQ(calls[0], QStringLiteral("window.__dorvilexKeyboard = true"));
    EXPECT_EQ(calls[1], QStringLiteral("window._latheActionViaHandler = true"));
    EXPECT_TRUE(
        calls[2].startsWith(QStringLiteral("window.setI18n && window.setI18n({\"alarm.CHK-001.lbl\":")));
    EXPECT_EQ(calls[2].count(QStringLiteral("\":\"«")), 35);
    EXPECT_EQ(calls[3], QStringLiteral("window.setPageReadout && window.setPageReadout(false)"));
    EXPECT_EQ(calls[4], QStringLiteral("window.setRenderQuality && window.setRenderQuality('auto')"));
    EXPECT_EQ(calls[5], QStringLiteral("window.setMachineView && window.setMachineView('workpiece')"));
    EXPECT_EQ(calls[6], QStringLiteral("window.setCameraFrame && window.setCameraFrame('workpiece')"));
    EXPECT_EQ(calls[7], QStringLiteral("window.getGpuInfo && window.getGpuInfo()"));
    EXPECT_EQ(calls.count(QStringLiteral("window._latheActionViaHandler = true")), 1);
    EXPECT_EQ(pageReadyCalls, 1);
    EXPECT_EQ(gpus, QStringList{QStringLiteral("Mesa llvmpipe")});
    EXPECT_EQ(page.resumes, 1);
}

// The lathe and the mill screens stand their own readout over the view; the
// printer's page keeps its own.
TEST_F(WorkFixture, OnlyTheMachineScreensHideThePagesOwnReadout)
{
    const QString hide = QStringLiteral("window.setPageReadout && window.setPageReadout(false)");
    for (const auto& [family, hidden] :
         {std::pair{cnc::MachineKind::lathe, true}, std::pair{cnc::MachineKind::mill, true},
          std::pair{cnc::MachineKind::printer, false}}) {
        page.scripts.clear();
        make(family);
        createAndLoad();
        EXPECT_EQ(page.calls().count(hide), hidden ? 1 : 0) << static_cast<int>(family);
        viewer.reset();
    }
}

TEST_F(WorkFixture, SettingsChangesReachOnlyAReadyPage)
{
    auto& v = make(cnc::MachineKind::printer);
    v.onWebViewCreated(&page);
    machineView.setLevel(MachineViewLevel::noCabin);
    EXPECT_TRUE(page.scripts.isEmpty());
    v.onLoadFinished();
    page.scripts.clear();
    machineView.setLevel(MachineViewLevel::minimal);
    EXPECT_EQ(page.calls(),
              (QStringList{QStringLiteral("window.setMachineView && window.setMachineView('minimal')"),
                           QStringLiteral("window.framePrintBed && window.framePrintBed()")}));
}

TEST_F(WorkFixture, MutePageIsGivenItsUrlTwiceInTheViewersLife)
{
    auto& v = make();
    v.onWebViewCreated(&page);
    clock.advance(Milliseconds(8000));
    EXPECT_EQ(page.loads.size(), 1);
    clock.advance(Milliseconds(8000));
    EXPECT_EQ(page.loads.size(), 2);
    clock.advance(Milliseconds(8000));
    EXPECT_EQ(page.loads.size(), 2);
    EXPECT_EQ(v.recovery().urlReloads, 2);
    EXPECT_EQ(page.loads[0], *v.pageUrl());
}

TEST_F(WorkFixture, MutePageBehindADeadServerIsLeftToTheModelWatchdog)
{
    probeAnswer = false;
    auto& v = make();
    v.onWebViewCreated(&page);
    clock.advance(Milliseconds(9000));
    EXPECT_TRUE(page.loads.isEmpty());
    clock.advance(Milliseconds(141'000));  // 150 s: no phase, not alive
    EXPECT_EQ(v.deaths(), 1);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("GLB non pronto in 150s · pagina mai chiesta (morte 1) · "
                                                    "NESSUNA richiesta al server · porta ")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Vista 3D morta: tornio 3D · linux · GLB")));
}

TEST_F(WorkFixture, LivePageGetsOneExtensionThenDiesWithItsPhase)
{
    page.answers[QStringLiteral("window.__glbPhase")] = QStringLiteral("scarico modello");
    page.answers[QStringLiteral("window.__glbAlive")] = true;
    auto& v = make();
    v.onWebViewCreated(&page);
    clock.advance(Milliseconds(150'000));
    EXPECT_EQ(v.deaths(), 0);
    clock.advance(Milliseconds(150'000));
    EXPECT_EQ(v.deaths(), 1);
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings[0].contains(
        QStringLiteral("GLB non pronto in 150s (+ proroga) · scarico modello (morte 1)")));
}

TEST_F(WorkFixture, ModelReadyDuringThePageQuestionsStopsTheCheck)
{
    page.hold = true;
    auto& v = make();
    v.onWebViewCreated(&page);
    clock.advance(Milliseconds(150'000));
    ASSERT_EQ(page.held.size(), 1u);  // the phase question
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("lathe-action://glb-ready")));
    while (!page.held.empty()) {
        auto d = std::move(page.held.front());
        page.held.pop_front();
        d(std::nullopt);
    }
    EXPECT_EQ(v.deaths(), 0);
    EXPECT_TRUE(v.glbReady());
    EXPECT_TRUE(breadcrumbs.contains(QStringLiteral("viewer.ready")));
}

TEST_F(WorkFixture, ACheckLaterThanTwoPeriodsRestartsTheWatchThreeTimesWithoutAskingThePage)
{
    page.hold = true;  // the page never answers its questions
    auto& v = make();
    v.onWebViewCreated(&page);
    for (int i = 0; i < 4; ++i) {
        // The 150 s timer fires and waits for the page; the check that comes
        // 301 s after the watch started means the machine slept.
        clock.advance(Milliseconds(301'000));
        const auto sent = page.scripts.size();
        v.checkGlbReady();
        if (i < 3)
            EXPECT_EQ(page.scripts.size(), sent) << "restart " << i;
        else
            EXPECT_GT(page.scripts.size(), sent);  // the fourth is judged normally
    }
    EXPECT_EQ(v.deaths(), 0);
}

TEST_F(WorkFixture, DeathsRecreateThenReduceThenGiveUpAndTheRetryStartsOver)
{
    auto& v = make();
    createAndLoad();
    const int generation = v.recovery().webViewGeneration;
    v.onRenderProcessGone(true);
    EXPECT_EQ(v.deaths(), 1);
    EXPECT_TRUE(v.recovery().retrying);
    EXPECT_FALSE(v.hasController());
    EXPECT_TRUE(warnings.last().contains(QStringLiteral("crash del renderer")));
    clock.advance(Milliseconds(449));
    EXPECT_TRUE(v.recovery().retrying);
    clock.advance(Milliseconds(1));
    EXPECT_FALSE(v.recovery().retrying);
    EXPECT_EQ(v.recovery().webViewGeneration, generation + 1);
    EXPECT_EQ(v.serverCheck(), QStringLiteral("ok"));

    createAndLoad();
    v.onContentProcessTerminated();
    EXPECT_TRUE(v.reducedQuality());
    EXPECT_EQ(snacks, QStringList{QStringLiteral("«ui.viewer3d_reduced» 6000")});
    clock.advance(Milliseconds(1499));
    EXPECT_TRUE(v.recovery().retrying);
    clock.advance(Milliseconds(1));
    EXPECT_TRUE(v.pageUrl()->endsWith(QStringLiteral("/?quality=minimal")));

    createAndLoad();
    v.onContentProcessTerminated();
    EXPECT_EQ(v.deadMessage(), QStringLiteral("«ui.viewer3d_dead»"));
    EXPECT_FALSE(v.recovery().retrying);

    v.retryAfterError();
    EXPECT_EQ(v.deaths(), 0);
    EXPECT_FALSE(v.deadMessage().has_value());
    clock.advance(Milliseconds(450));
    EXPECT_TRUE(v.pageUrl()->endsWith(QStringLiteral("/?quality=auto")));
}

TEST_F(WorkFixture, ADeathWhileTheViewLeavesIsNeitherCountedNorReported)
{
    auto& v = make();
    createAndLoad();
    inFront = false;
    std::vector<std::string> lines;
    {
        core::ScopedLogSink sink([&](std::string_view l) { lines.emplace_back(l); });
        v.onContentProcessTerminated();
    }
    EXPECT_EQ(v.deaths(), 0);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "↩️ 3D tornio: processo web finito mentre la vista usciva — nessun rapporto"),
              lines.end());
}

TEST_F(WorkFixture, AMuteServerIsReplacedBeforeTheNewWebViewLoads)
{
    auto& v = make(cnc::MachineKind::mill);
    createAndLoad();
    const int oldPort = *v.port();
    probeAnswer = false;
    v.onContentProcessTerminated();
    clock.advance(Milliseconds(450));
    EXPECT_EQ(v.serverCheck(), QStringLiteral("MUTO, riaperto"));
    EXPECT_FALSE(v.recovery().retrying);
    EXPECT_TRUE(v.pageUrl()->startsWith(QStringLiteral("http://127.0.0.1:") + QString::number(*v.port())));
    (void)oldPort;
}

TEST_F(WorkFixture, MainFrameErrorsReloadThreeTimesThenShowTheirText)
{
    auto& v = make();
    v.onWebViewCreated(&page);
    v.onLoadError(QStringLiteral("http://127.0.0.1/x.png"), false, QStringLiteral("net::ERR"),
                  QStringLiteral("2"));
    EXPECT_EQ(v.loadFailureRetries(), 0);
    for (int i = 1; i <= 3; ++i) {
        v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
        EXPECT_EQ(v.loadFailureRetries(), i);
        clock.advance(Milliseconds(699));
        EXPECT_EQ(page.loads.size(), i - 1);
        clock.advance(Milliseconds(1));
        EXPECT_EQ(page.loads.size(), i);
    }
    v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
    EXPECT_EQ(v.deadMessage(), QStringLiteral("Viewer 3D: refused"));
}

TEST_F(WorkFixture, TheDelayedReloadFindsADisposedViewerAndDoesNothing)
{
    auto& v = make();
    v.onWebViewCreated(&page);
    v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
    v.dispose();
    clock.advance(Milliseconds(10'000));
    EXPECT_TRUE(page.loads.isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// An https address goes to the system browser only as a link the user just
// clicked in the page: never one the page's scripts navigate to, never a
// second address on the same click, never a click long past.
TEST_F(WorkFixture, OnlyALinkTheUserClickedOpensInTheBrowser)
{
    auto& v = make();
    createAndLoad();
    struct Step {
        bool click;
        int waitMs;
        bool mainFrame, linkClicked;
        const char* url;
        bool opens;
    };
    const Step steps[] = {
        {false, 0, true, true, "https://example.com/manual",
         false},  // a link, but no click: a script's click()
        {true, 0, true, false, "https://example.com/manual",
         false},  // a click, then the page's own navigation
        {true, 0, true, true, "https://example.com/manual", true},
        {false, 0, true, true, "https://example.com/other", false},  // the same click does not open twice
        {true, 999, true, true, "https://example.com/late", true},
        {true, 1001, true, true, "https://example.com/later", false},
        {true, 0, false, true, "https://example.com/frame", false},  // a link inside a frame of the page
        {true, 0, true, true, "http://example.com/plain", false},  // only https
    };
    QStringList expected;
    for (const Step& s : steps) {
        if (s.click)
            v.onUserClick();
        clock.advance(Milliseconds(s.waitMs));
        EXPECT_FALSE(v.onNavigationRequest(QString::fromLatin1(s.url), s.mainFrame, s.linkClicked)) << s.url;
        if (s.opens)
            expected << QString::fromLatin1(s.url);
        EXPECT_EQ(external, expected) << s.url;
    }
}

TEST_F(WorkFixture, OnlyTheOwnOriginLoadsAndActsAndEachActionRunsOnce)
{
    auto& v = make();
    QStringList acted;
    v.pageActions = [&](const QString& url) { acted << url; };
    const auto tools = [&] { return acted.filter(QStringLiteral("lathe-action://tool/")).size(); };
    createAndLoad();
    EXPECT_TRUE(v.onNavigationRequest(origin() + QStringLiteral("/?quality=low")));
    EXPECT_TRUE(v.onNavigationRequest(QStringLiteral("about:blank")));
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("https://example.com/manual")));
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(external, QStringList()) << "no page sends the user out by itself";

    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("lathe-action://tool/3")));
    v.onLoadError(QStringLiteral("lathe-action://tool/3"), true, QStringLiteral("aborted"),
                  QStringLiteral("3"));
    EXPECT_EQ(tools(), 1);
    EXPECT_EQ(v.loadFailureRetries(), 0);

    v.onHandlerCall(QStringLiteral("latheAction"), {QStringLiteral("lathe-action://tool/4")}, origin() + "/");
    EXPECT_EQ(tools(), 2);
    EXPECT_EQ(acted.last(), QStringLiteral("lathe-action://tool/4"));
    v.onHandlerCall(QStringLiteral("latheAction"), {QStringLiteral("lathe-action://tool/5")},
                    QStringLiteral("http://evil.example/"));
    v.onHandlerCall(QStringLiteral("millingAction"), {QStringLiteral("lathe-action://tool/5")},
                    origin() + "/");
    v.onHandlerCall(QStringLiteral("latheAction"), {}, origin() + "/");
    v.onHandlerCall(QStringLiteral("latheAction"), {7}, origin() + "/");
    v.onSchemeRequest(QStringLiteral("lathe-action://tool/6"), QStringLiteral("http://evil.example"));
    EXPECT_EQ(tools(), 2);
    v.onSchemeRequest(QStringLiteral("lathe-action://tool/6"), origin());
    EXPECT_EQ(tools(), 3);
}

// The web engine learns the registered machines' schemes at start: a
// machine whose page acts through a scheme it did not register would be deaf,
// and a page served from another machine's registration would be the wrong one.
TEST(WorkViewerProfiles, EveryMachinesProfileActsThroughTheSchemeAndPageItRegisters)
{
    QStringList keys;
    for (const cnc::MachineKind machine :
         {cnc::MachineKind::lathe, cnc::MachineKind::mill, cnc::MachineKind::printer}) {
        const WorkViewerProfile& p = profileOf(machine);
        const MachineViewer& registered = machineOf(machine);
        SCOPED_TRACE(p.key.toStdString());
        EXPECT_EQ(p.actionScheme, registered.actionScheme);
        EXPECT_EQ(p.page.pageAsset, registered.work.pageAsset);
        EXPECT_TRUE(p.page.workScreen);
        EXPECT_FALSE(p.actionHandler.isEmpty());
        EXPECT_FALSE(keys.contains(p.key));
        keys << p.key;
    }
}

TEST_F(WorkFixture, EachMachinesPageReportsItsModelToTheViewerBeforeItsOwnReader)
{
    const struct {
        cnc::MachineKind machine;
        const char* handler;
        const char* ready;
    } rows[] = {
        {cnc::MachineKind::lathe, "latheAction", "lathe-action://glb-ready"},
        {cnc::MachineKind::mill, "millingAction", "milling-action://glb-ready"},
        {cnc::MachineKind::printer, "printerAction", "printer-action://glb-ready"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ready);
        auto& v = make(row.machine);
        createAndLoad();
        const QString pageUrl = v.ownOrigin() + QStringLiteral("/");
        ASSERT_FALSE(v.glbReady());
        std::vector<bool> readyWhenRead;
        v.pageActions = [&](const QString&) { readyWhenRead.push_back(v.glbReady()); };
        // Only the action itself: the same name with more after it is the machine's alone.
        const QString ready = QString::fromLatin1(row.ready);
        v.onHandlerCall(QString::fromLatin1(row.handler), {ready + QStringLiteral("/")}, pageUrl);
        EXPECT_FALSE(v.glbReady());
        v.onHandlerCall(QString::fromLatin1(row.handler), {ready}, pageUrl);
        EXPECT_TRUE(v.glbReady());
        EXPECT_EQ(readyWhenRead, (std::vector<bool>{false, true}));
    }
}

TEST_F(WorkFixture, ScriptsWithoutAWebViewAreDroppedAndQueriesGiveNothing)
{
    auto& v = make();
    v.runJs(QStringLiteral("lost()"));
    std::optional<ScriptValue> answer;
    v.runJs(QStringLiteral("q()"), true, [&](ScriptValue a) { answer = a; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
    v.onWebViewCreated(&page);
    v.resetCamera();
    EXPECT_EQ(page.scripts, QStringList{QStringLiteral("window.resetCamera()")});
}

// A fourth machine registers its page and scheme; the viewer serves that page
// and routes that scheme's actions, and no other machine's, to it.
TEST_F(WorkFixture, AFourthMachinesPageIsServedAndItsOwnSchemeRouted)
{
    MachineViewers machines;
    MachineViewer drill;
    drill.id = QStringLiteral("drill");
    drill.actionScheme = QStringLiteral("drill-action");
    drill.work = machineOf(cnc::MachineKind::mill).work;  // any page of the tree serves
    drill.work.logTag = QStringLiteral("DrillViewer");
    ASSERT_TRUE(machines.add(drill));
    WorkViewerProfile profile = profileOf(cnc::MachineKind::mill);
    profile.key = QStringLiteral("drill3d");
    profile.page = machines.find(QStringLiteral("drill"))->work;
    profile.actionScheme = machines.find(QStringLiteral("drill"))->actionScheme;
    profile.actionHandler = QStringLiteral("drillAction");

    WorkViewerHost host;
    WorkViewer v(profile, context, host);
    QStringList acted;
    v.pageActions = [&](const QString& url) { acted << url; };
    v.start();
    clock.runDue();
    ASSERT_TRUE(v.port().has_value());
    v.onWebViewCreated(&page);
    v.onLoadFinished();
    const QString own = QStringLiteral("http://127.0.0.1:") + QString::number(*v.port());
    EXPECT_EQ(get(quint16(*v.port()), "/").status, 200);

    v.onSchemeRequest(QStringLiteral("drill-action://tool/2"), own);
    v.onSchemeRequest(QStringLiteral("milling-action://tool/3"), own);
    EXPECT_FALSE(v.onNavigationRequest(QStringLiteral("drill-action://glb-ready")));
    v.onHandlerCall(QStringLiteral("drillAction"), {QStringLiteral("drill-action://tool/4")}, own + "/");
    EXPECT_EQ(acted, (QStringList{QStringLiteral("drill-action://tool/2"),
                                  QStringLiteral("drill-action://glb-ready"),
                                  QStringLiteral("drill-action://tool/4")}));
    EXPECT_TRUE(v.glbReady());
    EXPECT_EQ(v.webViewKey(), QStringLiteral("drill3d-0"));
    v.dispose();
}

TEST_F(WorkFixture, DisposeBeforeTheServerStartLeavesNothingBehind)
{
    WorkViewerHost host;
    WorkViewer v(profileOf(cnc::MachineKind::lathe), context, host);
    v.start();
    v.dispose();
    clock.advance(Milliseconds(200'000));
    EXPECT_FALSE(v.pageUrl().has_value());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(WorkFixture, CreationFailuresCountOnlyAfterTheStart)
{
    failures.raise();
    auto& v = make();
    EXPECT_FALSE(v.recovery().creationFailed);
    failures.raise();
    EXPECT_TRUE(v.recovery().creationFailed);
    v.retryWebViewCreation();
    EXPECT_FALSE(v.recovery().creationFailed);
    EXPECT_TRUE(v.recovery().retrying);
    clock.advance(Milliseconds(450));
    EXPECT_FALSE(v.recovery().retrying);
    failures.raise();
    EXPECT_TRUE(v.recovery().creationFailed);
}

TEST_F(WorkFixture, PrinterJudgesFromTheStatisticsAndKeepsItsUrl)
{
    auto& v = make(cnc::MachineKind::printer);
    v.onWebViewCreated(&page);
    const QString url = *v.pageUrl();
    // The page was fetched, then nothing more came.
    EXPECT_EQ(get(quint16(QUrl(url).port()), "/").status, 200);
    EXPECT_EQ(v.stats().totalRequests(), 1);
    clock.advance(Milliseconds(150'000));
    EXPECT_EQ(v.deaths(), 0);
    clock.advance(Milliseconds(150'000));
    EXPECT_EQ(v.deaths(), 1);
    EXPECT_TRUE(warnings.last().contains(
        QStringLiteral("(+ proroga) · JS fermo a metà (morte 1) · chieste 1: index 1")))
        << warnings.last().toStdString();
    clock.advance(Milliseconds(450));
    EXPECT_EQ(*v.pageUrl(), url);
}

TEST_F(WorkFixture, TheDeadViewsRetryStartsAFailedServerAgainAndForgetsOldLoadErrors)
{
    QTemporaryDir empty;
    ViewerContext broken = context;
    // The page is missing; three.js is in place.
    broken.assets = AssetBundle(empty.path(), dorvilex::testing::threeRoot());
    WorkViewerHost host;
    WorkViewer v(profileOf(cnc::MachineKind::mill), broken, host);
    v.start();
    clock.runDue();
    ASSERT_TRUE(v.deadMessage().has_value());
    EXPECT_FALSE(v.pageUrl().has_value());
    // The page is back (an update, a repaired installation): the retry must start the server.
    QDir(empty.path()).mkpath(QStringLiteral("web"));
    QFile::copy(dorvilex::testing::sourceAssets() + "/web/milling_3d_workscreen.html",
                empty.filePath(QStringLiteral("web/milling_3d_workscreen.html")));
    v.retryAfterError();
    EXPECT_FALSE(v.deadMessage().has_value()) << v.deadMessage().value_or(QString()).toStdString();
    ASSERT_TRUE(v.pageUrl().has_value());

    v.onWebViewCreated(&page);
    for (int i = 0; i < 4; ++i) {
        v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
        clock.advance(Milliseconds(700));
    }
    ASSERT_TRUE(v.deadMessage().has_value());
    v.retryAfterError();
    EXPECT_EQ(v.loadFailureRetries(), 0);
    clock.advance(Milliseconds(450));
    v.onWebViewCreated(&page);
    v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
    EXPECT_FALSE(v.deadMessage().has_value());  // a fresh count of three reloads
}

// An installation without three.js: the view says so in place of a blank
// page and the log names the missing file; no page is served.
TEST_F(WorkFixture, AMissingThreeLibraryIsANoticeOnTheViewAndALogLine)
{
    QTemporaryDir empty;
    context.assets = AssetBundle(dorvilex::testing::sourceAssets(), empty.path());
    std::vector<std::string> lines;
    const core::ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    for (const cnc::MachineKind family : {cnc::MachineKind::lathe, cnc::MachineKind::mill}) {
        auto& v = make(family);
        EXPECT_FALSE(v.pageUrl().has_value());
        EXPECT_EQ(v.deadMessage(), QStringLiteral("«ui.viewer3d_threeMissing»"));
    }
    const auto named = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("three.js mancante in " + empty.path().toStdString() + "/build/three.module.js")
               != std::string::npos;
    });
    EXPECT_EQ(named, 2);
}
