#include "app/controllers/selection/CNCProviderV2.h"

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/selection/tests/SettledProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::controllers;
using codes::Brand;
using codes::Code;
using codes::Control;
using codes::testing::FixtureTables;
using codes::testing::LogCapture;
using codes::testing::RawDb;
using codes::testing::TempDatabase;

namespace {

using dorvilex::testing::waitUntilSettled;

TEST(CNCProviderV2, AProviderGoneAtOnceHasFinishedReadingItsDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("codes.db");
    auto db = std::make_unique<codes::CodesDatabase>(path);
    {
        CNCProviderV2 provider(*db);
    }
    // The brand load opened the database file and is over, so the database may go now.
    EXPECT_TRUE(QFileInfo::exists(path));
    db.reset();
}

// The very first start: the provider starts before the seeding has put any
// brand in the database; it reads nothing and reports no missing brand.
TEST(CNCProviderV2, BeforeTheFirstSeedingNoBrandIsReportedMissing)
{
    TempDatabase t;
    LogCapture log;
    CNCProviderV2 provider(*t.db);
    waitUntilSettled(provider);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_EQ(provider.selectedBrandName(), "fanuc");
}

std::vector<std::string> texts(const std::vector<Code>& codes)
{
    std::vector<std::string> out;
    for (const Code& code : codes)
        out.push_back(code.code);
    return out;
}

// A database as a first start leaves it: the default data, then every brand
// seeded from small fixture tables.
class SeededProvider : public ::testing::Test {
protected:
    SeededProvider()
    {
        codes::testing::seedFirstStart(*t.db);
        provider = std::make_unique<CNCProviderV2>(*t.db);
        provider->setActionTracker([this](const nlohmann::ordered_json& e) { actions.push_back(e); });
        waitUntilSettled(*provider);
    }

    const Brand& brandNamed(const std::string& name)
    {
        for (const Brand& b : provider->brands())
            if (b.name == name)
                return b;
        throw std::runtime_error("no brand " + name);
    }
    void select(const std::string& brand, const std::string& control)
    {
        ASSERT_TRUE(provider->selectBrandByName(brand));
        ASSERT_TRUE(provider->selectControlByName(control)) << control;
    }
    std::int64_t brandRow(const std::string& name)
    {
        return RawDb(t.path).integer("SELECT id FROM brands WHERE name = '" + name + "'");
    }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<CNCProviderV2> provider;
    std::vector<nlohmann::ordered_json> actions;
};

TEST_F(SeededProvider, StartListsTheCatalogueBrandsAndSelectsFanucsFirstControl)
{
    std::vector<std::string> names;
    for (const Brand& b : provider->brands()) {
        names.push_back(b.name);
        if (b.name != "PAL") {
            EXPECT_EQ(b.id, static_cast<std::int64_t>(names.size()));
        }
        EXPECT_TRUE(b.isDefault);
    }
    // PAL came later: after the nine, whose ids the stored favourites and controls
    // keep, with an id no company of the user's has (they keep their row ids).
    EXPECT_GT(provider->brands().back().id, 100000);
    EXPECT_EQ(names, (std::vector<std::string>{"DMG MORI", "FANUC", "HAAS", "HEIDENHAIN", "MAZAK",
                                               "MITSUBISHI", "OKUMA", "SIEMENS", "VEXMOR", "PAL"}));
    EXPECT_EQ(provider->brands().front().logoPath, "assets/logos/dmgmori.png");

    ASSERT_TRUE(provider->selectedBrand());
    EXPECT_EQ(provider->selectedBrand()->name, "FANUC");
    EXPECT_EQ(provider->selectedBrandName(), "fanuc");
    ASSERT_EQ(provider->controls().size(), 21u);
    EXPECT_EQ(provider->controls().front().name, "FANUC Series 0i-F");
    EXPECT_EQ(provider->controls().front().id, 10000);
    EXPECT_EQ(provider->controls().back().id, 10020);
    EXPECT_EQ(provider->controls().front().brandId, 2);
    EXPECT_EQ(provider->selectedControl()->id, 10000);
    EXPECT_EQ(provider->selectedModel(), "0i-F");
    ASSERT_TRUE(provider->currentControl());
    EXPECT_EQ(provider->currentControl()->displayName(), "FANUC 0i-F");
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G2"}));
    EXPECT_EQ(provider->codes("H").size(), 1u);
    EXPECT_TRUE(provider->error().empty());
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front().dump(), R"({"action":"brand_selected","brand":"FANUC"})");
}

