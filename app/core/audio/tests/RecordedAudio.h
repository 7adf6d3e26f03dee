#pragma once

#include "app/core/audio/AudioService.h"
#include "app/core/audio/tests/RecordingAudioPlayer.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace dorvilex::core::testing {

// The application's audio service over preferences of its own in a
// temporary folder, its players recording into `rec` (p0 the effects, p1
// the spindle, p2 the cutting, in the order the service makes them).
struct RecordedAudio {
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.json"), defaultScheduler()};
    Recorder rec;
    int made = 0;
    AudioService audio{store, [this] { return std::make_unique<RecordingPlayer>(rec, made++); },
                       dir.filePath("cnc_sounds")};

    // Waits, up to ten seconds, for the service's sounds to be ready.
    bool audioReady()
    {
        QElapsedTimer t;
        t.start();
        while (!audio.isInitialised() && t.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return audio.isInitialised();
    }
};

}  // namespace dorvilex::core::testing
