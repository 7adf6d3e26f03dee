#pragma once

// The STEP dialogs' tests read the application's own texts from the source
// tree, in the language each one checks.

#include "app/core/i18n/LocalizationProvider.h"
#include "tests/support/SourcePaths.h"

#include <QString>

#include <gtest/gtest.h>

namespace dorvilex::cad::testing {

class TextsFixture : public ::testing::Test {
protected:
    explicit TextsFixture(const char* language) : m_language(language) {}

    void SetUp() override
    {
        ASSERT_TRUE(l10n.waitUntilReady(10000));
        l10n.load(QString::fromLatin1(m_language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
    }

    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};

private:
    const char* m_language;
};

}  // namespace dorvilex::cad::testing
