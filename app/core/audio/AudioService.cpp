#include "app/core/audio/AudioService.h"

#include "app/core/audio/GeneratedSounds.h"
#include "app/core/base/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>

namespace dorvilex::core {
namespace {

double clampVolume(double v)
{
    return std::isnan(v) ? AudioService::kDefaultVolume : std::clamp(v, 0.0, 1.0);
}

}  // namespace

AudioService::AudioService(PreferencesStore& store, PlayerFactory players, QString folder)
    : m_store(store), m_factory(std::move(players)), m_folder(std::move(folder)), m_context(new QObject)
{
}

AudioService::~AudioService() = default;

void AudioService::init(std::function<void(bool)> done)
{
    if (m_initialised) {
        if (done)
            done(true);
        return;
    }
    if (done)
        m_waiters.push_back(std::move(done));
    if (m_initRunning)
        return;
    m_initRunning = true;
    m_enabled = m_store.getBool(QString::fromLatin1(kEnabledKey)).value_or(true);
    // A stored volume is held to 0 … 1 like one set through the setter.
    m_masterVolume = clampVolume(m_store.getDouble(QString::fromLatin1(kVolumeKey)).value_or(kDefaultVolume));
    QPointer<QObject> context = m_context.get();
    const QString folder = m_folder;
    QThreadPool::globalInstance()->start([this, context, folder] {
        std::optional<std::string> error;
        std::vector<std::string> lines;
        try {
            if (folder.isEmpty())
                throw std::runtime_error("cartella temporanea assente");
            lines = writeGeneratedSounds(folder);
        } catch (const std::exception& e) {
            error = e.what();
        }
        QObject* target = context.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [this, context, error, lines = std::move(lines)]() mutable {
                if (context)
                    finishInit(error, std::move(lines));
            },
            Qt::QueuedConnection);
    });
}

void AudioService::finishInit(const std::optional<std::string>& error, std::vector<std::string> lines)
{
    m_initRunning = false;
    for (const std::string& l : lines)
        debugLog(l);
    std::optional<std::string> failure = error;
    if (!failure) {
        try {
            m_effects = m_factory ? m_factory() : nullptr;
            m_spindle = m_factory ? m_factory() : nullptr;
            m_cutting = m_factory ? m_factory() : nullptr;
            if (!m_effects || !m_spindle || !m_cutting)
                throw std::runtime_error("lettore audio non disponibile");
            m_spindle->setLooping(true);
            m_cutting->setLooping(true);
        } catch (const std::exception& e) {
            failure = e.what();
            m_effects.reset();
            m_spindle.reset();
            m_cutting.reset();
        }
    }
    if (failure) {
        debugLog("AudioService: Errore inizializzazione - " + *failure);
    } else {
        m_initialised = true;
        // The players belong to the audio system of the application object:
        // they go with it, not with this process-wide service after it.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m_context.get(), [this] {
                m_initialised = false;
                m_effects.reset();
                m_spindle.reset();
                m_cutting.reset();
            });
        debugLog("AudioService: Inizializzato con successo in " + m_folder.toStdString());
    }
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (auto& w : waiters)
        w(m_initialised);
}

void AudioService::play(HapticKind haptic, double volume, const char* file, const char* errorPrefix)
{
    if (!m_enabled || !m_initialised || m_folder.isEmpty() || !m_effects)
        return;
    try {
        if (m_haptics)
            m_haptics(haptic);
        m_effects->stop();
        m_effects->setVolume(volume);
        m_effects->play(m_folder + QString::fromLatin1(file));
    } catch (const std::exception& e) {
        debugLog(std::string(errorPrefix) + e.what());
    }
}

void AudioService::playButtonClick()
{
    play(HapticKind::selectionClick, m_masterVolume * 0.8, "/click.wav",
         "AudioService: Errore playButtonClick - ");
}

void AudioService::playButtonToggle()
{
    play(HapticKind::lightImpact, m_masterVolume * 0.8, "/toggle.wav",
         "AudioService: Errore playButtonToggle - ");
}

void AudioService::playAlarm()
{
    play(HapticKind::heavyImpact, m_masterVolume, "/alarm.wav", "AudioService: Errore playAlarm - ");
}

void AudioService::playEmergencyStop()
{
    if (!m_enabled || !m_initialised || m_folder.isEmpty())
        return;
    stopSpindleSound();
    play(HapticKind::heavyImpact, m_masterVolume, "/emergency.wav",
         "AudioService: Errore playEmergencyStop - ");
}

void AudioService::stopSpindleSound()
{
    m_spindlePlaying = false;
    try {
        if (m_spindle)
            m_spindle->stop();
    } catch (const std::exception& e) {
        debugLog(std::string("AudioService: Errore stopSpindleSound - ") + e.what());
    }
}

void AudioService::stopAllSounds()
{
    m_spindlePlaying = false;
    m_cuttingPlaying = false;
    try {
        for (AudioPlayer* p : {m_effects.get(), m_spindle.get(), m_cutting.get()})
            if (p)
                p->stop();
    } catch (const std::exception& e) {
        debugLog(std::string("AudioService: Errore stopAllSounds - ") + e.what());
    }
}

void AudioService::settingsChanged()
{
    if (m_onSettingsChanged)
        m_onSettingsChanged(m_enabled, m_masterVolume);
}

void AudioService::setLatheMasterVolume(double volume)
{
    m_masterVolume = clampVolume(volume);
    m_store.setDouble(QString::fromLatin1(kVolumeKey), m_masterVolume);
    settingsChanged();
}

void AudioService::setLatheSoundEnabled(bool on)
{
    m_enabled = on;
    m_store.setBool(QString::fromLatin1(kEnabledKey), on);
    if (!on)
        stopAllSounds();
    settingsChanged();
}

}  // namespace dorvilex::core
