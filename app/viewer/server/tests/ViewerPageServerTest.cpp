#include "app/viewer/server/ViewerPageServer.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/viewer/server/tests/AssetTree.h"
#include "app/viewer/server/tests/HttpClient.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

// A small asset tree: pages, a model, a three.js package, and a secret next
// to it that no route may reach.
struct Assets : ::testing::Test, AssetFolders {
    struct Hit {
        QString path;
        std::int64_t bytes;
        bool failed;
    };
    std::vector<Hit> hits;

    void SetUp() override
    {
        const QByteArray page
            = "<script type=module>import * as T from 'THREE_BASE_URL_PLACEHOLDER/three.module.js';"
              "load('MODEL_URL_PLACEHOLDER');load('MODEL_URL_PLACEHOLDER')</script>";
        for (const char* name : {"lathe_3d_workscreen.html", "milling_3d_workscreen.html",
                                 "printer_3d_workscreen.html", "lathe_viewer.html", "milling_viewer.html"})
            write(assets + "/web/" + name, page);
        write(assets + "/web/printer_viewer.html", "<p>plain</p>");
        write(assets + "/models/torniokwl_v120.glb", QByteArray(3000, 'g'));
        write(assets + "/models/punte_base.glb", "punte");
        write(three + "/build/three.module.js", "export const REVISION='184';");
        write(three + "/build/style.css", "body{}");
        write(three + "/examples/jsm/controls/OrbitControls.js", "export class OrbitControls{}");
        write(dir.filePath(QStringLiteral("secret.txt")), "secret");
    }

    std::unique_ptr<ViewerPageServer> start(const MachinePage& kind)
    {
        QString error;
        auto s = ViewerPageServer::start(kind, AssetBundle(assets, three), clock, &error);
        EXPECT_TRUE(s) << error.toStdString();
        if (s)
            s->setRecorder([this](const QString& p, std::int64_t, std::int64_t b, bool f) {
                hits.push_back({p, b, f});
            });
        return s;
    }
    // The file at `path` is served whole, as a JavaScript module.
    static void expectModule(quint16 port, const char* path, const QByteArray& body)
    {
        const Answer a = get(port, path);
        EXPECT_EQ(a.status, 200) << path;
        EXPECT_EQ(a.header("content-type"), "application/javascript") << path;
        EXPECT_EQ(a.body, body) << path;
    }
};

}  // namespace