TEST_F(SeededProvider, EachRouteReadsItsOwnSource)
{
    struct Case {
        const char* brand;
        const char* control;
        std::vector<std::string> g;
        std::size_t mCount;
    };
    // Fixture tables: HEIDENHAIN's conversational codes are L0, L1; MITSUBISHI and
    // DMG MORI have two G codes; the generic codes (the default data's) are G00…G02.
    const Case cases[] = {
        {"HEIDENHAIN", "HEIDENHAIN TNC 640", {"L0", "L1"}, 28},
        {"MITSUBISHI", "MITSUBISHI M70", {"G0", "G1"}, 1},
        {"MAZAK", "MAZAK SmoothG", {"G0", "G1"}, 1},
        {"DMG MORI", "DMG MORI CELOS", {"G0", "G1"}, 1},
        {"VEXMOR", "VEXMOR KWM 5AX", {"G0", "G1", "G2", "G3", "G4"}, 0},
        {"VEXMOR", "VEXMOR KWL 5AX", {"G0", "G1", "G2", "G3", "G4", "G5", "G6"}, 0},
        // PAL's two machines each keep their own codes (lathe 2 G, mill 4 G).
        {"PAL", "PAL CNC-FRÄSMASCHINE", {"G0", "G1", "G2", "G3"}, 3},
        {"PAL", "PAL CNC-DREHMASCHINE", {"G0", "G1"}, 1},
    };
    for (const Case& c : cases) {
        select(c.brand, c.control);
        EXPECT_EQ(texts(provider->codes("G")), c.g) << c.control;
        EXPECT_EQ(provider->codes("M").size(), c.mCount) << c.control;
    }
    select("PAL", "PAL CNC-FRÄSMASCHINE");
    EXPECT_EQ(provider->selectedControl()->id, 95001);
    EXPECT_EQ(provider->selectedControl()->machineType, cnc::MachineKind::mill);
    EXPECT_EQ(provider->controls().size(), 2u);
    EXPECT_EQ(provider->currentControl()->displayName(), "PAL CNC-FRÄSMASCHINE");
    EXPECT_TRUE(provider->error().empty());
    select("SIEMENS", "SIEMENS 840D sl");
    EXPECT_EQ(provider->codes("G").size(), 30u);
    EXPECT_EQ(texts(provider->codes("CYCLE")), (std::vector<std::string>{"CYCLE80", "CYCLE81"}));
    EXPECT_EQ(texts(provider->codes("D")), (std::vector<std::string>{"D0", "D1"}));
    EXPECT_EQ(provider->currentControl()->toString().rfind("Sinumerik840DSlControl(", 0), 0u);
}

TEST_F(SeededProvider, UserBrandsShowTheirStandardControlWithTheGenericCodes)
{
    auto acme = provider->addCustomBrand("  Acme ", std::nullopt);
    ASSERT_TRUE(acme.ok());
    EXPECT_EQ(acme.value().name, "ACME");
    EXPECT_EQ(acme.value().logoPath, CNCProviderV2::kDefaultBrandLogo);
    provider->loadBrands();
    EXPECT_EQ(provider->brands().back().name, "ACME");
    provider->selectBrand(provider->brands().back());
    ASSERT_EQ(provider->controls().size(), 1u);
    const Control standard = provider->controls().front();
    EXPECT_EQ(standard.name, "Standard");
    EXPECT_NE(standard.id, 90000) << "the maker's KWL 2AX has 90000";
    EXPECT_FALSE(standard.basedOn);
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1"}));
    EXPECT_EQ(texts(provider->codes("M")), (std::vector<std::string>{"M3", "M5"}));

    // A code an earlier version stored under 90000 for this brand's Standard control stays with it.
    Code old;
    old.controlId = 90000;
    old.type = "G";
    old.code = "G77";
    old.descriptionIt = old.descriptionEn = "mine";
    ASSERT_TRUE(t.db->insertCode(old).ok());
    provider->selectControl(standard);
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G77"}));
}

TEST_F(SeededProvider, UserCodesJoinTheirListSortedAndNeverShadowABuiltInOne)
{
    // User codes of a catalogue model live under its own storage id (never a row's or a legacy id).
    Control listed;
    listed.id = 10000;
    for (const char* text : {"g0", "G10", "G05"}) {
        Code code;
        code.controlId = controllers::userCodeControlId(listed);
        code.type = "G";
        code.code = text;
        code.descriptionIt = code.descriptionEn = "mine";
        ASSERT_TRUE(t.db->insertCode(code).ok());
    }
    select("FANUC", "FANUC Series 0i-F");
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G2", "G05", "G10"}));
    Code added;
    added.type = "G";
    added.code = "G4";
    provider->upsertCode(added);
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G2", "G4", "G05", "G10"}));
}

