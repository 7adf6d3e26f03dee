#include "app/lathe/machine/LatheTypes.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::lathe {

namespace {

// The stored names of an enum, in the order of its values; a value outside
// it (a damaged record) reads as the first.
template <typename Enum, std::size_t N>
std::string_view nameOf(Enum v, const std::string_view (&names)[N])
{
    const auto i = static_cast<std::size_t>(v);
    return i < N ? names[i] : names[0];
}

}  // namespace

std::string_view valueName(MachineType v)
{
    static constexpr std::string_view kNames[kMachineTypeCount]
        = {"mandrinoTornio", "fantinaMobile", "fantinaMobileSemplice"};
    return nameOf(v, kNames);
}

std::string_view valueName(TailstockType v)
{
    static constexpr std::string_view kNames[kTailstockTypeCount] = {"none", "tailstock", "subSpindle"};
    return nameOf(v, kNames);
}

std::string pointText(const Point3& p)
{
    return "(" + core::formatDouble(p.x) + ", " + core::formatDouble(p.y) + ", " + core::formatDouble(p.z)
           + ")";
}

}  // namespace dorvilex::lathe
