// The lathe pages from their real servers in real web views under Xvfb: every
// function of the interface table, the answers of the queries, the actions on
// both routes, the frame rate with a heavy part and trace, and a two-channel
// demo run. With DORVILEX_LATHE_SHOTS set to a folder, screenshots go there.

#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/spacemouse/SpaceMouse.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/viewer/web/ViewerViews.h"
#include "app/viewer/web/ViewerWebView.h"
#include "app/viewer/web/tests/LiveViewerContext.h"
#include "app/viewer/web/tests/PageInterfaceTable.h"
#include "tests/support/FrameTargets.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::viewer;
using namespace dorvilex::viewer::testing;

namespace {

using dorvilex::testing::waitUntil;
// Gives waitUntil a condition that cannot hold, so the wait lasts its full ms. The result is
// dropped, because running out of time is the normal end here and not a failure.
void pause(int ms)
{
    waitUntil([] { return false; }, ms);
}

// The table is parsed on the first call and the same object is handed to every test of the
// process. It is read from the source tree at run time, so the tests need the checkout and not
// just the built binary.
const PageInterfaceTable& table()
{
    static const PageInterfaceTable t
        = readPageInterfaceTable(dorvilex::testing::sourceRoot() + "/docs/LATHE_PAGE_INTERFACE.md");
    return t;
}

using dorvilex::testing::frameTargets;
using dorvilex::testing::measureMs;

// Texts as the application writes them (fixed decimals).
QString f(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Each test gets its own viewer context, page actions and view. Members are destroyed in reverse
// order, so the view goes first, then lathePage and last the context base, which the view was
// built on. Keep lathePage declared above view.
struct LathePageFixture : ::testing::Test, viewer::testing::LiveViewerContext {
    // What the lathe makes of its page's actions; it outlives the view.
    lathe::LathePageActions lathePage;
    // Null until open() has run; ask(), send() and shot() dereference it without a check, so
    // open() comes first in each test.
    std::unique_ptr<WorkViewerView> view;
    QStringList actions;  // every callback the page reached, as "name:value"
    // Time from just before show() to the model being ready; it stays -1 when open() stops at its
    // first wait.
    qint64 loadToModelMs = -1;

    // Builds the view, wires the callbacks, shows it and waits until the page can be driven. It
    // returns void because ASSERT_TRUE needs a function without a result.
    void open(int width = 1280, int height = 720)
    {
        view = std::make_unique<WorkViewerView>(lathe::latheViewerProfile(), context);
        WorkViewer& v = view->viewer();
        // The actions are installed and the callbacks below are set before show(), so that even an
        // early action such as glb-ready is recorded.
        lathe::installLathePageActions(v, lathePage);
        auto& cb = lathePage.callbacks;
        // The callbacks capture with [=] and so hold their own copy of this lambda, which carries
        // the fixture's this pointer. They stay usable after open() has returned.
        auto note = [this](const char* n, const QString& value) {
            actions << QString::fromLatin1(n) + ":" + value;
        };
        cb.onTool = [=](int n) { note("tool", QString::number(n)); };
        cb.onTurret2Tool = [=](int n) { note("turret2", QString::number(n)); };
        cb.onSpindle = [=](int n) { note("spindle", QString::number(n)); };
        cb.onSpindleDir = [=](int n) { note("spindledir", QString::number(n)); };
        // A bool goes through the int overload of QString::number, so the entries read "chuck:1"
        // and "chuck:0".
        cb.onChuck = [=](bool on) { note("chuck", QString::number(on)); };
        cb.onChuck2 = [=](bool on) { note("chuck2", QString::number(on)); };
        cb.onDoors = [=](bool on) { note("doors", QString::number(on)); };
        cb.onCoolant = [=](bool on) { note("coolant", QString::number(on)); };
        cb.onLiveTool = [=](int n) { note("livetool", QString::number(n)); };
        cb.onLiveToolDir = [=](bool cw) { note("livetooldir", QString::number(cw)); };
        cb.onChuckGap = [=](double mm) { note("chuck-gap", QString::number(mm)); };
        cb.onHudHeight = [=](double px) { note("hudheight", QString::number(px)); };
        // Two values are joined by a slash: tool 2 on channel 1 is noted as "toolcollision:2/1",
        // the text the collision test looks for.
        cb.onToolCollision
            = [=](int t, int ch) { note("toolcollision", QString::number(t) + "/" + QString::number(ch)); };
        cb.onAlarmFreeze = [=](double a, double b) {
            note("alarm-freeze", QString::number(a) + "/" + QString::number(b));
        };
        // An action without a value still gets its colon, here "alarm-unfreeze:", so it can be
        // counted by name plus colon like the others.
        cb.onAlarmUnfreeze = [=] { note("alarm-unfreeze", {}); };
        cb.onGlbReady = [=] { note("glb-ready", {}); };
        cb.onMeasure = [=](const QString& json) { note("measure", json); };
        cb.onMachineControl = [=](const QString& key) { note("machine", key); };
        view->resize(width, height);
        // Started before show(), so the figure covers loading the page as well as the model.
        QElapsedTimer t;
        t.start();
        view->show();
        // When the model does not arrive in time, the viewer's own dead message, if it has one,
        // becomes the failure text.
        ASSERT_TRUE(waitUntil([&] { return v.glbReady(); }))
            << v.deadMessage().value_or(QStringLiteral("(no dead message)")).toStdString();
        loadToModelMs = t.elapsed();
        // A ready model is not enough: the tests send scripts straight after open(), so the page
        // and its controller must be there too.
        ASSERT_TRUE(waitUntil([&] { return v.pageReady() && v.hasController(); }));
    }

    // Turns the callback answer into a return value by waiting for it. There are two levels of
    // optional: the outer one says whether the callback came, the inner one whether it carried a
    // value. A timeout gives nullopt, the same as a callback without a value.
    ScriptValue ask(const QString& script, int ms = 20000)
    {
        std::optional<ScriptValue> answer;
        view->viewer().runJs(script, true, [&](ScriptValue a) { answer = a; });
        if (!waitUntil([&] { return answer.has_value(); }, ms))
            return std::nullopt;
        return *answer;
    }
    // A timeout, a missing value and an invalid one all become an empty string. Comparisons with
    // texts such as "[]" or "1" therefore fail, and do not pass by accident, when the page gives
    // no answer.
    QString askText(const QString& script)
    {
        const ScriptValue a = ask(script);
        return a && a->isValid() ? a->toString() : QString();
    }
    // Does not wait and reports nothing. Where a test needs the script to have run, it follows
    // with ask(), whose answer comes after the scripts queued before it.
    void send(const QString& script) { view->viewer().runJs(script); }
    // The page gathers its errors in window.__errors; "[]" means none so far, while an empty
    // string means that the question itself got no answer.
    QString pageErrors() { return askText(QStringLiteral("JSON.stringify(window.__errors)")); }
    // Matches by prefix, so pass the colon when one name begins another: "chuck" would also count
    // "chuck2:1", while "chuck:" does not.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Does nothing unless the folder is set, so a normal run spends no time on the waits below.
    void shot(const QString& name)
    {
        const QByteArray folder = qgetenv("DORVILEX_LATHE_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        // Everything queued has run and the page has drawn it.
        ask(QStringLiteral("1"));
        // The frame counter is read first and then polled until at least five more frames have
        // been drawn. An undefined counter reads as 0.
        const int frames = askText(QStringLiteral("String(window.__frameCount || 0)")).toInt();
        waitUntil(
            [&] { return askText(QStringLiteral("String(window.__frameCount || 0)")).toInt() > frames + 4; },
            20000);
        pause(300);
        // Grabs the web view itself when there is one, otherwise the whole viewer widget, so a
        // picture is written in both cases.
        QWidget* w = view->webView() ? static_cast<QWidget*>(view->webView()) : view.get();
        w->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
    // Sets the quality, lets the page settle, clears its frame statistics and reads them after a
    // measuring span. Returns 0 when the page gives no statistics, which fails a lower bound on
    // the frame rate.
    double fps(const QString& level)
    {
        send(QStringLiteral("window.setRenderQuality && window.setRenderQuality('%1')").arg(level));
        // This first span lies before the reset, so the cost of switching quality stays out of the
        // average.
        pause(measureMs(1500));
        send(QStringLiteral("window.__resetFrameStats()"));
        pause(measureMs(4000));
        const QJsonObject s = QJsonDocument::fromJson(
                                  askText(QStringLiteral("JSON.stringify(window.__frameStats())")).toUtf8())
                                  .object();
        // Printed at every call, so the figures are in the log even when the test is skipped
        // afterwards.
        std::printf("[frame] %s: %.1f fps (%.1f ms a frame: scene %.1f ms, draw calls %.1f ms; %d triangles, "
                    "%d draw calls, %d trace lines)\n",
                    level.toUtf8().constData(), s.value("fps").toDouble(), s.value("ms").toDouble(),
                    s.value("updateMs").toDouble(), s.value("renderMs").toDouble(),
                    s.value("triangles").toInt(), s.value("calls").toInt(), s.value("traceLines").toInt());
        return s.value("fps").toDouble();
    }
};

// A part with many profile points and a long trace, written as the application writes them.
QString heavyProfile(int points, double length, double radius)
{
    QString pts;
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts the first point at 0 and the last exactly at length; points
        // must be at least 2. With 5000 points over 300 mm they lie about 0.06 mm apart.
        const double z = length * i / (points - 1);
        // The first 40 mm keep the full radius. Beyond that the ripple cuts up to 6 mm into the
        // part: for radius 40 the values lie between 34 and 40.
        const double r = radius - 6.0 * std::abs(std::sin(z / 9.0)) * (z > 40 ? 1.0 : 0.0);
        pts += (i ? QStringLiteral(",") : QString())
               + QStringLiteral("{\"z\":%1,\"r\":%2}").arg(f(z, 4), f(r, 4));
    }
    return QStringLiteral(
               "if(window.setWorkpieceProfile) window.setWorkpieceProfile({\"pts\":[%1],\"facedR\":-1.0})")
        .arg(pts);
}
// Returns ready scripts of at most 1500 segments each, in cutting order. 100000 segments give 67
// scripts: 66 full ones and a last one of 1000.
QStringList traceBatches(int channel, int segments, double length, double radius)
{
    QStringList out;
    QString batch;
    int inBatch = 0;
    for (int i = 0; i < segments; ++i) {
        // Straight roughing passes and, between them, passes along a wavy
        // contour whose pieces cannot be joined into longer lines.
        const int pass = i / 400, step = i % 400;
        // One pass is 400 equal steps from the free end at length down to 0. With length 300 a
        // step is 0.75 mm, so step 0 runs from z 300 to 299.25 and step 399 ends at 0.
        const double z0 = length - length * step / 400.0, z1 = length - length * (step + 1) / 400.0;
        // Each pass lies 0.25 mm deeper than the one before. Odd passes add a wave of 2 mm either
        // way, even passes stay straight.
        auto r = [&](double z) { return radius - 0.25 * pass - (pass % 2 ? 2.0 * std::sin(z / 9.0) : 0.0); };
        // The last step of a pass is its retract: it ends 2 mm further out and carries false as
        // its cutting flag.
        const bool rapid = step == 399;
        batch += (inBatch ? QStringLiteral(",") : QString())
                 + QStringLiteral("[%1,%2,%3,%4,%5]")
                       .arg(f(z0, 4), f(r(z0), 4), f(z1, 4), f(rapid ? r(z0) + 2 : r(z1), 4),
                            rapid ? QStringLiteral("false") : QStringLiteral("true"));
        // Closes a batch when it is full or when the segments run out; without the second
        // condition a last, partly filled batch would be lost.
        if (++inBatch == 1500 || i == segments - 1) {
            out << QStringLiteral("window.addToolTrace && window.addToolTrace(%1, [%2])")
                       .arg(channel)
                       .arg(batch);
            batch.clear();
            inBatch = 0;
        }
    }
    return out;
}

}  // namespace

TEST_F(LathePageFixture, EveryFunctionOfTheTableRunsAndEveryQueryAnswersItsType)
{
    open();
    std::printf("[load] page shown to glb-ready: %lld ms\n", static_cast<long long>(loadToModelMs));
    // The 3 s limit applies just where the frame targets do; elsewhere a loaded machine gets 20 s.
    EXPECT_LT(loadToModelMs, frameTargets() ? 3000 : 20000);
    // The model must be announced exactly once: neither a lost nor a doubled action passes.
    EXPECT_EQ(count(QStringLiteral("glb-ready")), 1);

    // The page offers exactly the functions of the table, no more.
    QSet<QString> documented;
    // Flags are left out because they are not functions, though their examples are still run in
    // the loop below. A set is used, so a name with several rows counts once.
    for (const auto& r : table().functions)
        if (table().onPage(r, QStringLiteral("work")) && r.form != QLatin1String("flag"))
            documented.insert(r.name);
    QSet<QString> offered;
    for (const auto& n :
         QJsonDocument::fromJson(askText(QStringLiteral("JSON.stringify(window.__pageInterface)")).toUtf8())
             .array())
        offered.insert(n.toString());
    // Comparing the sets works both ways: a function added to the page without a table row fails,
    // and so does a row whose function the page lacks.
    EXPECT_EQ(offered, documented);

    for (const auto& r : table().functions) {
        if (!table().onPage(r, QStringLiteral("work")))
            continue;
        SCOPED_TRACE(r.example.toStdString());
        // The wrapper returns 'ok' only after the example has run to its end. The line break
        // before the semicolon keeps the return alive even if the example ends in a line comment.
        if (r.answer == QLatin1String("none")) {
            // Evaluated alone, so that a throwing call shows as a missing answer.
            const ScriptValue a = ask(QStringLiteral("(function(){ %1\n; return 'ok'; })()").arg(r.example));
            ASSERT_TRUE(a && a->isValid());
            EXPECT_EQ(a->toString(), QStringLiteral("ok"));
            continue;
        }
        // Queries run bare, since a wrapper would hide the value whose type is checked here. The
        // JavaScript type arrives as the matching QVariant type: string, bool or list. Any other
        // answer kind in the table is checked just for having arrived.
        const ScriptValue a = ask(r.example);
        ASSERT_TRUE(a.has_value());
        if (r.answer == QLatin1String("string")) {
            EXPECT_EQ(a->typeId(), QMetaType::QString) << a->typeName();
            EXPECT_FALSE(a->toString().isEmpty());
        } else if (r.answer == QLatin1String("boolean")) {
            EXPECT_EQ(a->typeId(), QMetaType::Bool) << a->typeName();
        } else if (r.answer == QLatin1String("array")) {
            EXPECT_EQ(a->typeId(), QMetaType::QVariantList) << a->typeName();
        }
    }
    // Leaves time for errors thrown later, from timers or the frame loop, before the list is read.
    pause(500);
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
    // The page's own readouts show what the application sent last.
    send(QStringLiteral(
        "if(window.setDroAbsolute) window.setDroAbsolute(38.000, 0.000, -70.000, 0.000, 0.000, 0.000)"));
    // textContent also gives the text of a hidden element, and the readout is still hidden at this
    // point, as the display check below shows.
    const QString dro = askText(QStringLiteral("document.getElementById('dro').textContent"));
    EXPECT_TRUE(dro.contains(QLatin1String("38.000")) && dro.contains(QLatin1String("-70.000")))
        << dro.toStdString();
    // Under the machine screen's own readout (the table's row) the page's goes.
    const QString display = QStringLiteral("getComputedStyle(document.getElementById('dro')).display");
    EXPECT_EQ(askText(display), QStringLiteral("none"));
    send(QStringLiteral("window.setPageReadout && window.setPageReadout(true)"));
    EXPECT_NE(askText(display), QStringLiteral("none"));
    send(QStringLiteral("window.setPageReadout && window.setPageReadout(false)"));
    EXPECT_EQ(askText(display), QStringLiteral("none"));
    // The phase text is Italian for "model ready".
    EXPECT_EQ(askText(QStringLiteral("window.__glbPhase ? window.__glbPhase() : null")),
              QStringLiteral("modello pronto"));

    // The answers the application decodes: nominals as a JSON text, the
    // envelope with enough points to be accepted, the silhouette as an outline.
    send(QStringLiteral(
        "if(window.assignToolToSlot) window.assignToolToSlot(1, 'TCP_SDJCR2525M11_DX', 'F', 32.0, 32.0);"));
    // toolNominals already answers a JSON text, so it is parsed as it comes. The envelope and the
    // silhouette are turned into text in the page by JSON.stringify.
    const QJsonObject nominals
        = QJsonDocument::fromJson(
              askText(
                  QStringLiteral(
                      "window.toolNominals ? window.toolNominals(1, [{\"slot\":1,\"fam\":\"ext\"}]) : null"))
                  .toUtf8())
              .object();
    ASSERT_TRUE(nominals.value("car").isObject());
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ(nominals.value("noses").toArray().size(), 1);
    EXPECT_EQ(nominals.value("noses").toArray()[0].toObject().value("slot").toInt(), 1);
    const QJsonObject envelope
        = QJsonDocument::fromJson(
              askText(
                  QStringLiteral(
                      "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(1, 1) : null)"))
                  .toUtf8())
              .object();
    EXPECT_GT(envelope.value("prof").toArray().size(), 7);
    EXPECT_TRUE(envelope.value("epsLeftDeg").isDouble());
    const QJsonArray silhouette
        = QJsonDocument::fromJson(askText(QStringLiteral("JSON.stringify(window.measureToolSilhouette ? "
                                                         "window.measureToolSilhouette(1, 1) : null)"))
                                      .toUtf8())
              .array();
    EXPECT_GT(silhouette.size(), 5);
    // Slot 12 must answer a plain null, which arrives as the text "null", and not an empty object.
    EXPECT_EQ(askText(QStringLiteral(
                  "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(12, 1) : null)")),
              QStringLiteral("null"));
}

// Sends the example of every action in the table by both routes and waits until the application
// side has noted it. Then the page's own buttons, a measurement and a tool collision are followed
// from the page to the callback.
TEST_F(LathePageFixture, ActionsComeBackByNavigationAndByTheNamedHandler)
{
    open(1000, 600);
    for (const auto& a : table().actions) {
        for (const QString& route : {QStringLiteral("navigate"), QStringLiteral("handler")}) {
            SCOPED_TRACE(a.example.toStdString() + " by " + route.toStdString());
            // spindle2 has no callback in the fixture; its effect shows in lathePage.values. For
            // the other actions the count before sending is the reference.
            const int before = a.name == QLatin1String("spindle2") ? lathePage.values.pageSpindle2Rpm
                                                                   : count(a.name + ":");
            if (a.name == QLatin1String("spindle2"))
                send(QStringLiteral("if(window.setSpindleSpeed2) window.setSpindleSpeed2(0.0)"));
            send(QStringLiteral("window.__sendAction('%1', '%2')").arg(a.example, route));
            if (a.name == QLatin1String("spindle2")) {
                EXPECT_TRUE(waitUntil([&] { return lathePage.values.pageSpindle2Rpm == 800; }, 8000));
                // Back to 0 after each route, so that the 800 awaited for the second route has to
                // come from that route and is not left over from the first.
                send(QStringLiteral("window.__sendAction('lathe-action://spindle2/0', 'handler')"));
                waitUntil([&] { return lathePage.values.pageSpindle2Rpm == 0; }, 8000);
                (void)before;
                continue;
            }
            // More than before, not an exact number, because the same action name may already have
            // been noted.
            EXPECT_TRUE(waitUntil([&] { return count(a.name + ":") > before; }, 8000));
        }
    }
    // The page's own controls use the handler once it is announced.
    actions.clear();
    // Clicks a real button, so the route is the one the page chooses, unlike __sendAction above,
    // which names it.
    send(QStringLiteral("document.querySelectorAll('#switches button')[1].click()"));
    ASSERT_TRUE(waitUntil([&] { return actions.contains(QStringLiteral("machine:SPINDLE_COVER")); }, 8000));
    // The button works from the speed the page was last told: 1200 sent, one click, and 1300 must
    // come back.
    send(QStringLiteral("window.setSpindleSpeed(1200)"));
    send(QStringLiteral("document.querySelectorAll('#hud button')[1].click()"));
    ASSERT_TRUE(waitUntil([&] { return actions.contains(QStringLiteral("spindle:1300")); }, 8000));
    // A measuring mode reports itself; a pick on the part completes a diameter.
    send(QStringLiteral("if(window.MeasureTool) MeasureTool.setMode('diameter')"));
    // The page's JSON is compared by its beginning, so "type" has to stay the first key of a
    // measure report.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("measure:{\"type\":\"mode\"")) == 1; }, 8000));
    send(QStringLiteral("window.__pickPart(100, 1)"));
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("measure:{\"type\":\"measure\"")) == 1; }, 8000));
    const QJsonArray all
        = QJsonDocument::fromJson(
              askText(QStringLiteral("JSON.stringify(window.MeasureTool ? MeasureTool.getAll() : null)"))
                  .toUtf8())
              .array();
    ASSERT_EQ(all.size(), 1);
    // The pick reads the diameter of the page's own 60 mm bar; the larger part is sent just
    // afterwards.
    EXPECT_NEAR(all[0].toObject().value("value").toDouble(), 60.0, 0.5);
    // An idle drill driven into a large part while the turning tool works
    // stops the machine and freezes the readouts.
    actions.clear();
    send(QStringLiteral("window.setWorkpiece(260.0, 200.0, 50.0)"));
    send(QStringLiteral(
        "if(window.assignToolToSlot) window.assignToolToSlot(1, 'TCP_SDJCR2525M11_DX', 'F', 32.0, 32.0);"));
    send(QStringLiteral(
        "if(window.assignToolToSlot) window.assignToolToSlot(2, 'PUNTA_HSS_D10', 'F', 40.0, 40.0);"));
    // Slot 1 becomes the working tool, which leaves the drill in slot 2 idle, the condition for
    // the collision below.
    send(QStringLiteral("window.selectTool(1)"));
    send(QStringLiteral("window.__placeIdleToolInPart(2, 120)"));
    // Tool 2 on channel 1. The list was cleared above because the table's examples had already
    // noted actions of these names; otherwise a count of exactly 1 would not hold.
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("toolcollision:2/1")) == 1; }, 8000));
    // The page sends its actions one navigation at a time: the freeze follows the collision.
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("alarm-freeze:")) == 1; }, 8000));
    // Reduced to "1" or "0" in the page: a missing resetAlarm and one that answers false both give
    // "0" and fail.
    EXPECT_EQ(askText(QStringLiteral("window.resetAlarm ? (window.resetAlarm() ? \"1\" : \"0\") : \"0\"")),
              QStringLiteral("1"));
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("alarm-unfreeze")) == 1; }, 8000));
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
}

