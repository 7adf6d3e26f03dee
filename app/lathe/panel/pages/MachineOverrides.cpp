#include "app/lathe/panel/pages/MachineOverrides.h"

#include "app/cnc/panel/Overrides.h"
#include "app/lathe/machine/LatheState.h"

#include <algorithm>

namespace dorvilex::lathe::pages {

void applyFeedOverride(LatheState& s, double value)
{
    s.spindle.feedOverride = std::clamp(value, cnc::feedScale().minimum, cnc::feedScale().maximum);
    s.spindle.changed();
}

void applyRapidOverride(LatheState& s, double value)
{
    s.spindle.rapidOverride = std::clamp(value, cnc::rapidScale().minimum, cnc::rapidScale().maximum);
    s.spindle.changed();
}

}  // namespace dorvilex::lathe::pages
