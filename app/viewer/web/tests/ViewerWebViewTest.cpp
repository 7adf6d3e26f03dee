#include "app/viewer/web/ViewerWebView.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/viewer/bridge/ViewerFocusStack.h"
#include "app/viewer/lifecycle/ViewerPauseSync.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/WindowLifecycle.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWindow>

using namespace dorvilex;
using namespace dorvilex::viewer;

namespace {

using dorvilex::testing::waitUntil;

struct WebFixture : ::testing::Test, viewer::testing::LiveViewerContext {

    // The arguments of every setViewerPaused call the page took, in order.
    QStringList pauseCalls(WorkViewer& v)
    {
        std::optional<ScriptValue> answer;
        v.runJs(QStringLiteral(
                    "JSON.stringify(window.__calls.filter(function(c){return c[0]=='setViewerPaused';})"
                    ".map(function(c){return c[1];}))"),
                true, [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, 10000) || !answer->has_value())
            return {};
        QStringList out;
        for (const auto& args : QJsonDocument::fromJson((*answer)->toString().toUtf8()).array())
            out << QString::fromUtf8(QJsonDocument(args.toArray()).toJson(QJsonDocument::Compact));
        return out;
    }

    // The names of the page functions called so far, in order.
    QStringList pageCalls(WorkViewer& v)
    {
        std::optional<ScriptValue> answer;
        v.runJs(QStringLiteral("JSON.stringify(window.__calls.map(function(c){return c[0];}))"), true,
                [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, 10000) || !answer->has_value())
            return {};
        QStringList out;
        for (const auto& n : QJsonDocument::fromJson((*answer)->toString().toUtf8()).array())
            out << n.toString();
        return out;
    }
};

}  // namespace

TEST_F(WebFixture, APageFromItsServerTakesTheQueuedCallsAndSendsActionsBackBothWays)
{
    QList<int> tools;
    int modelReady = 0;
    WorkViewerView view(lathe::latheViewerProfile(), context);
    view.resize(800, 500);
    view.show();
    WorkViewer& v = view.viewer();
    const QString toolAction = QStringLiteral("lathe-action://tool/");
    v.pageActions = [&](const QString& url) {
        if (url == QLatin1String("lathe-action://glb-ready"))
            ++modelReady;
        else if (url.startsWith(toolAction))
            tools << url.mid(toolAction.size()).toInt();
    };

    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.hasController(); }))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    // The page's first action came as a navigation, before the handler flag was set.
    ASSERT_TRUE(waitUntil([&] { return v.glbReady(); }));
    // Every page comes over http: no page may read local files.
    QWebEngineSettings* settings = view.webView()->page()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    EXPECT_EQ(modelReady, 1);

    v.runJs(QStringLiteral("window.setViewerPaused && window.setViewerPaused(true, false)"));
    v.runJs(QStringLiteral("window.setViewerPaused && window.setViewerPaused(false, false)"));
    QStringList calls = pageCalls(v);
    // The page-ready calls in their order; the GPU query waits for what was queued before it.
    const QStringList expected{QStringLiteral("setI18n"), QStringLiteral("setRenderQuality"),
                               QStringLiteral("setMachineView"), QStringLiteral("setViewerPaused"),
                               QStringLiteral("setViewerPaused")};
    int at = 0;
    for (const QString& c : calls)
        if (at < expected.size() && c == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << calls.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(calls.count(QStringLiteral("getGpuInfo")), 1);

    // Through the named handler, then through the scheme handler.
    v.runJs(QStringLiteral("window.__sendAction('lathe-action://tool/7', 'handler')"));
    ASSERT_TRUE(waitUntil([&] { return tools.contains(7); }, 15000));
    v.runJs(QStringLiteral("window.__sendAction('lathe-action://tool/9', 'scheme')"));
    ASSERT_TRUE(waitUntil([&] { return tools.contains(9); }, 15000));
    EXPECT_EQ(tools, (QList<int>{7, 9}));

    // A navigation elsewhere is refused: the page stays, with its record.
    const QString own = view.webView()->url().toString();
    v.runJs(QStringLiteral("location.href = 'http://127.0.0.1:9/elsewhere'"));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(view.webView()->url().toString(), own);
    EXPECT_TRUE(pageCalls(v).contains(QStringLiteral("setI18n")));

    // Four main-frame errors put the error text in place of the page; the
    // viewer must no longer reach the web view that went with it.
    for (int i = 0; i < 4; ++i)
        v.onLoadError(*v.pageUrl(), true, QStringLiteral("refused"), QStringLiteral("1"));
    ASSERT_TRUE(v.deadMessage().has_value());
    EXPECT_EQ(view.webView(), nullptr);
    EXPECT_FALSE(v.hasController());
    v.runJs(QStringLiteral("window.resetCamera()"));
    waitUntil([] { return false; }, 1000);
}

