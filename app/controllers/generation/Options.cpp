#include "app/controllers/generation/Options.h"

namespace dorvilex::controllers {

const nlohmann::ordered_json& Options::at(const char* key) const { return m_map.at(key); }

void Options::wrongType(const char* key, const char* expected)
{
    if (m_error.empty())
        m_error = std::string("Invalid option ") + key + ": " + expected + " expected, got "
                  + std::string(at(key).type_name());
}

std::optional<long long> Options::integer(const char* key)
{
    if (!has(key))
        return std::nullopt;
    if (!at(key).is_number_integer()) {
        wrongType(key, "an integer");
        return std::nullopt;
    }
    return at(key).get<long long>();
}

std::optional<std::string> Options::text(const char* key)
{
    if (!has(key))
        return std::nullopt;
    if (!at(key).is_string()) {
        wrongType(key, "a text");
        return std::nullopt;
    }
    return at(key).get<std::string>();
}

std::optional<bool> Options::boolean(const char* key)
{
    if (!has(key))
        return std::nullopt;
    if (!at(key).is_boolean()) {
        wrongType(key, "a boolean");
        return std::nullopt;
    }
    return at(key).get<bool>();
}

std::optional<double> Options::real(const char* key, bool nullIsZero)
{
    if (!has(key))
        return std::nullopt;
    if (nullIsZero && at(key).is_null())
        return 0.0;
    if (!at(key).is_number_float()) {
        wrongType(key, "a real number");
        return std::nullopt;
    }
    return at(key).get<double>();
}

nlohmann::ordered_json Options::keys() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (m_map.is_object())
        for (const auto& item : m_map.items())
            list.push_back(item.key());
    return list;
}

}  // namespace dorvilex::controllers
