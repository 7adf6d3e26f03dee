#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace dorvilex::testing {

// Runs the event loop for `ms` milliseconds of wall time, deleting the
// objects whose deletion was posted on the way, as a screen's timers and
// deferred deletes would run between a user's clicks.
inline void pumpEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace dorvilex::testing
