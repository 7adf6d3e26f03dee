#pragma once

#include "app/core/base/LogLine.h"
#include "app/core/base/NumberText.h"

#include <string>
#include <string_view>

namespace dorvilex::milling {

// One debug-console line of the engine, built in a buffer the engine reuses.
class MillingLog : public core::LogLine<MillingLog> {
public:
    using LogLine::LogLine;
    using LogLine::operator<<;

    MillingLog& operator<<(char letter)
    {
        if (wanted())
            text().push_back(letter);
        return *this;
    }
    // Shortest text with at least one decimal (5 as 5.0).
    MillingLog& real(double value)
    {
        if (wanted())
            text().append(core::formatDouble(value));
        return *this;
    }
    MillingLog& fixed(double value, int decimals)
    {
        if (wanted())
            text().append(core::formatFixed(value, decimals));
        return *this;
    }
};

}  // namespace dorvilex::milling