// Measures three loads in turn: a hidden scene, the normal scene, and the scene with a 5000-point
// part and 100000 trace segments. Only the last one is held to a target.
TEST_F(LathePageFixture, StaysFluidWithAHeavyPartAndTrace)
{
    open(1280, 720);
    // An empty page first: what the web view and the software renderer cost
    // on this machine whatever the page draws.
    send(QStringLiteral("window.__showScene(false)"));
    const double empty = fps(QStringLiteral("low"));
    send(QStringLiteral("window.__showScene(true)"));
    // The rate of the unloaded scene is just printed, for comparison with the heavy one in the
    // log.
    fps(QStringLiteral("low"));
    send(QStringLiteral("window.setWorkpiece(80.0, 300.0, 60.0)"));
    send(heavyProfile(5000, 300.0, 40.0));
    send(QStringLiteral("window.setToolTraceVisible && window.setToolTraceVisible(true, true)"));
    QElapsedTimer t;
    // Started before the batches are built, so the printed time includes writing their text as
    // well as running them.
    t.start();
    const QStringList batches = traceBatches(1, 100000, 300.0, 40.0);
    for (const QString& b : batches)
        send(b);
    // Nothing was awaited while sending, so this answer marks the point at which the page has
    // taken in every batch. It has to come within the 20 s of ask().
    ASSERT_TRUE(ask(QStringLiteral("1")).has_value());
    std::printf("[sync] 100000 trace segments in %lld batches through the queue: %lld ms\n",
                static_cast<long long>(batches.size()), static_cast<long long>(t.elapsed()));
    send(QStringLiteral("if(window.setCameraFrame) window.setCameraFrame('workpiece')"));
    const double low = fps(QStringLiteral("low"));
    shot(QStringLiteral("heavy_low"));
    const double high = fps(QStringLiteral("high"));
    shot(QStringLiteral("heavy_high"));
    // Placed before the skip, so page errors fail the test even on a machine where the frame
    // targets do not apply.
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
    // The targets hold on an idle machine; a build that shares the machine
    // with others only prints the figures (DORVILEX_FRAME_TARGETS=1 applies them).
    if (!frameTargets())
        GTEST_SKIP() << "figures only: empty page " << empty << " fps, low " << low << " fps, high " << high
                     << " fps";
    // 30 fps allows about 33 ms a frame, 15 fps about 67 ms.
    EXPECT_GE(low, 30.0);
    EXPECT_GE(high, 15.0);
}

