#include "app/shell/providers/ConsentsProvider.h"

#include "app/core/base/PreferencesStore.h"
#include "tests/support/ClockedAppPreferences.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {
struct Fixture : dorvilex::testing::ClockedAppPreferences {};
}  // namespace

TEST(ConsentsProvider, AcceptedOnlyWithFlagAndVersion)
{
    struct Case {
        std::optional<bool> flag;
        std::optional<qint64> version;
        bool accepted;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {true, std::nullopt, false},  // a flag without a version is shown again
        {true, 0, false},
        {true, 1, true},
        {true, 2, true},
        {false, 1, false},
        {std::nullopt, 1, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.flag) {
            f.prefs.setBool("disclaimer_accepted", *c.flag);
            f.prefs.setBool("privacy_policy_accepted", *c.flag);
        }
        if (c.version) {
            f.prefs.setInt("disclaimer_version", *c.version);
            f.prefs.setInt("privacy_version", *c.version);
        }
        ConsentsProvider consents(f.prefs);
        EXPECT_TRUE(consents.loaded());
        EXPECT_EQ(consents.isDisclaimerAccepted(), c.accepted);
        EXPECT_EQ(consents.isPrivacyAccepted(), c.accepted);
    }
}

TEST(ConsentsProvider, AcceptingStoresFlagAndVersionOnDiskAndNotifies)
{
    Fixture f;
    ConsentsProvider consents(f.prefs);
    int notified = 0;
    core::Subscription sub(consents, [&] { ++notified; });
    consents.acceptPrivacy();
    EXPECT_TRUE(consents.isPrivacyAccepted());
    EXPECT_FALSE(consents.isDisclaimerAccepted());
    consents.acceptDisclaimer();
    consents.acceptDisclaimer();  // again: the same values, no harm
    EXPECT_EQ(notified, 3);
    EXPECT_FALSE(f.prefs.hasPendingWrite()) << "written at once, not on the next coalesced write";

    // The file alone (a new start) brings both consents back.
    core::PreferencesStore reread(f.prefs.filePath(), f.clock);
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.getBool("disclaimer_accepted"), true);
    EXPECT_EQ(reread.getInt("disclaimer_version"), 1);
    EXPECT_EQ(reread.getBool("privacy_policy_accepted"), true);
    EXPECT_EQ(reread.getInt("privacy_version"), 1);
    ConsentsProvider again(reread);
    EXPECT_TRUE(again.isDisclaimerAccepted());
    EXPECT_TRUE(again.isPrivacyAccepted());
}
