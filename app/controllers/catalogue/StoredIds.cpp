#include "app/controllers/catalogue/StoredIds.h"

#include "app/core/base/PreferencesStore.h"

#include <QStringList>

namespace dorvilex::controllers {

std::optional<std::int64_t> decimalId(const QString& piece)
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

std::optional<std::vector<std::int64_t>> storedIds(const core::PreferencesStore& store, const QString& key)
{
    const QString value = store.getString(key).value_or(QString());
    if (value.isEmpty())
        return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const QString& piece : value.split(QLatin1Char(','))) {
        auto id = decimalId(piece);
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

QString joinedIds(const std::vector<std::int64_t>& ids)
{
    QStringList parts;
    for (std::int64_t id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

}  // namespace dorvilex::controllers
