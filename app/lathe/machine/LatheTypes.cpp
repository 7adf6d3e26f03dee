#include "app/lathe/machine/LatheTypes.h"

#include "app/core/base/NumberText.h"

namespace dorvilex::lathe {

std::string_view valueName(MachineType v)
{
    switch (v) {
    case MachineType::fantinaMobile:
        return "fantinaMobile";
    case MachineType::mandrinoTornio:
        return "mandrinoTornio";
    case MachineType::fantinaMobileSemplice:
        return "fantinaMobileSemplice";
    }
    return "mandrinoTornio";
}

std::string_view valueName(TailstockType v)
{
    switch (v) {
    case TailstockType::none:
        return "none";
    case TailstockType::tailstock:
        return "tailstock";
    case TailstockType::subSpindle:
        return "subSpindle";
    }
    return "none";
}

std::string pointText(const Point3& p)
{
    return "(" + core::formatDouble(p.x) + ", " + core::formatDouble(p.y) + ", " + core::formatDouble(p.z)
           + ")";
}

}  // namespace dorvilex::lathe
