// The printer's 3D page from its real server in a real web view under Xvfb:
// the twelve calls of the page sync reach their functions, a panel key comes
// back as an action, the frame rate while a part of 300 layers is being
// printed, a part that grows from the small batches of a real print, the
// layers of a finished part still seen one by one, and the machine drawn
// unlit as it looks lit. With DORVILEX_PRINTER_SHOTS set to a folder,
// pictures go there.

#include "app/printer/view_sync/PrinterPageActions.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "tests/support/FrameTargets.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::viewer;

namespace {

using dorvilex::testing::waitUntil;
void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

using dorvilex::testing::frameTargets;
using dorvilex::testing::measureMs;

// One layer of a cup 60 mm across as the runner records it: two perimeters
// of 72 pieces and 40 infill lines, tool 0, 1.1 wide, 0.3 high.
QString layerBatch(int layer)
{
    const double z = 0.3 * (layer + 1);
    QString out = QStringLiteral("window.addExtrusions && window.addExtrusions([");
    bool first = true;
    auto seg = [&](double x0, double y0, double x1, double y1) {
        out += (first ? QString() : QStringLiteral(","))
               + QStringLiteral("[%1,%2,%3,%4,%5,%3,0.0,1.1,0.3]")
                     .arg(x0, 0, 'f', 3)
                     .arg(y0, 0, 'f', 3)
                     .arg(z, 0, 'f', 3)
                     .arg(x1, 0, 'f', 3)
                     .arg(y1, 0, 'f', 3);
        first = false;
    };
    for (double r : {30.0, 28.9})
        for (int i = 0; i < 72; ++i) {
            const double a0 = 2 * M_PI * i / 72, a1 = 2 * M_PI * (i + 1) / 72;
            seg(400 + r * std::cos(a0), 400 + r * std::sin(a0), 400 + r * std::cos(a1),
                400 + r * std::sin(a1));
        }
    for (int k = 0; k < 40; ++k) {
        const double y = 400 - 27 + 54.0 * k / 39.0;
        const double half = std::sqrt(std::max(0.0, 27.0 * 27.0 - (y - 400) * (y - 400)));
        seg(400 - half, y, 400 + half, y);
    }
    return out + QStringLiteral("])");
}

struct PrinterPage : ::testing::Test, viewer::testing::LiveViewerContext {
    std::unique_ptr<WorkViewerView> view;
    QStringList actions;

    void open()
    {
        view = std::make_unique<WorkViewerView>(printer::printerViewerProfile(), context);
        WorkViewer& v = view->viewer();
        v.pageActions = [this](const QString& url) {
            printer::PrinterActionCallbacks callbacks;
            callbacks.onPrinterAction = [this](const QString& name, const ActionParameters& p) {
                const auto it = p.find(QStringLiteral("name"));
                actions << name + QStringLiteral(":") + (it == p.end() ? QString() : it->second);
            };
            printer::handlePrinterAction(url, callbacks);
        };
        view->resize(1280, 720);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return v.glbReady() && v.pageReady() && v.hasController(); }))
            << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    }
    ScriptValue ask(const QString& script, int ms = 20000)
    {
        std::optional<ScriptValue> answer;
        view->viewer().runJs(script, true, [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, ms))
            return std::nullopt;
        return *answer;
    }
    QJsonObject stats()
    {
        const ScriptValue a = ask(QStringLiteral("JSON.stringify(window.__printerStats())"));
        return a ? QJsonDocument::fromJson(a->toString().toUtf8()).object() : QJsonObject();
    }
    void send(const QString& s) { view->viewer().runJs(s); }
};

