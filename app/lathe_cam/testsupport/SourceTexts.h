#pragma once

// The generators' language tests: a home folder of their own and the
// application's texts read from the source tree, switched with the picker's
// own switch.

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/LanguageSwitch.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam::test_support {

struct SourceTextsTest : ::testing::Test {
    dorvilex::testing::TempHome home;
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};

    void SetUp() override { ASSERT_TRUE(l10n.waitUntilReady(10000)); }
    // False when the texts of `language` did not settle.
    [[nodiscard]] bool switchTo(const char* language)
    {
        return dorvilex::testing::switchLanguage(l10n, language);
    }
};

}  // namespace dorvilex::lathe_cam::test_support
