/*
 * Checks the hub's model against the fixture's preferences, comparing lists of ids written as
 * space-separated words. The first test stores an order, loads a new model and compares the cards
 * that result. The second runs one model through marking, moving, unmarking and resetting, so each
 * step starts from the state the one before it left.
 */
#include "app/calculators/hub/CalculatorsHubModel.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "tests/support/ClockedPreferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dorvilex;
using calculators::CalculatorsHubModel;
using calculators::MetricCard;

namespace {

QStringList idsOf(const std::vector<MetricCard>& cards)
{
    QStringList ids;
    for (const MetricCard& c : cards)
        ids.append(c.id);
    return ids;
}

QStringList split(const char* text)
{
    // SkipEmptyParts makes an empty text give an empty list rather than a list with one empty id.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Fixture : dorvilex::testing::ClockedPreferences {};

}  // namespace

TEST(CalculatorsHub, StoredOrderPlacesKnownIdsAndFillsTheRest)
{
    // In the fourth row the unknown id brings in tolerances, which therefore comes right after
    // roughness; in the fifth the later repeats of threading add nothing.
    const struct {
        const char* stored;
        const char* order;
    } cases[] = {
        {"", "tolerances geometries threading roughness triangle"},
        {"triangle roughness", "triangle roughness tolerances geometries threading"},
        {"nothing threading other", "tolerances threading geometries roughness triangle"},
        {"roughness nothing", "roughness tolerances geometries threading triangle"},
        {"threading threading triangle threading", "threading triangle tolerances geometries roughness"},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (*c.stored)
            f.prefs.setStringList(CalculatorsHubModel::kOrderKey, split(c.stored));
        else
            f.prefs.setStringList(CalculatorsHubModel::kOrderKey, {});
        CalculatorsHubModel hub(f.prefs);
        EXPECT_TRUE(hub.loading());
        hub.loadPreferences();
        EXPECT_FALSE(hub.loading());
        EXPECT_EQ(idsOf(hub.cards()), split(c.order)) << c.stored;
    }
}

TEST(CalculatorsHub, FavouritesFollowTheHubOrderAndLeaveItUnchanged)
{
    Fixture f;
    CalculatorsHubModel hub(f.prefs);
    hub.loadPreferences();
    EXPECT_TRUE(hub.favoriteCards().empty());
    hub.toggleFavorite(QStringLiteral("triangle"));
    hub.toggleFavorite(QStringLiteral("threading"));
    // Triangle was marked before threading, but the section lists threading first because it comes
    // earlier in the hub order. The stored list below keeps the order of marking.
    EXPECT_EQ(idsOf(hub.favoriteCards()), split("threading triangle"));
    EXPECT_EQ(idsOf(hub.otherCards()), split("tolerances geometries roughness"));
    EXPECT_EQ(f.prefs.getStringList(CalculatorsHubModel::kFavoritesKey), split("triangle threading"));
    EXPECT_FALSE(f.prefs.contains(CalculatorsHubModel::kOrderKey));
    // Dragging among the others stores the favourites first.
    hub.moveInSection(false, 2, 0);
    EXPECT_EQ(f.prefs.getStringList(CalculatorsHubModel::kOrderKey),
              split("threading triangle roughness tolerances geometries"));
    // Unmarked, threading goes back by its place in the hub order.
    hub.toggleFavorite(QStringLiteral("threading"));
    // The hub order is now threading, triangle, roughness, tolerances, geometries; leaving out
    // triangle, the one favourite left, gives this list.
    EXPECT_EQ(idsOf(hub.otherCards()), split("threading roughness tolerances geometries"));
    EXPECT_EQ(f.prefs.getStringList(CalculatorsHubModel::kOrderKey),
              split("threading triangle roughness tolerances geometries"));
    // Reset forgets the order and keeps the favourite.
    hub.resetOrder();
    EXPECT_FALSE(f.prefs.contains(CalculatorsHubModel::kOrderKey));
    EXPECT_EQ(idsOf(hub.cards()), split("tolerances geometries threading roughness triangle"));
    EXPECT_EQ(idsOf(hub.favoriteCards()), split("triangle"));
    // All five favourites leave the other section empty.
    for (const char* id : {"tolerances", "geometries", "threading", "roughness"})
        hub.toggleFavorite(QString::fromLatin1(id));
    EXPECT_TRUE(hub.otherCards().empty());
    // Out-of-range moves change nothing.
    hub.moveInSection(true, 0, 9);
    // The section holds five cards, so 9 is out of range and the move returns before it stores an
    // order; the key is still absent after the reset.
    EXPECT_FALSE(f.prefs.contains(CalculatorsHubModel::kOrderKey));
}
