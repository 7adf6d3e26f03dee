// Measuring the tools on the page's 3D models with a fake page that answers:
// what is asked, what is accepted into the tool models and the tools, and
// how missing, late, implausible and malformed answers are retried or dropped.

#include "app/lathe/tool_measure/ToolMeasurer.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/InsertGeometry.h"

using namespace dorvilex;
using namespace dorvilex::lathe;
using dorvilex::cnc::testing::RecordingViewer;

namespace {

// Sets four fields and leaves the rest at the defaults of LatheTool. The tests lean on two of
// those: a baseGeometryX of 45 and a baseGeometryZ of 85 read back later mean that no measurement
// has been applied.
LatheTool tool(int number, std::string glbId, HolderType holder = HolderType::frontaleEsterno,
               ToolType type = ToolType::turning)
{
    LatheTool t;
    t.toolNumber = number;
    t.glbToolId = std::move(glbId);
    t.holderType = holder;
    t.type = type;
    return t;
}

// n points from x0 across a width w, rising to h in the middle.
std::string points(int n, double w, double h, double x0 = -0.5)
{
    // The full height sits on the point with index n / 2 and the others lie at a third of it:
    // points(8, 1.0, 1.5) runs in x from -0.5 to 0.5, with y 1.5 at index 4 and 0.5 elsewhere. The
    // lowest y is therefore h / 3 and not 0, which matters where a height is taken as a spread.
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        // A single point stays at x0; dividing by n - 1 would turn its x into NaN.
        const double x = x0 + (n > 1 ? w * i / (n - 1) : 0.0);
        const double y = i == n / 2 ? h : h / 3.0;
        out += (i ? "," : "") + std::string("[") + std::to_string(x) + "," + std::to_string(y) + ",0]";
    }
    return out + "]";
}

