#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dorvilex::core::channels {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Entries keep their wire order, so a decoded map encodes back to the same bytes.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

using EncodableVariant
    = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                   std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                   std::vector<double>, EncodableList, EncodableMap, std::vector<float>>;

// One value of the standard message codec. Each alternative has its own wire
// type; int32 and int64 stay apart so that a value keeps its width both ways.
class EncodableValue : public EncodableVariant {
public:
    using EncodableVariant::EncodableVariant;
    EncodableValue() = default;
    // Without this a string literal would pick the bool alternative.
    EncodableValue(const char* text) : EncodableVariant(std::string(text)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(*this);
    }
    template <typename T>
    const T* getIf() const
    {
        return std::get_if<T>(this);
    }

    // The value of a map entry with this key, or null when missing or not a map.
    const EncodableValue* find(const EncodableValue& key) const;

    friend bool operator==(const EncodableValue& a, const EncodableValue& b)
    {
        return static_cast<const EncodableVariant&>(a) == static_cast<const EncodableVariant&>(b);
    }
};

}  // namespace dorvilex::core::channels
