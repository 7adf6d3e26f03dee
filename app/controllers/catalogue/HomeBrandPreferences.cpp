#include "app/controllers/catalogue/HomeBrandPreferences.h"

#include "app/controllers/catalogue/StoredIds.h"

#include "app/core/base/PreferencesStore.h"

#include <algorithm>

namespace dorvilex::controllers {

std::vector<std::int64_t> HomeBrandPreferences::loadFavoriteBrandIds() const
{
    return storedIds(*m_store, QString::fromLatin1(kFavoritesKey)).value_or(std::vector<std::int64_t>{});
}

void HomeBrandPreferences::saveFavoriteBrandIds(const std::vector<std::int64_t>& ids)
{
    m_store->setString(QString::fromLatin1(kFavoritesKey), joinedIds(ids));
}

bool HomeBrandPreferences::toggleFavoriteBrand(std::int64_t brandId)
{
    std::vector<std::int64_t> ids = loadFavoriteBrandIds();
    auto it = std::find(ids.begin(), ids.end(), brandId);
    if (it != ids.end())
        ids.erase(it);
    else
        ids.push_back(brandId);
    std::vector<std::int64_t> unique;
    for (std::int64_t id : ids)
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    saveFavoriteBrandIds(unique);
    return std::find(unique.begin(), unique.end(), brandId) != unique.end();
}

cnc::MachineKind HomeBrandPreferences::loadMachineTypeFilter() const
{
    return m_store->getString(QString::fromLatin1(kFilterKey)) == QStringLiteral("fresatrice")
               ? cnc::MachineKind::mill
               : cnc::MachineKind::lathe;
}

void HomeBrandPreferences::setMachineTypeFilter(cnc::MachineKind type)
{
    m_store->setString(QString::fromLatin1(kFilterKey), QString::fromLatin1(codes::machineTypeName(type)));
}

std::optional<std::vector<std::int64_t>> HomeBrandPreferences::loadBrandOrder() const
{
    return storedIds(*m_store, QString::fromLatin1(kOrderKey));
}

void HomeBrandPreferences::resetBrandOrder() { m_store->remove(QString::fromLatin1(kOrderKey)); }

std::vector<codes::Brand> applyBrandOrder(const std::optional<std::vector<std::int64_t>>& order,
                                          const std::vector<codes::Brand>& brands)
{
    if (!order || order->empty())
        return brands;
    std::vector<const codes::Brand*> placed;
    auto holds = [&](const codes::Brand* brand) {
        return std::find(placed.begin(), placed.end(), brand) != placed.end();
    };
    for (std::int64_t id : *order) {
        if (brands.empty())
            break;
        auto it
            = std::find_if(brands.begin(), brands.end(), [&](const codes::Brand& b) { return b.id == id; });
        const codes::Brand* brand = it != brands.end() ? &*it : &brands.front();
        if (!holds(brand))
            placed.push_back(brand);
    }
    for (const codes::Brand& brand : brands)
        if (!holds(&brand))
            placed.push_back(&brand);
    std::vector<codes::Brand> result;
    result.reserve(placed.size());
    for (const codes::Brand* brand : placed)
        result.push_back(*brand);
    return result;
}

}  // namespace dorvilex::controllers