std::string envelope(int n, double w, double h, const std::string& extra = "")
{
    // `extra` is pasted between two members, so it has to start with a comma. It may repeat a key
    // already written: the case with epsLeftDeg 400 counts on the second value being the one read.
    return R"({"epsLeftDeg":62.5,"epsRightDeg":32.5)" + extra + R"(,"prof":)" + points(n, w, h)
           + R"(,"insertName":"SDJCR"})";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Page, clock and hooks are under the test's control: a test installs tools, sets the texts the
// page will answer, calls make() and then moves time by hand. The results it checks land in
// `lathe`, `models`, `saved`, `log` and the viewer's list of queries.
class ToolMeasurerTest : public ::testing::Test {
protected:
    ToolMeasurerTest()
    {
        catalog = {{"SDJCR2525M11_DX", "TCP_SDJCR2525M11_DX", 32.0, 9.525},
                   {"PUNTA_D10_N", "TCP_PUNTA_D10_N", 50.0, 10.0},
                   {"S20S_SCLCR09_N", "TCP_S20S_SCLCR09_N", 40.0, 9.525}};
        // The work zero Z of each channel, which is subtracted from the measured noses.
        lathe.workZero.enableWorkZeroFrame(1, 1591.0);
        lathe.workZero.enableWorkZeroFrame(2, 562.0);
        // The answer is chosen by the function name found in the script, and the optional is read
        // when the viewer calls this, so a test can change an answer between two questions. A
        // script that names none of the three gets no answer.
        viewer.answer = [this](std::string_view script) -> std::optional<std::string> {
            const std::string s(script);
            if (contains(s, "toolNominals"))
                return nominals;
            if (contains(s, "measureToolEnvelope"))
                return envelopeAnswer;
            if (contains(s, "measureToolSilhouette"))
                return silhouetteAnswer;
            return std::nullopt;
        };
    }

    // Called once the test has set up its tools, and again where a measurer without pending
    // retries is wanted. The hooks capture the fixture and not the values, so flipping `closed`,
    // `autoGeometry` or `programRunning` later takes effect without another make().
    void make()
    {
        ToolMeasurerHooks hooks;
        hooks.closed = [this] { return closed; };
        hooks.autoToolGeometry = [this] { return autoGeometry; };
        hooks.saveToolLibrary = [this](int turret) { saved.push_back(turret); };
        hooks.programActive = [this] { return programRunning; };
        measurer = std::make_unique<ToolMeasurer>(
            lathe, models, viewer, clock, catalog, [this](std::string_view line) { log.emplace_back(line); },
            hooks);
    }
    void install(int channel, const LatheTool& t)
    {
        lathe.toolTable.turret(channel).installTool(t.toolNumber, t);
    }
    const LatheTool& toolAt(int channel, int number)
    {
        for (const LatheTool& t : lathe.toolTable.turret(channel).tools())
            if (t.toolNumber == number)
                return t;
        // Throwing makes a wrong slot number end the test, instead of handing back some tool whose
        // default values could satisfy an expectation.
        throw std::runtime_error("no tool");
    }
    int queriesOf(const std::string& function) const
    {
        int n = 0;
        // Counts scripts and not occurrences: a guarded call names its function more than once but
        // adds one here.
        for (const auto& q : viewer.queries)
            n += contains(q, function) ? 1 : 0;
        return n;
    }
    void runRetries(int seconds = 15)
    {
        // Moves in steps of one second, the interval between retries. The default of 15 goes past
        // the tenth retry, so an eleventh would show up in the number of queries.
        for (int i = 0; i < seconds; ++i)
            clock.advance(core::Milliseconds(1000));
    }
    bool logged(const std::string& part) const
    {
        for (const auto& l : log)
            if (contains(l, part))
                return true;
        return false;
    }

    // Discards its lines. The ones the tests check reach `log` through the callback passed to the
    // measurer in make().
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    // Built from `clock`, which has to stay declared above it.
    LatheState lathe{clock};
    stock::ToolModels models;
    RecordingViewer viewer;
    HolderCatalog catalog;
    // nullopt stands for a page that does not answer, which differs from an answer whose text is
    // empty or null; the tests try both.
    std::optional<std::string> nominals, envelopeAnswer, silhouetteAnswer;
    bool closed = false;
    bool autoGeometry = true;
    bool programRunning = false;
    std::vector<int> saved;
    std::vector<std::string> log;
    // Declared last so that it is destroyed first, while the lathe, models, viewer, clock and
    // catalogue it was built on still exist.
    std::unique_ptr<ToolMeasurer> measurer;
};

// --- nominal geometry ----------------------------------------------------------

TEST_F(ToolMeasurerTest, OnlyCataloguedToolsAreAskedForAndATurretWithoutThemMakesNoCall)
{
    // Neither an empty id nor one without a catalogue row leads to a question. Both tools stay in
    // the turret for the second half, so the expected script also shows slots 1 and 2 left out of
    // a list that does go out.
    install(1, tool(1, ""));
    install(1, tool(2, "UNKNOWN_HOLDER_N"));
    make();
    measurer->syncToolNominals(1);
    EXPECT_TRUE(viewer.queries.empty());

    install(1, tool(3, "SDJCR2525M11_DX"));
    install(1, tool(4, "PUNTA_D10_N", HolderType::frontaleInternoMotorizzato, ToolType::drilling));
    install(1, tool(5, "S20S_SCLCR09_N", HolderType::frontaleInterno, ToolType::internalBoring));
    measurer->syncToolNominals(1);
    ASSERT_EQ(viewer.queries.size(), 1u);
    // One call carries the tools of the channel together, each with its family: ext for the
    // external turning holder, axial for the drill in the motorised one, int for internal boring.
    // A page without the function yields null, which counts as no answer.
    EXPECT_EQ(viewer.queries[0],
              "window.toolNominals ? window.toolNominals(1, "
              R"([{"slot":3,"fam":"ext"},{"slot":4,"fam":"axial"},{"slot":5,"fam":"int"}]) : null)");
}

TEST_F(ToolMeasurerTest, KnownNosesApplyAtOnceAndTheRestIsAskedForEachSecondTenTimes)
{
    // Two tools are asked for but the page will name one nose. That nose must be applied at once,
    // while the shortfall keeps the question coming back.
    install(1, tool(3, "SDJCR2525M11_DX"));
    install(1, tool(4, "PUNTA_D10_N", HolderType::frontaleInternoMotorizzato, ToolType::drilling));
    // Carrier at x 10, z 20: X = 80 - 10, Z = 1700 - (1591 + 20).
    nominals = R"({"car":{"x":10,"z":20},"noses":[{"slot":3,"rMM":80,"zMM":1700}]})";
    make();
    measurer->syncToolNominals(1);
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryX, 70.0);
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryZ, 89.0);
    // The key joins the channel, the id with its holder type and the family sent to the page. On a
    // tool that was never measured it is empty, as the program test at the end checks.
    EXPECT_EQ(toolAt(1, 3).nominalKey, "ch1|SDJCR2525M11_DX@frontaleEsterno|30.00|ext");
    EXPECT_DOUBLE_EQ(toolAt(1, 4).baseGeometryX, 45.0) << "not answered: unchanged";
    EXPECT_EQ(saved, std::vector<int>{1});
    EXPECT_TRUE(logged("[ToolNominal] ch1: 1 utensili con la geometria dal 3D"));

    runRetries();
    EXPECT_EQ(viewer.queries.size(), 11u) << "the first request and ten retries";
    EXPECT_EQ(saved, std::vector<int>{1}) << "an unchanged value is not applied again";
    // The chain ends after its tenth retry even though slot 4 never got a nose.
    EXPECT_EQ(measurer->pendingRetries(), 0u);
}