// Plays a whole job in the order of the real steps: set-up, roughing, threading, transfer and work
// on the back end. What it checks is that the page raised no error; the pictures are for looking
// at.
TEST_F(LathePageFixture, ATwoChannelDemoRunThroughThePage)
{
    open(1280, 720);
    // Set-up, as the full re-sends write it.
    for (
        const char* s : {
            "if(window.resetViewer) window.resetViewer()",
            "window.setToolTraceVisible && window.setToolTraceVisible(true, true)",
            "window.setTailstockMode('subSpindle')",
            "if(window.setCan2Visible) window.setCan2Visible(true)",
            "window.updateAxisConfig('[{\"function\":\"radiale\",\"name\":\"X\",\"isPositive\":true},{"
            "\"function\":\"longitudinale\",\"name\":\"Z\",\"isPositive\":true}]')",
            "if(window.setJawKit) window.setJawKit(1)",
            "if(window.setJawKit2) window.setJawKit2(2)",
            "window.setWorkpiece(60.0, 160.0, 50.0)",
            "if(window.setBoreDiameter) window.setBoreDiameter(0.0)",
            "if(window.setWorkpieceMaterial) window.setWorkpieceMaterial('steel')",
            "if(window.autoChuck) window.autoChuck(60.0)",
            "if(window.clampChuck) window.clampChuck()",
            "if(window.assignToolToSlot) window.assignToolToSlot(1, 'TCP_PCLNR2525M12_DX', 'F', 32.0, 32.0);",
            "if(window.assignToolToSlot) window.assignToolToSlot(2, 'TCP_SVJBR2525M16_DX', 'F', 32.0, 32.0);",
            "if(window.assignToolToSlot) window.assignToolToSlot(3, 'TCP_THREAD_266RFG_DX', 'F', 32.0, "
            "32.0);",
            "if(window.assignToolToSlot) window.assignToolToSlot(4, 'TCP_GROOVE3_DX', 'F', 30.0, 30.0, 3.0);",
            "if(window.assignToolToSlot) window.assignToolToSlot(5, 'PUNTA_D12', 'F', 40.0, 40.0);",
            "if(window.setDrillGeometry) window.setDrillGeometry(5, 12.0, 60.0, 118.0);",
            "if(window.assignToolToSlot) window.assignToolToSlot(6, 'FRESA_D8', 'Live', 40.0, 40.0);",
            "if(window.setMillGeometry) window.setMillGeometry(6, 8.0, 30.0, false);",
            "if(window.assignToolToSlot2) window.assignToolToSlot2(1, 'TCP_SDJCL2525M11_SX_CH2', 'F', 32.0, "
            "32.0);",
            "if(window.assignToolToSlot2) window.assignToolToSlot2(2, 'PUNTA_D8_CH2', 'F', 40.0, 40.0);",
            "window.selectTool(1)",
            "if(window.setActiveTool2) window.setActiveTool2(1, false)",
            "window.setAxisPosition(60.000, 0.000, -1331.000)",
            "if(window.setWAxis) window.setWAxis(0.0)",
            "window.openDoors()",
        })
        send(QString::fromUtf8(s));
    shot(QStringLiteral("demo_1_start"));

    // Roughing: doors closed, spindle and coolant on, passes along the part with
    // the profile following the cut.
    send(QStringLiteral("window.closeDoors()"));
    send(QStringLiteral("window.setSpindleSpeed(1800)"));
    send(QStringLiteral("window.setCoolant(true)"));
    for (int pass = 0; pass < 6; ++pass) {
        // Six passes, 2 mm of radius each: 29, 27, 25, 23, 21 and 19. The last one leaves the
        // radius of 19 on which the thread below is cut.
        const double r = 29.0 - 2.0 * pass;
        QString segs;
        for (int i = 0; i < 40; ++i) {
            // Forty pieces of 3 mm, from z 165, which is 5 mm in front of the 160 mm part, down to
            // the shoulder at 45.
            const double z0 = 165.0 - i * 3.0, z1 = 165.0 - (i + 1) * 3.0;
            segs += (i ? QStringLiteral(",") : QString())
                    + QStringLiteral("[%1,%2,%3,%4,true]").arg(f(z0, 4), f(r, 4), f(z1, 4), f(r, 4));
        }
        // The way back: from the shoulder to z 165, ending 1 mm further out, with false because it
        // does not cut.
        segs += QStringLiteral(",[%1,%2,165.0000,%3,false]").arg(f(45.0, 4), f(r, 4), f(r + 1, 4));
        send(QStringLiteral("window.addToolTrace && window.addToolTrace(1, [%1])").arg(segs));
        // A stepped outline: radius 30 up to z 45, then the radius of this pass to the end at 160.
        // The single arg() fills both places marked %1.
        send(QStringLiteral(
                 "if(window.setWorkpieceProfile) window.setWorkpieceProfile({\"pts\":[{\"z\":0.0,\"r\":30.0},"
                 "{\"z\":45.0,\"r\":30.0},{\"z\":45.0,\"r\":%1},{\"z\":160.0,\"r\":%1}],\"facedR\":-1.0})")
                 .arg(f(r, 1)));
        // The Z value is the same in each pass, 90 - 1591 = -1501.000; what moves between passes
        // is X, which follows r.
        send(QStringLiteral("window.setAxisPosition(%1, 0.000, %2)").arg(f(r, 3), f(90.0 - 1591.0, 3)));
        send(QStringLiteral(
                 "if(window.setTurningChipsActive) window.setTurningChipsActive(true, %1, 0.0, 90.0, 0)")
                 .arg(f(r, 1)));
        // The readout shows the diameter, hence 2 * r: 58.000 in the first pass and 38.000 in the
        // last.
        send(QStringLiteral(
                 "if(window.setDroAbsolute) window.setDroAbsolute(%1, 0.000, -70.000, 0.000, 0.000, 0.000)")
                 .arg(f(2 * r, 3)));
        // Gives the page time to draw, so the passes appear one after another and not just the
        // final state.
        pause(150);
    }
    shot(QStringLiteral("demo_2_roughing"));

    // Threading with the thread tool on the finished diameter.
    send(QStringLiteral(
        "if(window.setTurningChipsActive) window.setTurningChipsActive(false, 0.0, 0.0, 0.0, 0)"));
    send(QStringLiteral("window.selectTool(3)"));
    // The thread has to agree with the cut part: rMaj is the 19 of the last pass, rMin is 19 -
    // 0.92 = 18.08, and 130 to 160 is the last 30 mm up to the free end.
    send(QStringLiteral("if(window.setThreads) window.setThreads([{\"z0\":130.000,\"z1\":160.000,\"p\":1.500,"
                        "\"rMaj\":19.000,\"rMin\":18.080,\"d\":0.920,\"ext\":true,\"a\":60.0}])"));
    send(QStringLiteral("window.setAxisPosition(18.500, 0.000, %1)").arg(f(150.0 - 1591.0, 3)));
    send(QStringLiteral(
        "window.addToolTrace && window.addToolTrace(1, [[165.0000,18.5000,130.0000,18.5000,true]])"));
    shot(QStringLiteral("demo_3_threading"));

    // Part transfer: the sub-spindle comes up, grips, the part leaves chuck 1 and
    // channel 2 works on its back end.
    send(QStringLiteral("window.setSpindleSpeed(0)"));
    send(QStringLiteral("window.setCoolant(false)"));
    send(QStringLiteral("if(window.setWAxis) window.setWAxis(700.0)"));
    // The sub-spindle grips before chuck 1 lets go, so the part is held at each moment of the
    // transfer.
    send(QStringLiteral("if(window.clampChuck2) window.clampChuck2()"));
    send(QStringLiteral("if(window.unclampChuck) window.unclampChuck()"));
    // Zero sizes stand for an empty chuck; the feature marks test relies on the same convention.
    send(QStringLiteral("window.setWorkpiece(0.0, 0.0, 0.0)"));
    send(QStringLiteral("if(window.setWorkpiece2) window.setWorkpiece2(60.0, 150.0, 40.0)"));
    // Seen from the sub-spindle the part is turned round: the slim end, z 45 to 160 before, is now
    // 0 to 115. The thick end follows up to 150, so the part is 10 mm shorter than in chuck 1. The
    // inner radius of 0 means no bore.
    send(QStringLiteral(
        "if(window.setWorkpieceProfile2) window.setWorkpieceProfile2({\"outer\":[{\"z\":0.0,\"r\":19.0},"
        "{\"z\":115.0,\"r\":19.0},{\"z\":115.0,\"r\":30.0},{\"z\":150.0,\"r\":30.0}],"
        "\"inner\":[{\"z\":0.0,\"r\":0.0},{\"z\":150.0,\"r\":0.0}]})"));
    // The same thread seen from the other end: 160 - 160 = 0 and 160 - 130 = 30.
    send(QStringLiteral("if(window.setThreads2) window.setThreads2([{\"z0\":0.000,\"z1\":30.000,\"p\":1.500,"
                        "\"rMaj\":19.000,\"rMin\":18.080,\"d\":0.920,\"ext\":true,\"a\":60.0}])"));
    send(QStringLiteral("if(window.setSpindleSpeed2) window.setSpindleSpeed2(1200.0)"));
    send(QStringLiteral("if(window.setTurret2Z) window.setTurret2Z(-420.0)"));
    send(QStringLiteral("if(window.setTurret2X) window.setTurret2X(-198.0)"));
    send(QStringLiteral("if(window.setCoolant2) window.setCoolant2(true)"));
    send(QStringLiteral("if(window.setTurningChipsActive2) window.setTurningChipsActive2(true)"));
    send(QStringLiteral("window.setAxisPosition(230.000, 0.000, -891.000)"));
    shot(QStringLiteral("demo_4_transfer"));
    send(QStringLiteral("if(window.setMachineView) window.setMachineView('workpiece')"));
    send(QStringLiteral("if(window.setCameraFrame) window.setCameraFrame('workpiece')"));
    shot(QStringLiteral("demo_5_workpiece_view"));
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
}

