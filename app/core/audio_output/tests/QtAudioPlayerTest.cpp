// The application's real player, not the recording one: on a machine with no
// sound server and, in a child run, with no GStreamer plugin at all (the state
// that used to crash the lathe inside QMediaPlayer's constructor).
#include "app/core/audio_output/QtAudioPlayer.h"

#include "app/core/audio/AudioService.h"
#include "app/core/audio/GeneratedSounds.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace dorvilex::core;

namespace {

constexpr char kChildMarker[] = "DORVILEX_AUDIO_SMOKE_CHILD";

bool waitFor(const std::function<bool()>& done, int ms = 10'000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 100);
}

bool loops(Sound s) { return s == Sound::spindle || s == Sound::cutting; }

}  // namespace

TEST(RealAudioPlayer, PlaysEachOfTheSevenGeneratedSounds)
{
    QTemporaryDir dir;
    writeGeneratedSounds(dir.path());
    QtAudioPlayer player;
    player.setVolume(0.0);  // a developer's machine may have speakers
    for (const SoundRecipe& recipe : soundRecipes()) {
        SCOPED_TRACE(recipe.fileName);
        player.setLooping(loops(recipe.sound));
        player.play(dir.path() + QString::fromLatin1(recipe.fileName));
        ASSERT_TRUE(waitFor([&] { return player.isReady() || player.hasFailed(); }));
        EXPECT_TRUE(player.isReady()) << "the generated file must decode";
        spin(40);
        player.stop();
    }
    // The same file again is played from what was decoded.
    player.play(dir.path() + QStringLiteral("/click.wav"));
    player.play(dir.path() + QStringLiteral("/click.wav"));
    ASSERT_TRUE(waitFor([&] { return player.isReady() || player.hasFailed(); }));
    EXPECT_TRUE(player.isReady());
}

TEST(RealAudioPlayer, AFileThatIsNoSoundFailsAndTheNextOnePlays)
{
    QTemporaryDir dir;
    writeGeneratedSounds(dir.path());
    QFile damaged(dir.filePath("click.wav"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a RIFF file");
    damaged.close();
    QtAudioPlayer player;
    player.setVolume(0.0);
    player.play(dir.filePath("click.wav"));
    ASSERT_TRUE(waitFor([&] { return player.isReady() || player.hasFailed(); }));
    EXPECT_TRUE(player.hasFailed());
    player.play(dir.filePath("toggle.wav"));
    ASSERT_TRUE(waitFor([&] { return player.isReady() || player.hasFailed(); }));
    EXPECT_TRUE(player.isReady());
}

// The service as the application builds it: with an output it initialises and
// plays; without one (no sound server) it says so in one line and stays silent.
TEST(RealAudioPlayer, TheServiceOverTheRealFactorySoundsOrLogsOneLine)
{
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("prefs.json"), defaultScheduler());
    store.setDouble(QString::fromLatin1(AudioService::kVolumeKey), 0.0);
    std::vector<std::string> log;
    ScopedLogSink sink([&](std::string_view l) { log.emplace_back(l); });
    AudioService audio(store, &QtAudioPlayer::create, dir.filePath("cnc_sounds"));
    std::optional<bool> ok;
    audio.init([&](bool r) { ok = r; });
    ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));

    const bool hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    EXPECT_EQ(*ok, hasOutput);
    const auto errors = std::count_if(log.begin(), log.end(), [](const std::string& l) {
        return l.rfind("AudioService: Errore inizializzazione - ", 0) == 0;
    });
    EXPECT_EQ(errors, hasOutput ? 0 : 1);
    if (!hasOutput) {
        EXPECT_EQ(log.back(), "AudioService: Errore inizializzazione - nessuna uscita audio disponibile");
    }

    const std::size_t before = log.size();
    audio.playButtonClick();
    audio.playButtonToggle();
    audio.playAlarm();
    audio.playEmergencyStop();
    spin(100);
    audio.stopSpindleSound();
    audio.stopAllSounds();
    EXPECT_EQ(log.size(), before) << "no play fails: " << log.back();
}

// The child sees the GStreamer plugin folders empty, a registry of its own and
// a sound server address that leads nowhere.
TEST(RealAudioPlayer, RunsWithoutGStreamerPluginsOrSoundServer)
{
    if (qEnvironmentVariableIsSet(kChildMarker))
        GTEST_SKIP() << "the child run itself";
    QTemporaryDir gst;
    QDir().mkpath(gst.filePath("plugins"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), gst.filePath("plugins"));
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), gst.filePath("plugins"));
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), gst.filePath("registry.bin"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + gst.filePath("no-server"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RealAudioPlayer.*")});
    const bool finished = child.waitForFinished(90'000);
    if (!finished)
        child.kill();
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    ASSERT_TRUE(finished) << output;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "the child crashed:\n" << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos) << output;
}
