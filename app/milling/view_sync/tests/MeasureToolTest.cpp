// The workspace's side of the milling page's measuring tool: scripts, options,
// events, the list read back, copy texts and the M key.

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingMachineEvents.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/view_sync/MillingMeasureTool.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::testing::RecordingViewer;
using Json = nlohmann::ordered_json;

namespace {

// The tool is built last because its constructor takes the state, the measurement list and the
// viewer declared above it; being destroyed first, it never outlives what it was given.
struct MeasureFixture : ::testing::Test {
    core::ManualScheduler clock;
    MillingState state{clock};
    MeasureToolState measures;
    RecordingViewer viewer;
    // Read through the second hook on each call of it, so a test can take the screen away while an
    // answer is still on its way.
    bool shown = true;
    std::vector<std::string> logLines;
    // The first hook wraps the key in guillemets with an apostrophe inside, so a translated label
    // differs from a fixed one and carries a quote into the options text.
    MillingMeasureTool tool{
        &state, measures, viewer,
        MillingMeasureTool::Hooks{[](std::string_view k) { return "«" + std::string(k) + "'»"; },
                                  [this] { return shown; }},
        [this](std::string_view l) { logLines.emplace_back(l); }};
};

TEST_F(MeasureFixture, SwitchingOnSendsTheOptionsBeforeTheModeEveryTimeAndOffOnlyTheMode)
{
    tool.setMeasureMode("depth");
    tool.setMeasureMode("distance");
    tool.setMeasureMode(std::nullopt);
    tool.setMeasureMode("'); alert(1); ('");
    // Two modes give two scripts each, switching off gives one and the text with quotes in it
    // gives none: 2 + 2 + 1 + 0 = 5.
    ASSERT_EQ(viewer.scripts.size(), 5u);
    EXPECT_EQ(
        viewer.scripts[0].rfind("if(window.MillingMeasureTool) MillingMeasureTool.setOptions({units:'mm', "
                                "labels:{\"distance\":",
                                0),
        0u);
    EXPECT_EQ(viewer.scripts[1], "if(window.MillingMeasureTool) MillingMeasureTool.setMode('depth')");
    // The position is compared with that in the first script, whose start was checked above, so
    // the two cannot agree by both lacking the word.
    EXPECT_EQ(viewer.scripts[2].find("setOptions"), viewer.scripts[0].find("setOptions"));
    EXPECT_EQ(viewer.scripts[3], "if(window.MillingMeasureTool) MillingMeasureTool.setMode('distance')");
    EXPECT_EQ(viewer.scripts[4], "if(window.MillingMeasureTool) MillingMeasureTool.setMode(null)");
    // The labels in their order, translated; the fixed ones as they are.
    const Json labels = tool.measureLabels();
    // ordered_json keeps the order of insertion, so this list shows the order the labels are built
    // in; a plain json object would sort the keys.
    std::vector<std::string> keys;
    for (const auto& [k, v] : labels.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"distance", "depth", "diameter", "angle", "radius", "tool",
                                              "depthShort", "len", "center", "vsX", "collinear", "noTool"}));
    EXPECT_EQ(labels["vsX"], "/X");
    EXPECT_EQ(labels["noTool"], "«fresa.measure_js_noTool'»");
}

TEST_F(MeasureFixture, AnInchMachineMeasuresInInchesAndNoMachineInMillimetres)
{
    state.setUnitSystem(MillingUnitSystem::inch);
    tool.sendMeasureOptions();
    EXPECT_NE(viewer.scripts.at(0).find("units:'inch'"), std::string::npos);
    // No machine state and no hooks: the units fall back to millimetres although the fixture's own
    // machine is now in inches.
    MillingMeasureTool alone(nullptr, measures, viewer);
    alone.sendMeasureOptions();
    EXPECT_NE(viewer.scripts.at(1).find("units:'mm'"), std::string::npos);
}