// The dark marks of holes and slots belong to their part: when the part leaves
// chuck 1 for the sub-spindle none stay in the air where it was, the part in
// the sub-spindle shows its own, and a part back in chuck 1 shows the lists it
// was last sent (the application sends a list again only when it changes).
TEST_F(LathePageFixture, FeatureMarksGoWithThePartThroughATransfer)
{
    open(1000, 600);
    // [main, sub-spindle] marks, once the frame loop has rebuilt what was sent.
    auto marks = [&] {
        // Lets the queued lists arrive first, then waits for at least three more frames, since the
        // marks are rebuilt in the frame loop. Reading at once could return the numbers from
        // before the change.
        ask(QStringLiteral("1"));
        const int frames = askText(QStringLiteral("String(window.__frameCount || 0)")).toInt();
        EXPECT_TRUE(waitUntil(
            [&] { return askText(QStringLiteral("String(window.__frameCount || 0)")).toInt() > frames + 2; },
            20000));
        return askText(QStringLiteral("JSON.stringify(window.__featureMarks())")).toStdString();
    };
    const auto hole = [](double z, double a) {
        return QStringLiteral("{\"z\":%1,\"a\":%2,\"d\":6.00,\"depth\":8.00,\"tip\":118.0,\"sr\":21.00}")
            .arg(f(z, 2), f(a, 1));
    };
    // One stroke between two z values, which are filled in by arg(), so the same template serves
    // both spindles.
    const QString slot = QStringLiteral(
        "[{\"w\":10.00,\"b\":0.00,\"sr\":25.00,\"s\":true,\"pts\":[[%1,0.000,2.00],[%2,0.000,2.00]]}]");
    for (const char* s : {
             "window.setTailstockMode('subSpindle')",
             "if(window.setCan2Visible) window.setCan2Visible(true)",
             "window.setWorkpiece(50.0, 300.0, 50.0)",
             "if(window.clampChuck) window.clampChuck()",
         })
        send(QString::fromUtf8(s));
    // Three radial holes, one face hole and a keyway of one stroke: five marks.
    send(QStringLiteral("if(window.setRadialHoles) window.setRadialHoles([%1,%2,%3])")
             .arg(hole(235.0, 0.0), hole(235.0, 120.0), hole(235.0, 240.0)));
    send(QStringLiteral("if(window.setFaceHoles) window.setFaceHoles([{\"r\":0.00,\"a\":0.0,\"d\":10.00,"
                        "\"depth\":25.00}])"));
    send(QStringLiteral("if(window.setRadialSlots) window.setRadialSlots(%1)")
             .arg(slot.arg(f(207.0, 2), f(187.0, 2))));
    // Three radial holes, one face hole and one slot in chuck 1, and nothing in the sub-spindle.
    EXPECT_EQ(marks(), "[5,0]");

    // The transfer in the application's order: the sub-spindle part with its
    // mirrored lists (the face hole stays in its jaws), then chuck 1 empty.
    send(QStringLiteral("if(window.setWAxis) window.setWAxis(700.0)"));
    send(QStringLiteral("if(window.clampChuck2) window.clampChuck2()"));
    // The part is 299 mm long now, and positions are mirrored about that length: the holes at 235
    // come to 299 - 235 = 64.
    send(QStringLiteral("if(window.setWorkpiece2) window.setWorkpiece2(50.0, 299.0, 50.0)"));
    send(QStringLiteral("if(window.setBoreDiameter2) window.setBoreDiameter2(0.0)"));
    send(QStringLiteral("if(window.setFaceHoles2) window.setFaceHoles2([])"));
    // Mirroring also reverses the angles: 120 becomes 240 and 240 becomes 120, while 0 stays. The
    // list keeps the order of the holes.
    send(QStringLiteral("if(window.setRadialHoles2) window.setRadialHoles2([%1,%2,%3])")
             .arg(hole(64.0, 0.0), hole(64.0, 240.0), hole(64.0, 120.0)));
    // The slot ends follow the same rule: 299 - 207 = 92 and 299 - 187 = 112.
    send(QStringLiteral("if(window.setRadialSlots2) window.setRadialSlots2(%1)")
             .arg(slot.arg(f(92.0, 2), f(112.0, 2))));
    send(QStringLiteral("if(window.unclampChuck) window.unclampChuck()"));
    send(QStringLiteral("window.setWorkpiece(0.0, 0.0, 0.0)"));
    // The three radial holes and the slot moved over. The face hole is gone from the count, since
    // the sub-spindle was sent an empty face list.
    EXPECT_EQ(marks(), "[0,4]");
    // The lists sent again while chuck 1 is empty (as after a reload of the
    // model) draw nothing there either.
    send(QStringLiteral("if(window.setRadialHoles) window.setRadialHoles([%1,%2,%3])")
             .arg(hole(235.0, 0.0), hole(235.0, 120.0), hole(235.0, 240.0)));
    EXPECT_EQ(marks(), "[0,4]");
    shot(QStringLiteral("marks_after_transfer"));

    // The part back in chuck 1, the sub-spindle empty.
    send(QStringLiteral("if(window.setWorkpiece2) window.setWorkpiece2(0.0, 0.0, 0.0)"));
    // Just the part is sent, no lists. The five marks must come from what the page kept for chuck
    // 1, including the face hole and the slot sent before the transfer.
    send(QStringLiteral("window.setWorkpiece(50.0, 299.0, 50.0)"));
    EXPECT_EQ(marks(), "[5,0]");
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
}

