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

// The value at `key` as a T when it is of the kind `isKind` asks for; an
// error saying it `notKind` when it is of another.
template <typename T>
std::optional<T> optionalOfKind(const Json& object, const char* key, bool (Json::*isKind)() const noexcept,
                                const char* notKind)
{
    const Json* v = optionalValue(object, key);
    if (!v)
        return std::nullopt;
    if (!(v->*isKind)())
        throw ReadError(std::string("\"") + key + "\" " + notKind);
    return v->get<T>();
}

inline std::optional<double> optionalNumber(const Json& object, const char* key)
{
    return optionalOfKind<double>(object, key, &Json::is_number, "is not a number");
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
    return optionalOfKind<long long>(object, key, &Json::is_number_integer, "is not an integer");
}

inline std::optional<bool> optionalBool(const Json& object, const char* key)
{
    return optionalOfKind<bool>(object, key, &Json::is_boolean, "is not true or false");
}

inline std::optional<std::string> optionalText(const Json& object, const char* key)
{
    return optionalOfKind<std::string>(object, key, &Json::is_string, "is not a text");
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
