#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/audio/AudioService.h"

#include <memory>

class QSoundEffect;

namespace dorvilex::core {

// An audio player on QtMultimedia's QSoundEffect, which decodes the WAV files
// itself and plays them through an audio sink (PulseAudio on Linux). It never
// builds a QMediaPlayer: Qt 6.4's GStreamer media backend crashes inside that
// constructor when the GStreamer plugins are missing, and these short PCM
// files need no media backend at all.
class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer();
    ~QtAudioPlayer() override;

    void setLooping(bool loop) override;
    void stop() override;
    void setVolume(double volume) override;
    void play(const QString& filePath) override;

    // The last file given to play() was read and can sound (also without an
    // output device, where it plays into nothing).
    bool isReady() const;
    // The file could not be read or decoded.
    bool hasFailed() const;

    // The factory the application hands the audio service. Throws when the
    // system offers no audio output (no sound server, no device): the service
    // then logs its initialisation error once and stays silent.
    static std::unique_ptr<AudioPlayer> create();

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

}  // namespace dorvilex::core