TEST_F(PrinterPage, TheSyncCallsReachThePageAndAKeyComesBack)
{
    open();
    const QStringList calls = {
        QStringLiteral("window.setAxisPosition && window.setAxisPosition(400.000, 400.000, 0.300)"),
        QStringLiteral("window.setActiveTool && window.setActiveTool(1)"),
        QStringLiteral("window.setDoors && window.setDoors(true)"),
        QStringLiteral("window.setDryboxDoors && window.setDryboxDoors(true, false)"),
        QStringLiteral("window.setRearPanel && window.setRearPanel(true)"),
        QStringLiteral("window.setPower && window.setPower(true)"),
        QStringLiteral("window.setEstop && window.setEstop(false)"),
        QStringLiteral("window.setLight && window.setLight(true)"),
        QStringLiteral("window.setLampStack && window.setLampStack(false, true, false)"),
        QStringLiteral(
            "window.setHmiScreen && window.setHmiScreen({\"x\":400.0,\"status\":\"READY\",\"msg\":\"ok\"})"),
        QStringLiteral("window.setFans && window.setFans(50, true)"),
        QStringLiteral("window.setSpool && window.setSpool(1, 12.5)"),
        layerBatch(0),
        layerBatch(1),
    };
    for (const QString& c : calls)
        send(c);
    QJsonObject s = stats();
    EXPECT_EQ(s.value("segments").toInt(), 2 * 184);
    EXPECT_EQ(s.value("layers").toInt(), 2);
    EXPECT_DOUBLE_EQ(s.value("x").toDouble(), 400.0);
    const ScriptValue names
        = ask(QStringLiteral("JSON.stringify(window.__calls.map(function(c){return c[0];}))"));
    ASSERT_TRUE(names);
    for (const char* f :
         {"setAxisPosition", "setActiveTool", "setDoors", "setDryboxDoors", "setRearPanel", "setPower",
          "setEstop", "setLight", "setLampStack", "setHmiScreen", "setFans", "setSpool", "addExtrusions"})
        EXPECT_TRUE(names->toString().contains(QString::fromLatin1(f))) << f;
    send(QStringLiteral("window.clearExtrusions && window.clearExtrusions()"));
    s = stats();
    EXPECT_EQ(s.value("segments").toInt(), 0);
    EXPECT_EQ(s.value("layers").toInt(), 0);

    send(QStringLiteral("window.__sendAction('printer-action://panel-key?name=CYCLE_START')"));
    EXPECT_TRUE(waitUntil([&] { return actions.contains(QStringLiteral("panel-key:CYCLE_START")); }, 10000));
    const ScriptValue errors = ask(QStringLiteral("JSON.stringify(window.__errors)"));
    EXPECT_EQ(errors ? errors->toString() : QString(), QStringLiteral("[]"));
}

TEST_F(PrinterPage, StaysFluidWhilePrintingThreeHundredLayers)
{
    open();
    // Figures for comparison: an empty page (what the web view and the
    // software renderer cost here), then the machine alone.
    auto measure = [&](const char* what) {
        pause(measureMs(1000));
        const int before = stats().value("frames").toInt();
        QElapsedTimer e;
        e.start();
        pause(measureMs(3000));
        std::printf("[frame] printer page, %s: %.1f fps\n", what,
                    (stats().value("frames").toInt() - before) * 1000.0 / double(e.elapsed()));
    };
    send(QStringLiteral("window.framePrintBed && window.framePrintBed()"));
    send(QStringLiteral("window.__showScene(false)"));
    measure("empty page");
    send(QStringLiteral("window.__showScene(true)"));
    measure("machine, no part");
    for (int layer = 0; layer < 290; ++layer)
        send(layerBatch(layer));
    ASSERT_EQ(stats().value("layers").toInt(), 290);
    send(QStringLiteral("window.framePrintBed && window.framePrintBed()"));
    measure("290 layers standing still");
    send(QStringLiteral("window.__showPart(false)"));
    measure("290 layers hidden");
    send(QStringLiteral("window.__showPart(true)"));
    pause(measureMs(500));
    // The last ten layers while the nozzle moves every 33 ms.
    const int framesBefore = stats().value("frames").toInt();
    QElapsedTimer t;
    t.start();
    int layer = 290;
    int step = 0;
    while (t.elapsed() < measureMs(6000)) {
        const double a = step++ * 0.05;
        send(QStringLiteral("window.setAxisPosition && window.setAxisPosition(%1, %2, %3)")
                 .arg(400 + 30 * std::cos(a), 0, 'f', 3)
                 .arg(400 + 30 * std::sin(a), 0, 'f', 3)
                 .arg(0.3 * (layer + 1), 0, 'f', 3));
        if (step % 15 == 0 && layer < 300)
            send(layerBatch(layer++));
        pause(33);
    }
    const double fps = (stats().value("frames").toInt() - framesBefore) * 1000.0 / double(t.elapsed());
    // A loaded machine may not have sent them all within the measure.
    while (layer < 300)
        send(layerBatch(layer++));
    const QJsonObject s = stats();
    std::printf(
        "[frame] printer page, %d layers, %d segments: %.1f fps (page's own last-second figure %.1f)\n",
        s.value("layers").toInt(), s.value("segments").toInt(), fps, s.value("fps").toDouble());
    EXPECT_EQ(s.value("layers").toInt(), 300);
    const QByteArray folder = qgetenv("DORVILEX_PRINTER_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        view->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/page_300_layers.png"));
    }
    if (!frameTargets())
        GTEST_SKIP() << "figures only: " << fps << " fps";
    EXPECT_GE(fps, 30.0);
}

