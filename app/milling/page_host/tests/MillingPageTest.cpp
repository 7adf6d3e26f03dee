// The milling pages from their real servers in real web views under Xvfb:
// every row of the interface table, a recorded run through the real
// synchronisation with every script checked against the table, the stock the
// page draws against the model's height map, the measuring tool's round trip
// and the frame rate with a cut stock and a long trace. With
// DORVILEX_MILLING_SHOTS set to a folder, screenshots go there; frame-rate and
// load-time targets apply with DORVILEX_FRAME_TARGETS=1.

#include "app/milling/page_host/MillingPageRig.h"
#include "app/milling/view_sync/MillingPageActions.h"
#include "app/milling/view_sync/testsupport/SourcePageTable.h"
#include "app/viewer/bridge/PageScripts.h"
#include "app/viewer/lifecycle/ShowcaseViewer.h"
#include "tests/support/FrameTargets.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::milling;
using namespace dorvilex::milling::testing;

namespace {

using dorvilex::testing::frameTargets;
using dorvilex::testing::measureMs;
// The condition never holds, so the event loop runs for the whole time. Unlike a sleep, this keeps
// timers, page messages and the runner going.
void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Members are built in this order and destroyed in reverse: the rig holds references to the clock
// and the store, and the store's file lies in the temporary folder, so all three must outlive the
// rig.
struct MillingPageFixture : ::testing::Test {
    QTemporaryDir dir;
    core::QtScheduler clock;
    core::PreferencesStore store{dir.filePath(QStringLiteral("prefs.json")), clock};
    // Before the rig: the session's last scripts land here while it goes.
    std::vector<std::string> scripts;
    // The empty third option leaves out the translator, so the page's texts are their keys.
    MillingPageRig rig{clock, store, {dorvilex::testing::sourceAssets(), dorvilex::testing::threeRoot(), {}}};

    // The tap captures this fixture. It is taken off before any member is destroyed, so the
    // scripts sent during teardown are not recorded.
    ~MillingPageFixture() override { rig.session().port().tap = {}; }
    // Joins the machine's alarms into one line for the message of a failed run.
    std::string alarms()
    {
        std::string out;
        for (const auto& a : rig.session().state().machineStatus().alarms())
            out += a.displayText() + "; ";
        return out;
    }

