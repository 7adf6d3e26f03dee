#include "app/controllers/catalogue/HomeBrandPreferences.h"
#include "app/controllers/catalogue/ControlPreferences.h"
#include "app/core/base/PreferencesStore.h"

#include <QTemporaryDir>

#include <optional>
#include <tuple>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::controllers;
using cnc::MachineKind;
using codes::Brand;
using Ids = std::vector<std::int64_t>;

namespace {

Brand brand(std::int64_t id, const char* name, bool isDefault = true)
{
    Brand b;
    b.id = id;
    b.name = name;
    b.isDefault = isDefault;
    return b;
}

std::vector<std::string> names(const std::vector<Brand>& list)
{
    std::vector<std::string> out;
    for (const Brand& b : list)
        out.push_back(b.name);
    return out;
}

class HomeBrands : public ::testing::Test {
protected:
    void put(const char* key, const QString& value) { store.setString(QString::fromLatin1(key), value); }
    QString stored(const char* key) const
    {
        return store.getString(QString::fromLatin1(key)).value_or(QStringLiteral("<none>"));
    }

    QTemporaryDir dir;
    core::PreferencesStore store{dir.filePath("prefs.json"), core::defaultScheduler()};
    HomeBrandPreferences prefs{store};
};

TEST_F(HomeBrands, FilterIsMillingOnlyForTheExactValueName)
{
    const std::pair<const char*, cnc::MachineKind> cases[] = {
        {"fresatrice", cnc::MachineKind::mill},   {"Fresatrice", cnc::MachineKind::lathe},
        {"tornio", cnc::MachineKind::lathe},      {"", cnc::MachineKind::lathe},
        {"fresatrice ", cnc::MachineKind::lathe},
    };
    EXPECT_EQ(prefs.loadMachineTypeFilter(), cnc::MachineKind::lathe) << "no value";
    for (const auto& [text, expected] : cases) {
        put(HomeBrandPreferences::kFilterKey, QString::fromLatin1(text));
        EXPECT_EQ(prefs.loadMachineTypeFilter(), expected) << text;
    }
    prefs.setMachineTypeFilter(cnc::MachineKind::mill);
    EXPECT_EQ(stored("home_machine_type_filter"), "fresatrice");
    prefs.setMachineTypeFilter(cnc::MachineKind::lathe);
    EXPECT_EQ(stored("home_machine_type_filter"), "tornio");
}

TEST_F(HomeBrands, FavouritesWithOneDamagedPieceAreAllDropped)
{
    const std::pair<const char*, Ids> cases[] = {
        {"3,5", {3, 5}}, {"3,x,5", {}}, {"", {}}, {"3,,5", {}}, {"3, 5", {}}, {"12", {12}},
    };
    EXPECT_EQ(prefs.loadFavoriteBrandIds(), Ids{});
    for (const auto& [text, expected] : cases) {
        put(HomeBrandPreferences::kFavoritesKey, QString::fromLatin1(text));
        EXPECT_EQ(prefs.loadFavoriteBrandIds(), expected) << text;
    }
}

// A brand's control lists read the same stored ids: a damaged piece drops the
// whole order (the default order stands), while favourites keep the good pieces.
TEST_F(HomeBrands, ControlListsReadTheirStoredIds)
{
    ControlPreferences controls(store);
    const std::tuple<const char*, std::optional<Ids>, Ids> cases[] = {
        {"3,5", Ids{3, 5}, {3, 5}},   {"3,x,5", std::nullopt, {3, 5}}, {"-4,2", Ids{-4, 2}, {-4, 2}},
        {"1-2,6", std::nullopt, {6}}, {"", std::nullopt, {}},          {"3,,5", std::nullopt, {3, 5}},
    };
    for (const auto& [text, order, favourites] : cases) {
        store.setString(ControlPreferences::orderKey(9), QString::fromLatin1(text));
        store.setString(ControlPreferences::favoritesKey(9), QString::fromLatin1(text));
        EXPECT_EQ(controls.loadControlOrder(9), order) << text;
        EXPECT_EQ(controls.loadFavoriteControlIds(9), favourites) << text;
    }
    controls.saveControlOrder(9, {4, 1});
    EXPECT_EQ(store.getString(QStringLiteral("controls_order_brand_9")), QStringLiteral("4,1"));
    controls.saveFavoriteControlIds(9, {8, 8, 2});
    EXPECT_EQ(store.getString(QStringLiteral("controls_favorites_brand_9")), QStringLiteral("8,2"));
}

TEST_F(HomeBrands, TogglingAFavouriteAddsRemovesAndDropsDoubles)
{
    EXPECT_TRUE(prefs.toggleFavoriteBrand(7));
    EXPECT_TRUE(prefs.toggleFavoriteBrand(2));
    EXPECT_EQ(stored("home_brands_favorites"), "7,2");
    EXPECT_FALSE(prefs.toggleFavoriteBrand(7));
    EXPECT_TRUE(prefs.toggleFavoriteBrand(7));
    EXPECT_EQ(stored("home_brands_favorites"), "2,7");

    put(HomeBrandPreferences::kFavoritesKey, QStringLiteral("4,1,4"));
    EXPECT_TRUE(prefs.toggleFavoriteBrand(9));
    EXPECT_EQ(stored("home_brands_favorites"), "4,1,9");

    // Kept across restarts: a new store reads the same file.
    ASSERT_TRUE(store.flush());
    core::PreferencesStore again(dir.filePath("prefs.json"), core::defaultScheduler());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(HomeBrandPreferences(again).loadFavoriteBrandIds(), (Ids{4, 1, 9}));
}

TEST_F(HomeBrands, StoredOrderPlacesTheCards)
{
    const std::vector<Brand> provider = {brand(2, "A"), brand(5, "B"), brand(7, "C")};
    struct Case {
        const char* stored;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"7,99,2", {"C", "A", "B"}},  // 99 matches nothing: the first brand takes its place, once
        {"98,99", {"A", "B", "C"}},  {"5", {"B", "A", "C"}},
        {"5,5,7", {"B", "C", "A"}},  {"5,x", {"A", "B", "C"}},  // a damaged order is no order
        {"", {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        put(HomeBrandPreferences::kOrderKey, QString::fromLatin1(c.stored));
        EXPECT_EQ(names(applyBrandOrder(prefs.loadBrandOrder(), provider)), c.expected) << c.stored;
    }
    EXPECT_TRUE(applyBrandOrder(Ids{7, 2}, {}).empty());

    prefs.resetBrandOrder();
    EXPECT_FALSE(store.contains("home_brands_order"));
    EXPECT_FALSE(prefs.loadBrandOrder());
    prefs.resetBrandOrder();  // also without a stored order
    EXPECT_FALSE(store.contains("home_brands_order"));
}

TEST(HomeCompanies, OnlyBrandsWithoutTheDefaultFlagAreTheUsersCompanies)
{
    // A seeded PAL is built in even though no built-in names list holds it.
    EXPECT_FALSE(isUserCompany(brand(10, "PAL", true)));
    EXPECT_FALSE(isUserCompany(brand(2, "FANUC", true)));
    EXPECT_TRUE(isUserCompany(brand(12, "ACME TOOLS", false)));
    EXPECT_TRUE(isUserCompany(brand(13, "FANUC", false)));
}

}  // namespace
