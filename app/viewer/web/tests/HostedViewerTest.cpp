// The viewers' pages in the viewer host: the real host program, which
// shows its pictures in a view of this process, the page from the real page server.

#include "app/viewer/lifecycle/tests/MachineProfiles.h"
#include "app/viewer/web/HostedWebView.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/FrameTargets.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <tuple>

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
    ~HostedFixture() override
    {
        qunsetenv("DORVILEX_VIEWER_HOST");
        qunsetenv("DORVILEX_VIEWER_WORK_PAGES_HOSTED");
        qunsetenv("DORVILEX_VIEWER_IN_PROCESS");
    }

    // The answer is kept where a late one can still land after a wait gave up:
    // a page in software on two cores may answer long after it was asked.
    std::optional<QString> ask(WorkViewer& v, const QString& script)
    {
        auto answer = std::make_shared<std::optional<ScriptValue>>();
        v.runJs(script, true, [answer](ScriptValue a) { *answer = a; });
        if (!waitUntil([&] { return answer->has_value(); }, 60000) || !answer->value().has_value())
            return std::nullopt;
        return (*answer)->value().toString();
    }

    // The home's card of `kind` in the screen, through `handle` (which it must outlive).
    std::unique_ptr<ShowcaseViewerView> addShowcase(cnc::MachineKind kind, ShowcaseViewerHandle& handle)
    {
        auto view
            = std::make_unique<ShowcaseViewerView>(viewer::testing::machineOf(kind), context, handle, false);
        column->addWidget(view.get());
        return view;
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

    // The pictures are the page's, whole, at the view's size, upright, through
    // the shared memory; and the user's clicks reach the page. A red page with
    // a green mark near its top left corner.
    ASSERT_TRUE(
        ask(v, QStringLiteral("(function(){var d=document.createElement('div');d.id='__probe';"
                              "d.style.cssText='position:fixed;left:0;top:0;width:100%;height:100%;"
                              "z-index:2147483647;background:rgb(255,0,0)';window.__probeClicks=[];"
                              "d.addEventListener('click',function(e){window.__probeClicks.push("
                              "Math.round(e.clientX)+','+Math.round(e.clientY));});"
                              "var m=document.createElement('div');m.style.cssText='position:absolute;"
                              "left:10px;top:20px;width:40px;height:30px;background:rgb(0,255,0)';"
                              "d.appendChild(m);document.body.appendChild(d);return 'probe';})()"))
            .has_value());
    auto probeShown = [&] {
        const QImage& f = page->frame();
        const QPoint last(page->width() - 1, page->height() - 1);
        return f.size() == page->size() && f.pixelColor(page->width() / 2, page->height() / 2) == Qt::red
               && f.pixelColor(30, 35) == Qt::green && f.pixelColor(30, page->height() - 36) == Qt::red
               && f.pixelColor(last) == Qt::red && f.pixelColor(0, 0) == Qt::red;
    };
    ASSERT_TRUE(waitUntil(probeShown, 20000)) << page->frames() << " pictures";
    EXPECT_GT(page->sharedFrames(), 0);
    EXPECT_EQ(page->sharedFrames(), page->frames()) << "every picture came through the shared memory";

    // An unchanged page sends nothing new, while it keeps drawing.
    waitUntil([] { return false; }, 500);
    const int still = page->frames();
    const std::optional<QString> drawnBefore = ask(v, QStringLiteral("String(window.__frameCount)"));
    waitUntil([] { return false; }, 1500);
    const std::optional<QString> drawnAfter = ask(v, QStringLiteral("String(window.__frameCount)"));
    EXPECT_EQ(page->frames(), still);
    ASSERT_TRUE(drawnBefore && drawnAfter);
    EXPECT_GT(drawnAfter->toInt(), drawnBefore->toInt()) << "the page drew meanwhile";

    // A picture said to reach past its slot is dropped, never read: the last one stays.
    const QImage before = page->frame();
    for (const auto& [width, height, stride] : {std::tuple{page->width(), 100000, page->width() * 4},
                                                std::tuple{page->width(), page->height(), 2}}) {
        page->receive({QStringLiteral("frame"),
                       {{"view", page->viewId()},
                        {"generation", page->sharedGeneration()},
                        {"slot", 0},
                        {"width", width},
                        {"height", height},
                        {"stride", stride}}});
        EXPECT_EQ(page->frames(), still);
        EXPECT_EQ(page->frame(), before);
    }

    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(120, 80));
    ASSERT_TRUE(waitUntil(
        [&] { return ask(v, QStringLiteral("window.__probeClicks.join(';')")) == "120,80"; }, 10000));
    // Larger than the memory made for it: new memory, and the pictures whole at the new size.
    const int generation = page->sharedGeneration();
    screen.resize(1400, 820);
    ASSERT_TRUE(waitUntil([&] { return page->width() > 1200 && probeShown(); }, 20000))
        << page->frame().width() << "x" << page->frame().height() << " for " << page->width() << "x"
        << page->height();
    EXPECT_GT(page->sharedGeneration(), generation);
    EXPECT_EQ(page->sharedFrames(), page->frames());
    // Back to the smaller size for the rest: a large page in software costs much.
    screen.resize(800, 500);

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
    auto view = addShowcase(cnc::MachineKind::lathe, handle);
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

