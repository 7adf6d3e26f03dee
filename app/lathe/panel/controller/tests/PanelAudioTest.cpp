/*
 * Checks which sound files a panel key leads to, by wiring a real panel to the audio service and
 * reading the log of calls the recording players leave behind. Each test connects the audio, makes
 * it ready, operates the panel or the spindle and then compares the log. The log is shared by the
 * three players, so it has to be emptied between steps.
 */
#include "app/lathe/panel/controller/PanelAudio.h"

#include "app/core/audio/tests/RecordedAudio.h"
#include "app/lathe/panel/controller/tests/PanelFixture.h"

namespace dorvilex::lathe::panel::testing {
namespace {

// The panel over the application's audio service with recording players:
// p0 plays the effects, p1 the spindle, p2 the cutting.
class PanelAudioTest : public PanelTest, protected core::testing::RecordedAudio {
protected:
    // The files the effects player was asked to play since the last call.
    std::vector<std::string> played()
    {
        // The prefix "p0.play=" is eight characters long, so "p0.play=click.wav" yields
        // "click.wav". The clear afterwards also drops entries of the other players.
        std::vector<std::string> out;
        for (const std::string& c : rec.calls)
            if (c.rfind("p0.play=", 0) == 0)
                out.push_back(c.substr(8));
        rec.calls.clear();
        return out;
    }
};

TEST_F(PanelAudioTest, KeysAreSilentUntilTheSoundsAreReady)
{
    connectPanelAudio(*panel, audio);
    panel->reset();
    EXPECT_TRUE(played().empty());
    ASSERT_TRUE(audioReady());
    panel->reset();
    // Exactly one click shows that the key pressed before the sounds were ready was not kept and
    // played later.
    EXPECT_EQ(played(), std::vector<std::string>{"click.wav"});
}

TEST_F(PanelAudioTest, EachKeyPlaysTheSoundOfItsFace)
{
    connectPanelAudio(*panel, audio);
    ASSERT_TRUE(audioReady());
    struct Row {
        const char* key;
        std::function<void()> press;
        std::vector<std::string> files;
    };
    // The rows share one panel and run in order: the first emergency stop tap engages it and the
    // second releases it, so those two cannot be swapped.
    const std::vector<Row> rows = {
        {"RESET", [&] { panel->reset(); }, {"click.wav"}},
        {"ZERO RET", [&] { panel->zeroReturn(); }, {"click.wav"}},
        {"MEM", [&] { panel->memKey(); }, {"toggle.wav"}},
        {"SINGL BLK", [&] { panel->singleBlockKey(); }, {"toggle.wav"}},
        {"OPT STOP", [&] { panel->optionalStopKey(); }, {"toggle.wav"}},
        {"TRC G0", [&] { panel->traceRapidKey(); }, {"toggle.wav"}},
        // A lamp key that refuses: its toggle, then the alarm.
        {"CYC START, chuck open",
         [&] {
             runner.load(program1, {});
             state.mounting.clampChuck(false);
             panel->cycleStart();
             state.mounting.clampChuck(true);
         },
         {"toggle.wav", "alarm.wav"}},
        {"emergency stop engaged", [&] { panel->estopTap(); }, {"emergency.wav"}},
        {"emergency stop released", [&] { panel->estopTap(); }, {"toggle.wav"}},
    };
    for (const Row& r : rows) {
        // Drops whatever earlier steps logged, so the comparison sees this key alone.
        played();
        r.press();
        EXPECT_EQ(played(), r.files) << r.key;
    }
}

TEST_F(PanelAudioTest, StoppingTheSpindleStopsTheSpindlePlayer)
{
    connectPanelAudio(*panel, audio);
    ASSERT_TRUE(audioReady());
    state.spindle.toggleRotation();
    state.notifyOrDefer();
    // Forgets what starting the spindle logged, so the count below covers the stop only.
    rec.calls.clear();
    state.spindle.stop();
    state.notifyOrDefer();
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "p1.stop"), 1);
}

}  // namespace
}  // namespace dorvilex::lathe::panel::testing
