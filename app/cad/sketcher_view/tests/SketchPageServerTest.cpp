/*
 * Starts the sketch page server on the real source assets and talks to it over loopback HTTP,
 * checking which paths, Host headers and URLs it accepts. Each test makes its own manual clock and
 * server, then reads the port from the running server, so no port number is fixed here.
 */
#include "app/cad/sketcher_view/SketchPageServer.h"

#include "app/core/base/Scheduler.h"
#include "app/viewer/server/tests/HttpClient.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::viewer::testing;

namespace {

// A failed start is recorded here with the server's error text but still returns null, so callers
// must assert the pointer before using it. They declare the clock first so that it outlives the
// server.
std::unique_ptr<cad::SketchPageServer> startReal(core::Scheduler& clock)
{
    QString error;
    auto s = cad::SketchPageServer::start(
        viewer::AssetBundle(dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot()), clock,
        &error);
    EXPECT_TRUE(s) << error.toStdString();
    return s;
}

}  // namespace

TEST(SketchPageServer, ThePageItsScriptsThePolygonEngineAndThreeComeFromTheOwnRoot)
{
    core::ManualScheduler clock;
    auto s = startReal(clock);
    ASSERT_TRUE(s);
    const quint16 p = quint16(s->port());
    const Answer page = get(p, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("src=\"/cad/sketch_page.mjs\""));
    EXPECT_TRUE(page.body.contains("\"three\": \"/three/three.module.js\""));
    EXPECT_FALSE(page.body.contains("PLACEHOLDER"));
    for (const char* path : {"/cad/sketch_page.mjs", "/cad/sketch_geometry.mjs", "/cad/clipper.js",
                             "/three/three.module.js", "/three/three.core.js"}) {
        const Answer a = get(p, path);
        EXPECT_EQ(a.status, 200) << path;
        EXPECT_EQ(a.header("content-type"), "application/javascript") << path;
        // Without this header a browser keeps pages of other origins from reading the answer.
        EXPECT_FALSE(a.hasHeader("access-control-allow-origin")) << path;
    }
    EXPECT_TRUE(get(p, "/cad/clipper.js").body.contains("ClipperLib"));
}

TEST(SketchPageServer, EscapesForeignHostsAndOtherFilesAreRefused)
{
    core::ManualScheduler clock;
    auto s = startReal(clock);
    ASSERT_TRUE(s);
    const quint16 p = quint16(s->port());
    // The percent escapes are sent as written, so any decoding is left to the server;
    // `/cad/sketch_page.js` differs from a served path only in its extension.
    for (const char* path : {"/cad/../cad_cam_sketcher.html", "/cad/%2e%2e/cad_cam_sketcher.html",
                             "/three/..%2f..%2fpackage.json", "/cad/tests/x.mjs%00", "/cad/sketch_page.js",
                             "/assets/web/js/sketch_page.mjs", "/cad/..\\x.mjs"})
        EXPECT_EQ(get(p, path).status, 404) << path;
    // The port is the right one, so only the host name can cause the refusal.
    const Answer foreign
        = rawRequest(p, "GET / HTTP/1.1\r\nHost: evil.example:" + QByteArray::number(p) + "\r\n\r\n");
    EXPECT_NE(foreign.status, 200);
    EXPECT_FALSE(foreign.body.contains("sketch_page"));
    if (viewer::LoopbackServer::ipv6Available()) {
        const Answer v6 = rawRequest(p, "GET / HTTP/1.1\r\nHost: [::1]:" + QByteArray::number(p) + "\r\n\r\n",
                                     QHostAddress::LocalHostIPv6);
        EXPECT_EQ(v6.status, 200);
    }
    EXPECT_TRUE(s->ownsUrl(s->pageUrl()));
    EXPECT_TRUE(s->ownsUrl(QStringLiteral("http://[::1]:%1/").arg(p)));
    // Each refused URL changes one part: the port, the scheme, then a host that merely begins with
    // `localhost`.
    EXPECT_FALSE(s->ownsUrl(QStringLiteral("http://127.0.0.1:%1/").arg(p + 1)));
    EXPECT_FALSE(s->ownsUrl(QStringLiteral("https://127.0.0.1:%1/").arg(p)));
    EXPECT_FALSE(s->ownsUrl(QStringLiteral("http://localhost.evil:%1/").arg(p)));
}