TEST_F(MeasureFixture, EventsSetModeAndCountAndAMeasureReadsTheListOnce)
{
    // Three entries, of which the bare number 5 is left out, so two measurements remain.
    viewer.answer = [](std::string_view) {
        return std::optional<std::string>(
            R"([{"id":3,"label":"Distanza","lines":["12.000 mm"],"text":"D 12"},{"type":"depth","lines":["a","b"]},5])");
    };
    tool.onMeasureEvent(R"({"type":"mode","mode":"distance","count":0})");
    EXPECT_EQ(measures.mode(), "distance");
    EXPECT_TRUE(viewer.queries.empty());
    tool.onMeasureEvent(R"({"type":"measure","count":2})");
    ASSERT_EQ(viewer.queries.size(), 1u);
    EXPECT_EQ(viewer.queries[0], "window.MillingMeasureTool ? MillingMeasureTool.getAll() : null");
    ASSERT_EQ(measures.measurements().size(), 2u);
    EXPECT_EQ(millingMeasureText(measures.measurements()[0]), "D 12");
    EXPECT_EQ(millingMeasureText(measures.measurements()[1]), "a  ·  b");
    EXPECT_EQ(millingMeasuresText(measures.measurements()), "D 12\na  ·  b");

    // Unreadable events and lists change nothing.
    tool.onMeasureEvent("{not json");
    // A list broken off in the middle is logged, and the two measurements read before it stay.
    viewer.answer = [](std::string_view) { return std::optional<std::string>("[{oops"); };
    tool.refreshMeasurements();
    EXPECT_EQ(measures.measurements().size(), 2u);
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back().rfind("[Measure] elenco non leggibile: ", 0), 0u);
    tool.onMeasureEvent(R"({"type":"mode","mode":null})");
    EXPECT_FALSE(measures.mode().has_value());
}

TEST_F(MeasureFixture, AListThatArrivesAfterTheScreenWentIsDropped)
{
    // The viewer keeps the answer back until answerHeld, which lets the screen go between the
    // question and its answer.
    viewer.holdAnswers = true;
    viewer.answer = [](std::string_view) { return std::optional<std::string>(R"([{"id":1,"text":"x"}])"); };
    tool.refreshMeasurements();
    shown = false;
    viewer.answerHeld();
    EXPECT_TRUE(measures.measurements().empty());
    {
        // This tool is destroyed with its question still open; the late answer must neither reach
        // the dead object nor fill the list that outlives it.
        MillingMeasureTool gone(&state, measures, viewer);
        gone.refreshMeasurements();
    }
    shown = true;
    viewer.answerHeld();
    EXPECT_TRUE(measures.measurements().empty());
}

TEST_F(MeasureFixture, TheToolbarCommandsAndTheirAbsenceWithoutAViewer)
{
    tool.undo();
    tool.clear();
    tool.frontView();
    tool.remove(7);
    EXPECT_EQ(viewer.scripts,
              (std::vector<std::string>{"if(window.MillingMeasureTool) MillingMeasureTool.undo()",
                                        "if(window.MillingMeasureTool) MillingMeasureTool.clear()",
                                        "if(window.MillingMeasureTool) MillingMeasureTool.frontView()",
                                        "if(window.MillingMeasureTool) MillingMeasureTool.remove(7)"}));
    viewer.exists = false;
    tool.toggle();
    tool.undo();
    tool.refreshMeasurements();
    EXPECT_EQ(viewer.scripts.size(), 4u);
    EXPECT_TRUE(viewer.queries.empty());
}

TEST(MeasureTexts, StatusAndTheMKey)
{
    auto tr
        = [](std::string_view k) { return std::string(k == "fresa.measure_mode_angle" ? "Angolo" : "?"); };
    EXPECT_EQ(millingMeasureStatus("angle", 3, tr), "Angolo · 3");
    // An unknown mode leaves its name empty; the "?" the translator gives for other keys does not
    // appear.
    EXPECT_EQ(millingMeasureStatus("thread", 1, tr), " · 1");
    // An empty text counts as none, so the lines are used; a label alone gives nothing to copy.
    EXPECT_EQ(millingMeasureText(Json{{"text", ""}, {"lines", {"L 5", "Ø 6"}}}), "L 5  ·  Ø 6");
    EXPECT_EQ(millingMeasureText(Json{{"label", "x"}}), "");
    struct Row {
        MeasureKey key;
        bool toggles;
    };
    // M counts only bare: each of the four flags alone stops it, and so does another letter.
    for (const Row& r :
         {Row{{U'M'}, true}, Row{{U'M', false, false, false, true}, false}, Row{{U'M', true}, false},
          Row{{U'M', false, true}, false}, Row{{U'M', false, false, true}, false}, Row{{U'N'}, false}})
        EXPECT_EQ(isMeasureToggleKey(r.key), r.toggles);
}

}  // namespace
