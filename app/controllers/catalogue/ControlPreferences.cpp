#include "app/controllers/catalogue/ControlPreferences.h"

#include "app/controllers/catalogue/StoredIds.h"

#include "app/core/base/PreferencesStore.h"

#include <algorithm>

namespace dorvilex::controllers {

QString ControlPreferences::favoritesKey(std::int64_t brandId)
{
    return QStringLiteral("controls_favorites_brand_") + QString::number(brandId);
}

QString ControlPreferences::orderKey(std::int64_t brandId)
{
    return QStringLiteral("controls_order_brand_") + QString::number(brandId);
}

std::vector<std::int64_t> ControlPreferences::loadFavoriteControlIds(std::int64_t brandId) const
{
    std::vector<std::int64_t> ids;
    const QString value = m_store->getString(favoritesKey(brandId)).value_or(QString());
    if (value.isEmpty())
        return ids;
    for (const QString& piece : value.split(QLatin1Char(',')))
        if (auto id = decimalId(piece))
            ids.push_back(*id);
    return ids;
}

void ControlPreferences::saveFavoriteControlIds(std::int64_t brandId, const std::vector<std::int64_t>& ids)
{
    std::vector<std::int64_t> unique;
    for (std::int64_t id : ids)
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    m_store->setString(favoritesKey(brandId), joinedIds(unique));
}

bool ControlPreferences::toggleFavoriteControlId(std::int64_t brandId, std::int64_t controlId)
{
    std::vector<std::int64_t> ids = loadFavoriteControlIds(brandId);
    auto it = std::find(ids.begin(), ids.end(), controlId);
    const bool added = it == ids.end();
    if (added)
        ids.push_back(controlId);
    else
        ids.erase(std::remove(ids.begin(), ids.end(), controlId), ids.end());
    saveFavoriteControlIds(brandId, ids);
    return added;
}

std::optional<std::vector<std::int64_t>> ControlPreferences::loadControlOrder(std::int64_t brandId) const
{
    return storedIds(*m_store, orderKey(brandId));
}

void ControlPreferences::saveControlOrder(std::int64_t brandId, const std::vector<std::int64_t>& ids)
{
    m_store->setString(orderKey(brandId), joinedIds(ids));
}

void ControlPreferences::clearControlOrder(std::int64_t brandId) { m_store->remove(orderKey(brandId)); }

}  // namespace dorvilex::controllers
