#include "app/controllers/catalogue/BrandControlsModel.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/catalogue/CompanyLogos.h"
#include "app/core/base/PreferencesStore.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::controllers;
using cnc::MachineKind;
using codes::Control;

namespace {

Control control(std::int64_t id, cnc::MachineKind type = cnc::MachineKind::lathe)
{
    Control c;
    c.id = id;
    c.name = "C" + std::to_string(id);
    c.machineType = type;
    return c;
}

std::vector<std::int64_t> ids(const std::vector<Control>& list)
{
    std::vector<std::int64_t> out;
    for (const Control& c : list)
        out.push_back(*c.id);
    return out;
}

class BrandControls : public ::testing::Test {
protected:
    BrandControlsModel model(std::optional<cnc::MachineKind> filter = std::nullopt, bool userBrand = false)
    {
        codes::Brand brand;
        brand.id = 4;
        brand.name = "HEIDENHAIN";
        brand.isDefault = !userBrand;
        return BrandControlsModel(brand, filter, ControlPreferences(store));
    }
    void put(const QString& key, const QString& value) { store.setString(key, value); }

    QTemporaryDir dir;
    core::PreferencesStore store{dir.filePath("prefs.json"), core::defaultScheduler()};
    std::vector<Control> provider = {control(5), control(7), control(12)};
};

TEST_F(BrandControls, StoredOrderIsMergedWithTheProvidersList)
{
    const std::pair<const char*, std::vector<std::int64_t>> cases[] = {
        {"12,5,99", {12, 5, 7}},  // unknown ids skipped, the rest in the provider's order
        {"5,5,7", {5, 7, 12}},  // doubles once
        {"12,x,5", {5, 7, 12}},  // a piece that is no number: the whole order is ignored
        {"", {5, 7, 12}},
    };
    for (const auto& [stored, expected] : cases) {
        put("controls_order_brand_4", stored);
        auto m = model();
        EXPECT_TRUE(m.needsOrdering(provider));
        m.applyStoredOrder(provider);
        EXPECT_EQ(ids(m.displayed(provider)), expected) << stored;
        EXPECT_FALSE(m.needsOrdering(provider));
    }
}

TEST_F(BrandControls, DragsLandBeforeTheTargetWithinOneSectionAndAreKept)
{
    provider = {control(1), control(2), control(3), control(4)};
    auto m = model();
    m.applyStoredOrder(provider);
    EXPECT_TRUE(m.moveControlBefore(1, false, 4, false));
    EXPECT_EQ(ids(m.displayed(provider)), (std::vector<std::int64_t>{2, 3, 1, 4}));
    EXPECT_TRUE(m.moveControlBefore(4, false, 2, false));
    EXPECT_EQ(ids(m.displayed(provider)), (std::vector<std::int64_t>{4, 2, 3, 1}));
    EXPECT_FALSE(m.moveControlBefore(4, true, 2, false)) << "a favourite drops only on favourites";
    EXPECT_EQ(store.getString("controls_order_brand_4"), "4,2,3,1");

    // After a restart the order is the stored one; restoring brings the provider's back.
    auto again = model();
    again.applyStoredOrder(provider);
    EXPECT_EQ(ids(again.displayed(provider)), (std::vector<std::int64_t>{4, 2, 3, 1}));
    again.restoreOrder();
    EXPECT_FALSE(store.contains("controls_order_brand_4"));
    EXPECT_TRUE(again.needsOrdering(provider));
    again.applyStoredOrder(provider);
    EXPECT_EQ(ids(again.displayed(provider)), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(BrandControls, AFilterListsOneMachineTypeAndStoresOnlyItsIds)
{
    provider
        = {control(1), control(2, cnc::MachineKind::mill), control(3), control(4, cnc::MachineKind::mill)};
    auto mills = model(cnc::MachineKind::mill);
    mills.applyStoredOrder(provider);
    EXPECT_EQ(ids(mills.displayed(provider)), (std::vector<std::int64_t>{2, 4}));
    ASSERT_TRUE(mills.moveControlBefore(4, false, 2, false));
    EXPECT_EQ(store.getString("controls_order_brand_4"), "4,2");
    auto all = model();
    all.applyStoredOrder(provider);
    EXPECT_EQ(ids(all.displayed(provider)), (std::vector<std::int64_t>{4, 2, 1, 3}));
}

TEST_F(BrandControls, FavouritesSurviveADamagedEntryAndSplitTheSections)
{
    put("controls_favorites_brand_4", "7,oops,8");
    auto m = model();
    m.loadFavorites();
    m.applyStoredOrder(provider);
    EXPECT_EQ(ids(m.favorites(provider)), std::vector<std::int64_t>{7});
    EXPECT_EQ(ids(m.others(provider)), (std::vector<std::int64_t>{5, 12}));
    m.toggleFavorite(5);
    EXPECT_EQ(store.getString("controls_favorites_brand_4"), "7,8,5") << "8 stays though no control has it";
    m.toggleFavorite(7);
    EXPECT_EQ(store.getString("controls_favorites_brand_4"), "8,5");
    EXPECT_EQ(ids(m.favorites(provider)), std::vector<std::int64_t>{5});
}

TEST_F(BrandControls, AUserBrandsStoredStandardIdStillMeansItsStandardControl)
{
    const std::int64_t standard = userBrandControlId(4);
    provider = {control(standard), control(40)};
    put("controls_favorites_brand_4", "90000");
    put("controls_order_brand_4", "40,90000");
    auto m = model(std::nullopt, true);
    m.loadFavorites();
    m.applyStoredOrder(provider);
    EXPECT_TRUE(m.isFavorite(standard));
    EXPECT_EQ(ids(m.displayed(provider)), (std::vector<std::int64_t>{40, standard}));
}

TEST(BrandControlsTitles, TheBrandInFrontOfTheNameIsDropped)
{
    EXPECT_EQ(BrandControlsModel::shortControlName("FANUC", "fanuc Series 0i-F"), "Series 0i-F");
    EXPECT_EQ(BrandControlsModel::shortControlName("ACME", "ACME - Lathe 2"), "Lathe 2");
    EXPECT_EQ(BrandControlsModel::shortControlName("ACME", "ACME"), "ACME");
    EXPECT_EQ(BrandControlsModel::shortControlName("ACME", "My ACME"), "My ACME");
}

TEST(CompanyLogoFiles, ANameBecomesOneSafeComponentInsideTheLogosFolder)
{
    const std::pair<const char*, const char*> names[] = {
        {"Acme Tools", "acme_tools"},
        {"../../etc/passwd", "etcpasswd"},
        {"a/b\\c:d", "abcd"},
        {"..", "logo"},
        {"Ünïcode Fräs", "ünïcode_fräs"},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(CompanyLogos::safeBaseName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
    EXPECT_EQ(CompanyLogos::safeBaseName(QString(200, QLatin1Char('a'))).size(), 40);
    EXPECT_EQ(CompanyLogos::imageExtension("x/logo.PNG"), "png");
    EXPECT_EQ(CompanyLogos::imageExtension("x/logo.sh"), "");
    EXPECT_EQ(CompanyLogos::imageExtension("x/logo"), "");

    dorvilex::testing::TempHome home;
    const QString source = QDir(home.root()).filePath("picked.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    auto copy = CompanyLogos::copyLogo(source, "../Acme/..", 1700000000000);
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(QFileInfo(copy.value()).fileName(), "acme_1700000000000.jpg");
    EXPECT_EQ(QFileInfo(copy.value()).absolutePath(), QDir(CompanyLogos::folder()).absolutePath());
    EXPECT_TRUE(CompanyLogos::isOpenable(copy.value()));
    EXPECT_TRUE(CompanyLogos::isOpenable("assets/logos/fanuc.png"));
    EXPECT_FALSE(CompanyLogos::isOpenable("assets/../../secret.png"));
    EXPECT_FALSE(CompanyLogos::isOpenable(source)) << "outside the logos folder";
    EXPECT_FALSE(CompanyLogos::copyLogo(QDir(home.root()).filePath("run.sh"), "x", 1).ok());
    EXPECT_TRUE(CompanyLogos::copyLogo(QDir(home.root()).filePath("missing.png"), "x", 1)
                    .error()
                    .startsWith("Failed to save logo: Source image file does not exist: "));
}

}  // namespace
