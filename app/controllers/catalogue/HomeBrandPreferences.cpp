#include "app/controllers/catalogue/HomeBrandPreferences.h"

#include "app/core/base/PreferencesStore.h"

#include <QStringList>

#include <algorithm>

namespace dorvilex::controllers {
namespace {

// A whole decimal number, an optional sign in front.
std::optional<std::int64_t> decimal(const QString& piece)
{
    const int digitsFrom = piece.startsWith(QLatin1Char('-')) || piece.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (piece.size() <= digitsFrom)
        return std::nullopt;
    for (int i = digitsFrom; i < piece.size(); ++i)
        if (piece[i] < QLatin1Char('0') || piece[i] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong value = piece.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// None when absent, empty or holding any piece that is not a decimal id.
std::optional<std::vector<std::int64_t>> idList(const core::PreferencesStore& store, const QString& key)
{
    const QString value = store.getString(key).value_or(QString());
    if (value.isEmpty())
        return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const QString& piece : value.split(QLatin1Char(','))) {
        auto id = decimal(piece);
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

QString joined(const std::vector<std::int64_t>& ids)
{
    QStringList parts;
    for (std::int64_t id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

}  // namespace

std::vector<std::int64_t> HomeBrandPreferences::loadFavoriteBrandIds() const
{
    return idList(*m_store, QString::fromLatin1(kFavoritesKey)).value_or(std::vector<std::int64_t>{});
}

void HomeBrandPreferences::saveFavoriteBrandIds(const std::vector<std::int64_t>& ids)
{
    m_store->setString(QString::fromLatin1(kFavoritesKey), joined(ids));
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
    return idList(*m_store, QString::fromLatin1(kOrderKey));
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
