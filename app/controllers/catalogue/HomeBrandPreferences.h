#pragma once

#include "app/codes/database/Records.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::controllers {

// The home screen's brand preferences: favourite brands, the machine type it
// filters by, and a card order, kept as decimal ids joined with ",".
class HomeBrandPreferences {
public:
    static constexpr const char* kFilterKey = "home_machine_type_filter";
    static constexpr const char* kFavoritesKey = "home_brands_favorites";
    static constexpr const char* kOrderKey = "home_brands_order";

    explicit HomeBrandPreferences(core::PreferencesStore& store) : m_store(&store) {}

    // Any piece that is not a decimal id gives no favourites at all.
    std::vector<std::int64_t> loadFavoriteBrandIds() const;
    void saveFavoriteBrandIds(const std::vector<std::int64_t>& ids);
    // True when the brand is a favourite afterwards.
    bool toggleFavoriteBrand(std::int64_t brandId);

    // Only the exact text "fresatrice" is milling.
    cnc::MachineKind loadMachineTypeFilter() const;
    void setMachineTypeFilter(cnc::MachineKind type);

    std::optional<std::vector<std::int64_t>> loadBrandOrder() const;
    void resetBrandOrder();

private:
    core::PreferencesStore* m_store;
};

// The brands in card order: each id of `order` takes the first brand with that
// id (or the first brand when none has it) unless already placed; the brands
// left follow in their own order. No order, or an empty one, keeps `brands`.
std::vector<codes::Brand> applyBrandOrder(const std::optional<std::vector<std::int64_t>>& order,
                                          const std::vector<codes::Brand>& brands);

// Whether a brand is one of the user's companies (editable, deletable): from
// its default flag, never from a list of names.
inline bool isUserCompany(const codes::Brand& brand) { return !brand.isDefault; }

}  // namespace dorvilex::controllers
