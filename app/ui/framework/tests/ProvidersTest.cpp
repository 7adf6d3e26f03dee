#include "app/ui/framework/Providers.h"
#include "app/ui/framework/StillShown.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex::ui;

namespace {
struct ThemeStub {
    int value = 1;
};
struct LanguageStub {
    int value = 2;
};
}  // namespace

TEST(Providers, LookupWalksUpToTheNearestProviderOfThatType)
{
    QWidget root;
    ThemeStub rootTheme;
    LanguageStub language;
    ProviderScope::provide(&root, &rootTheme);
    ProviderScope::provide(&root, &language);
    auto* section = new QWidget(&root);
    ThemeStub sectionTheme{7};
    ProviderScope::provide(section, &sectionTheme);
    auto* leaf = new QWidget(section);

    EXPECT_EQ(findProvider<ThemeStub>(leaf), &sectionTheme);
    EXPECT_EQ(findProvider<LanguageStub>(leaf), &language);
    EXPECT_EQ(findProvider<ThemeStub>(&root), &rootTheme);

    QWidget outside;
    EXPECT_EQ(findProvider<ThemeStub>(&outside), nullptr);
}

TEST(Providers, StillShownSkipsContinuationsOfAGoneView)
{
    int runs = 0;
    auto* view = new QWidget;
    auto continuation = whileShown(view, [&] { ++runs; });
    continuation();
    delete view;
    continuation();
    EXPECT_EQ(runs, 1);
}