TEST_F(Assets, PageHasEveryPlaceholderFilledAndTheQueryDoesNotMatter)
{
    auto s = start(lathe::latheMachineViewer().showcase);
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(s->port());
    for (const char* target : {"/", "/index.html", "/index.html?quality=low"}) {
        const Answer a = get(quint16(s->port()), target);
        EXPECT_EQ(a.status, 200) << target;
        EXPECT_EQ(a.header("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(a.body.count(base + "/model.glb"), 2);
        EXPECT_TRUE(a.body.contains(base + "/three/three.module.js"));
        EXPECT_FALSE(a.body.contains("PLACEHOLDER"));
        EXPECT_FALSE(a.hasHeader("access-control-allow-origin"));
    }
    auto plain = start(printer::printerMachineViewer().showcase);
    EXPECT_EQ(get(quint16(plain->port()), "/").body, "<p>plain</p>");
}

TEST_F(Assets, LatheModelCarriesItsTagAndAnswers304ToTheSameTagOnly)
{
    auto s = start(lathe::latheMachineViewer().work);
    const Answer full = get(quint16(s->port()), "/model.glb");
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(full.body.size(), 3000);
    EXPECT_EQ(full.header("content-type"), "model/gltf-binary");
    EXPECT_EQ(full.header("cache-control"), "public, max-age=86400");
    const QByteArray tag = full.header("etag");
    EXPECT_TRUE(tag.startsWith("\"3000-")) << tag.constData();

    const Answer same = get(quint16(s->port()), "/model.glb", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.isEmpty());
    for (const QByteArray& other : {QByteArray("W/") + tag, tag + ", \"x\""})
        EXPECT_EQ(get(quint16(s->port()), "/model.glb", "If-None-Match: " + other + "\r\n").body.size(),
                  3000);

    QThread::msleep(5);
    write(assets + "/models/torniokwl_v120.glb", QByteArray(10, 'h'));
    const Answer changed = get(quint16(s->port()), "/model.glb", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, QByteArray(10, 'h'));
    ASSERT_GE(hits.size(), 5u);
    EXPECT_EQ(hits[1].bytes, 0);  // the 304
    EXPECT_FALSE(hits[1].failed);
    EXPECT_EQ(hits[0].bytes, 3000);
}

TEST_F(Assets, ThreeFilesComeFromThePackageAndNothingElseDoes)
{
    auto lathe = start(lathe::latheMachineViewer().work);
    auto milling = start(milling::millingMachineViewer().work);
    const quint16 lp = quint16(lathe->port());
    expectModule(lp, "/three/three.module.js", "export const REVISION='184';");
    EXPECT_EQ(get(lp, "/three/addons/controls/OrbitControls.js").status, 200);
    EXPECT_EQ(get(lp, "/three/style.css").header("content-type"), "text/css");
    EXPECT_EQ(get(quint16(milling->port()), "/three/style.css").header("content-type"),
              "application/octet-stream");

    struct Case {
        const char* target;
    } refused[] = {{"/three/"},
                   {"/three/missing.js"},
                   {"/three/../secret.txt"},
                   {"/three/%2e%2e/%2e%2e/secret.txt"},
                   {"/three/..%2F..%2Fsecret.txt"},
                   {"/three/%5c..%5csecret.txt"},
                   {"/three/a%00.js"},
                   {"/three//etc/passwd"},
                   {"/three/C:/x.js"},
                   {"/favicon.ico"},
                   {"/index.htm"},
                   {"/three"}};
    for (const auto& c : refused) {
        const Answer a = get(lp, c.target);
        EXPECT_EQ(a.status, 404) << c.target;
        EXPECT_FALSE(a.body.contains("secret")) << c.target;
    }
}

TEST_F(Assets, ProbeAndPunteRoutesDifferByViewer)
{
    auto work = start(printer::printerMachineViewer().work);
    auto showcase = start(lathe::latheMachineViewer().showcase);
    auto millingShowcase = start(milling::millingMachineViewer().showcase);
    EXPECT_EQ(get(quint16(work->port()), "/__sonda").status, 204);
    EXPECT_TRUE(hits.empty());  // the probe is not counted
    EXPECT_EQ(get(quint16(showcase->port()), "/__sonda").status, 404);
    EXPECT_EQ(get(quint16(showcase->port()), "/punte_base.glb").status, 404);
    EXPECT_EQ(get(quint16(millingShowcase->port()), "/punte_base.glb").body, "punte");
    EXPECT_EQ(get(quint16(work->port()), "/favicon.ico").status, 404);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].failed);
}

TEST_F(Assets, APageThatWouldLoadRemoteCodeIsNeverServed)
{
    write(
        assets + "/web/lathe_viewer.html",
        "<script type=module>import * as T from 'https://cdn.example.net/three@0.184.0/build/three.module.js'"
        "</script>");
    QString error;
    auto s = ViewerPageServer::start(lathe::latheMachineViewer().showcase, AssetBundle(assets, three), clock,
                                     &error);
    EXPECT_FALSE(s);
    EXPECT_TRUE(error.contains(QStringLiteral("indirizzo esterno")));

    struct Case {
        const char* page;
        bool remote;
    } cases[] = {{"<script src='//cdn.example.net/x.js'></script>", true},
                 {"<link href=\"http://fonts.example.com/x.css\">", true},
                 {"import('https://x.example/m.js')", true},
                 {"fetch('http://127.0.0.1:4000/model.glb')", false},
                 {"fetch('http://127.0.0.1:4001/model.glb')", true},
                 {"<script src='/three/three.module.js'></script>", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ViewerPageServer::loadsRemoteCode(QString::fromUtf8(c.page), 4000), c.remote) << c.page;
}

TEST_F(Assets, TheRealPackageServesItsModule)
{
    QString error;
    auto s = ViewerPageServer::start(
        milling::millingMachineViewer().work,
        AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()), clock, &error);
    ASSERT_TRUE(s) << error.toStdString();
    const Answer a = get(quint16(s->port()), "/three/three.module.js");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.contains("REVISION")) << a.body.left(200).constData();
}

TEST_F(Assets, ThePagesOwnModulesAreServedAndNothingElseUnderJs)
{
    write(assets + "/web/js/printer_scene.mjs", "export const scene = 1;");
    write(assets + "/web/js/notes.txt", "not a module");
    auto s = start(printer::printerMachineViewer().work);
    const quint16 port = quint16(s->port());
    expectModule(port, "/js/printer_scene.mjs", "export const scene = 1;");
    for (const char* target : {"/js/notes.txt", "/js/missing.mjs", "/js/../../secret.txt",
                               "/js/%2e%2e/secret.txt", "/js/..%5csecret.txt", "/js/"})
        EXPECT_EQ(get(port, target).status, 404) << target;
}