TEST_F(ToolMeasurerTest, ChannelTwoShiftsTheCarrierAndUsesItsOwnRig)
{
    install(2, tool(1, "SDJCR2525M11_DX"));
    // The page's channel-2 carrier lies 230 mm below channel 1's.
    nominals = R"({"car":{"x":-230,"z":0},"noses":[{"slot":1,"rMM":50,"zMM":600}]})";
    make();
    measurer->syncToolNominals(2);
    EXPECT_EQ(viewer.queries.at(0).rfind("window.toolNominals ? window.toolNominals(2, ", 0), 0u);
    // The 230 mm are added back before the subtraction: X = 50 - (-230 + 230) = 50. Z uses the
    // work zero of channel 2: 600 - (562 + 0) = 38.
    EXPECT_DOUBLE_EQ(toolAt(2, 1).baseGeometryX, 50.0);
    EXPECT_DOUBLE_EQ(toolAt(2, 1).baseGeometryZ, 38.0);
    EXPECT_EQ(saved, std::vector<int>{2});
}

TEST_F(ToolMeasurerTest, OnlyFiniteNosesWithinRangeBecomeGeometry)
{
    for (int n = 1; n <= 6; ++n)
        install(1, tool(n, "SDJCR2525M11_DX"));
    // 1: fine; 2: X beyond 2000; 3: Z beyond 3000; 4: no Z; 5: a text; 6: a
    // slot outside the turret.
    nominals = R"({"car":{"x":0,"z":0},"noses":[)"
               R"({"slot":1,"rMM":60,"zMM":1600},{"slot":2,"rMM":2500,"zMM":1600},)"
               R"({"slot":3,"rMM":60,"zMM":4700},{"slot":4,"rMM":60},)"
               R"({"slot":5,"rMM":"60","zMM":1600},{"slot":600,"rMM":60,"zMM":1600}]})";
    make();
    measurer->syncToolNominals(1);
    // Slot 1 gives X = 60 - 0 and Z = 1600 - 1591 = 9. Slot 3 gives Z = 4700 - 1591 = 3109, over
    // the limit of 3000. Tool 6 keeps its default because the last entry names slot 600 and none
    // names slot 6.
    EXPECT_DOUBLE_EQ(toolAt(1, 1).baseGeometryX, 60.0);
    for (int n = 2; n <= 6; ++n)
        EXPECT_DOUBLE_EQ(toolAt(1, n).baseGeometryX, 45.0) << "tool " << n;
    // A single retry covers the channel, however many of its tools were left without a usable
    // nose.
    EXPECT_EQ(measurer->pendingRetries(), 1u) << "fewer usable noses than tools: asked again";
}