// The web engine takes schemes only until its first profile exists: the
// registered machines' came before it (the test's start does as the
// application's does), and one handed over after it is refused, not lost silently.
TEST_F(WebFixture, TheRegisteredMachinesSchemesReachTheEngineBeforeItsFirstProfile)
{
    const MachineViewers& machines = MachineViewers::instance();
    EXPECT_TRUE(machines.sealed());
    ASSERT_EQ(machines.machines().size(), 3u);
    EXPECT_EQ(engineActionSchemes(), machines.schemes());
    ASSERT_NE(QWebEngineProfile::defaultProfile(), nullptr);
    for (const QString& s : machines.schemes())
        EXPECT_EQ(QWebEngineUrlScheme::schemeByName(s.toLatin1()).name(), s.toLatin1()) << s.toStdString();
    QString error;
    EXPECT_FALSE(registerActionSchemes(std::vector<QString>{QStringLiteral("late-action")}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("late-action"))) << error.toStdString();
    EXPECT_NE(QWebEngineUrlScheme::schemeByName("late-action").name(), QByteArray("late-action"));
    EXPECT_EQ(engineActionSchemes(), machines.schemes());
}

namespace {

// This test executable run again with `env` added, only the test `name`:
// what it printed, or why it did not pass.
::testing::AssertionResult passesInAChild(const char* name, const QProcessEnvironment& env)
{
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    child.setProcessEnvironment(all);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(name)});
    if (!child.waitForFinished(120000))
        return ::testing::AssertionFailure() << "the child did not end";
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || output.find("[  PASSED  ] 1 test") == std::string::npos)
        return ::testing::AssertionFailure() << output;
    return ::testing::AssertionSuccess();
}

}  // namespace

// The rate is read once per process: each case runs this test again with the
// variable set, and the child checks what the viewer made of it.
TEST(PageFrameRate, IsAWholeNumberOfOneToSixtyFromTheEnvironmentOrNone)
{
    const char* self = "PageFrameRate.IsAWholeNumberOfOneToSixtyFromTheEnvironmentOrNone";
    if (qEnvironmentVariableIsSet("DORVILEX_TEST_EXPECTED_RATE")) {
        EXPECT_EQ(pageFrameRate(), qEnvironmentVariableIntValue("DORVILEX_TEST_EXPECTED_RATE"));
        return;
    }
    ASSERT_FALSE(qEnvironmentVariableIsSet("DORVILEX_FRAME_RATE")) << "this test sets it itself";
    EXPECT_EQ(pageFrameRate(), 0);
    const struct {
        const char* text;
        int rate;
    } cases[] = {{"12", 12}, {"1", 1}, {"60", 60}, {"75", 60}, {"0", 0}, {"-5", 0}, {"fast", 0}, {"", 0}};
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DORVILEX_FRAME_RATE"), QString::fromLatin1(c.text));
        env.insert(QStringLiteral("DORVILEX_TEST_EXPECTED_RATE"), QString::number(c.rate));
        EXPECT_TRUE(passesInAChild(self, env)) << "DORVILEX_FRAME_RATE=\"" << c.text << "\"";
    }
}

