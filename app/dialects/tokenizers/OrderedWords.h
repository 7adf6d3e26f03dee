#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvilex::dialects {

// Address words in line order: a repeated address keeps its first place and
// takes the last value, which is how the blocks print them.
class OrderedWords {
public:
    void set(std::string_view address, std::string_view value)
    {
        for (auto& item : m_items) {
            if (item.first == address) {
                item.second.assign(value);
                return;
            }
        }
        m_items.emplace_back(std::string(address), std::string(value));
    }
    void clear() { m_items.clear(); }

    const std::string* find(std::string_view address) const
    {
        for (const auto& item : m_items)
            if (item.first == address)
                return &item.second;
        return nullptr;
    }

    const std::vector<std::pair<std::string, std::string>>& items() const { return m_items; }
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    bool operator==(const OrderedWords&) const = default;

    // "{X: +10, Y: -5}".
    std::string toString() const
    {
        std::string out = "{";
        for (std::size_t index = 0; index < m_items.size(); ++index)
            out += (index ? ", " : "") + m_items[index].first + ": " + m_items[index].second;
        return out + "}";
    }

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

}  // namespace dorvilex::dialects
