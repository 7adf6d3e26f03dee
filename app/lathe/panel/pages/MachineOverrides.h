#pragma once

namespace dorvilex::lathe {
class LatheState;
}

namespace dorvilex::lathe::pages {

// FEED and RAPID reach the machine, clamped to their selectors' ranges; the
// spindle's selector stays on the panel.
void applyFeedOverride(LatheState& state, double value);
void applyRapidOverride(LatheState& state, double value);

}  // namespace dorvilex::lathe::pages
