#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace dorvilex::testing {

// Runs the event loop, a turn of `sliceMs` at a time, until `condition`
// holds or `timeoutMs` of real time passed; answers whether it holds.
template <typename Condition>
bool loopUntil(Condition condition, int timeoutMs, int sliceMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(sliceMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

}  // namespace dorvilex::testing