TEST_F(ToolMeasurerTest, NominalAnswersEncodedTwiceAreReadAndMalformedOnesAreLoggedWithoutRetry)
{
    install(1, tool(1, "SDJCR2525M11_DX"));
    // The whole answer is one JSON text that holds the object, so it has to be decoded twice
    // before the noses can be read.
    nominals = R"("{\"car\":{\"x\":0,\"z\":0},\"noses\":[{\"slot\":1,\"rMM\":61,\"zMM\":1600}]}")";
    make();
    measurer->syncToolNominals(1);
    EXPECT_DOUBLE_EQ(toolAt(1, 1).baseGeometryX, 61.0);

    // A number beyond a double does not decode: no infinity reaches the tools.
    for (const char* bad : {"[1,2]", "{\"noses\":[]}", "{\"car\":{\"x\":\"0\",\"z\":0}}", "{nope",
                            "{\"car\":{\"x\":0,\"z\":0},\"noses\":[{\"slot\":1,\"rMM\":1e400,\"zMM\":0}]}"}) {
        // Here the answer as a whole is unreadable: no object, no carrier, a carrier given as
        // text, broken JSON or a number that overflows. A single nose with a text for its radius,
        // as in the range test, costs that nose alone and is asked for again.
        SCOPED_TRACE(bad);
        nominals = bad;
        log.clear();
        viewer.queries.clear();
        // Tool 1 already has its geometry from the first answer and is still asked for: a measured
        // nose does not stop a new sync.
        measurer->syncToolNominals(1);
        EXPECT_TRUE(logged("[ToolNominal] parse fallito: ")) << "raw kept in the line";
        EXPECT_TRUE(logged(std::string("raw=") + bad));
        // Three seconds would bring three more queries if a malformed answer were treated like a
        // late one.
        runRetries(3);
        EXPECT_EQ(viewer.queries.size(), 1u);
    }
}

TEST_F(ToolMeasurerTest, NoNominalsWithoutTheWorkZeroFrameOrWithAutomaticGeometryOff)
{
    install(1, tool(1, "SDJCR2525M11_DX"));
    nominals = R"({"car":{"x":0,"z":0},"noses":[{"slot":1,"rMM":61,"zMM":1600}]})";
    make();
    // The setting is looked at before asking, so no script reaches the page.
    autoGeometry = false;
    measurer->syncToolNominals(1);
    EXPECT_TRUE(viewer.queries.empty());

    autoGeometry = true;
    // Without the work zero frame the question still goes out, but its answer cannot be turned
    // into tool geometry: the default X stays and no library is saved.
    lathe.rig(1).workZeroFrame = false;
    measurer->syncToolNominals(1);
    EXPECT_EQ(viewer.queries.size(), 1u);
    EXPECT_DOUBLE_EQ(toolAt(1, 1).baseGeometryX, 45.0);
    EXPECT_TRUE(saved.empty());
}

TEST_F(ToolMeasurerTest, APageThatNeverAnswersIsAskedElevenTimesAndAClosedScreenEndsTheChain)
{
    install(1, tool(1, "SDJCR2525M11_DX"));
    nominals = std::nullopt;
    make();
    measurer->syncToolNominals(1);
    runRetries(20);
    EXPECT_EQ(viewer.queries.size(), 11u);

    for (const char* empty : {"", "null", "\"null\""}) {
        viewer.queries.clear();
        nominals = empty;
        measurer->syncToolNominals(1);
        // One second is enough for the first retry, which shows that these texts start the same
        // chain as silence does.
        clock.advance(core::Milliseconds(1000));
        EXPECT_EQ(viewer.queries.size(), 2u) << "'" << empty << "' counts as no answer";
        closed = true;
        runRetries(20);
        EXPECT_EQ(viewer.queries.size(), 2u) << "closed: the retry stops at its first step";
        // Reopened for the next text. The old chain has ended by now, so it adds no queries to the
        // next round's count.
        closed = false;
    }
}

