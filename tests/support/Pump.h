#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace dorvilex::testing {

// Lets the event loop sleep until something arrives, for at most `ms`: a
// wait that polled without sleeping would take a whole core from the web
// pages' renderers it waits for, which on a machine of two cores doubles what
// the page tests cost.
inline void waitForEvents(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the event loop for `ms` milliseconds of wall time, deleting the
// objects whose deletion was posted on the way, as a screen's timers and
// deferred deletes would run between a user's clicks.
inline void pumpEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    for (qint64 left = ms; left > 0; left = ms - t.elapsed()) {
        waitForEvents(static_cast<int>(std::min<qint64>(left, 10)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the event loop until `done` answers true or `ms` milliseconds of wall
// time went by; answers whether it was done. `done` is asked again after
// each batch of events, and at least every 5 ms for what changes without one.
inline bool waitUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        waitForEvents(5);
    }
    return true;
}

}  // namespace dorvilex::testing
