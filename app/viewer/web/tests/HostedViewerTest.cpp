// The viewers' pages in the viewer host: the real host program, which
// shows its pictures in a view of this process, the page from the real page server.

#include "app/viewer/lifecycle/tests/MachineProfiles.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>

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
        qputenv("DORVILEX_VIEWER_WORK_PAGES_HOSTED", "1");
    }
    ~HostedFixture() override
    {
        qunsetenv("DORVILEX_VIEWER_HOST");
        qunsetenv("DORVILEX_VIEWER_WORK_PAGES_HOSTED");
    }

    std::optional<QString> ask(WorkViewer& v, const QString& script)
    {
        std::optional<ScriptValue> answer;
        v.runJs(script, true, [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, 20000) || !answer->has_value())
            return std::nullopt;
        return (*answer)->toString();
    }

    // A work viewer in the screen, shown, once its page is ready in the host.
    WorkViewerView* showHosted(cnc::MachineKind kind)
    {
        auto* view = new WorkViewerView(viewer::testing::profileOf(kind), context);
        column->addWidget(view);
        screen.resize(800, 500);
        screen.show();
        WorkViewer& v = view->viewer();
        const bool ready = waitUntil([&] { return v.pageReady() && view->pageView(); }, 90000);
        EXPECT_TRUE(ready) << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
        return ready ? view : nullptr;
    }

    Screen screen;
    QVBoxLayout* column = new QVBoxLayout(&screen);
};

HostedWebView* hosted(ViewerFrame& frame) { return dynamic_cast<HostedWebView*>(frame.pageView()); }

}  // namespace

TEST_F(HostedFixture, APageInTheHostTakesScriptsAndSendsActionsBackThroughHandlerAndScheme)
{
    ASSERT_TRUE(viewerPagesHosted()) << viewerHostProgram().toStdString();
    auto* view = new WorkViewerView(lathe::latheViewerProfile(), context);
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
    HostedWebView* page = hosted(*view);

    // The pictures are the page's, at the view's size, and the user's clicks reach it.
    ASSERT_TRUE(ask(v, QStringLiteral("(function(){var d=document.createElement('div');d.id='__probe';"
                                      "d.style.cssText='position:fixed;left:0;top:0;width:100%;height:100%;"
                                      "z-index:2147483647;background:rgb(255,0,0)';window.__probeClicks=[];"
                                      "d.addEventListener('click',function(e){window.__probeClicks.push("
                                      "Math.round(e.clientX)+','+Math.round(e.clientY));});"
                                      "document.body.appendChild(d);return 'probe';})()"))
                    .has_value());
    const QPoint middle(page->width() / 2, page->height() / 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage& f = page->frame();
            return f.size() == page->size() && f.pixelColor(middle) == QColor(255, 0, 0);
        },
        20000))
        << page->frames() << " pictures";
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(120, 80));
    ASSERT_TRUE(waitUntil(
        [&] { return ask(v, QStringLiteral("window.__probeClicks.join(';')")) == "120,80"; }, 10000));
    ask(v, QStringLiteral("document.getElementById('__probe').remove(); 'gone'"));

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
    WorkViewerView* view = showHosted(cnc::MachineKind::mill);
    ASSERT_TRUE(view && hosted(*view));
    WorkViewer& v = view->viewer();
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
    WorkViewerView* view = showHosted(cnc::MachineKind::lathe);
    ASSERT_TRUE(view && hosted(*view));
    WorkViewer& v = view->viewer();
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

