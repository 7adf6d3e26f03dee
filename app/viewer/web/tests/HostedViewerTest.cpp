// The viewers' pages in the viewer host: the real host program, its window
// embedded in a view of this process, the page from the real page server.

#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>

using namespace dorvilex;
using namespace dorvilex::viewer;
using dorvilex::testing::waitUntil;

namespace {

// A screen around the view: its shortcut and the keys that reach it.
class Screen : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

struct HostedFixture : ::testing::Test, viewer::testing::LiveViewerContext {
    HostedFixture()
    {
        qputenv("DORVILEX_VIEWER_HOST",
                (dorvilex::testing::binDir() + "/dorvilex-viewer-host").toLocal8Bit());
    }
    ~HostedFixture() override { qunsetenv("DORVILEX_VIEWER_HOST"); }

    std::optional<QString> ask(WorkViewer& v, const QString& script)
    {
        std::optional<ScriptValue> answer;
        v.runJs(script, true, [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, 20000) || !answer->has_value())
            return std::nullopt;
        return (*answer)->toString();
    }

    Screen screen;
    QVBoxLayout* column = new QVBoxLayout(&screen);
};

HostedWebView* hosted(ViewerFrame& frame) { return dynamic_cast<HostedWebView*>(frame.pageView()); }

}  // namespace

TEST_F(HostedFixture, APageInTheHostTakesScriptsAndSendsActionsBackThroughHandlerAndScheme)
{
    ASSERT_TRUE(viewerPagesHosted()) << viewerHostProgram().toStdString();
    auto* view = new WorkViewerView(cnc::MachineKind::lathe, context);
    column->addWidget(view);
    screen.resize(800, 500);
    screen.show();
    WorkViewer& v = view->viewer();
    QList<int> tools;
    const QString toolAction = QStringLiteral("lathe-action://tool/");
    v.pageActions = [&](const QString& url) {
        if (url.startsWith(toolAction))
            tools << url.mid(toolAction.size()).toInt();
    };
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.glbReady(); }, 90000))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    ASSERT_NE(hosted(*view), nullptr);
    EXPECT_EQ(view->webView(), nullptr);
    EXPECT_NE(ViewerHostLink::instance().hostPid(), 0);
    // The embedded window is the host's, sized as the view.
    auto* window = view->findChild<QWidget*>(QStringLiteral("viewerHostWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(ask(v, QStringLiteral(R"((function() {
        var c = document.createElement('canvas');
        var gl = c.getContext('webgl2') || c.getContext('webgl');
        return gl ? 'webgl' : 'none';
    })())")),
              QStringLiteral("webgl"));
    // A boolean answer stays a boolean across the socket.
    std::optional<ScriptValue> typed;
    v.runJs(QStringLiteral("1 + 1 === 2"), true, [&](ScriptValue a) { typed = a; });
    ASSERT_TRUE(waitUntil([&] { return typed.has_value(); }));
    ASSERT_TRUE(typed->has_value());
    EXPECT_EQ((*typed)->typeId(), QMetaType::Bool);

    v.runJs(QStringLiteral("window.__sendAction('lathe-action://tool/7', 'handler')"));
    ASSERT_TRUE(waitUntil([&] { return tools.contains(7); }, 15000));
    v.runJs(QStringLiteral("window.__sendAction('lathe-action://tool/9', 'scheme')"));
    ASSERT_TRUE(waitUntil([&] { return tools.contains(9); }, 15000));
    EXPECT_EQ(tools, (QList<int>{7, 9}));

    // The viewer's navigation filter answers for the host: elsewhere is refused.
    const std::optional<QString> own = ask(v, QStringLiteral("location.href"));
    ASSERT_TRUE(own.has_value());
    v.runJs(QStringLiteral("location.href = 'http://127.0.0.1:9/elsewhere'"));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(ask(v, QStringLiteral("location.href")), own);
}

TEST_F(HostedFixture, AHostThatDiesIsADeadPageTheViewerRecreatesAndThisProcessLivesOn)
{
    auto* view = new WorkViewerView(cnc::MachineKind::mill, context);
    column->addWidget(view);
    screen.resize(800, 500);
    screen.show();
    WorkViewer& v = view->viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && hosted(*view); }, 90000))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    const QString firstKey = view->pageView()->key();
    for (int signal : {SIGSEGV, SIGKILL}) {
        SCOPED_TRACE(signal);
        const qint64 pid = ViewerHostLink::instance().hostPid();
        ASSERT_NE(pid, 0);
        const int deaths = v.deaths();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
        ASSERT_TRUE(waitUntil([&] { return v.deaths() == deaths + 1; }, 20000));
        EXPECT_FALSE(v.deadMessage().has_value());
        // A new host, a new page, ready again.
        ASSERT_TRUE(waitUntil([&] { return v.pageReady() && hosted(*view) != nullptr; }, 90000))
            << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
        EXPECT_NE(ViewerHostLink::instance().hostPid(), pid);
        EXPECT_NE(ViewerHostLink::instance().hostPid(), 0);
        EXPECT_NE(view->pageView()->key(), firstKey);
        EXPECT_TRUE(ask(v, QStringLiteral("'alive'")).has_value());
    }
}

TEST_F(HostedFixture, KeysThePageDoesNotTakeGoOnToTheWindowAndItsShortcuts)
{
    int saved = 0;
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &screen);
    QObject::connect(save, &QShortcut::activated, [&] { ++saved; });
    auto* view = new WorkViewerView(cnc::MachineKind::lathe, context);
    column->addWidget(view);
    screen.resize(800, 500);
    screen.show();
    WorkViewer& v = view->viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && hosted(*view); }, 90000))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    // The page takes Q for itself and notes every key it sees.
    ASSERT_TRUE(ask(v, QStringLiteral("window.__keys = []; document.addEventListener('keydown', function(e) {"
                                      " window.__keys.push(e.key); if (e.key === 'q') e.preventDefault(); });"
                                      " 'listening'"))
                    .has_value());
    HostedWebView* page = hosted(*view);
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    page->setFocus();
    ASSERT_TRUE(waitUntil([&] { return page->hasFocus(); }, 5000));
    QTest::keyClick(page, Qt::Key_Q);
    QTest::keyClick(page, Qt::Key_F2);
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    // F2 went through the page and back; Escape, the window's own, went up at once.
    EXPECT_TRUE(waitUntil([&] { return screen.keys.contains(Qt::Key_F2); }, 10000));
    EXPECT_TRUE(screen.keys.contains(Qt::Key_Escape));
    EXPECT_EQ(saved, 1);
    waitUntil([] { return false; }, 500);
    const std::optional<QString> seen = ask(v, QStringLiteral("window.__keys.join(',')"));
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->startsWith(QStringLiteral("q,F2"))) << seen->toStdString();
    EXPECT_FALSE(seen->contains(QStringLiteral("Escape"))) << seen->toStdString();
    // What the page took stays with it.
    EXPECT_FALSE(screen.keys.contains(Qt::Key_Q));
    EXPECT_EQ(screen.keys.count(Qt::Key_Escape), 1);
}
