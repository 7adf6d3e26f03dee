#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// Strict reads of a saved state, beside the tolerant ones of JsonRead.h: a
// member that is absent or null gives nothing; one of another type throws,
// naming where it sits, so that a damaged state is refused as a whole before
// any of it is applied.
namespace dorvilex::cnc::json {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class StrictReader {
public:
    using Json = nlohmann::ordered_json;

    // `where` names the map in messages ("workpiece", "toolManager[3]").
    StrictReader(const Json& j, std::string where) : m_j(j), m_where(std::move(where))
    {
        if (!m_j.is_object())
            throw DecodeError("\"" + m_where + "\" is not a map");
    }

    const Json* member(const char* key) const
    {
        auto it = m_j.find(key);
        if (it == m_j.end() || it->is_null())
            return nullptr;
        return &*it;
    }
    bool has(const char* key) const { return m_j.contains(key); }

    std::optional<double> number(const char* key) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        if (!v->is_number())
            fail(key, "a number");
        return v->get<double>();
    }

    // A whole number, also when written as a real (2.0); held to the int range.
    std::optional<int> whole(const char* key) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        const auto n = asWhole(*v);
        if (!n)
            fail(key, "a whole number");
        return clampInt(*n);
    }

    // An enum index that must name one of `count` values.
    std::optional<int> index(const char* key, int count) const
    {
        const auto v = whole(key);
        if (v && (*v < 0 || *v >= count))
            fail(key, "an index below " + std::to_string(count));
        return v;
    }

    std::optional<bool> boolean(const char* key) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        if (!v->is_boolean())
            fail(key, "a boolean");
        return v->get<bool>();
    }

    std::optional<std::string> text(const char* key) const
    {
        const Json* v = member(key);
        if (!v)
            return std::nullopt;
        if (!v->is_string())
            fail(key, "a text");
        return v->get<std::string>();
    }

    [[noreturn]] void fail(const std::string& key, const std::string& expected) const
    {
        throw DecodeError("\"" + m_where + "." + key + "\" is not " + expected);
    }

    static std::optional<std::int64_t> asWhole(const Json& v)
    {
        if (v.is_number_integer())
            return v.get<std::int64_t>();
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
                return static_cast<std::int64_t>(d);
        }
        return std::nullopt;
    }
    static int clampInt(std::int64_t v)
    {
        return static_cast<int>(
            std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

private:
    const Json& m_j;
    std::string m_where;
};

}  // namespace dorvilex::cnc::json