// A test run that asks for four pictures a second gets no more from the
// lathe's page (the page's own module test checks that its state still moves
// on every frame between them).
TEST_F(WebFixture, APageDrawsNoMorePicturesASecondThanTheRateAsks)
{
    if (pageFrameRate() != 4) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DORVILEX_FRAME_RATE"), QStringLiteral("4"));
        EXPECT_TRUE(passesInAChild("WebFixture.APageDrawsNoMorePicturesASecondThanTheRateAsks", env));
        return;
    }
    WorkViewerView view(lathe::latheViewerProfile(), context);
    view.resize(640, 400);
    view.show();
    WorkViewer& v = view.viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.hasController() && v.glbReady(); }))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    auto ask = [&](const QString& script) {
        std::optional<ScriptValue> answer;
        v.runJs(script, true, [&](ScriptValue a) { answer = a; });
        return waitUntil([&] { return answer.has_value(); }, 10000) && answer->has_value()
                   ? (*answer)->toString()
                   : QStringLiteral("(no answer)");
    };
    EXPECT_EQ(ask(QStringLiteral("String(window.__dorvilexFrameRate)")), QStringLiteral("4"));
    // The frames drawn over three seconds of the page's own clock.
    ask(QStringLiteral(
        "window.__paceFrom = window.__frameCount || 0; window.__paceAt = performance.now(); ''"));
    waitUntil([] { return false; }, 3000);
    const QString drawn = ask(QStringLiteral("JSON.stringify([(window.__frameCount || 0) - "
                                             "window.__paceFrom, performance.now() - window.__paceAt])"));
    const QJsonArray figures = QJsonDocument::fromJson(drawn.toUtf8()).array();
    ASSERT_EQ(figures.size(), 2) << drawn.toStdString();
    const double seconds = figures[1].toDouble() / 1000.0;
    ASSERT_GE(seconds, 2.9) << drawn.toStdString();
    // At most one picture per quarter second, and one more for where the span began.
    EXPECT_LE(figures[0].toDouble(), 4.0 * seconds + 1.0) << drawn.toStdString();
    EXPECT_GE(figures[0].toDouble(), 1.0) << "the page still draws: " << drawn.toStdString();
}

// The page cannot send the user to the browser by itself, not even by
// clicking its own link from a script; the user's click on a link can.
TEST_F(WebFixture, OnlyALinkTheUserClicksInThePageOpensInTheBrowser)
{
    QStringList external;
    WorkViewerHost host;
    host.openExternally = [&](const QString& url) { external << url; };
    WorkViewerView view(lathe::latheViewerProfile(), context, host);
    view.resize(800, 500);
    view.show();
    WorkViewer& v = view.viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.hasController(); }))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();

    bool scriptsRan = false;
    v.runJs(QStringLiteral("location.href = 'https://example.com/by-script'"));
    v.runJs(
        QStringLiteral(
            "(function(){var a=document.createElement('a');a.href='https://example.com/clicked';"
            "a.textContent='manual';a.style.cssText='position:fixed;left:0;top:0;width:300px;height:200px;"
            "display:block;z-index:2147483647;background:#fff';document.body.appendChild(a);a.click();return "
            "true;})()"),
        true, [&](ScriptValue) { scriptsRan = true; });
    // On a loaded machine the scripts may run late: the user's click below must
    // come after their navigations, or theirs would follow it as its link.
    ASSERT_TRUE(waitUntil([&] { return scriptsRan; }));
    waitUntil([] { return false; }, 2000);
    EXPECT_EQ(external, QStringList());

    QWidget* surface = view.webView()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return !external.isEmpty(); }, 10000));
    EXPECT_EQ(external, QStringList{QStringLiteral("https://example.com/clicked")});
}