// The home's card, created before its window is shown, as the home does it.
TEST_F(HostedFixture, TheShowcaseInTheHostDrawsTheMachineIntoTheView)
{
    ShowcaseViewerHandle handle;
    // Goes before the handle it holds.
    auto view = std::make_unique<ShowcaseViewerView>(viewer::testing::machineOf(cnc::MachineKind::lathe),
                                                     context, handle, false);
    column->addWidget(view.get());
    screen.resize(900, 500);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return handle.runScript != nullptr && hosted(*view); }, 90000));
    HostedWebView* page = hosted(*view);
    // Drawn: more than the page's own background in the picture, at the view's size.
    auto colours = [&] {
        QSet<QRgb> seen;
        const QImage& f = page->frame();
        for (int y = 0; y < f.height(); y += 16)
            for (int x = 0; x < f.width(); x += 16)
                seen.insert(f.pixel(x, y));
        return seen.size();
    };
    ASSERT_TRUE(waitUntil([&] { return page->frame().size() == page->size() && colours() > 20; }, 60000))
        << page->frames() << " pictures, " << colours() << " colours, " << page->frame().width() << "x"
        << page->frame().height() << " for " << page->width() << "x" << page->height();
    // The loading cover fades out over a quarter of a second once the page is ready.
    EXPECT_TRUE(waitUntil([&] { return !view->cover()->isVisible(); }, 5000));
    // The page's own frame rate beside the pictures' (figures for the log: both depend on the machine).
    auto run = [&](const QString& script) {
        std::optional<ScriptValue> answer;
        handle.runScript(script, [&](ScriptValue a) { answer = a; });
        waitUntil([&] { return answer.has_value(); }, 20000);
        return answer && answer->has_value() ? (*answer)->toInt() : -1;
    };
    run(QStringLiteral(
        "window.__drawn = 0; (function f() { window.__drawn++; requestAnimationFrame(f); })(); 0"));
    const int before = page->frames();
    waitUntil([] { return false; }, 3000);
    const int pictures = page->frames() - before;
    std::printf("[hosted] %.1f pictures a second at %dx%d, the page drew %.1f frames a second\n",
                pictures / 3.0, page->width(), page->height(), run(QStringLiteral("window.__drawn")) / 3.0);
    EXPECT_GT(page->frames(), before);
    // A hidden card costs the host no pictures, as a hidden web view draws nothing.
    view->hide();
    waitUntil([] { return false; }, 800);
    const int hidden = page->frames();
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(page->frames(), hidden);
}

// Unasked, a work screen's page stays in this process, whose motion the user
// follows at the page's own frame rate, while the home's card goes to the host.
TEST_F(HostedFixture, OnlyTheHomesCardGoesToTheHostUnlessTheWorkPagesAreAsked)
{
    qunsetenv("DORVILEX_VIEWER_WORK_PAGES_HOSTED");
    ASSERT_TRUE(viewerPagesHosted());
    auto* work = new WorkViewerView(lathe::latheViewerProfile(), context);
    column->addWidget(work);
    ShowcaseViewerHandle handle;
    auto card = std::make_unique<ShowcaseViewerView>(viewer::testing::machineOf(cnc::MachineKind::mill),
                                                     context, handle, false);
    column->addWidget(card.get());
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return work->viewer().pageReady() && work->pageView(); }, 90000));
    EXPECT_NE(work->webView(), nullptr);
    EXPECT_EQ(hosted(*work), nullptr);
    ASSERT_TRUE(waitUntil([&] { return card->pageView() != nullptr; }, 90000));
    EXPECT_NE(hosted(*card), nullptr);
    EXPECT_EQ(card->webView(), nullptr);
    card.reset();
}

// Last of this program: a host that cannot start leaves the pages in this
// process for the rest of the run.
TEST_F(HostedFixture, AHostThatCannotStartLeavesThePagesInThisProcess)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("dorvilex-viewer-host"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The host of the tests before goes first, so that the next page starts one.
    if (const qint64 pid = ViewerHostLink::instance().hostPid())
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(waitUntil([] { return ViewerHostLink::instance().hostPid() == 0; }, 10000));
    qputenv("DORVILEX_VIEWER_HOST", broken.toLocal8Bit());
    ASSERT_TRUE(viewerPagesHosted());
    auto* view = new WorkViewerView(lathe::latheViewerProfile(), context);
    column->addWidget(view);
    screen.resize(800, 500);
    screen.show();
    WorkViewer& v = view->viewer();
    ASSERT_TRUE(waitUntil([&] { return v.pageReady() && view->webView() != nullptr; }, 90000))
        << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    EXPECT_TRUE(ViewerHostLink::unusable());
    EXPECT_FALSE(viewerPagesHosted());
    EXPECT_LE(v.deaths(), 1);
}