    void open()
    {
        // The tap goes on before the page opens, so the scripts sent while it loads are recorded
        // and checked too.
        rig.session().port().tap = [this](std::string_view s) { scripts.emplace_back(s); };
        ASSERT_TRUE(rig.open(1280, 720))
            << rig.viewer().deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
    }
    // The page gathers its script errors in a list; the text [] means there were none.
    QString errors() { return rig.askText(QStringLiteral("JSON.stringify(window.__errors)")); }
    void shot(const QString& name)
    {
        // Without the folder variable a shot costs nothing: no waiting and no drawing.
        const QByteArray folder = qgetenv("DORVILEX_MILLING_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        rig.drawn();
        pause(300);
        // Grabs the web view's own widget when there is one, otherwise the view around it.
        QWidget* w = rig.view().webView() ? static_cast<QWidget*>(rig.view().webView()) : &rig.view();
        w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
    // Runs the loaded program on the application's clock until its M30.
    bool runToEnd(int ms)
    {
        // The count of program ends starts with the test's new rig and is not reset here, so this
        // wait fits the first program a test runs.
        rig.session().cycleStart();
        return waitUntil([&] { return rig.session().runner().programEnds() > 0; }, ms);
    }
};

// Two rectangles at Z-4: the tool's centre follows X ±20, Y ±15, then a diagonal leads 6 mm
// inwards to X ±14, Y ±9. T2 M6 makes the page play a tool change before the cut.
const char* kPocket
    = "O0042 (TASCA)\nG21 G90 G54\nT2 M6\nS6000 M3\nM8\nG0 Z50.\nG0 X-20. Y-15.\nG0 Z5.\nG1 Z-4. F3000\n"
      "G1 X20.\nG1 Y15.\nG1 X-20.\nG1 Y-15.\nG1 X-14. Y-9.\nG1 X14.\nG1 Y9.\nG1 X-14.\nG1 Y-9.\n"
      "G0 Z20.\nM9\nM5\nM30\n";

}  // namespace

// Runs each table row's example on the page it is meant for. Rows that answer a string or a
// boolean are checked for that type; the others only have to run without leaving a page error.
TEST_F(MillingPageFixture, EveryRowOfTheTableRunsOnItsPageAndEachQueryAnswersItsType)
{
    open();
    int rows = 0;
    for (const PageRow& r : sourcePageTable().functions) {
        if (!sourcePageTable().onPage(r, "work"))
            continue;
        SCOPED_TRACE(r.name);
        ++rows;
        // Asking, rather than just sending, waits for each row's script before the next one goes
        // out.
        const viewer::ScriptValue a = rig.ask(QString::fromStdString(r.example));
        if (r.answer == "string") {
            ASSERT_TRUE(a && a->isValid());
            EXPECT_EQ(a->typeId(), QMetaType::QString);
        } else if (r.answer == "boolean") {
            ASSERT_TRUE(a && a->isValid());
            EXPECT_EQ(a->typeId(), QMetaType::Bool);
        }
    }
    // Keeps an empty or badly filtered table from passing with nothing run.
    EXPECT_GT(rows, 45);
    // The table's pause row left the page paused: resumed, it draws what every row set.
    rig.ask(QStringLiteral("window.setViewerPaused(false)"));
    EXPECT_TRUE(rig.drawn());
    EXPECT_EQ(errors(), QStringLiteral("[]"));
    // The page's getAll is the JSON text of a list.
    const QString all
        = rig.askText(QStringLiteral("window.MillingMeasureTool ? MillingMeasureTool.getAll() : null"));
    EXPECT_TRUE(QJsonDocument::fromJson(all.toUtf8()).isArray()) << all.toStdString();
    // The table's row hid the page's readout: the mill screen's own stands over the view.
    EXPECT_EQ(rig.askText(QStringLiteral("getComputedStyle(document.getElementById('dro')).display")),
              QStringLiteral("none"));

    // The showcase page takes its rows too.
    viewer::ShowcaseViewerHandle handle;
    // A second page on the rig's context, with a handle of its own to send scripts through.
    viewer::ShowcaseViewerView showcase(millingMachineViewer(), rig.context(), handle, false);
    showcase.resize(600, 400);
    showcase.show();
    // The handle has no script function until the showcase page supplies one.
    ASSERT_TRUE(waitUntil([&] { return handle.runScript != nullptr; }));
    for (const PageRow& r : sourcePageTable().functions)
        if (sourcePageTable().onPage(r, "showcase"))
            handle.runScript(QString::fromStdString(r.example), [](viewer::ScriptValue) {});
    // Asked after the rows, so the error list it returns covers them. The text begins with the
    // empty list; the number of calls after it is left open.
    std::optional<viewer::ScriptValue> answer;
    handle.runScript(QStringLiteral("JSON.stringify([window.__errors, window.__calls.length])"),
                     [&](viewer::ScriptValue a) { answer = a; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE((*answer)->toString().startsWith(QStringLiteral("[[],")))
        << (*answer)->toString().toStdString();
}

// The runner cuts the model's height map while the session sends the changes to the page.
// Afterwards both are read at the same points, so a lost or misplaced update shows as a difference
// in height.
TEST_F(MillingPageFixture, ARecordedRunThroughTheRealSyncDrawsTheModelsStock)
{
    open();
    MillingState& state = rig.session().state();
    // The run starts from the default setup with the axes at home.
    state.placement().resetSetup("");
    state.placement().resetAxesToHome();
    rig.session().sync().setTraceVisibility(true, true);
    shot("milling_rest");
    ASSERT_TRUE(rig.session().loadProgram(kPocket));
    ASSERT_TRUE(runToEnd(120000)) << "state " << static_cast<int>(rig.session().runner().state()) << " "
                                  << alarms() << rig.session().runner().cursor();
    // The tool change was played by the page and reported back.
    EXPECT_EQ(state.toolManager().activeToolNumber(), 2);
    // Lets the last changes reach the page before it is compared with the model.
    pause(400);
    EXPECT_TRUE(rig.drawn());
    EXPECT_EQ(errors(), QStringLiteral("[]"));
    // Each recorded script must match a row of the interface table, so the session cannot call a
    // page function the table does not list. A failure prints the first 160 characters.
    for (const std::string& s : scripts)
        EXPECT_NE(rowOf(sourcePageTable(), s), nullptr) << s.substr(0, 160);

    // The grid the page holds is the model's, cell for cell at the sample points.
    const HeightMap& map = state.workpiece().heightMap();
    // Two untouched blocks would agree as well, so the model must first have lost a real amount of
    // material.
    ASSERT_GT(map.removedVolume(), 1000.0);
    int samples = 0, cut = 0;
    // The uneven starts and steps make the points fall at varying places within the cells. On a
    // 100 x 80 stock this gives 31 x 28 = 868 points.
    for (double x = map.ox() + 0.7; x < map.ox() + map.width(); x += 3.3)
        for (double y = map.oy() + 0.4; y < map.oy() + map.depth(); y += 2.9) {
            // Seventeen significant digits carry a double through text unchanged, so page and
            // model look up the same position.
            const double page = rig.askText(QStringLiteral("String(window.__stockHeightAt(%1, %2))")
                                                .arg(x, 0, 'g', 17)
                                                .arg(y, 0, 'g', 17))
                                    .toDouble();
            EXPECT_NEAR(page, map.heightAt(x, y), 1e-4) << x << ", " << y;
            ++samples;
            // Counts the points more than 0.5 mm below the top. The check after the loop uses it
            // to prove that the samples reached the pocket and not just the untouched surface.
            cut += map.heightAt(x, y) < map.topZ() - 0.5 ? 1 : 0;
        }
    EXPECT_GT(samples, 500);
    EXPECT_GT(cut, 20);
    shot("milling_pocket_done");
}

TEST_F(MillingPageFixture, AMeasureTakenOnThePageArrivesInTheApplicationsList)
{
    open();
    MillingPageSession& s = rig.session();
    s.measureTool().setMeasureMode("distance");
    // The mode shows here only once the page has reported it back. The picks wait for that,
    // because they count as a measurement only while the page is measuring.
    ASSERT_TRUE(waitUntil([&] { return s.measures().mode() == "distance"; }, 15000));
    rig.ask(QStringLiteral("window.__pickStock(-40, -30)"));
    rig.ask(QStringLiteral("window.__pickStock(40, 30)"));
    ASSERT_TRUE(waitUntil([&] { return s.measures().measurements().size() == 1; }, 15000));
    const std::string text = millingMeasureText(s.measures().measurements()[0]);
    // The picks lie 80 mm apart in X and 60 mm in Y: sqrt(6400 + 3600) = 100.
    EXPECT_NE(text.find("100.000 mm"), std::string::npos) << text;
    // No mode ends measuring, and that too has to come back from the page.
    s.measureTool().setMeasureMode(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !s.measures().mode().has_value(); }, 15000));
}

TEST_F(MillingPageFixture, FrameRateWithACutStockAndALongTrace)
{
    open();
    MillingPageSession& s = rig.session();
    MillingState& state = s.state();
    // A 100 x 80 stock cut all over and a 100,000-segment trace, sent as a page load sends them.
    state.placement().resetSetup("");
    state.placement().resetAxesToHome();
    // Unbound, the sync does not follow the thousands of cell and trace changes made below.
    // Binding again and resyncing then sends the finished state as a whole.
    s.sync().unbind();
    HeightMap& map = state.workpiece().heightMap();
    // A wave 2 mm below the top with an amplitude of 1.5, so the cells lie between 0.5 and 3.5 mm
    // deep and no part of the surface stays flat.
    for (int j = 0; j < map.ny(); ++j)
        for (int i = 0; i < map.nx(); ++i)
            map.setCell(i, j,
                        static_cast<float>(map.topZ() - 2.0 - 1.5 * std::sin(i * 0.07) * std::cos(j * 0.05)));
    const Point3 o = state.workOffsets().active().vector;
    for (int k = 0; k < 100000; ++k) {
        // The radius grows from 5 to almost 40 mm over 1000 segments and then starts again, while
        // the angle goes on by 0.002 a segment. Every 50th segment has its flag set, 2,000 in all.
        const double a = k * 0.002, r = 5 + (k % 1000) * 0.035;
        state.addToolTrace({{o.x + r * std::cos(a), o.y + r * std::sin(a), o.z - 2},
                            {o.x + r * std::cos(a + 0.002), o.y + r * std::sin(a + 0.002), o.z - 2},
                            k % 50 == 0});
    }
    s.sync().bind();
    s.sync().resyncViewer();
    EXPECT_TRUE(rig.drawn(10));
    // A D10 ball mill cutting at F3000, the windows arriving every 80 ms.
    MillingTool ball;
    ball.number = 3;
    ball.type = MillingToolType::ballEndMill;
    ball.diameter = 10;
    ball.length = 75;
    // The tool has to be in the table before the program's T3 M6 calls for it.
    state.toolManager().upsertTool(ball);
    std::string program = "G21 G90 G54\nT3 M6\nS8000 M3\nG0 X-45. Y-35. Z2.\nG1 Z-3. F3000\n";
    // Fourteen passes out and back, from Y-35 to Y30 in steps of half the tool's diameter. That is
    // about 2,500 mm, some 50 s at F3000, so the tool is still cutting while the frame rates are
    // taken.
    for (int k = 0; k < 14; ++k)
        program += "G1 X45. Y" + std::to_string(-35 + k * 5) + ".\nG1 X-45.\n";
    program += "M30\n";
    ASSERT_TRUE(s.loadProgram(program));
    s.cycleStart();
    // Gets the tool change and the first moves under way before anything is measured.
    pause(measureMs(4000));
    QJsonObject stats;
    // An empty page first: what the web view and the software renderer cost
    // on this machine whatever the page draws.
    rig.ask(QStringLiteral("window.__showScene(false); window.__resetFrameStats()"));
    pause(measureMs(3000));
    const QJsonObject empty
        = QJsonDocument::fromJson(
              rig.askText(QStringLiteral("JSON.stringify(window.__frameStats())")).toUtf8())
              .object();
    std::printf("[frame] empty page: %.1f fps (%.1f ms a frame)\n", empty.value("fps").toDouble(),
                empty.value("ms").toDouble());
    // The scene must be back before the two levels below are measured.
    rig.ask(QStringLiteral("window.__showScene(true)"));
    for (const char* level : {"low", "medium"}) {
        rig.viewer().runJs(
            QStringLiteral("window.setRenderQuality && window.setRenderQuality('%1')").arg(level));
        // The new quality settles first; the counters are reset after that, so the cost of
        // switching is not part of the average.
        pause(measureMs(1200));
        rig.ask(QStringLiteral("window.__resetFrameStats()"));
        pause(measureMs(4000));
        stats = QJsonDocument::fromJson(
                    rig.askText(QStringLiteral("JSON.stringify(window.__frameStats())")).toUtf8())
                    .object();
        std::printf("[frame] %s: %.1f fps (%.1f ms a frame: scene %.1f ms, draw %.1f ms; %d triangles, %d "
                    "draw calls, "
                    "%d trace lines), glb-ready after %lld ms\n",
                    level, stats.value("fps").toDouble(), stats.value("ms").toDouble(),
                    stats.value("updateMs").toDouble(), stats.value("renderMs").toDouble(),
                    stats.value("triangles").toInt(), stats.value("calls").toInt(),
                    stats.value("traceLines").toInt(), static_cast<long long>(rig.loadMs()));
        // Only the low level is checked; medium is printed for information. The trace must have
        // arrived in full on any machine, while speed and load time count only where the targets
        // are switched on.
        if (std::string(level) == "low") {
            EXPECT_GE(stats.value("traceLines").toInt(), 100000);
            if (frameTargets()) {
                EXPECT_GE(stats.value("fps").toDouble(), 30.0);
                EXPECT_LT(rig.loadMs(), 3000);
            }
        }
    }
    shot("milling_cut_stock_long_trace");
    EXPECT_EQ(errors(), QStringLiteral("[]"));
}

// In a view as narrow as the simulator's beside its panel, the status bar
// leaves the program monitor clear; in a wide one it is centred.
TEST_F(MillingPageFixture, TheStatusBarLeavesTheProgramMonitorClearInANarrowView)
{
    struct Case {
        int width;
        bool centred;
    };
    // An ASSERT inside open() ends only open() itself; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Case c : {Case{860, false}, Case{1000, false}, Case{1280, true}, Case{1600, true}}) {
        SCOPED_TRACE(c.width);
        rig.view().resize(c.width, 560);
        // The resize reaches the page some time after the widget, so the layout is read only once
        // the page reports the new width.
        EXPECT_TRUE(waitUntil(
            [&] {
                return rig.askText(QStringLiteral("String(window.innerWidth)")) == QString::number(c.width);
            },
            15000));
        // Each rectangle comes as left, top, right, bottom, in that order, which the indices below
        // rely on. The width is read in the same script, so it belongs to the same layout.
        const QJsonObject r
            = QJsonDocument::fromJson(
                  rig.askText(QStringLiteral(
                                  "(() => { const b = (id) => { const r = document.getElementById(id)"
                                  ".getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };"
                                  " return JSON.stringify({s: b('status'), m: b('monitor'),"
                                  " w: window.innerWidth}); })()"))
                      .toUtf8())
                  .object();
        ASSERT_EQ(r.value("w").toInt(), c.width);
        const QJsonArray s = r.value("s").toArray();
        const QJsonArray m = r.value("m").toArray();
        ASSERT_EQ(s.size(), 4);
        ASSERT_EQ(m.size(), 4);
        // Two rectangles are clear of each other when one lies wholly to the right, left, below or
        // above the other. Edges that just touch count as clear.
        const bool apart = s[0].toDouble() >= m[2].toDouble() || m[0].toDouble() >= s[2].toDouble()
                           || s[1].toDouble() >= m[3].toDouble() || m[1].toDouble() >= s[3].toDouble();
        EXPECT_TRUE(apart) << "status " << s[0].toDouble() << "," << s[1].toDouble() << " to "
                           << s[2].toDouble() << "," << s[3].toDouble() << "; monitor to " << m[2].toDouble()
                           << "," << m[3].toDouble();
        // The bar may not escape the monitor by running out of the view on the right.
        EXPECT_LE(s[2].toDouble(), c.width);
        if (c.centred) {
            // At a width of 1280 the bar's middle must lie within 1 pixel of 640.
            EXPECT_NEAR((s[0].toDouble() + s[2].toDouble()) / 2, c.width / 2.0, 1.0);
        }
    }
}

// The mill's texts in Arabic: the keys' labels and the monitor's message read
// from the right like every Arabic text; the program's lines stay left to
// right. In Italian everything reads from the left.
TEST_F(MillingPageFixture, ArabicLabelsAndMessagesReadFromTheRightAndProgramLinesFromTheLeft)
{
    open();
    struct Case {
        const char* language;
        const char* message;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"ar", "\u0627\u0644\u0645\u0642\u0637\u0639 \u0645\u0646\u062a\u0647\u064d", true},
        {"it", "Blocco eseguito", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The translations are read straight from the asset files, since the rig itself has no
        // translator.
        QFile arb(dorvilex::testing::sourceAssets() + "/translations/fresa_" + c.language + ".arb");
        ASSERT_TRUE(arb.open(QIODevice::ReadOnly));
        const QJsonObject words = QJsonDocument::fromJson(arb.readAll()).object();
        // The viewer asks with a fresa. prefix that the file's keys do not carry, so it is removed
        // for the lookup. A word missing from the file comes back as its full key.
        const viewer::TextTable texts = millingViewerTexts([&](const QString& key) {
            return words.value(QString(key).remove(QStringLiteral("fresa."))).toString(key);
        });
        rig.ask(viewer::setI18nScript(texts));
        rig.ask(QStringLiteral("window.setHudCompact && window.setHudCompact(false)"));
        // A monitor with two program lines, the second one current, and a message in the case's
        // language, so that a single page holds all three kinds of text.
        rig.ask(
            QStringLiteral("window.setMonitor(%1)")
                .arg(QString::fromUtf8(QJsonDocument(QJsonObject{{"prog", "O0042"},
                                                                 {"mode", "MDI"},
                                                                 {"lines", QJsonArray{"G0 X10.", "T3 M6"}},
                                                                 {"from", 0},
                                                                 {"cur", 1},
                                                                 {"msg", QString::fromUtf8(c.message)}})
                                           .toJson(QJsonDocument::Compact))));
        EXPECT_TRUE(rig.drawn());
        // For each element: its left gap and right gap to the text it holds.
        const QJsonObject gaps
            = QJsonDocument::fromJson(
                  rig
                      .askText(QStringLiteral(
                          "(() => { const g = (e) => { const r = document.createRange();"
                          " r.selectNodeContents(e); const t = r.getBoundingClientRect(),"
                          " o = e.getBoundingClientRect(); return [t.left - o.left, o.right - t.right]; };"
                          " const m = document.querySelector('#monitor > div:last-child');"
                          " return JSON.stringify({key: g(document.querySelector('#keys button')),"
                          " msg: g(m), msgText: m.textContent,"
                          " ln: g(document.querySelector('#monitor .ln'))}); })()"))
                      .toUtf8())
                  .object();
        // Confirms that the monitor's last block is the message line before its gaps are judged.
        ASSERT_EQ(gaps.value(QStringLiteral("msgText")).toString(), QString::fromUtf8(c.message));
        for (const char* name : {"key", "msg", "ln"}) {
            SCOPED_TRACE(name);
            const QJsonArray gap = gaps.value(QLatin1String(name)).toArray();
            ASSERT_EQ(gap.size(), 2);
            // Program lines are the exception: they start from the left in Arabic too.
            const bool fromRight = c.rightToLeft && std::string(name) != "ln";
            // The text hugs one side (within the padding) and leaves the room on the other.
            const double near = fromRight ? gap[1].toDouble() : gap[0].toDouble();
            const double far = fromRight ? gap[0].toDouble() : gap[1].toDouble();
            EXPECT_LT(near, 12.0) << gap[0].toDouble() << " / " << gap[1].toDouble();
            EXPECT_GT(far, near + 20.0) << gap[0].toDouble() << " / " << gap[1].toDouble();
        }
    }
    EXPECT_EQ(errors(), QStringLiteral("[]"));
}
