#pragma once

#include "app/dialects/iso/WordValue.h"

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::lathe {

// Builds one debug-console line in a buffer the engine reuses, then writes
// it when destroyed. Integers plain, reals as the shortest text with a
// decimal part, fixed decimals where a log line asks for them. Nothing is
// built while the log drops every line: an arc's line cost more than its
// points.
class EngineLog {
public:
    explicit EngineLog(std::string& buffer) : m_text(buffer), m_wanted(core::debugLogWanted())
    {
        m_text.clear();
    }
    ~EngineLog()
    {
        if (m_wanted)
            core::debugLog(m_text);
    }
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    EngineLog& operator<<(std::string_view text)
    {
        if (m_wanted)
            m_text.append(text);
        return *this;
    }
    EngineLog& operator<<(const char* text)
    {
        if (m_wanted)
            m_text.append(text);
        return *this;
    }
    EngineLog& operator<<(int value)
    {
        if (m_wanted)
            appendInt(m_text, value);
        return *this;
    }
    EngineLog& real(double value)
    {
        if (m_wanted)
            appendReal(m_text, value);
        return *this;
    }
    // A word the block may leave out: "null" when it does.
    EngineLog& real(const std::optional<double>& value) { return value ? real(*value) : *this << "null"; }
    EngineLog& fixed(double value, int decimals)
    {
        if (m_wanted)
            appendFixed(m_text, value, decimals);
        return *this;
    }
    // A word read as an integer (G30 P, G900 W): its integer part, bounded
    // to the int range, since converting a larger double is undefined.
    EngineLog& truncated(double value)
    {
        if (m_wanted)
            appendInt(m_text, dialects::wordAsInt(value));
        return *this;
    }

    // The text of core::formatDouble, written without a heap allocation
    // for the magnitudes a machine program has.
    static void appendReal(std::string& text, double value);
    // The text of core::formatFixed (halves away from zero), likewise.
    static void appendFixed(std::string& text, double value, int decimals);

    static void appendInt(std::string& text, long long value)
    {
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(digits, end);
    }

private:
    std::string& m_text;
    bool m_wanted;
};

}  // namespace dorvilex::lathe