TEST_F(ToolMeasurerTest, LateAnswersAfterTheScreenClosedOrTheMeasurerWentAreDropped)
{
    install(1, tool(1, "SDJCR2525M11_DX"));
    nominals = R"({"car":{"x":0,"z":0},"noses":[{"slot":1,"rMM":61,"zMM":1600}]})";
    // The viewer keeps its answers until answerHeld(), which lets the test change the state
    // between question and answer.
    viewer.holdAnswers = true;
    make();
    measurer->syncToolNominals(1);
    closed = true;
    viewer.answerHeld();
    EXPECT_DOUBLE_EQ(toolAt(1, 1).baseGeometryX, 45.0);

    closed = false;
    measurer->syncToolNominals(1);
    // The answer is still outstanding when the measurer is destroyed, so the callback held by the
    // viewer must not reach into the dead object.
    measurer.reset();
    viewer.answerHeld();
    EXPECT_DOUBLE_EQ(toolAt(1, 1).baseGeometryX, 45.0);
    // Nothing may stay on the clock either, since a timer left behind would call into a measurer
    // that no longer exists.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// --- envelope and silhouette -------------------------------------------------------

struct EnvelopeCase {
    const char* name;
    // Point count, width and height go to envelope() as they are, followed by `extra`; `accepted`
    // says whether the result must reach the models.
    int n;
    double w, h;
    std::string extra;
    bool accepted;
};

TEST_F(ToolMeasurerTest, EnvelopeIsAcceptedOnlyWhenPlausible)
{
    // The first case sits exactly on the lower limits, which are inclusive, and the next three
    // each drop one value just below: 7 points, 0.9 wide, 1.4 high. An edge length of 0 is
    // allowed, a negative one is not.
    const std::vector<EnvelopeCase> cases = {
        {"eight points, 1.0 wide, 1.5 high", 8, 1.0, 1.5, "", true},
        {"seven points", 7, 1.0, 1.5, "", false},
        {"too narrow", 8, 0.9, 1.5, "", false},
        {"too low", 8, 1.0, 1.4, "", false},
        {"edges", 12, 4.0, 3.0, R"(,"edgeLeftMM":3,"edgeRightMM":0)", true},
        {"flank angle out of range", 8, 1.0, 1.5, R"(,"epsLeftDeg":400)", false},
        {"negative edge", 8, 1.0, 1.5, R"(,"edgeLeftMM":-2)", false},
        {"a point beyond any tool", 8, 1.0, 5000.0, "", false},
    };
    // With this radial holder no cross-section is asked for, so the retry counts below belong to
    // the envelope alone.
    install(1, tool(1, "SDJCR2525M11_DX", HolderType::esternoRadiale));
    const std::string key = "SDJCR2525M11_DX@esternoRadiale@ch1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key. Without clearing the models, the first accepted shape would be
        // found in the cache and the following cases would not be asked for at all.
        models = {};
        viewer.queries.clear();
        log.clear();
        envelopeAnswer = envelope(c.n, c.w, c.h, c.extra);
        // A new measurer for each case starts with no pending retry, so the count below is that of
        // this case.
        make();
        measurer->measureToolEnvelope(1);
        // Angles and outline are taken together or not at all; a rejected answer leaves neither
        // behind and is asked for again.
        EXPECT_EQ(models.measuredFlankAngles.count(key), c.accepted ? 1u : 0u);
        EXPECT_EQ(models.measuredSilhouettes.count(key), c.accepted ? 1u : 0u);
        EXPECT_EQ(measurer->pendingRetries(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_TRUE(logged("[MeasureEnv] SCARTATA sagoma implausibile per " + key));
        }
    }
    // The last accepted one, with its edges.
    models = {};
    envelopeAnswer = envelope(12, 4.0, 3.0, R"(,"edgeLeftMM":3,"edgeRightMM":0)");
    make();
    log.clear();
    measurer->measureToolEnvelope(1);
    EXPECT_EQ(models.measuredFlankAngles.at(key), std::make_pair(62.5, 32.5));
    EXPECT_EQ(models.measuredEdgeLengths.at(key), std::make_pair(3.0, 0.0));
    const auto& prof = models.measuredSilhouettes.at(key);
    EXPECT_TRUE(std::is_sorted(prof.begin(), prof.end(), [](auto& a, auto& b) { return a.dz < b.dz; }));
    // Replacing the models above put the revision back to 0, so a value over 0 comes from this
    // measurement.
    EXPECT_GT(models.revision, 0);
    ASSERT_EQ(log.size(), 1u);
    // The width is 4.0 because the points run from -0.5 to 3.5. The height is the peak of 3.0, not
    // the 2.0 between the lowest and the highest point.
    EXPECT_EQ(log[0],
              "[MeasureEnv] " + key
                  + " → fianchi L62.5°/R32.5° edge L3.0/0.0 mm stampo=12 punti w=4.0 h=3.0 (inserto: SDJCR)");
}

TEST_F(ToolMeasurerTest, EnvelopeAsksForTheSlotOfItsChannelUnwrapsQuotedAnswersAndStopsOnBadOnes)
{
    install(1, tool(3, "SDJCR2525M11_DX", HolderType::esternoRadiale));
    lathe.toolTable.turret(1).selectByNumber(3);
    envelopeAnswer = nlohmann::json(envelope(10, 3.0, 2.0)).dump();  // the object's text as a JSON text
    make();
    measurer->measureToolEnvelope(1);
    ASSERT_EQ(viewer.queries.size(), 1u) << "a radial turning holder has no measured cross-section";
    EXPECT_EQ(viewer.queries[0],
              "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(3, 1) : null)");
    EXPECT_EQ(models.measuredFlankAngles.size(), 1u);

    // Unreadable is not the same as implausible. An angle of 400 decodes and is rejected with a
    // retry, while 1e400 does not fit a double and ends the attempt, as do an absent angle, an
    // angle given as text and an array in place of the object.
    for (const std::string& bad :
         {std::string(R"({"epsRightDeg":30,"prof":[]})"), envelope(8, 1.0, 1.5, R"(,"epsRightDeg":1e400)"),
          std::string(R"({"epsLeftDeg":"62","epsRightDeg":30})"), std::string("[]")}) {
        // Empties the cache so that the next measurement really asks.
        models = {};
        log.clear();
        envelopeAnswer = bad;
        measurer->measureToolEnvelope(1);
        EXPECT_TRUE(logged("[MeasureEnv] parse fallito: ")) << bad;
        EXPECT_TRUE(models.measuredFlankAngles.empty());
        EXPECT_EQ(measurer->pendingRetries(), 0u) << "a decoding error is not retried";
    }

    // Channel 2 measures turret 2's current tool.
    install(2, tool(2, "SDJCR2525M11_DX", HolderType::esternoRadiale));
    // The script takes the slot first and the channel second; tool 2 on channel 2 therefore reads
    // (2, 2).
    lathe.toolTable.turret(2).selectByNumber(2);
    envelopeAnswer = envelope(10, 3.0, 2.0);
    measurer->measureToolEnvelope(2);
    EXPECT_EQ(viewer.queries.back(),
              "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(2, 2) : null)");
    // The channel is part of the key, so the same holder on both turrets is measured and cached
    // once for each.
    EXPECT_EQ(models.measuredFlankAngles.count("SDJCR2525M11_DX@esternoRadiale@ch2"), 1u);
}

TEST_F(ToolMeasurerTest, CachedShapesAreNotAskedForAgainAndEachIsCachedOnItsOwn)
{
    install(1, tool(1, "SDJCR2525M11_DX"));  // front holder: also a cross-section
    const std::string key = "SDJCR2525M11_DX@frontaleEsterno@ch1";
    envelopeAnswer = envelope(10, 3.0, 2.0);
    silhouetteAnswer = points(5, 3.0, 3.0);  // five points: too few
    make();
    // One call asks two questions for this holder, the outline and the cross-section, and each
    // answer is judged by itself: the outline passes here while the cross-section fails.
    measurer->measureToolEnvelope(1);
    EXPECT_EQ(queriesOf("measureToolSilhouette"), 1);
    EXPECT_EQ(queriesOf("measureToolEnvelope"), 1);
    EXPECT_EQ(models.negativeSilhouettes.count(key), 0u);
    // The height of a cross-section is its spread: points(5, 3.0, 3.0) has y from 1.0 to 3.0, so
    // the line reads h=2.0.
    EXPECT_TRUE(
        logged("[MeasureSil] SCARTATO negativo implausibile per " + key + " (n=5 w=3.0 h=2.0) — riprovo"));

    // Six points are enough for a cross-section, fewer than the eight an outline needs.
    silhouetteAnswer = points(6, 3.0, 3.0);
    measurer->measureToolEnvelope(1);
    EXPECT_EQ(queriesOf("measureToolEnvelope"), 1) << "the accepted envelope is cached";
    EXPECT_EQ(queriesOf("measureToolSilhouette"), 2) << "the rejected cross-section is asked again";
    EXPECT_EQ(models.negativeSilhouettes.at(key).size(), 6u);

    measurer->measureToolEnvelope(1);
    EXPECT_EQ(viewer.queries.size(), 3u) << "both shapes cached: no call";
    // The rejection in the first call left a retry due after one second. It must look at the cache
    // before asking, as the second call has already filled it.
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(queriesOf("measureToolSilhouette"), 2) << "the retry finds the cached outline";

    // Forgetting the cross-section is what makes the next measurement ask for it again.
    measurer->forgetSilhouette(key);
    measurer->measureToolEnvelope(1);
    EXPECT_EQ(queriesOf("measureToolSilhouette"), 3);
}

TEST_F(ToolMeasurerTest, SilhouetteOnlyForFrontAndBoringHoldersAndItsRetryKeepsItsTool)
{
    // Holder and type decide together: the front external holder qualifies here with a turning
    // tool, while the front internal one does so for boring and grooving but not for drilling.
    const std::vector<std::pair<LatheTool, bool>> cases = {
        {tool(1, "SDJCR2525M11_DX", HolderType::frontaleEsterno), true},
        {tool(1, "SDJCR2525M11_DX", HolderType::esternoRadiale), false},
        {tool(1, "S20S_SCLCR09_N", HolderType::frontaleInterno, ToolType::internalBoring), true},
        {tool(1, "S20S_SCLCR09_N", HolderType::frontaleInterno, ToolType::grooving), true},
        {tool(1, "PUNTA_D10_N", HolderType::frontaleInterno, ToolType::drilling), false},
    };
    make();
    for (const auto& [t, measured] : cases) {
        viewer.queries.clear();
        measurer->measureToolSilhouette(t, "k", 1);
        EXPECT_EQ(viewer.queries.size(), measured ? 1u : 0u)
            << valueName(t.holderType) << " " << valueName(t.type);
    }

    install(1, tool(4, "SDJCR2525M11_DX"));
    lathe.toolTable.turret(1).selectByNumber(4);
    silhouetteAnswer = std::nullopt;
    viewer.queries.clear();
    const LatheTool first = tool(4, "SDJCR2525M11_DX");
    // The tool and its key are handed over by the caller and must survive until the retry, which
    // may not rebuild them from the turret.
    measurer->measureToolSilhouette(first, "first@ch1", 1);
    silhouetteAnswer = R"([[0,0],[3,0],[3,3],[1.5,4],[0,3],[0,1]])";
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(models.negativeSilhouettes.count("first@ch1"), 1u) << "the retry keeps the key it started with";
    // Questions left unanswered under "k" may fall due in the same second, so the checks go by key
    // and not by the number of queries.
    EXPECT_EQ(models.negativeSilhouettes.at("first@ch1").size(), 6u);
}

TEST_F(ToolMeasurerTest, AnEnvelopeRetryMeasuresTheToolThatIsCurrentThen)
{
    install(1, tool(1, "SDJCR2525M11_DX", HolderType::esternoRadiale));
    install(1, tool(2, "PUNTA_D10_N", HolderType::esternoRadiale, ToolType::drilling));
    lathe.toolTable.turret(1).selectByNumber(1);
    envelopeAnswer = std::nullopt;
    make();
    measurer->measureToolEnvelope(1);
    // The turret turns between question and retry. An outline retry starts again from the current
    // tool, unlike a cross-section retry, so the answer is stored under the key of tool 2 and
    // nothing under that of tool 1.
    lathe.toolTable.turret(1).selectByNumber(2);
    envelopeAnswer = envelope(9, 2.0, 2.0);
    clock.advance(core::Milliseconds(1000));
    EXPECT_EQ(viewer.queries.back(),
              "JSON.stringify(window.measureToolEnvelope ? window.measureToolEnvelope(2, 1) : null)");
    EXPECT_EQ(models.measuredFlankAngles.count("PUNTA_D10_N@esternoRadiale@ch1"), 1u);
    EXPECT_EQ(models.measuredFlankAngles.count("SDJCR2525M11_DX@esternoRadiale@ch1"), 0u);
}

}  // namespace

