#include "app/core/audio/AudioService.h"
#include "app/core/audio/GeneratedSounds.h"
#include "app/core/audio/tests/RecordingAudioPlayer.h"

#include "app/core/base/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex::core;

namespace {

using dorvilex::core::testing::Recorder;
using dorvilex::core::testing::RecordingPlayer;

qint16 sampleAt(const QByteArray& wav, int i)
{
    const auto* p = reinterpret_cast<const unsigned char*>(wav.constData() + 44 + 2 * i);
    return static_cast<qint16>(p[0] | (p[1] << 8));
}

quint32 u32At(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

bool waitFor(const std::function<bool()>& cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

struct AudioFixture : ::testing::Test {
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.json"), defaultScheduler()};
    Recorder rec;
    int made = 0;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](std::string_view l) { log.emplace_back(l); }};
    std::unique_ptr<AudioService> audio;

    void SetUp() override { audio = makeService(dir.filePath("tmp/cnc_sounds")); }
    std::unique_ptr<AudioService> makeService(const QString& folder)
    {
        return std::make_unique<AudioService>(
            store, [this] { return std::make_unique<RecordingPlayer>(rec, made++); }, folder);
    }
    bool initNow(AudioService& s)
    {
        std::optional<bool> ok;
        s.init([&](bool r) { ok = r; });
        EXPECT_TRUE(waitFor([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
};

}  // namespace

TEST(GeneratedSounds, SizesHeadersAndSamples)
{
    const auto noRandom = [] { return 0.5; };  // 2r − 1 = 0: the click's noise drops out
    struct Case {
        Sound sound;
        int bytes;
    };
    const Case sizes[] = {{Sound::click, 2690},      {Sound::toggle, 5336},    {Sound::alarm, 52964},
                          {Sound::emergency, 70604}, {Sound::spindle, 176444}, {Sound::cutting, 88244},
                          {Sound::complete, 35324}};
    for (const Case& c : sizes) {
        const QByteArray wav = synthesiseWav(c.sound, noRandom);
        ASSERT_EQ(wav.size(), c.bytes);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(u32At(wav, 4), static_cast<quint32>(c.bytes - 8));
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32At(wav, 16), 16u);
        EXPECT_EQ(u32At(wav, 20), 0x00010001u);  // PCM, mono
        EXPECT_EQ(u32At(wav, 24), 44100u);
        EXPECT_EQ(u32At(wav, 28), 88200u);
        EXPECT_EQ(u32At(wav, 32), 0x00100002u);  // block align 2, 16 bits
        EXPECT_EQ(wav.mid(36, 4), "data");
        EXPECT_EQ(u32At(wav, 40), static_cast<quint32>(c.bytes - 44));
    }

    // Values worked out by hand from the formulas: v × 32767 truncated toward zero.
    struct Sample {
        Sound sound;
        int index;
        qint16 value;
    };
    const Sample samples[] = {
        {Sound::alarm, 0, 0},           {Sound::alarm, 11, 22936},  // 0.7 × sin(2π·1000·11/44100) = 0.69998…
        {Sound::alarm, 4631, 0},  // t ≈ 0.10501 s: the pause after the first beep
        {Sound::alarm, 6614, 0},  // t ≈ 0.14998 s
        {Sound::toggle, 0, 0},          {Sound::click, 0, 0},
        {Sound::complete, 0, 0},        {Sound::emergency, 0, 0},
        {Sound::spindle, 0, 1033},  // 0.28 × (0.05 sin 1.1 + 0.04 sin 2.3 + 0.03 sin 0.7 + 0.02 sin 1.9)
        {Sound::emergency, 100, 11885}, {Sound::complete, 6000, -12084},  // second note, 659.25 Hz
    };
    for (const Sample& s : samples)
        EXPECT_EQ(sampleAt(synthesiseWav(s.sound, noRandom), s.index), s.value)
            << static_cast<int>(s.sound) << " @" << s.index;
    // Cutting at t = 0: 0.3 × (0.2 sin 0.9 + 0.16 Σ(1 − 0.07 j) sin φj) × 0.65 = 0.1596…
    EXPECT_EQ(sampleAt(synthesiseWav(Sound::cutting, noRandom), 0), 5230);
    EXPECT_EQ(toSample(1.7), 32767);
    EXPECT_EQ(toSample(-1.7), -32767);
    EXPECT_EQ(toSample(-0.99999), -32766);
}

TEST(GeneratedSounds, AlarmBeepsAreSilentBetween105And150Ms)
{
    const QByteArray wav = synthesiseWav(Sound::alarm, [] { return 0.0; });
    for (int i = 4631; i <= 6614; ++i)
        ASSERT_EQ(sampleAt(wav, i), 0) << i;
    EXPECT_NE(sampleAt(wav, 6616), 0);  // the second beep starts at 150 ms
}

TEST_F(AudioFixture, InitWritesTheSevenFilesAndPlaysThroughTheEffectsPlayer)
{
    ASSERT_TRUE(initNow(*audio));
    for (const char* f : {"click", "toggle", "alarm", "emergency", "spindle", "cutting", "complete"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString("tmp/cnc_sounds/%1.wav").arg(f)))) << f;
    EXPECT_EQ(QFile(dir.filePath("tmp/cnc_sounds/spindle.wav")).size(), 176444);
    const std::string path = dir.filePath("tmp/cnc_sounds").toStdString();
    EXPECT_NE(std::find(log.begin(), log.end(), "AudioService: Scritto " + path + "/click.wav (2690 bytes)"),
              log.end());
    EXPECT_EQ(log.back(), "AudioService: Inizializzato con successo in " + path);
    // The spindle and cutting players loop.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"p1.loop=1", "p2.loop=1"}));
    rec.calls.clear();

    audio->playButtonClick();
    audio->playAlarm();
    audio->playEmergencyStop();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "p0.stop",
                             "p0.volume=56",
                             "p0.play=click.wav",  // 0.7 × 0.8
                             "p0.stop",
                             "p0.volume=70",
                             "p0.play=alarm.wav",
                             "p1.stop",  // the spindle first
                             "p0.stop",
                             "p0.volume=70",
                             "p0.play=emergency.wav",
                         }));
}

