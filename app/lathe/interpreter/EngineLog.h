#pragma once

#include "app/dialects/iso/WordValue.h"

#include "app/core/base/LogLine.h"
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
class EngineLog : public core::LogLine<EngineLog> {
public:
    using LogLine::LogLine;
    using LogLine::operator<<;

    EngineLog& real(double value)
    {
        if (wanted())
            appendReal(text(), value);
        return *this;
    }
    // A word the block may leave out: "null" when it does.
    EngineLog& real(const std::optional<double>& value) { return value ? real(*value) : *this << "null"; }
    EngineLog& fixed(double value, int decimals)
    {
        if (wanted())
            appendFixed(text(), value, decimals);
        return *this;
    }
    // A word read as an integer (G30 P, G900 W): its integer part, bounded
    // to the int range, since converting a larger double is undefined.
    EngineLog& truncated(double value)
    {
        if (wanted())
            appendInt(text(), dialects::wordAsInt(value));
        return *this;
    }

    // The text of core::formatDouble, written without a heap allocation
    // for the magnitudes a machine program has.
    static void appendReal(std::string& text, double value);
    // The text of core::formatFixed (halves away from zero), likewise.
    static void appendFixed(std::string& text, double value, int decimals);
};

}  // namespace dorvilex::lathe
