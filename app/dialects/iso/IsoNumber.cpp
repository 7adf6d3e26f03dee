#include "app/dialects/iso/IsoNumber.h"

#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::dialects {

std::string formatIsoNumber(double value)
{
    if (!std::isfinite(value))
        return core::formatDouble(value);
    std::string text = core::formatFixed(value, 4);
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.push_back('0');
    return text;
}

}  // namespace dorvilex::dialects