TEST_F(SeededProvider, CustomControlsAreStoredUnderTheirBrandsOwnRowAndNeverTakeOverItsCodes)
{
    provider->selectBrandByName("DMG MORI");
    auto added = provider->addCustomControl("  AAA cell ", 1, cnc::MachineKind::mill);
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(added.value().name, "AAA cell");
    EXPECT_EQ(added.value().brandId, 1) << "listed under the brand of the list";
    const auto row = std::to_string(*added.value().id);
    EXPECT_EQ(RawDb(t.path).integer("SELECT brand_id FROM controls WHERE id = " + row), brandRow("DMG MORI"))
        << "not under row 1, whichever brand that is";
    EXPECT_EQ(RawDb(t.path).texts("SELECT machine_type FROM controls WHERE id = " + row),
              std::vector<std::string>{"fresatrice"});
    EXPECT_EQ(provider->controls().back().name, "AAA cell");

    // Read back after a restart, at the end of the brand's list.
    provider->loadBrands();
    provider->selectBrandByName("DMG MORI");
    EXPECT_EQ(provider->controls().back().name, "AAA cell");
    EXPECT_EQ(provider->controls().size(), 8u);

    // A FANUC custom control whose name sorts first does not become the brand's code source.
    provider->selectBrandByName("FANUC");
    ASSERT_TRUE(provider->addCustomControl("AAA lathe", 2).ok());
    select("FANUC", "FANUC Series 16i");
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1", "G2"}));
}

TEST_F(SeededProvider, CustomControlsRenameDeleteAndRefuseSystemControls)
{
    EXPECT_FALSE(provider->addCustomControl("   ", 2).ok()) << "blank names are refused";
    auto a = provider->addCustomControl("Lathe A", 2).value();
    auto b = provider->addCustomControl("Lathe B", 2).value();

    auto refused = provider->updateCustomControl(10000, "X");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Impossibile aggiornare il controllo: Exception: I controlli di sistema non "
                               "possono essere modificati");
    EXPECT_EQ(
        provider->deleteCustomControl(10000).error(),
        "Impossibile eliminare il controllo: Exception: I controlli di sistema non possono essere eliminati");
    EXPECT_EQ(provider->deleteCustomControl(424242).error(),
              "Impossibile eliminare il controllo: Exception: Controllo non trovato");
    EXPECT_FALSE(provider->updateCustomControl(*a.id, "  ").ok()) << "blank names are refused";

    provider->selectControl(a);
    ASSERT_TRUE(provider->updateCustomControl(*a.id, "Lathe A2").ok());
    EXPECT_EQ(provider->selectedControl()->name, "Lathe A2");
    EXPECT_EQ(RawDb(t.path).texts("SELECT name FROM controls WHERE id = " + std::to_string(*a.id)),
              std::vector<std::string>{"Lathe A2"});

    // Deleting the selected control selects the brand's first control.
    ASSERT_TRUE(provider->deleteCustomControl(*a.id).ok());
    EXPECT_EQ(provider->selectedControl()->id, 10000);
    EXPECT_EQ(RawDb(t.path).integer("SELECT COUNT(*) FROM controls WHERE id = " + std::to_string(*a.id)), 0);
    // Deleting another one leaves the selection alone.
    ASSERT_TRUE(provider->deleteCustomControl(*b.id).ok());
    EXPECT_EQ(provider->selectedControl()->id, 10000);
    EXPECT_EQ(provider->controls().size(), 21u);
}

TEST_F(SeededProvider, SelectionsByNameAndTheirFailures)
{
    EXPECT_TRUE(provider->selectBrandByName("Heidenhain"));
    EXPECT_EQ(provider->selectedBrand()->name, "HEIDENHAIN");
    const auto before = provider->controls();
    LogCapture log;
    EXPECT_FALSE(provider->selectBrandByName("FAGOR"));
    EXPECT_TRUE(log.has("selectBrandByName: brand FAGOR non trovato (10 brand caricati)"));
    EXPECT_EQ(provider->selectedBrand()->name, "HEIDENHAIN");

    // A user control whose name names no model: codes load, the control object stays, the error says why.
    auto mine = provider->addCustomControl("My trainer", 4).value();
    const auto object = provider->currentControl();
    int notified = 0;
    core::Subscription sub(*provider, [&] { ++notified; });
    provider->selectControl(mine);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(provider->currentControl(), object);
    EXPECT_EQ(
        provider->error().rfind("Failed to select control My trainer: HEIDENHAIN control trainer is not "
                                "supported.",
                                0),
        0u)
        << provider->error();
    EXPECT_EQ(texts(provider->codes("G")), (std::vector<std::string>{"G0", "G1"})) << "the generic route";
    provider->selectControl(provider->controls().front());
    EXPECT_TRUE(provider->error().empty());

    // Selecting a control of another brand selects that brand first.
    Control fanuc;
    fanuc.id = 10010;
    fanuc.brandId = 2;
    fanuc.name = "FANUC Series 31i-B";
    actions.clear();
    ASSERT_TRUE(provider->selectControlWithBrand(fanuc));
    EXPECT_EQ(provider->selectedBrand()->name, "FANUC");
    EXPECT_EQ(provider->currentControl()->model(), "31i-B");
    EXPECT_EQ(actions.back().dump(),
              R"({"action":"control_selected","brand":"FANUC","control":"FANUC Series 31i-B"})");
    fanuc.brandId = 999;
    EXPECT_FALSE(provider->selectControlWithBrand(fanuc));
}

