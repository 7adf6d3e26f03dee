/*
 * Gives the setup screen tests a machine whose time moves only when a test settles it, with the
 * view synchronisation already running against a recording viewer. Tests build a page on the state
 * and clock, act on it, call settle() and then read the state or the recorded calls.
 */
#pragma once

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Scheduler.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/view_sync/MillingViewSync.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dorvilex::milling::setup_screens::testing {

// A machine on a manual clock with the 3D page's synchronisation bound to a
// recording viewer, and the shipped texts.
class SetupScreensFixture : public ::testing::Test {
protected:
    SetupScreensFixture()
    {
        // The texts come first, then the synchronisation is bound and told the page is ready. The
        // calls this causes are settled and taken away, so a test starts with an empty recording.
        l10n.waitUntilReady(10000);
        sync = std::make_unique<MillingViewSync>(state, nullptr, viewer, clock);
        sync->bind();
        sync->onPageReady();
        settle();
        viewer.take();
    }

    // Queued rebuilds run, the page's throttles pass.
    void settle(int ms = 200)
    {
        for (int k = 0; k < 3; ++k) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        clock.advance(core::Milliseconds(ms));
    }

    // A missing widget fails the test by name, yet null is still returned to the caller.
    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        auto* found = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QString tr(const char* key) { return core::tr(QString::fromUtf8(key)); }

    // Order matters: the clock precedes the members built on it, and the synchronisation comes
    // last so that it is destroyed before the state, viewer and clock it uses.
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};
    MillingState state{clock};
    cnc::testing::RecordingViewer viewer;
    std::unique_ptr<MillingViewSync> sync;
};

}  // namespace dorvilex::milling::setup_screens::testing