TEST_F(WebFixture, ShowcasePageRunsTheHomeScreensScriptsThroughItsHandle)
{
    ShowcaseViewerHandle handle;
    ShowcaseViewerView view(milling::millingMachineViewer(), context, handle, true);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return handle.runScript != nullptr; }));
    std::optional<ScriptValue> answer;
    handle.runScript(QStringLiteral("window.slideMachine && window.slideMachine(1.250, 0.000, 900)"),
                     [](ScriptValue) {});
    handle.runScript(QStringLiteral("JSON.stringify(window.__calls)"), [&](ScriptValue a) { answer = a; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    const QString text = (*answer)->toString();
    EXPECT_TRUE(text.contains(QStringLiteral("[\"setViewerPaused\",[true]]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[\"slideMachine\",[1.25,0,900]]"))) << text.toStdString();
}

namespace {

// What a window manager does to a client window on iconify and restore: its
// WM_STATE property and its mapping, from a connection of its own.
class IconifyingWindowManager {
public:
    IconifyingWindowManager() : m_c(xcb_connect(nullptr, nullptr))
    {
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t* r
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr);
        m_wmState = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
    }
    ~IconifyingWindowManager() { xcb_disconnect(m_c); }
    bool ready() const { return !xcb_connection_has_error(m_c) && m_wmState != XCB_ATOM_NONE; }
    void iconify(WId window)
    {
        setState(window, 3);  // IconicState
        xcb_unmap_window(m_c, xcb_window_t(window));
        xcb_flush(m_c);
    }
    void restore(WId window)
    {
        setState(window, 1);  // NormalState
        xcb_map_window(m_c, xcb_window_t(window));
        xcb_flush(m_c);
    }

private:
    void setState(WId window, std::uint32_t state)
    {
        const std::uint32_t data[2] = {state, XCB_NONE};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), m_wmState, m_wmState, 32, 2,
                            data);
    }
    xcb_connection_t* m_c;
    xcb_atom_t m_wmState = xcb_atom_t(XCB_ATOM_NONE);
};

}  // namespace

// X11 reports no application state for a minimised window: the lathe page is
// paused from what the window itself reports, minimised by the application or
// iconified by the window manager (unmapped, WM_STATE Iconic), once each time.
TEST_F(WebFixture, MinimisingTheWindowPausesTheLathePageOnceAndRestoringResumesIt)
{
    WorkViewerView view(lathe::latheViewerProfile(), context);
    view.resize(800, 500);
    view.show();
    WorkViewer& v = view.viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.hasController(); }));
    ASSERT_TRUE(waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    ViewerFocusStack stack;
    ViewerPauseSync pause(lathe::latheMachineViewer(), stack, clock,
                          [&](const QString& script) { v.runJs(script); });
    pause.open();
    WindowLifecycle lifecycle(&view, [&](AppLifecycleState s) { pause.onAppLifecycle(s); });
    const QStringList before = pauseCalls(v);

    const QStringList minimised{QStringLiteral("[true,true]")};
    const QStringList restored{QStringLiteral("[true,true]"), QStringLiteral("[false,false]")};
    auto sentSince = [&](const QStringList& earlier) { return pauseCalls(v).mid(earlier.size()); };

    view.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return sentSince(before) == minimised; }, 10000))
        << sentSince(before).join(' ').toStdString();
    view.showNormal();
    ASSERT_TRUE(waitUntil([&] { return sentSince(before) == restored; }, 10000))
        << sentSince(before).join(' ').toStdString();

    IconifyingWindowManager wm;
    ASSERT_TRUE(wm.ready());
    const QStringList second = pauseCalls(v);
    wm.iconify(view.winId());
    ASSERT_TRUE(waitUntil([&] { return !view.windowHandle()->isExposed(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return sentSince(second) == minimised; }, 10000))
        << sentSince(second).join(' ').toStdString();
    EXPECT_EQ(lifecycle.state(), AppLifecycleState::hidden);
    wm.restore(view.winId());
    ASSERT_TRUE(waitUntil([&] { return sentSince(second) == restored; }, 10000))
        << sentSince(second).join(' ').toStdString();
    // Nothing more arrives once the window is back.
    waitUntil([] { return false; }, 800);
    EXPECT_EQ(sentSince(second), restored);
}
