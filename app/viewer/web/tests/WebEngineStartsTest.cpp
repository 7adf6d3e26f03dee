// The web engine started again and again, as many application starts do: each
// start is a process of its own (the engine starts once per process) that
// opens the home's showcase page drawing continuously, checks that WebGL draws
// and closes. A fault in the graphics driver on any start fails the test with
// the child's last lines.

#include "app/lathe/view_sync/LathePageActions.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::viewer;
using dorvilex::testing::waitUntil;

namespace {

constexpr char kChildVariable[] = "DORVILEX_WEB_START_CHILD";
constexpr int kStarts = 10;
// Two at once: the starts also load each other, as CI does.
constexpr int kAtOnce = 2;

QString ask(ShowcaseViewerHandle& handle, const QString& script)
{
    std::optional<ScriptValue> answer;
    handle.runScript(script, [&](ScriptValue a) { answer = a; });
    if (!waitUntil([&] { return answer.has_value(); }, 20000) || !answer->has_value())
        return QStringLiteral("(no answer)");
    return (*answer)->toString();
}

}  // namespace

// One start: run only as a child of the test below.
TEST(WebEngineStartChild, ShowcaseDrawsWithWebGl)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "a start of WebEngineStarts.TenStartsInARowDrawWithWebGlAndNoneFaults";
    viewer::testing::LiveViewerContext live;
    ShowcaseViewerHandle handle;
    ShowcaseViewerView view(lathe::latheMachineViewer(), live.context, handle, false);
    view.resize(800, 500);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return handle.runScript != nullptr; }, 60000));
    const QString webgl = ask(handle, QStringLiteral(R"((function() {
        var c = document.querySelector('canvas');
        var gl = c && (c.getContext('webgl2') || c.getContext('webgl'));
        return gl && !gl.isContextLost() ? 'webgl' : 'none';
    })())"));
    EXPECT_EQ(webgl, QStringLiteral("webgl"));
    ask(handle, QStringLiteral("window.__frames = 0; (function f() { window.__frames++; "
                               "requestAnimationFrame(f); })(); 'counting'"));
    waitUntil([] { return false; }, 2500);
    const int frames = ask(handle, QStringLiteral("String(window.__frames)")).toInt();
    EXPECT_GT(frames, 0);
    std::printf("[start] %s, %d frames in 2.5 s, flags \"%s\"\n", qPrintable(webgl), frames,
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").constData());
}

TEST(WebEngineStarts, TenStartsInARowDrawWithWebGlAndNoneFaults)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "inside a start";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    int started = 0, finished = 0, drew = 0;
    std::vector<std::unique_ptr<QProcess>> running;
    auto startOne = [&] {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=WebEngineStartChild.ShowcaseDrawsWithWebGl")});
        ++started;
        running.push_back(std::move(p));
    };
    while (finished < kStarts) {
        while (started < kStarts && static_cast<int>(running.size()) < kAtOnce)
            startOne();
        QProcess& p = *running.front();
        ASSERT_TRUE(p.waitForFinished(120000)) << "a start hung";
        const QString output = QString::fromLocal8Bit(p.readAll());
        ++finished;
        SCOPED_TRACE("start " + std::to_string(finished));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.right(4000).toStdString();
        EXPECT_EQ(p.exitCode(), 0) << output.right(4000).toStdString();
        if (output.contains(QStringLiteral("[start] webgl,"))
            && output.contains(QStringLiteral("[  PASSED  ] 1")))
            ++drew;
        for (const QString& line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("[start]")))
                std::printf("%s\n", qPrintable(line));
        running.erase(running.begin());
    }
    EXPECT_EQ(drew, kStarts);
}
