#pragma once

#include "app/core/base/PreferencesStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dorvilex::core {

// What the service needs of an audio player; the application's plays through
// QtMultimedia, tests record the calls.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void setLooping(bool loop) = 0;
    virtual void stop() = 0;
    virtual void setVolume(double volume) = 0;  // 0 … 1
    virtual void play(const QString& filePath) = 0;
};

enum class HapticKind { selectionClick, lightImpact, heavyImpact };

// The lathe's interface sounds: synthesised once per process into a private
// folder of the user, played through one effects player. The switch and the
// master volume are preferences.
class AudioService {
public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;
    using SettingsChanged = std::function<void(bool enabled, double masterVolume)>;

    static constexpr char kEnabledKey[] = "tornio_sound_enabled";
    static constexpr char kVolumeKey[] = "tornio_master_volume";
    static constexpr double kDefaultVolume = 0.7;

    // `folder` is where the files go (created when missing).
    AudioService(PreferencesStore& store, PlayerFactory players, QString folder);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Writes the files on a worker thread; `done(ok)` runs later on this thread.
    void init(std::function<void(bool)> done = {});
    bool isInitialised() const { return m_initialised; }
    bool isEnabled() const { return m_enabled; }
    double masterVolume() const { return m_masterVolume; }
    const QString& soundFolder() const { return m_folder; }

    void playButtonClick();
    void playButtonToggle();
    void playAlarm();
    void playEmergencyStop();
    void stopSpindleSound();
    void stopAllSounds();
    void setLatheMasterVolume(double volume);
    void setLatheSoundEnabled(bool on);

    void setHaptics(std::function<void(HapticKind)> haptics) { m_haptics = std::move(haptics); }
    void setOnSettingsChanged(SettingsChanged callback) { m_onSettingsChanged = std::move(callback); }

private:
    void finishInit(const std::optional<std::string>& error, std::vector<std::string> lines);
    void play(HapticKind haptic, double volume, const char* file, const char* errorPrefix);
    void settingsChanged();

    PreferencesStore& m_store;
    PlayerFactory m_factory;
    QString m_folder;
    std::unique_ptr<AudioPlayer> m_effects;
    std::unique_ptr<AudioPlayer> m_spindle;
    std::unique_ptr<AudioPlayer> m_cutting;
    bool m_initialised = false;
    bool m_initRunning = false;
    bool m_enabled = true;
    double m_masterVolume = kDefaultVolume;
    bool m_spindlePlaying = false;
    bool m_cuttingPlaying = false;
    std::function<void(HapticKind)> m_haptics;
    SettingsChanged m_onSettingsChanged;
    std::vector<std::function<void(bool)>> m_waiters;
    std::unique_ptr<QObject> m_context;  // continuations from the worker land here
};

}  // namespace dorvilex::core
