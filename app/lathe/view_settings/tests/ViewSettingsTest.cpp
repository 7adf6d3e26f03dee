#include "app/lathe/view_settings/ViewSettings.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::cnc;
using namespace dorvilex::lathe;

namespace {

class ViewSettingsTest : public ::testing::Test {
protected:
    core::PreferencesStore& store() { return prefs.store(); }
    ViewSettings make()
    {
        return ViewSettings(store(), [this](std::string_view line) { lines.emplace_back(line); });
    }
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(ViewSettingsTest, AnEmptyStoreGivesTheDefaultsAndTheLoadIsLogged)
{
    ViewSettings settings = make();
    int notified = 0;
    core::Subscription sub(settings, [&] { ++notified; });
    settings.load();
    EXPECT_TRUE(settings.rapidMoves && settings.feedMoves && settings.chuck && settings.workpiece
                && settings.grid);
    EXPECT_TRUE(settings.coordSystem && settings.origin && settings.autoSectionView && settings.toolLabel);
    EXPECT_FALSE(settings.sectionView);
    EXPECT_FALSE(settings.coolantEffect);
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::steel);
    EXPECT_EQ(settings.defaultUnitSystem, UnitSystem::metric);
    EXPECT_TRUE(settings.xIsDiametral);
    EXPECT_DOUBLE_EQ(settings.viewZoom, 1.0);
    EXPECT_DOUBLE_EQ(settings.hudScale, 1.0);
    EXPECT_TRUE(settings.autoToolGeometry);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"ViewSettings: Impostazioni caricate"});
}

TEST_F(ViewSettingsTest, TheHudScaleIsClampedWhenLoaded)
{
    for (const auto& [stored, loaded] : {std::pair{0.5, 0.8}, {1.3, 1.0}, {0.9, 0.9}}) {
        store().setDouble("view_settings_v1_hudScale", stored);
        ViewSettings settings = make();
        settings.load();
        EXPECT_DOUBLE_EQ(settings.hudScale, loaded) << stored;
    }
}

TEST_F(ViewSettingsTest, AnEnumIndexOutsideItsRangeKeepsTheCurrentValue)
{
    ViewSettings settings = make();
    settings.defaultMaterial = WorkpieceMaterialType::brass;
    store().setInt("view_settings_v1_defaultMaterial", 14);
    store().setInt("view_settings_v1_defaultUnitSystem", 2);
    settings.defaultUnitSystem = UnitSystem::inch;
    settings.load();
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::brass);
    EXPECT_EQ(settings.defaultUnitSystem, UnitSystem::inch);
    store().setInt("view_settings_v1_defaultMaterial", 6);
    settings.load();
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::castIron);
}

TEST_F(ViewSettingsTest, SavingWritesEnumsAsIndicesAndEveryFieldReadsBack)
{
    ViewSettings settings = make();
    settings.defaultMaterial = WorkpieceMaterialType::aluminum;
    settings.defaultUnitSystem = UnitSystem::inch;
    settings.sectionView = true;
    settings.grid = false;
    settings.viewZoom = 2.5;
    settings.viewPanX = -12.25;
    settings.hudScale = 0.5;  // written as it is, clamped only when read
    settings.save();
    EXPECT_EQ(store().getInt("view_settings_v1_defaultMaterial"), 1);
    EXPECT_EQ(store().getInt("view_settings_v1_defaultUnitSystem"), 1);
    EXPECT_EQ(store().getBool("view_settings_v1_sectionView"), true);
    EXPECT_EQ(store().getDouble("view_settings_v1_hudScale"), 0.5);
    EXPECT_EQ(lines.back(), "ViewSettings: Impostazioni salvate");

    ViewSettings again = make();
    again.load();
    EXPECT_FALSE(again.grid);
    EXPECT_TRUE(again.sectionView);
    EXPECT_DOUBLE_EQ(again.viewZoom, 2.5);
    EXPECT_DOUBLE_EQ(again.viewPanX, -12.25);
    EXPECT_DOUBLE_EQ(again.hudScale, 0.8);
    EXPECT_EQ(again.defaultMaterial, WorkpieceMaterialType::aluminum);
}

TEST_F(ViewSettingsTest, RestoringDefaultsKeepsTheXModeAndToolGeometryAndIsStored)
{
    ViewSettings settings = make();
    settings.rapidMoves = settings.grid = settings.toolLabel = false;
    settings.sectionView = settings.coolantEffect = true;
    settings.defaultMaterial = WorkpieceMaterialType::brass;
    settings.defaultUnitSystem = UnitSystem::inch;
    settings.xIsDiametral = false;
    settings.autoToolGeometry = false;
    settings.viewZoom = 2.5;
    settings.viewPanX = 10;
    settings.hudScale = 0.85;
    int notified = 0;
    core::Subscription sub(settings, [&] { ++notified; });
    settings.restoreDefaults();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(settings.rapidMoves && settings.grid && settings.toolLabel);
    EXPECT_FALSE(settings.sectionView || settings.coolantEffect);
    EXPECT_EQ(settings.defaultMaterial, WorkpieceMaterialType::steel);
    EXPECT_EQ(settings.defaultUnitSystem, UnitSystem::metric);
    EXPECT_EQ(settings.viewZoom, 1.0);
    EXPECT_EQ(settings.viewPanX, 0.0);
    EXPECT_EQ(settings.hudScale, 1.0);
    EXPECT_FALSE(settings.xIsDiametral) << "the X mode stays";
    EXPECT_FALSE(settings.autoToolGeometry);

    ViewSettings again = make();
    again.load();
    EXPECT_TRUE(again.rapidMoves);
    EXPECT_EQ(again.hudScale, 1.0);
    EXPECT_FALSE(again.xIsDiametral);
}
