#pragma once

#include "app/core/base/NumberText.h"

#include <string>

namespace dorvilex::lathe::stock {

// Numbers in the stock's debug lines.
inline std::string fixed(double v, int decimals) { return core::formatFixed(v, decimals); }

// At most three decimals, trailing zeros dropped: "2.5", "3".
inline std::string plain(double v)
{
    std::string s = core::formatFixed(v, 3);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

}  // namespace dorvilex::lathe::stock
