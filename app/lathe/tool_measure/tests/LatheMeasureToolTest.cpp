// The workspace's side of the page's measuring tool: the scripts it sends,
// the options it builds from the machine, and how page events and lists
// (good, empty and unreadable) reach MeasureToolState.

#include "app/lathe/tool_measure/LatheMeasureTool.h"

#include <gtest/gtest.h>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

using namespace dorvilex;
using namespace dorvilex::lathe;
using dorvilex::cnc::testing::RecordingViewer;
using Json = nlohmann::ordered_json;

namespace {

// Every key comes back as "<key>!", so a wrong key shows in the labels.
LatheText marked()
{
    return LatheText([](std::string_view key, const TextArgs&) { return std::string(key) + "!"; });
}

// Builds the tool on a recording viewer, so tests compare the exact scripts sent. The tool is
// declared last and therefore destroyed first, before the state and viewer it refers to.
class MeasureToolTest : public ::testing::Test {
protected:
    MeasureToolTest()
    {
        LatheMeasureTool::Hooks hooks;
        // The hooks read the fixture's fields at each call, so a test can close the screen or
        // switch the edit channel midway.
        hooks.closed = [this] { return closed; };
        hooks.activeChannel = [this] { return editChannel; };
        tool = std::make_unique<LatheMeasureTool>(
            lathe, measures, viewer, marked(), [this](std::string_view line) { log.emplace_back(line); },
            hooks);
        measures.addListener([this] { ++notified; });
    }
    // Cuts the fixed call text off the front and the closing parenthesis off the end, leaving the
    // JSON argument. A script that does not start with the call fails the expectation.
    Json sentOptions(std::size_t index) const
    {
        const std::string& s = viewer.scripts.at(index);
        const std::string head = "if(window.MeasureTool) MeasureTool.setOptions(";
        EXPECT_EQ(s.rfind(head, 0), 0u) << s;
        return Json::parse(s.substr(head.size(), s.size() - head.size() - 1));
    }

    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState lathe{clock};
    MeasureToolState measures;
    RecordingViewer viewer;
    bool closed = false;
    int editChannel = 1;
    int notified = 0;
    std::vector<std::string> log;
    std::unique_ptr<LatheMeasureTool> tool;
};

TEST_F(MeasureToolTest, ChoosingAModeSendsTheOptionsFirstAndSwitchingOffSendsNull)
{
    // Sets the first work offset of channel 1; its Z must come back as g54Z below.
    lathe.tooling.setWorkOffset(0, {0.0, 0.0, -1291.0});
    tool->setMeasureMode("diameter");
    ASSERT_EQ(viewer.scripts.size(), 2u);
    const Json o = sentOptions(0);
    EXPECT_EQ(viewer.scripts[1], "if(window.MeasureTool) MeasureTool.setMode('diameter')");
    std::vector<std::string> keys;
    // ordered_json keeps insertion order, so this pins the order of the keys as well as their
    // names.
    for (const auto& [k, v] : o.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"diametral", "units", "g54Z", "channel", "labels"}));
    EXPECT_EQ(o["diametral"], true);
    EXPECT_EQ(o["units"], "mm");
    EXPECT_EQ(o["g54Z"], -1291.0);
    EXPECT_EQ(o["channel"], 1);
    // 27 is the 7 measuring modes plus the 20 page labels; a mode and a label sharing a name would
    // make it smaller.
    EXPECT_EQ(o["labels"].size(), 27u);
    EXPECT_EQ(o["labels"]["radius"], "lathe.measure_mode_radius!");
    EXPECT_EQ(o["labels"]["notThread"], "lathe.measure_js_notThread!");

    // Empties the record, so the comparison below also shows that switching off sends no options.
    viewer.take();
    tool->setMeasureMode(std::nullopt);
    EXPECT_EQ(viewer.scripts, std::vector<std::string>{"if(window.MeasureTool) MeasureTool.setMode(null)"});
}

