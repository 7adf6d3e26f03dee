#pragma once

#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

// Strict readers of a drawing record's JSON: a required key missing or a
// value of another kind is an error naming the key; null counts as absent
// for an optional key. A read either builds the whole record or fails.
namespace dorvilex::core::record_json {

using Json = nlohmann::ordered_json;

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const Json* optionalValue(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline std::optional<double> optionalNumber(const Json& object, const char* key)
{
    const Json* v = optionalValue(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw ReadError(std::string("\"") + key + "\" is not a number");
    return v->get<double>();
}

inline double requiredNumber(const Json& object, const char* key)
{
    const auto v = optionalNumber(object, key);
    if (!v)
        throw ReadError(std::string("\"") + key + "\" is missing");
    return *v;
}

inline std::optional<long long> optionalInteger(const Json& object, const char* key)
{
    const Json* v = optionalValue(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        throw ReadError(std::string("\"") + key + "\" is not an integer");
    return v->get<long long>();
}

inline std::optional<bool> optionalBool(const Json& object, const char* key)
{
    const Json* v = optionalValue(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw ReadError(std::string("\"") + key + "\" is not true or false");
    return v->get<bool>();
}

inline std::optional<std::string> optionalText(const Json& object, const char* key)
{
    const Json* v = optionalValue(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw ReadError(std::string("\"") + key + "\" is not a text");
    return v->get<std::string>();
}

inline std::string requiredText(const Json& object, const char* key)
{
    auto text = optionalText(object, key);
    if (!text)
        throw ReadError(std::string("\"") + key + "\" is missing");
    return std::move(*text);
}

inline const Json* optionalList(const Json& object, const char* key)
{
    const Json* v = optionalValue(object, key);
    if (v && !v->is_array())
        throw ReadError(std::string("\"") + key + "\" is not a list");
    return v;
}

template <typename T>
Json orNull(const std::optional<T>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

// Runs `read` on a JSON object, turning a read error into a failure that
// names what was being read.
template <typename T, typename F>
core::Result<T> guarded(const char* what, const Json& object, F&& read)
{
    if (!object.is_object())
        return core::Result<T>::failure(std::string(what) + ": not a map");
    try {
        return read();
    } catch (const ReadError& e) {
        return core::Result<T>::failure(std::string(what) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        return core::Result<T>::failure(std::string(what) + ": " + e.what());
    }
}

}  // namespace dorvilex::core::record_json
