// The real runner with the application's own composition under Xvfb, against
// the local backend: a first start, an account registered at the lathe's
// sign-in gate, and the guided demo run to its end. The application library is
// the entry's composition with a driver added (DemoDriver.cpp). Its clock runs
// eight times fast (DORVILEX_CLOCK_RATE) through the waits of the run; a move
// still goes as fast as the window and the 3D page are drawn, in software on a
// machine without a GPU, so the pages draw and the windows paint ten pictures
// a second (DORVILEX_FRAME_RATE, set by the test's environment) while their
// state moves on every animation frame and every tick.
#include "tests/support/EndToEndApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

namespace {

using EndToEnd = dorvilex::testing::DrivenWalk<660'000>;

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

}  // namespace

TEST_F(EndToEnd, FromTheFirstStartThroughSignInToTheEndOfTheGuidedDemo)
{
    ASSERT_TRUE(walk());
    const nlohmann::json& report = app.report;
    EXPECT_EQ(app.exitCode, 0) << report.dump(2) << "\n" << app.tail();
    EXPECT_EQ(report.value("consentsAccepted", 0), 2) << "disclaimer and privacy policy";
    EXPECT_EQ(report.value("runner", ""), "completed");
    EXPECT_GT(report.value("executedBlocks", 0), 40);
    EXPECT_EQ(report["alarms"], nlohmann::json::array()) << report.dump(2);
    // Then from home to the mill, whose guided demo cuts its part to the end.
    ASSERT_TRUE(report.contains("mill")) << report.dump(2);
    EXPECT_GE(report["mill"].value("programEnds", 0), 1) << report.dump(2);
    EXPECT_GT(report["mill"].value("executedBlocks", 0), 40);
    EXPECT_GT(report["mill"].value("removedVolume", 0.0), 1000.0);
    // Both machines' 3D pages ran in the viewer host.
    EXPECT_EQ(report["viewerPages"].value("lathe3d", ""), "host") << report.dump(2);
    EXPECT_EQ(report["viewerPages"].value("milling3d", ""), "host") << report.dump(2);
    std::cout << "first start to the demo's end in " << app.ms << " ms: " << report["steps"].dump() << "\n";

    // The optional devices of this machine answered without taking the
    // application down: the sounds either play or say once why they cannot.
    const std::size_t soundOk = count(app.output, "AudioService: Inizializzato con successo");
    const std::size_t soundFailed = count(app.output, "AudioService: Errore inizializzazione - ");
    EXPECT_EQ(soundOk + soundFailed, 1u) << "the lathe opened once: " << app.tail();
    EXPECT_LE(count(app.output, "AuthService: archivio credenziali non disponibile"), 1u);
}

// A display without OpenGL (no GPU driver, no GLX): the web views of the home
// screen and of the lathe are drawn in software instead of crashing the window.
TEST_F(EndToEnd, WithoutOpenGlTheHomeAndTheLatheOpen)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    extra.insert(QStringLiteral("DORVILEX_E2E_LAST_STEP"), QStringLiteral("demo_loaded"));
    ASSERT_TRUE(walk(extra));
    EXPECT_EQ(app.exitCode, 0);
    // Once in each process that draws pages: the viewer host, each time it
    // ran; the application itself draws none and never starts its web engine.
    const std::size_t hosts = count(app.output, "host dei viewer avviato");
    EXPECT_GE(hosts, 1u) << app.tail();
    EXPECT_EQ(count(app.output, "OpenGL non disponibile: le WebView disegnano senza GPU"), hosts)
        << app.tail();
}

// The viewer host beside the executable, as the build lays it out: the
// home's 3D card and the lathe's page, reached from the real root through
// the home's header, run in it, and the lathe opens.
TEST_F(EndToEnd, TheHomeAndTheLatheOpenWithTheir3DPagesInTheViewerHost)
{
    ASSERT_TRUE(
        QFileInfo(QFileInfo(exe).absolutePath() + QStringLiteral("/dorvilex-viewer-host")).isExecutable());
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DORVILEX_E2E_LAST_STEP"), QStringLiteral("demo_loaded"));
    ASSERT_TRUE(walk(extra));
    EXPECT_EQ(app.exitCode, 0);
    EXPECT_EQ(app.report["viewerPages"].value("lathe3d", ""), "host") << app.report.dump(2);
    EXPECT_NE(app.report.value("viewerHostPid", 0), 0);
    EXPECT_EQ(count(app.output, "host dei viewer avviato"), 1u) << app.tail();
    EXPECT_EQ(count(app.output, "host dei viewer finito"), 0u) << app.tail();
    EXPECT_EQ(count(app.output, "host dei viewer assente"), 0u) << app.tail();
    EXPECT_EQ(count(app.output, "memoria condivisa"), 0u) << "the pictures come through shared memory";
}
