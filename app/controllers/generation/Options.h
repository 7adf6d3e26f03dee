#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace dorvilex::controllers {

// Reads a generator's options: a key counts when it is present, whatever its
// value; a value read as a type must have it, else the read fails with a
// message and the generation with it.
class Options {
public:
    explicit Options(const nlohmann::ordered_json& map) : m_map(map) {}

    bool has(const char* key) const { return m_map.is_object() && m_map.contains(key); }
    const nlohmann::ordered_json& at(const char* key) const;
    // Compared with true: anything else is simply not true.
    bool isTrue(const char* key) const { return has(key) && at(key).is_boolean() && at(key).get<bool>(); }

    // None when absent; `error` is set when present with another type.
    std::optional<long long> integer(const char* key);
    std::optional<std::string> text(const char* key);
    std::optional<bool> boolean(const char* key);
    // A real (an integer is refused); null reads as 0.0 where `nullIsZero`.
    std::optional<double> real(const char* key, bool nullIsZero = false);

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // The option keys in map order.
    nlohmann::ordered_json keys() const;

private:
    void wrongType(const char* key, const char* expected);

    const nlohmann::ordered_json& m_map;
    std::string m_error;
};

}  // namespace dorvilex::controllers