// Runs the small showcase view without the fixture, since scripts reach it through a handle. The
// context and the handle are declared before the view and so outlive it.
TEST(LatheShowcasePage, RunsItsFunctionsFromItsServer)
{
    viewer::testing::LiveViewerContext live;
    ViewerContext& context = live.context;
    ShowcaseViewerHandle handle;
    ShowcaseViewerView view(lathe::latheMachineViewer(), context, handle, false);
    view.resize(700, 420);
    view.show();
    // The view fills in runScript itself; until then the handle is empty and calling it would
    // fail.
    ASSERT_TRUE(waitUntil([&] { return handle.runScript != nullptr; }));
    // Same double optional as in the fixture: no callback within 10 s, no value and an invalid
    // value all give an empty text, which no comparison below accepts.
    auto ask = [&](const QString& script) {
        std::optional<ScriptValue> answer;
        handle.runScript(script, [&](ScriptValue a) { answer = a; });
        waitUntil([&] { return answer.has_value(); }, 10000);
        return answer && *answer && (*answer)->isValid() ? (**answer).toString() : QString();
    };
    const QByteArray folder = qgetenv("DORVILEX_LATHE_SHOTS");
    if (!folder.isEmpty()) {
        pause(2500);
        view.grab().save(QString::fromLocal8Bit(folder) + "/showcase.png");
    }
    for (const auto& r : table().functions) {
        if (!table().onPage(r, QStringLiteral("showcase")))
            continue;
        SCOPED_TRACE(r.example.toStdString());
        // Queries are wrapped as well, so here it counts that a function runs without throwing;
        // its answer is not looked at.
        EXPECT_EQ(ask(QStringLiteral("(function(){ %1\n; return 'ok'; })()").arg(r.example)),
                  QStringLiteral("ok"));
    }
    EXPECT_EQ(ask(QStringLiteral("JSON.stringify(window.__errors)")), QStringLiteral("[]"));
}