TEST_F(SeededProvider, UserBrandsAreRenamedButBuiltInOnesRefused)
{
    auto acme = provider->addCustomBrand("Acme", std::string("/tmp/x.png")).value();
    EXPECT_EQ(provider->updateCustomBrand(2, "X", std::nullopt).error(),
              "Impossibile aggiornare il brand: Exception: I brand di sistema non possono essere modificati");
    EXPECT_EQ(provider->updateCustomBrand(4242, "X", std::nullopt).error(),
              "Impossibile aggiornare il brand: Exception: Brand non trovato");
    ASSERT_TRUE(provider->updateCustomBrand(*acme.id, "acme tools", std::nullopt).ok());
    EXPECT_EQ(provider->brands().back().name, "ACME TOOLS");
    EXPECT_EQ(provider->brands().back().logoPath, "/tmp/x.png") << "none keeps the stored logo";
    ASSERT_TRUE(
        provider->updateCustomBrand(*acme.id, "ACME TOOLS", std::string(CNCProviderV2::kDefaultBrandLogo))
            .ok());
    EXPECT_EQ(RawDb(t.path).texts("SELECT logo_path FROM brands WHERE id = " + std::to_string(*acme.id)),
              std::vector<std::string>{CNCProviderV2::kDefaultBrandLogo});
}

// The provider starts before the start-up seeding of a fresh database; once the
// seeding is over it reads again, keeping the selection.
TEST(CNCProviderV2Fresh, ReloadAfterSeedingShowsTheSeededCodes)
{
    TempDatabase t;
    auto tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    CNCProviderV2 provider(*t.db);
    waitUntilSettled(provider);
    EXPECT_TRUE(provider.codes("G").empty());
    ASSERT_TRUE(provider.dataInitializer()->seeders().seedFanucCodes().ok());
    provider.reloadAfterSeeding();
    EXPECT_TRUE(provider.loading());
    waitUntilSettled(provider);
    EXPECT_EQ(provider.selectedControl()->id, 10000);
    EXPECT_EQ(texts(provider.codes("G")), (std::vector<std::string>{"G0", "G1", "G2"}));
}

}  // namespace

namespace {

TEST_F(SeededProvider, UserBrandsWithControlsOrBuiltInOnesAreNotDeleted)
{
    auto acme = provider->addCustomBrand("Acme", std::nullopt).value();
    const std::int64_t id = *acme.id;
    auto first = provider->addCustomControl("Lathe A", id);
    auto second = provider->addCustomControl("Lathe B", id);
    ASSERT_TRUE(first.ok() && second.ok());

    struct Case {
        std::int64_t id;
        std::string error;
    };
    const Case refused[] = {
        {id, "Impossibile eliminare il brand: Exception: Impossibile eliminare il brand: ci sono 2 controlli "
             "associati"},
        {2, "Impossibile eliminare il brand: Exception: I brand di sistema non possono essere eliminati"},
        {4242, "Impossibile eliminare il brand: Exception: Brand non trovato"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(provider->deleteBrand(c.id).error(), c.error) << c.id;
    EXPECT_EQ(provider->brands().back().name, "ACME") << "nothing deleted";
    EXPECT_EQ(RawDb(t.path).integer("SELECT COUNT(*) FROM brands WHERE name = 'ACME'"), 1);

    ASSERT_TRUE(provider->deleteCustomControl(*first.value().id).ok());
    ASSERT_TRUE(provider->deleteCustomControl(*second.value().id).ok());
    provider->selectBrand(provider->brands().back());
    ASSERT_EQ(provider->selectedBrand()->name, "ACME");
    ASSERT_TRUE(provider->deleteBrand(id).ok());
    EXPECT_EQ(RawDb(t.path).integer("SELECT COUNT(*) FROM brands WHERE name = 'ACME'"), 0);
    EXPECT_EQ(provider->brands().size(), 10u);
    ASSERT_TRUE(provider->selectedBrand());
    EXPECT_EQ(provider->selectedBrand()->name, "FANUC") << "the deleted brand was selected";
    EXPECT_FALSE(provider->codes("G").empty());
    EXPECT_EQ(provider->deleteBrand(id).error(),
              "Impossibile eliminare il brand: Exception: Brand non trovato");
}

}  // namespace