// As the page sync sends a print: the position, then the few segments
// recorded since the last one, every 40 ms.
TEST_F(PrinterPage, APartGrowsFromSmallBatchesAsTheSyncSendsThem)
{
    open();
    send(QStringLiteral("window.framePrintBed && window.framePrintBed()"));
    double x = 440, y = 400;
    int sent = 0;
    for (int layer = 0; layer < 60; ++layer) {
        const double z = 0.3 * (layer + 1);
        for (int i = 1; i <= 36; ++i) {
            const double a = 2 * M_PI * i / 36;
            const double nx = 400 + 40 * std::cos(a), ny = 400 + 40 * std::sin(a);
            send(QStringLiteral("window.setAxisPosition && window.setAxisPosition(%1, %2, %3)")
                     .arg(nx, 0, 'f', 3)
                     .arg(ny, 0, 'f', 3)
                     .arg(z, 0, 'f', 3));
            send(QStringLiteral(
                     "window.addExtrusions && window.addExtrusions([[%1,%2,%3,%4,%5,%3,0.0,1.1,0.3]])")
                     .arg(x, 0, 'f', 3)
                     .arg(y, 0, 'f', 3)
                     .arg(z, 0, 'f', 3)
                     .arg(nx, 0, 'f', 3)
                     .arg(ny, 0, 'f', 3));
            ++sent;
            x = nx;
            y = ny;
            if (i % 18 == 0)
                pause(40);
        }
    }
    const QJsonObject s = stats();
    EXPECT_EQ(s.value("segments").toInt(), sent);
    EXPECT_EQ(s.value("layers").toInt(), 60);
    // Two triangles a wall: the 48 finished layers of one circle as three
    // blocks of 16, each drawn as its top layer's 36 walls, and the last 12
    // layers as sent.
    EXPECT_EQ(s.value("drawn").toInt(), (3 + 12) * 36 * 6);
    const QByteArray folder = qgetenv("DORVILEX_PRINTER_SHOTS");
    if (!folder.isEmpty()) {
        pause(800);
        QDir().mkpath(QString::fromLocal8Bit(folder));
        view->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/page_small_batches.png"));
    }
}

