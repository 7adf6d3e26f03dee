#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::controllers {

// Lists of ids kept in a preference as decimal numbers joined by commas.

// A whole decimal number, an optional sign in front.
std::optional<std::int64_t> decimalId(const QString& piece);
// None when absent, empty or holding any piece that is not a decimal id.
std::optional<std::vector<std::int64_t>> storedIds(const core::PreferencesStore& store, const QString& key);
QString joinedIds(const std::vector<std::int64_t>& ids);

}  // namespace dorvilex::controllers
