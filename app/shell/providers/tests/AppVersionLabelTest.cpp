#include "app/shell/providers/AppVersionLabel.h"

#include <gtest/gtest.h>

using dorvilex::shell::appVersionLabel;

TEST(AppVersionLabel, BuildsTheShortLabelFromVersionAndBuild)
{
    struct Case {
        std::optional<QString> version;
        std::optional<QString> build;
        QString expected;
    };
    const Case cases[] = {
        {QString("2.4.1"), QString("57"), "V2.4.1.57"},
        {QString("1.2"), QString("3"), "V1.2.3"},
        {QString("7"), QString("9"), "V7"},
        {std::nullopt, std::nullopt, "V0.0.0.0"},
        {QString("26.11.4"), std::nullopt, "V26.11.4.0"},
        {std::nullopt, QString("105"), "V0.0.0.105"},
        {QString("3.1.4.1.5"), QString("2"), "V3.1.4.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appVersionLabel(c.version, c.build), c.expected) << c.version.value_or("-").toStdString();
}
