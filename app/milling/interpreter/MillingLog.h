#pragma once

#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"

#include <string>
#include <string_view>

namespace dorvilex::milling {

// Builds one debug-console line in a buffer the engine reuses and writes it
// when destroyed; builds nothing while the log drops every line.
class MillingLog {
public:
    explicit MillingLog(std::string& buffer) : m_text(buffer), m_wanted(core::debugLogWanted())
    {
        m_text.clear();
    }
    ~MillingLog()
    {
        if (m_wanted)
            core::debugLog(m_text);
    }
    MillingLog(const MillingLog&) = delete;
    MillingLog& operator=(const MillingLog&) = delete;

    MillingLog& operator<<(std::string_view text)
    {
        if (m_wanted)
            m_text.append(text);
        return *this;
    }
    MillingLog& operator<<(const char* text) { return *this << std::string_view(text); }
    MillingLog& operator<<(int value)
    {
        if (m_wanted)
            m_text.append(std::to_string(value));
        return *this;
    }
    MillingLog& operator<<(char letter)
    {
        if (m_wanted)
            m_text.push_back(letter);
        return *this;
    }
    // Shortest text with at least one decimal (5 as 5.0).
    MillingLog& real(double value)
    {
        if (m_wanted)
            m_text.append(core::formatDouble(value));
        return *this;
    }
    MillingLog& fixed(double value, int decimals)
    {
        if (m_wanted)
            m_text.append(core::formatFixed(value, decimals));
        return *this;
    }

private:
    std::string& m_text;
    bool m_wanted;
};

}  // namespace dorvilex::milling
