// A view's texts follow the language: set at once, set again after each
// switch with the new language's words, and no more once the view is gone.
#include "app/core/i18n/LanguageTexts.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorvilex::core {
namespace {

TEST(LanguageTexts, SetAtOnceAgainAfterEachSwitchAndNotOnceGone)
{
    dorvilex::testing::TempHome home;
    LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    l10n.load(QStringLiteral("it"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    QString shown;
    int after = 0;
    auto texts = std::make_unique<LanguageTexts>([&after] { ++after; });
    texts->follow([&shown] { shown = tr(QStringLiteral("common.cancel")); });
    EXPECT_EQ(shown, QStringLiteral("Annulla"));
    EXPECT_EQ(after, 0);

    l10n.load(QStringLiteral("en"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    EXPECT_EQ(shown, QStringLiteral("Cancel"));
    EXPECT_GE(after, 1);

    texts.reset();
    shown.clear();
    l10n.load(QStringLiteral("de"), false);
    ASSERT_TRUE(l10n.waitUntilSettled(10000));
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
}  // namespace dorvilex::core