TEST_F(AudioFixture, SwitchAndVolume)
{
    ASSERT_TRUE(initNow(*audio));
    std::vector<std::pair<bool, double>> changes;
    audio->setOnSettingsChanged([&](bool on, double v) { changes.emplace_back(on, v); });
    rec.calls.clear();
    audio->setLatheSoundEnabled(false);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"p0.stop", "p1.stop", "p2.stop"}));
    rec.calls.clear();
    audio->playButtonClick();
    audio->playButtonToggle();
    audio->playAlarm();
    audio->playEmergencyStop();
    EXPECT_TRUE(rec.calls.empty()) << "switched off: the players are left alone";
    EXPECT_EQ(store.getBool("tornio_sound_enabled"), false);

    const std::pair<double, double> volumes[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.35, 0.35}};
    for (const auto& [in, stored] : volumes) {
        audio->setLatheMasterVolume(in);
        EXPECT_EQ(store.getDouble("tornio_master_volume"), stored) << in;
    }
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], (std::pair<bool, double>{false, 0.7}));
    EXPECT_EQ(changes[1], (std::pair<bool, double>{false, 1.0}));
}

TEST_F(AudioFixture, AStoredVolumeIsClampedWhenRead)
{
    const std::pair<double, double> cases[] = {{3.0, 1.0}, {-1.0, 0.0}, {0.25, 0.25}};
    for (const auto& [storedValue, used] : cases) {
        store.setDouble("tornio_master_volume", storedValue);
        auto s = makeService(dir.filePath("tmp/cnc_sounds"));
        ASSERT_TRUE(initNow(*s));
        EXPECT_EQ(s->masterVolume(), used) << storedValue;
    }
}

TEST_F(AudioFixture, AFolderThatCannotBeMadeLeavesTheServiceSilent)
{
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto s = makeService(dir.filePath("file/cnc_sounds"));
    EXPECT_FALSE(initNow(*s));
    EXPECT_EQ(log.back().rfind("AudioService: Errore inizializzazione - ", 0), 0u) << log.back();
    s->playButtonClick();
    EXPECT_TRUE(rec.calls.empty());
}
