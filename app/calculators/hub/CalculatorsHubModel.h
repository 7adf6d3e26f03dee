#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::calculators {

// One tool of the hub; only the id is stored.
struct MetricCard {
    QString id;
    QString iconAsset;
    std::uint32_t color;  // 0xAARRGGBB
    QString titleKey;
    QString subtitleKey;
};

// The five cards, in the default order.
const std::vector<MetricCard>& defaultMetricCards();

// The order that stored ids give: each id takes its card, an unknown id the
// first card of `current`; repeats add nothing; the cards left over follow
// in their current order.
std::vector<MetricCard> applyStoredOrder(const QStringList& stored, const std::vector<MetricCard>& current);

// The hub's cards in the user's order and the favourites, kept in the
// preferences under "metric_cards_order" and "metric_cards_favorites".
class CalculatorsHubModel {
public:
    static constexpr const char* kOrderKey = "metric_cards_order";
    static constexpr const char* kFavoritesKey = "metric_cards_favorites";

    explicit CalculatorsHubModel(core::PreferencesStore& preferences);

    void loadPreferences();
    bool loading() const { return m_loading; }

    const std::vector<MetricCard>& cards() const { return m_cards; }
    bool isFavorite(const QString& id) const { return m_favorites.count(id) > 0; }
    // The cards of each section, in hub order.
    std::vector<MetricCard> favoriteCards() const;
    std::vector<MetricCard> otherCards() const;

    // Marks or unmarks; the hub order stays as it is.
    void toggleFavorite(const QString& id);
    // Moves a card inside its own section (indices of that section) and stores
    // the whole order: the favourites first, then the others.
    void moveInSection(bool favorites, int from, int to);
    // Forgets the stored order; the favourites stay.
    void resetOrder();

private:
    core::PreferencesStore& m_preferences;
    std::vector<MetricCard> m_cards;
    std::set<QString> m_favorites;
    bool m_loading = true;
};

}  // namespace dorvilex::calculators
