#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::milling {

// How a simulated machine is labelled: the maker's model ("KWM 5AX") and the
// brand and control it is set to, the control without the brand in front.
struct MachineIdentity {
    std::string modelLabel;
    std::string brand;
    std::string controlName;
    bool operator==(const MachineIdentity&) const = default;
};

// `axes` 0: the label's axis count is read from the texts ("?AX" when absent).
MachineIdentity machineIdentityFor(int axes, std::optional<std::string_view> brand,
                                   std::optional<std::string_view> control, bool mill);
// The logo asset of a brand; the maker's own for an unknown or absent one.
std::string brandLogoAsset(std::optional<std::string_view> brand);

}  // namespace dorvilex::milling