// Forty layers 4 mm high of a 200 mm square, seen from the front: the
// finished ones are drawn as two blocks of 16, yet every layer still shows as
// a band, bright at its top and darker at its bottom.
TEST_F(PrinterPage, FinishedLayersFoldedIntoBlocksStillShowEveryLayer)
{
    open();
    for (int layer = 0; layer < 40; ++layer) {
        const double z = 4.0 * (layer + 1);
        QString batch = QStringLiteral("window.addExtrusions([");
        const double c[5][2] = {{300, 300}, {500, 300}, {500, 500}, {300, 500}, {300, 300}};
        for (int k = 0; k < 4; ++k)
            batch += QStringLiteral("%1[%2,%3,%4,%5,%6,%4,0,1.1,4]")
                         .arg(k ? QStringLiteral(",") : QString())
                         .arg(c[k][0])
                         .arg(c[k][1])
                         .arg(z)
                         .arg(c[k + 1][0])
                         .arg(c[k + 1][1]);
        send(batch + QStringLiteral("])"));
    }
    // The nozzle on the last layer at the back of the square; looking
    // straight at the front wall, which stands from the nozzle's height (1250
    // on the page) down 160 mm.
    send(QStringLiteral("window.setAxisPosition(400, 480, 160)"));
    send(QStringLiteral("window.__setView({yaw: 0, pitch: 0, dist: 900, panX: 0, panY: 1170})"));
    const QJsonObject s = stats();
    ASSERT_EQ(s.value("layers").toInt(), 40);
    // Two blocks of four walls and eight layers as sent: 6 indices a wall.
    EXPECT_EQ(s.value("drawn").toInt(), (2 + 8) * 4 * 6);
    pause(1500);
    const QImage image = view->grab().toImage();
    // Down a column through the wall: the part's orange, and the steps from
    // one layer's dark bottom to the bright top of the layer under it.
    const int x = image.width() / 2 + 60;
    int orange = 0, steps = 0;
    double previous = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QColor p = image.pixelColor(x, y);
        if (!(p.red() > 120 && p.red() > p.green() + 40 && p.green() > p.blue() + 20)) {
            previous = -1;
            continue;
        }
        ++orange;
        const double v = p.red();
        if (previous >= 0 && v > previous + 30)
            ++steps;
        previous = v;
    }
    // 160 mm at about 0.77 mm a pixel; a step at each of the 39 layer joins.
    EXPECT_GT(orange, 120);
    EXPECT_GE(steps, 36);
    EXPECT_LE(steps, 39);
}

// The machine's fixed pieces and glass panes are drawn unlit in colours
// worked out per corner; the picture is the one the renderer's own per-pixel
// shading gives, with the doors shut and open.
TEST_F(PrinterPage, TheFixedPiecesLookAsTheyDoLitPerPixel)
{
    open();
    send(QStringLiteral("window.resetCamera()"));
    // The doors ease a step a frame, so a slow renderer needs more time than a
    // fast one: wait for frames, not for milliseconds.
    auto settle = [&](int frames) {
        const int before = stats().value("frames").toInt();
        waitUntil([&] { return stats().value("frames").toInt() >= before + frames; }, 120000);
    };
    auto compare = [&](const char* what) {
        send(QStringLiteral("window.__shadeFixedPerPixel(false)"));
        pause(500);
        settle(3);
        // The frame with its skins and panels, the bed, the gantry's beam,
        // the head and the two hotends; the door's and the dryboxes' glass.
        EXPECT_EQ(stats().value("unlit").toInt(), 6 + 3) << what;
        const QImage once = view->grab().toImage();
        send(QStringLiteral("window.__shadeFixedPerPixel(true)"));
        pause(500);
        settle(3);
        EXPECT_EQ(stats().value("unlit").toInt(), 0) << what;
        const QImage perPixel = view->grab().toImage();
        ASSERT_EQ(once.size(), perPixel.size());
        int machine = 0, off = 0, worst = 0;
        const QColor ground = once.pixelColor(2, 2);
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x) {
                const QColor a = once.pixelColor(x, y), b = perPixel.pixelColor(x, y);
                if (a == ground && b == ground)
                    continue;
                ++machine;
                const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
                worst = std::max(worst, d);
                if (d > 2)
                    ++off;
            }
        // The machine fills a good part of the view; rounding apart, only the
        // round pieces' pixels (lit between their corners) may differ.
        EXPECT_GT(machine, 150000) << what;
        EXPECT_LT(off, machine / 100) << what << ", worst " << worst;
        std::printf("[shade] %s: %d machine pixels, %d off by more than 2, worst %d\n", what, machine, off,
                    worst);
    };
    settle(80);
    compare("doors shut");
    send(QStringLiteral("window.setDoors(true)"));
    send(QStringLiteral("window.setDryboxDoors(true, true)"));
    // 0.85 to the 80th: the doors stand within a ten-thousandth of their travel.
    settle(80);
    compare("doors open");
}

}  // namespace
