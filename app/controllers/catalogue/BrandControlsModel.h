#pragma once

#include "app/codes/database/Records.h"
#include "app/controllers/catalogue/ControlPreferences.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace dorvilex::controllers {

// The state of the brand controls screen without its widgets: the brand's
// favourites and the display order the user set by dragging, both kept per
// brand in the preferences.
class BrandControlsModel {
public:
    BrandControlsModel(codes::Brand brand, std::optional<cnc::MachineKind> filter,
                       ControlPreferences preferences);

    const codes::Brand& brand() const { return m_brand; }
    const std::optional<cnc::MachineKind>& filter() const { return m_filter; }

    void loadFavorites();
    const std::set<std::int64_t>& favoriteControlIds() const { return m_favorites; }
    bool isFavorite(std::int64_t controlId) const { return m_favorites.count(controlId) > 0; }
    // Nothing happens for a brand without an id.
    void toggleFavorite(std::int64_t controlId);

    // Filters the provider's list and puts it in the stored order.
    void applyStoredOrder(const std::vector<codes::Control>& controls);
    // Whether the list must be derived again for the provider's current controls
    // (first time, emptied, or another set of ids); remembers the ids seen.
    bool needsOrdering(const std::vector<codes::Control>& controls);
    bool orderApplied() const { return m_orderApplied; }
    // The ordered list once derived, the provider's list before.
    const std::vector<codes::Control>& displayed(const std::vector<codes::Control>& providerControls) const;
    std::vector<codes::Control> favorites(const std::vector<codes::Control>& providerControls) const;
    std::vector<codes::Control> others(const std::vector<codes::Control>& providerControls) const;

    // Puts the dragged control directly before the target, within one section;
    // false when refused (other section, unknown ids).
    bool moveControlBefore(std::int64_t draggedId, bool draggedIsFavorite, std::int64_t targetId,
                           bool targetIsFavorite);
    // Back to the provider's order.
    void restoreOrder();

    // The card title: the name without the brand in front of it.
    static QString shortControlName(const QString& brandName, const QString& controlName);

private:
    bool userBrand() const { return !m_brand.isDefault; }

    codes::Brand m_brand;
    std::optional<cnc::MachineKind> m_filter;
    ControlPreferences m_preferences;
    std::set<std::int64_t> m_favorites;
    std::vector<codes::Control> m_ordered;
    bool m_orderApplied = false;
    std::set<std::int64_t> m_seen;
};

}  // namespace dorvilex::controllers