// Unasked, the work screens' pages go to the host with the home's card;
// asked, they stay here, or every page does.
TEST_F(HostedFixture, TheWorkPagesGoToTheHostUnlessAskedToStayHere)
{
    struct Case {
        const char* variable;
        bool workHosted;
        bool cardHosted;
    };
    for (const Case& c : {Case{nullptr, true, true}, Case{"DORVILEX_VIEWER_WORK_PAGES_HOSTED", false, true},
                          Case{"DORVILEX_VIEWER_IN_PROCESS", false, false}}) {
        SCOPED_TRACE(c.variable ? c.variable : "(none)");
        if (c.variable)
            qputenv(c.variable, std::string_view(c.variable).ends_with("IN_PROCESS") ? "1" : "0");
        auto work = std::make_unique<WorkViewerView>(lathe::latheViewerProfile(), context);
        column->addWidget(work.get());
        ShowcaseViewerHandle handle;
        auto card = addShowcase(cnc::MachineKind::mill, handle);
        screen.resize(900, 700);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return work->viewer().pageReady() && work->pageView(); }, 90000));
        EXPECT_EQ(hosted(*work) != nullptr, c.workHosted);
        EXPECT_EQ(work->webView() == nullptr, c.workHosted);
        ASSERT_TRUE(waitUntil([&] { return card->pageView() != nullptr; }, 90000));
        EXPECT_EQ(hosted(*card) != nullptr, c.cardHosted);
        EXPECT_EQ(card->webView() == nullptr, c.cardHosted);
        card.reset();
        work.reset();
        if (c.variable)
            qunsetenv(c.variable);
    }
}

// The pictures keep up with the page: each machine's page at the sizes its
// view has in a 1280 x 720 and a 1600 x 900 window, drawn here and in the
// host, a mark on it changed at every frame the browser gives the page. The
// figures go to the log; with DORVILEX_FRAME_TARGETS=1 the host shows at
// least nine in ten of the frames the page draws there, and the page draws
// there at least nine in ten of what it draws here (or thirty a second).
TEST_F(HostedFixture, ThePicturesKeepUpWithTheWorkPagesAtTheirWindowSizes)
{
    const bool targets = dorvilex::testing::frameTargets();
    // Unasked, only the lathe at the smaller size: a figure for the log, in a minute less.
    const QList<QSize> sizes
        = targets ? QList<QSize>{QSize(878, 478), QSize(1198, 658)} : QList{QSize(878, 478)};
    const QList<cnc::MachineKind> kinds
        = targets ? QList{cnc::MachineKind::lathe, cnc::MachineKind::mill, cnc::MachineKind::printer}
                  : QList{cnc::MachineKind::lathe};
    for (cnc::MachineKind kind : kinds)
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::to_string(int(kind)) + " at " + std::to_string(size.width()));
            double here = 0;
            for (bool inHost : {false, true}) {
                if (!inHost)
                    qputenv("DORVILEX_VIEWER_IN_PROCESS", "1");
                auto view = std::make_unique<WorkViewerView>(viewer::testing::profileOf(kind), context);
                view->setFixedSize(size);
                column->addWidget(view.get());
                screen.resize(size.width() + 40, size.height() + 40);
                screen.show();
                WorkViewer& v = view->viewer();
                ASSERT_TRUE(waitUntil([&] { return v.pageReady() && view->pageView(); }, 90000));
                qunsetenv("DORVILEX_VIEWER_IN_PROCESS");
                ASSERT_EQ(hosted(*view) != nullptr, inHost);
                // The mark's colour is the frame's number: each picture says which frame it shows.
                ASSERT_TRUE(
                    ask(v, QStringLiteral("(function(){var m=document.createElement('div');"
                                          "m.style.cssText='position:fixed;right:0;bottom:0;width:8px;"
                                          "height:8px;z-index:2147483647';document.body.appendChild(m);"
                                          "window.__ticks=0;(function t(){var n=window.__ticks++;"
                                          "m.style.background='rgb('+(n%256)+','+((n>>8)%256)+',0)';"
                                          "requestAnimationFrame(t);})();return 'ticking';})()"))
                        .has_value());
                waitUntil([] { return false; }, 1000);
                // The page's own count and clock: a script's way there and back does not count.
                auto drawn = [&] {
                    const QStringList at = ask(v, QStringLiteral("window.__ticks+' '+performance.now()"))
                                               .value_or("0 0")
                                               .split(' ');
                    return std::pair{at.value(0).toDouble(), at.value(1).toDouble()};
                };
                const auto [ticks0, ms0] = drawn();
                QSet<int> shown;
                int seenFrames = inHost ? hosted(*view)->frames() : 0;
                QElapsedTimer t;
                t.start();
                waitUntil(
                    [&] {
                        if (inHost && hosted(*view)->frames() != seenFrames) {
                            seenFrames = hosted(*view)->frames();
                            const QImage& f = hosted(*view)->frame();
                            const QColor c = f.pixelColor(f.width() - 4, f.height() - 4);
                            shown.insert(c.red() + 256 * c.green());
                        }
                        return false;
                    },
                    3000);
                const auto [ticks1, ms1] = drawn();
                const double fps = (ticks1 - ticks0) * 1000.0 / std::max(1.0, ms1 - ms0);
                if (!inHost) {
                    here = fps;
                    std::printf(
                        "[hosted] machine %d at %dx%d, in this process: the page drew %.1f frames a second\n",
                        int(kind), size.width(), size.height(), fps);
                } else {
                    const double pictures = shown.size() * 1000.0 / double(t.elapsed());
                    std::printf(
                        "[hosted] machine %d at %dx%d, in the host: the page drew %.1f frames a second, "
                        "%.1f of them a second shown here\n",
                        int(kind), size.width(), size.height(), fps, pictures);
                    if (targets) {
                        EXPECT_GE(pictures, 0.9 * fps);
                        EXPECT_GE(pictures, 0.9 * std::min(30.0, here));
                    }
                }
                view.reset();
            }
        }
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
