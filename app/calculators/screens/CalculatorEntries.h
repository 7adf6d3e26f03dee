#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::core {
class StartupServices;
}

namespace dorvilex::calculators::screens {

// Registers the pages of these calculators with the header and the menu bar
// ("tolerances", "threads", "triangle"; the header's "metric" and
// "calculator" too while no other page claims them) and the start-up loading of the ISO 286 and ISO 2768
// tables.
void registerCalculatorEntries(core::StartupServices& services);

}  // namespace dorvilex::calculators::screens
