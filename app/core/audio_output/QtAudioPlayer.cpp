#include "app/core/audio_output/QtAudioPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace dorvilex::core {

QtAudioPlayer::QtAudioPlayer() : m_effect(std::make_unique<QSoundEffect>()) {}

QtAudioPlayer::~QtAudioPlayer() { m_effect->stop(); }

void QtAudioPlayer::setLooping(bool loop) { m_effect->setLoopCount(loop ? QSoundEffect::Infinite : 1); }

void QtAudioPlayer::stop() { m_effect->stop(); }

void QtAudioPlayer::setVolume(double volume)
{
    m_effect->setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

void QtAudioPlayer::play(const QString& filePath)
{
    const QUrl url = QUrl::fromLocalFile(filePath);
    // The same source again is kept as it is, decoded once; a play while it
    // is still loading starts once it has loaded.
    if (m_effect->source() != url)
        m_effect->setSource(url);
    m_effect->play();
}

bool QtAudioPlayer::isReady() const { return m_effect->status() == QSoundEffect::Ready; }

bool QtAudioPlayer::hasFailed() const { return m_effect->status() == QSoundEffect::Error; }

std::unique_ptr<AudioPlayer> QtAudioPlayer::create()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        throw std::runtime_error("nessuna uscita audio disponibile");
    return std::make_unique<QtAudioPlayer>();
}

}  // namespace dorvilex::core
