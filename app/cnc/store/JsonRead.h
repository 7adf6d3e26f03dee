#pragma once

#include "app/core/base/WordValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace dorvilex::cnc::json {

// Tolerant readers of saved records (tools, axes, jaws, vises): a key that is
// missing or holds another type leaves the value as it was, so that an old
// or hand-edited file loads with defaults instead of failing.

inline void read(const nlohmann::ordered_json& j, const char* key, double& out)
{
    if (auto it = j.find(key); it != j.end() && it->is_number())
        out = it->get<double>();
}

// Whole numbers are held to the int range: a saved 1e20 must not become
// undefined behaviour.
inline void read(const nlohmann::ordered_json& j, const char* key, int& out)
{
    if (auto it = j.find(key); it != j.end() && it->is_number())
        out = core::wordAsInt(it->get<double>());
}

inline void read(const nlohmann::ordered_json& j, const char* key, bool& out)
{
    if (auto it = j.find(key); it != j.end() && it->is_boolean())
        out = it->get<bool>();
}

inline void read(const nlohmann::ordered_json& j, const char* key, std::string& out)
{
    if (auto it = j.find(key); it != j.end() && it->is_string())
        out = it->get<std::string>();
}

// An enum stored by index: taken only when it names one of the `count` values.
template <typename E>
void readIndex(const nlohmann::ordered_json& j, const char* key, E& out, int count)
{
    if (auto it = j.find(key); it != j.end() && it->is_number_integer()) {
        const std::int64_t v = it->get<std::int64_t>();
        if (v >= 0 && v < count)
            out = static_cast<E>(v);
    }
}

}  // namespace dorvilex::cnc::json
