/*
 * Checks which ViewSettings a page gets from ViewSettingsLookup. A widget below a scope that
 * provides settings gets that very object and the lookup owns nothing; a widget without one gets
 * an instance the lookup makes, loads from the store and keeps for later calls.
 */
#include "app/lathe/setup_screens/ViewSettingsLookup.h"

#include "app/core/base/Scheduler.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/framework/Providers.h"
#include "tests/support/TempPreferences.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

TEST(ViewSettingsLookup, ThePagesOwnInstanceOnlyWithoutARoutesSettings)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    prefs.store().setBool("view_settings_v1_grid", false);
    QWidget scope;
    ViewSettings provided(prefs.store());
    ui::ProviderScope::provide<ViewSettings>(&scope, &provided);
    auto* inRoute = new QWidget(&scope);
    ViewSettingsLookup routed;
    EXPECT_EQ(&routed.lookup(inRoute, prefs.store(), {}), &provided);
    EXPECT_FALSE(routed.ownsInstance());

    QWidget alone;
    ViewSettingsLookup own;
    int changes = 0;
    ViewSettings& first = own.lookup(&alone, prefs.store(), [&] { ++changes; });
    EXPECT_TRUE(own.ownsInstance());
    EXPECT_FALSE(first.grid) << "loaded at once";
    // This call passes an empty callback, yet the listener from the first call still counts the
    // change below.
    EXPECT_EQ(&own.lookup(&alone, prefs.store(), {}), &first) << "the same instance every time";
    first.notifyListeners();
    EXPECT_EQ(changes, 1) << "the page follows its own instance";
}

}  // namespace
