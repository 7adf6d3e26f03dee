#pragma once

#include "app/controllers/selection/CNCProviderV2.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace dorvilex::testing {

// Runs the event loop until the provider has started and its load is over
// (at most 10 s); a provider that never starts fails the test.
inline void waitUntilSettled(const controllers::CNCProviderV2& provider)
{
    QElapsedTimer timer;
    timer.start();
    while ((!provider.initialized() || provider.loading()) && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(provider.initialized());
}

}  // namespace dorvilex::testing
