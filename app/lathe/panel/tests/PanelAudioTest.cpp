/*
 * Checks which sounds the panel's keys and the spindle trigger, with recording players in place of
 * real audio output. The audio service makes its players through a factory that numbers them in
 * order of creation, and they write their calls to one shared list. A test connects the panel to
 * the service, waits until the service is initialised, presses keys and reads the list back.
 */
#include "app/lathe/panel/PanelAudio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/core/audio/tests/RecordingAudioPlayer.h"
#include "app/lathe/panel/tests/PanelFixture.h"

namespace dorvilex::lathe::panel::testing {
namespace {

using core::testing::Recorder;
using core::testing::RecordingPlayer;

// The panel over the application's audio service with recording players:
// p0 plays the effects, p1 the spindle, p2 the cutting.
class PanelAudioTest : public PanelTest {
protected:
    PanelAudioTest()
        : store(dir.filePath("prefs.json"), core::defaultScheduler()),
          audio(
              store, [this] { return std::make_unique<RecordingPlayer>(rec, made++); },
              dir.filePath("cnc_sounds"))
    {
    }

    bool ready()
    {
        // Initialisation needs the event loop to run, so the wait processes events. After ten
        // seconds it gives up and returns false, which fails the caller's assertion instead of
        // hanging the test.
        QElapsedTimer t;
        t.start();
        while (!audio.isInitialised() && t.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return audio.isInitialised();
    }

    // The files the effects player was asked to play since the last call.
    std::vector<std::string> played()
    {
        std::vector<std::string> out;
        // rfind with position 0 is a prefix test. The prefix has 8 characters, so
        // "p0.play=click.wav" yields "click.wav".
        for (const std::string& c : rec.calls)
            if (c.rfind("p0.play=", 0) == 0)
                out.push_back(c.substr(8));
        // Clears the calls of the other players too, so read those before calling this.
        rec.calls.clear();
        return out;
    }

    // The order of these members matters: the service uses the store, the recorder and the
    // counter, so it is declared last and destroyed first.
    QTemporaryDir dir;
    core::PreferencesStore store;
    Recorder rec;
    int made = 0;
    core::AudioService audio;
};

TEST_F(PanelAudioTest, KeysAreSilentUntilTheSoundsAreReady)
{
    connectPanelAudio(*panel, audio);
    panel->reset();
    EXPECT_TRUE(played().empty());
    ASSERT_TRUE(ready());
    panel->reset();
    // Exactly one click: the press made before the sounds were ready is dropped, not played late.
    EXPECT_EQ(played(), std::vector<std::string>{"click.wav"});
}

TEST_F(PanelAudioTest, EachKeyPlaysTheSoundOfItsFace)
{
    connectPanelAudio(*panel, audio);
    ASSERT_TRUE(ready());
    struct Row {
        const char* key;
        std::function<void()> press;
        std::vector<std::string> files;
    };
    // The rows share one panel and run in order. The emergency stop comes last, and its second tap
    // releases what the first engaged.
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
        // Discards whatever was recorded earlier, so each row sees only its own press.
        played();
        r.press();
        EXPECT_EQ(played(), r.files) << r.key;
    }
}

TEST_F(PanelAudioTest, StoppingTheSpindleStopsTheSpindlePlayer)
{
    connectPanelAudio(*panel, audio);
    ASSERT_TRUE(ready());
    state.spindle.toggleRotation();
    state.notifyOrDefer();
    // Forgets the calls made by starting the spindle, so that only the stop is counted.
    rec.calls.clear();
    state.spindle.stop();
    state.notifyOrDefer();
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "p1.stop"), 1);
}

}  // namespace
}  // namespace dorvilex::lathe::panel::testing
