#pragma once

#include "app/core/base/Log.h"

#include <charconv>
#include <string>
#include <string_view>

namespace dorvilex::core {

// Builds one debug-console line in a buffer its owner reuses, then writes it
// when destroyed; nothing is built while the log drops every line, so a hot
// path may log freely. `Line` is the builder itself, which adds the kinds of
// values its lines hold to text(), each only while wanted().
template <typename Line>
class LogLine {
public:
    explicit LogLine(std::string& buffer) : m_text(buffer), m_wanted(debugLogWanted()) { m_text.clear(); }
    ~LogLine()
    {
        if (m_wanted)
            debugLog(m_text);
    }
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    Line& operator<<(std::string_view text)
    {
        if (m_wanted)
            m_text.append(text);
        return self();
    }
    Line& operator<<(const char* text) { return *this << std::string_view(text); }
    Line& operator<<(int value)
    {
        if (m_wanted)
            appendInt(m_text, value);
        return self();
    }

    // The decimal digits of `value`, without a heap allocation.
    static void appendInt(std::string& text, long long value)
    {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(digits, end);
    }

protected:
    bool wanted() const { return m_wanted; }
    std::string& text() { return m_text; }
    Line& self() { return static_cast<Line&>(*this); }

private:
    std::string& m_text;
    bool m_wanted;
};

}  // namespace dorvilex::core