TEST_F(MeasureToolTest, OptionsFollowUnitsDiametralSettingAndTheChannelThatHasAPart)
{
    lathe.config.setInch();
    lathe.config.setXIsDiametral(false);
    // Channel 2 gets an offset of its own, so that the g54Z checked at the end shows which channel
    // was read.
    lathe.rig(2).workOffsets.setOffsetAt(0, {0.0, 0.0, 42.5});
    editChannel = 2;
    // No part on the sub-spindle: the readings stay on channel 1.
    Json o = tool->measureOptions();
    EXPECT_EQ(o["units"], "inch");
    EXPECT_EQ(o["diametral"], false);
    EXPECT_EQ(o["channel"], 1);

    StockSetup part;
    part.radius = 20.0;
    part.length = 60.0;
    lathe.mounting.setSubSpindlePart(part);
    // Makes sure the part is really mounted; otherwise the channel check below would fail for a
    // reason unrelated to the options.
    ASSERT_TRUE(lathe.subSpindleSide().part());
    o = tool->measureOptions();
    EXPECT_EQ(o["channel"], 2);
    EXPECT_EQ(o["g54Z"], 42.5);
}

TEST_F(MeasureToolTest, AChannelSwitchResendsTheOptionsOnlyWhileMeasuring)
{
    tool->onActiveChannelChanged();
    EXPECT_TRUE(viewer.scripts.empty());
    // The mode is put into the state directly, without going through the tool, so the single
    // script expected below comes from the channel switch alone.
    measures.applyEvent(Json::parse(R"({"type":"mode","mode":"angle","count":0})"));
    tool->onActiveChannelChanged();
    ASSERT_EQ(viewer.scripts.size(), 1u);
    EXPECT_EQ(RecordingViewer::functionOf(viewer.scripts[0]), "MeasureTool");
}

TEST_F(MeasureToolTest, WithoutAViewerOrWithAnUnknownModeNothingIsSent)
{
    // The quote in this text would end the setMode argument early. As it is no entry of
    // kMeasureModes, it is refused before a script is built.
    tool->setMeasureMode("diameter');alert(1);//");
    EXPECT_TRUE(viewer.scripts.empty());
    // From here even a valid mode must leave no trace, neither as a script nor as a query from
    // refreshMeasureList.
    viewer.exists = false;
    tool->setMeasureMode("distance");
    tool->clear();
    tool->undo();
    tool->frontView();
    tool->remove(0);
    tool->refreshMeasureList();
    EXPECT_TRUE(viewer.scripts.empty());
    EXPECT_TRUE(viewer.queries.empty());
}

TEST_F(MeasureToolTest, ToolbarCommandsAndTheMeasureToggle)
{
    tool->remove(2);
    // A negative index is dropped, so the list below holds remove(2) only.
    tool->remove(-1);
    tool->frontView();
    tool->clear();
    tool->undo();
    EXPECT_EQ(viewer.take(), (std::vector<std::string>{"if(window.MeasureTool) MeasureTool.remove(2)",
                                                       "if(window.MeasureTool) MeasureTool.frontView()",
                                                       "if(window.MeasureTool) MeasureTool.clear()",
                                                       "if(window.MeasureTool) MeasureTool.undo()"}));
    tool->toggle();
    // The options script goes first when a mode is switched on, hence the look at the last script.
    EXPECT_EQ(viewer.take().back(), "if(window.MeasureTool) MeasureTool.setMode('distance')");
    // The recording viewer runs no page, so the page's reply is applied by hand. The next toggle
    // then finds a mode on and sends null.
    measures.applyEvent(Json::parse(R"({"type":"mode","mode":"distance"})"));
    tool->toggle();
    EXPECT_EQ(viewer.take().back(), "if(window.MeasureTool) MeasureTool.setMode(null)");
}

TEST_F(MeasureToolTest, PageEventsSetModeAndCountAndAMeasureEventRefreshesTheList)
{
    // Stands in for the page's list. The 7 between the two objects is there to be filtered out.
    viewer.answer = [](std::string_view script) -> std::optional<std::string> {
        EXPECT_EQ(script, "window.MeasureTool ? MeasureTool.getAll() : null");
        return R"([{"mode":"distance","value":12.5,"text":"12.500 mm"},7,{"mode":"diameter","value":40}])";
    };
    tool->parseLatheMeasureEvent(R"({"type":"mode","mode":"distance","count":0})");
    EXPECT_EQ(measures.mode(), std::optional<std::string>("distance"));
    tool->parseLatheMeasureEvent(R"({"type":"point","count":1})");
    EXPECT_EQ(measures.pointCount(), 1);
    // Mode and point events change the state alone; only the measure event below asks the page for
    // its list.
    EXPECT_TRUE(viewer.queries.empty());

    tool->parseLatheMeasureEvent(R"({"type":"measure"})");
    EXPECT_EQ(measures.pointCount(), 1) << "no count: unchanged";
    ASSERT_EQ(measures.measurements().size(), 2u) << "items that are not objects are left out";
    // With the 7 left out, the diameter moves from index 2 to index 1.
    EXPECT_EQ(measures.measurements()[1]["value"], 40);

    tool->parseLatheMeasureEvent(R"({"type":"mode","mode":null,"count":0})");
    EXPECT_FALSE(measures.mode());
    EXPECT_EQ(measures.pointCount(), 0);
}

