#include "app/controllers/catalogue/BrandControlsModel.h"

#include "app/controllers/catalogue/CatalogueControls.h"

#include <QRegularExpression>

#include <algorithm>

namespace dorvilex::controllers {

using codes::Control;

BrandControlsModel::BrandControlsModel(codes::Brand brand, std::optional<cnc::MachineKind> filter,
                                       ControlPreferences preferences)
    : m_brand(std::move(brand)), m_filter(filter), m_preferences(preferences)
{
}

void BrandControlsModel::loadFavorites()
{
    m_favorites.clear();
    if (!m_brand.id)
        return;
    for (std::int64_t id : m_preferences.loadFavoriteControlIds(*m_brand.id))
        m_favorites.insert(currentControlId(id, userBrand(), *m_brand.id));
}

void BrandControlsModel::toggleFavorite(std::int64_t controlId)
{
    if (!m_brand.id)
        return;
    if (m_preferences.toggleFavoriteControlId(*m_brand.id, controlId))
        m_favorites.insert(controlId);
    else
        m_favorites.erase(controlId);
}

void BrandControlsModel::applyStoredOrder(const std::vector<Control>& controls)
{
    std::vector<Control> filtered;
    for (const Control& control : controls)
        if (!m_filter || control.machineType == *m_filter)
            filtered.push_back(control);
    m_orderApplied = true;
    const auto stored = m_brand.id ? m_preferences.loadControlOrder(*m_brand.id) : std::nullopt;
    if (!stored || stored->empty()) {
        m_ordered = std::move(filtered);
        return;
    }
    std::vector<Control> result;
    auto holds = [&](std::int64_t id) {
        return std::any_of(result.begin(), result.end(), [&](const Control& c) { return c.id == id; });
    };
    for (std::int64_t storedId : *stored) {
        const std::int64_t id = currentControlId(storedId, userBrand(), *m_brand.id);
        auto it
            = std::find_if(filtered.begin(), filtered.end(), [&](const Control& c) { return c.id == id; });
        if (it != filtered.end() && !holds(id))
            result.push_back(*it);
    }
    for (const Control& control : filtered)
        if (!control.id || !holds(*control.id))
            result.push_back(control);
    m_ordered = std::move(result);
}

bool BrandControlsModel::needsOrdering(const std::vector<Control>& controls)
{
    std::set<std::int64_t> ids;
    for (const Control& control : controls)
        if (control.id)
            ids.insert(*control.id);
    bool needed = !m_orderApplied || (m_ordered.empty() && !controls.empty());
    if (ids != m_seen) {
        m_seen = ids;
        needed = true;
    }
    return needed;
}

const std::vector<Control>& BrandControlsModel::displayed(const std::vector<Control>& providerControls) const
{
    return m_orderApplied ? m_ordered : providerControls;
}

std::vector<Control> BrandControlsModel::favorites(const std::vector<Control>& providerControls) const
{
    std::vector<Control> out;
    for (const Control& control : displayed(providerControls))
        if (control.id && isFavorite(*control.id))
            out.push_back(control);
    return out;
}

std::vector<Control> BrandControlsModel::others(const std::vector<Control>& providerControls) const
{
    std::vector<Control> out;
    for (const Control& control : displayed(providerControls))
        if (!control.id || !isFavorite(*control.id))
            out.push_back(control);
    return out;
}

bool BrandControlsModel::moveControlBefore(std::int64_t draggedId, bool draggedIsFavorite,
                                           std::int64_t targetId, bool targetIsFavorite)
{
    if (draggedIsFavorite != targetIsFavorite || draggedId == targetId)
        return false;
    auto position = [&](std::int64_t id) {
        auto it
            = std::find_if(m_ordered.begin(), m_ordered.end(), [&](const Control& c) { return c.id == id; });
        return it == m_ordered.end() ? -1 : static_cast<int>(it - m_ordered.begin());
    };
    const int a = position(draggedId);
    const int d = position(targetId);
    if (a < 0 || d < 0)
        return false;
    Control dragged = m_ordered[static_cast<std::size_t>(a)];
    m_ordered.erase(m_ordered.begin() + a);
    m_ordered.insert(m_ordered.begin() + (a < d ? d - 1 : d), std::move(dragged));
    if (m_brand.id) {
        std::vector<std::int64_t> ids;
        for (const Control& control : m_ordered)
            if (control.id)
                ids.push_back(*control.id);
        m_preferences.saveControlOrder(*m_brand.id, ids);
    }
    return true;
}

void BrandControlsModel::restoreOrder()
{
    if (!m_brand.id)
        return;
    m_preferences.clearControlOrder(*m_brand.id);
    m_ordered.clear();
    m_orderApplied = false;
}

QString BrandControlsModel::shortControlName(const QString& brandName, const QString& controlName)
{
    static const QRegularExpression leading(QStringLiteral("^[\\s\\-_]+"));
    if (!controlName.toLower().startsWith(brandName.toLower()))
        return controlName;
    QString rest = controlName.mid(brandName.size()).trimmed();
    rest.remove(leading);
    return rest.isEmpty() ? controlName : rest;
}

}  // namespace dorvilex::controllers