// The measuring tool's geometry on a part of known shape: the page's own
// Ø60 bar, picked where the numbers are known. The page picks 0.1 % inside
// the surface, so readings sit a hair below the drawing.
TEST_F(LathePageFixture, TheMeasuringToolReadsAKnownBar)
{
    open(1100, 650);
    // Seen square on, a pick lands where it is aimed.
    send(QStringLiteral("if(window.MeasureTool) MeasureTool.frontView()"));
    pause(2000);
    // The camera moves in the frame loop: some frames must have run.
    ask(QStringLiteral("1"));
    // The pause alone does not prove that the camera has moved, as a slow renderer may draw few
    // frames in 2 s. At least eleven more frames are required.
    const int frames = askText(QStringLiteral("String(window.__frameCount || 0)")).toInt();
    ASSERT_TRUE(waitUntil(
        [&] { return askText(QStringLiteral("String(window.__frameCount || 0)")).toInt() > frames + 10; },
        20000));
    // Sets a mode, picks at the given z values and returns the newest measurement. The caller must
    // pass as many picks as the mode takes: one for a diameter, two for a distance or depth, three
    // for an angle or radius.
    auto measureWith = [&](const char* mode, std::initializer_list<double> zs) {
        // Earlier measurements stay in the list, so a new one shows as a count above this number.
        const int before = count(QStringLiteral("measure:{\"type\":\"measure\""));
        send(QStringLiteral("if(window.MeasureTool) MeasureTool.setMode('%1')").arg(QLatin1String(mode)));
        for (double z : zs)
            send(QStringLiteral("window.__pickPart(%1)").arg(z));
        // An EXPECT, because the lambda returns a value and ASSERT cannot be used in it; the mode
        // is added to tell the calls apart.
        EXPECT_TRUE(
            waitUntil([&] { return count(QStringLiteral("measure:{\"type\":\"measure\"")) > before; }, 8000))
            << mode;
        const QJsonArray all
            = QJsonDocument::fromJson(
                  askText(QStringLiteral("JSON.stringify(window.MeasureTool ? MeasureTool.getAll() : null)"))
                      .toUtf8())
                  .array();
        return all.isEmpty() ? QJsonObject() : all.last().toObject();
    };
    send(QStringLiteral(
        "if(window.MeasureTool) MeasureTool.setOptions({\"diametral\":true,\"units\":\"mm\","
        "\"g54Z\":0.0,\"channel\":1,\"labels\":{\"collinear\":\"allineati\",\"depthShort\":\"P\"}})"));
    // Two picks along the bar: 80 - 20 = 60, which here is a length and only by chance equal to
    // the diameter.
    QJsonObject m = measureWith("distance", {20.0, 80.0});
    EXPECT_NEAR(m.value("value").toDouble(), 60.0, 0.1) << QJsonDocument(m).toJson().toStdString();
    // The differences in the units of the reading; one that rounds to nothing has no sign.
    EXPECT_TRUE(m.value("text").toString().endsWith(QStringLiteral("ΔX 0.000 mm")))
        << m.value("text").toString().toStdString();
    m = measureWith("diameter", {110.0});
    // A pick 0.1 % inside the surface reads 60 * 0.999 = 59.94, well within the tolerance.
    EXPECT_NEAR(m.value("value").toDouble(), 60.0, 0.2);
    m = measureWith("depth", {30.0, 90.0});
    EXPECT_NEAR(m.value("value").toDouble(), 0.0, 0.05) << "one generatrix: no depth";
    // Three points along one generatrix: a straight angle, and no circle through them.
    m = measureWith("angle", {20.0, 50.0, 80.0});
    EXPECT_NEAR(m.value("value").toDouble(), 180.0, 0.5);
    m = measureWith("radius", {20.0, 50.0, 80.0});
    // The word is the collinear label handed over in setOptions above, so this also shows that the
    // page uses the labels it is sent.
    EXPECT_EQ(m.value("text").toString(), QStringLiteral("allineati"));
    send(QStringLiteral("if(window.MeasureTool) MeasureTool.setOptions({\"units\":\"inch\"})"));
    m = measureWith("diameter", {50.0});
    EXPECT_TRUE(m.value("text").toString().endsWith(QStringLiteral(" in")))
        << m.value("text").toString().toStdString();
    // 59.94 / 25.4 = 2.3598, which shows as 2.36 when rounded to two decimals.
    EXPECT_TRUE(m.value("text").toString().contains(QStringLiteral("2.36"))) << "59.94 mm";
    send(QStringLiteral("if(window.MeasureTool) MeasureTool.undo()"));
    send(QStringLiteral("if(window.MeasureTool) MeasureTool.remove(0)"));
    pause(300);
    const QJsonArray left
        = QJsonDocument::fromJson(askText(QStringLiteral("JSON.stringify(MeasureTool.getAll())")).toUtf8())
              .array();
    // Six measurements were made: distance, diameter, depth, angle, radius and the diameter in
    // inches. Taking away two leaves four, which also shows that the radius without a circle is
    // kept as an entry.
    EXPECT_EQ(left.size(), 4) << "one undone, the first removed";
    shot(QStringLiteral("lathe_measure_known_bar"));
    EXPECT_EQ(pageErrors(), QStringLiteral("[]"));
}
