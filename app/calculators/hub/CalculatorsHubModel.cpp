/*
 * Keeps the hub's cards as one list plus a set of favourite ids, and saves both to the preferences
 * as lists of ids. The two sections are filtered out of that list on request, so its order decides
 * the order within each section. Until loadPreferences runs, the model holds the default cards and
 * does not know the stored order or favourites. Marking, moving and resetting each update the
 * preferences in the same call.
 */
#include "app/calculators/hub/CalculatorsHubModel.h"

#include "app/core/base/PreferencesStore.h"

#include <algorithm>

namespace dorvilex::calculators {
namespace {

bool contains(const std::vector<MetricCard>& cards, const QString& id)
{
    return std::any_of(cards.begin(), cards.end(), [&](const MetricCard& c) { return c.id == id; });
}

}  // namespace

const std::vector<MetricCard>& defaultMetricCards()
{
    static const std::vector<MetricCard> cards = {
        {QStringLiteral("tolerances"), QStringLiteral("assets/icon/tolleranze.png"), 0xFF2196F3,
         QStringLiteral("calculator.metricCardTolerancesTitle"),
         QStringLiteral("calculator.metricCardTolerancesSubtitle")},
        {QStringLiteral("geometries"), QStringLiteral("assets/icon/geometrie.png"), 0xFF3F51B5,
         QStringLiteral("calculator.metricCardGeometriesTitle"),
         QStringLiteral("calculator.metricCardGeometriesSubtitle")},
        {QStringLiteral("threading"), QStringLiteral("assets/icon/filettature.png"), 0xFF4CAF50,
         QStringLiteral("calculator.metricCardThreadingTitle"),
         QStringLiteral("calculator.metricCardThreadingSubtitle")},
        {QStringLiteral("roughness"), QStringLiteral("assets/icon/rugosita.png"), 0xFFFF9800,
         QStringLiteral("calculator.metricCardRoughnessTitle"),
         QStringLiteral("calculator.metricCardRoughnessSubtitle")},
        {QStringLiteral("triangle"), QStringLiteral("assets/icon/triangolo.png"), 0xFF9C27B0,
         QStringLiteral("calculator.metricCardTriangleTitle"),
         QStringLiteral("calculator.metricCardTriangleSubtitle")},
    };
    return cards;
}

std::vector<MetricCard> applyStoredOrder(const QStringList& stored, const std::vector<MetricCard>& current)
{
    std::vector<MetricCard> ordered;
    // With the default cards and the stored ids "nothing threading other", "nothing" gives
    // tolerances, threading gives itself, and "other" gives tolerances again, which is skipped.
    // The second loop then adds geometries, roughness and triangle, so no card of `current` is
    // lost.
    for (const QString& id : stored) {
        const auto it
            = std::find_if(current.begin(), current.end(), [&](const MetricCard& c) { return c.id == id; });
        // An empty `current` has no first card to fall back on, so card is null and the id is
        // passed over.
        const MetricCard* card = it != current.end() ? &*it : (current.empty() ? nullptr : &current.front());
        if (card && !contains(ordered, card->id))
            ordered.push_back(*card);
    }
    for (const MetricCard& card : current)
        if (!contains(ordered, card.id))
            ordered.push_back(card);
    return ordered;
}

CalculatorsHubModel::CalculatorsHubModel(core::PreferencesStore& preferences)
    : m_preferences(preferences), m_cards(defaultMetricCards())
{
}

void CalculatorsHubModel::loadPreferences()
{
    // An absent or empty stored order leaves m_cards as it stands, which is why resetOrder puts
    // the defaults back before it calls this method.
    if (const auto order = m_preferences.getStringList(QString::fromLatin1(kOrderKey));
        order && !order->isEmpty())
        m_cards = applyStoredOrder(*order, m_cards);
    const QStringList favorites
        = m_preferences.getStringList(QString::fromLatin1(kFavoritesKey)).value_or(QStringList());
    m_favorites = std::set<QString>(favorites.begin(), favorites.end());
    m_loading = false;
}

std::vector<MetricCard> CalculatorsHubModel::favoriteCards() const
{
    std::vector<MetricCard> out;
    std::copy_if(m_cards.begin(), m_cards.end(), std::back_inserter(out),
                 [this](const MetricCard& c) { return isFavorite(c.id); });
    return out;
}

std::vector<MetricCard> CalculatorsHubModel::otherCards() const
{
    std::vector<MetricCard> out;
    std::copy_if(m_cards.begin(), m_cards.end(), std::back_inserter(out),
                 [this](const MetricCard& c) { return !isFavorite(c.id); });
    return out;
}

void CalculatorsHubModel::toggleFavorite(const QString& id)
{
    const QString key = QString::fromLatin1(kFavoritesKey);
    // The stored list is the one edited, since it keeps the order in which the cards were marked,
    // which the sorted set in m_favorites does not.
    QStringList stored = m_preferences.getStringList(key).value_or(QStringList());
    if (const qsizetype at = stored.indexOf(id); at >= 0) {
        stored.removeAt(at);
        m_favorites.erase(id);
    } else {
        stored.append(id);
        m_favorites.insert(id);
    }
    m_preferences.setStringList(key, stored);
}

void CalculatorsHubModel::moveInSection(bool favorites, int from, int to)
{
    std::vector<MetricCard> favs = favoriteCards();
    std::vector<MetricCard> others = otherCards();
    // section refers to one of the two copies, so the edit below shows up when m_cards is put
    // together from both.
    std::vector<MetricCard>& section = favorites ? favs : others;
    if (from < 0 || from >= int(section.size()) || to < 0 || to >= int(section.size()) || from == to)
        return;
    MetricCard moved = section[std::size_t(from)];
    section.erase(section.begin() + from);
    // `to` counts places after the removal. In a section of three, moving 0 to 2 leaves two cards
    // and inserts at the end, the highest place the range check lets through.
    section.insert(section.begin() + to, std::move(moved));
    m_cards = favs;
    m_cards.insert(m_cards.end(), others.begin(), others.end());
    QStringList ids;
    for (const MetricCard& c : m_cards)
        ids.append(c.id);
    m_preferences.setStringList(QString::fromLatin1(kOrderKey), ids);
}

void CalculatorsHubModel::resetOrder()
{
    m_preferences.remove(QString::fromLatin1(kOrderKey));
    m_cards = defaultMetricCards();
    loadPreferences();
}

}  // namespace dorvilex::calculators