TEST_F(MeasureToolTest, BadEventsAndListsLeaveTheStateAsItWas)
{
    tool->parseLatheMeasureEvent(R"({"type":"point","count":3})");
    notified = 0;
    // Four counts that must not be taken: negative, fractional, too large for a double, and a
    // text. The third already fails as JSON, while the others decode and are refused by value.
    for (const char* bad : {R"({"type":"point","count":-1})", R"({"type":"point","count":2.5})",
                            R"({"type":"point","count":1e400})", R"({"type":"point","count":"4"})"}) {
        tool->parseLatheMeasureEvent(bad);
        EXPECT_EQ(measures.pointCount(), 3) << bad;
    }
    tool->parseLatheMeasureEvent("[1,2]");
    tool->parseLatheMeasureEvent("\"measure\"");
    // The three readable objects above notify although their count is refused. The 1e400 event,
    // the array and the plain string add nothing.
    EXPECT_EQ(notified, 3) << "objects notify, other JSON is ignored";
    tool->parseLatheMeasureEvent("{broken");
    ASSERT_EQ(log.size(), 2u) << "1e400 does not decode either";
    for (const auto& line : log)
        EXPECT_EQ(line.rfind("[Measure] evento non leggibile: ", 0), 0u);

    measures.setMeasurements({Json::parse(R"({"text":"keep"})")});
    // No answer, null, an object and a cut-off array: none of them may replace the list that is
    // already there.
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("null"),
          std::optional<std::string>("{\"a\":1}"), std::optional<std::string>("[oops")}) {
        viewer.answer = [answer](std::string_view) { return answer; };
        tool->refreshMeasureList();
        ASSERT_EQ(measures.measurements().size(), 1u);
    }
    EXPECT_EQ(log.back().rfind("[Measure] elenco non leggibile: ", 0), 0u);

    // A list that arrives after the screen closed is dropped.
    viewer.holdAnswers = true;
    // A valid empty list would clear the measurement if it were used, so the one left at the end
    // proves that the answer was dropped.
    viewer.answer = [](std::string_view) { return std::optional<std::string>("[]"); };
    tool->refreshMeasureList();
    // Closing falls between the question and its held answer, so the check has to happen on
    // arrival and not only when asking.
    closed = true;
    viewer.answerHeld();
    EXPECT_EQ(measures.measurements().size(), 1u);
}

TEST(MeasureTexts, ShortLabelsLabelsAndClipboardText)
{
    const LatheText text = marked();
    std::vector<std::string> shown;
    for (const auto& m : kMeasureModes)
        shown.push_back(measureShortLabel(m, text));
    // Labels with a dot went through the translation and carry the "!" mark; the others, such as
    // "Ø" and "R", appear untouched.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"lathe.measure_short_distance!", "Ø", "lathe.measure_short_depth!",
                                        "∠", "R", "lathe.measure_short_thread!", "T"}));
    // "text" wins even when "lines" is present as well.
    EXPECT_EQ(measurementText(Json::parse(R"({"text":"Ø 40.000 mm","lines":["a"]})")), "Ø 40.000 mm");
    // The number 3 is skipped, leaving no trailing separator.
    EXPECT_EQ(measurementText(Json::parse(R"({"lines":["P 1.500 mm","Ø 20.00",3]})")),
              "P 1.500 mm  ·  Ø 20.00");
    // With neither field the result is empty; the bare value is not used in its place.
    EXPECT_EQ(measurementText(Json::parse(R"({"value":3})")), "");
}

}  // namespace
