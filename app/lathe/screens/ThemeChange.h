#pragma once

#include "app/core/base/UiOnly.h"

#include <optional>

namespace dorvilex::lathe::screens {

// Whether a widget last coloured for `colouredDark` must be coloured again
// for `dark`; when so, `dark` is noted as the theme it now has.
inline bool themeChanged(std::optional<bool>& colouredDark, bool dark)
{
    if (colouredDark && *colouredDark == dark)
        return false;
    colouredDark = dark;
    return true;
}

}  // namespace dorvilex::lathe::screens