// --- during a program ------------------------------------------------------------

// A program keeps the geometry and shapes of the tools it started with: nothing
// is asked while it runs, an answer to a question asked before it started is
// dropped, and both are asked once, at its end.
TEST_F(ToolMeasurerTest, DuringAProgramNothingIsTakenAndItsEndAsksOnceForWhatWasLeft)
{
    install(1, tool(3, "SDJCR2525M11_DX", HolderType::frontaleEsterno));
    lathe.toolTable.turret(1).selectByNumber(3);
    const std::string key = "SDJCR2525M11_DX@frontaleEsterno@ch1";
    nominals = R"({"car":{"x":10,"z":20},"noses":[{"slot":3,"rMM":80,"zMM":1700}]})";
    envelopeAnswer = envelope(10, 3.0, 2.0);
    silhouetteAnswer = points(8, 4.0, 3.0);
    make();

    // Asked before the start, answered after it.
    viewer.holdAnswers = true;
    measurer->syncToolNominals(1);
    measurer->measureToolEnvelope(1);
    // measureToolEnvelope accounts for two of these, because the front external holder also needs
    // its cross-section.
    ASSERT_EQ(viewer.held.size(), 3u) << "nominals, cross-section, outline";
    programRunning = true;
    // The answers are good ones, so the unchanged geometry and models below can only be due to the
    // running program.
    viewer.answerHeld();
    // Asked while it runs, and the retries' clock.
    measurer->syncToolNominals(1);
    measurer->measureToolEnvelope(1);
    runRetries();
    EXPECT_EQ(viewer.queries.size(), 3u) << "nothing asked during the program";
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryX, 45.0);
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryZ, 85.0);
    EXPECT_TRUE(toolAt(1, 3).nominalKey.empty());
    EXPECT_EQ(models.revision, 0);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(measurer->deferred());

    // Still running: the end is not yet.
    measurer->resumeAfterProgram();
    EXPECT_EQ(viewer.queries.size(), 3u);

    programRunning = false;
    // Answers now arrive within the call, so the results can be checked straight after it.
    viewer.holdAnswers = false;
    measurer->resumeAfterProgram();
    EXPECT_FALSE(measurer->deferred());
    // Three from before the start and three now. Each question came up twice, once as a dropped
    // answer and once as a call during the program, yet is repeated once.
    EXPECT_EQ(viewer.queries.size(), 6u) << "each asked once again";
    // X = 80 - 10, Z = 1700 - (1591 + 20).
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryX, 70.0);
    EXPECT_DOUBLE_EQ(toolAt(1, 3).baseGeometryZ, 89.0);
    EXPECT_EQ(models.measuredSilhouettes.count(key), 1u);
    EXPECT_EQ(models.negativeSilhouettes.count(key), 1u);
    measurer->resumeAfterProgram();
    EXPECT_EQ(viewer.queries.size(), 6u) << "nothing left to ask";
}
