#include "app/lathe_cad/screens/LatheCadDialogHost.h"

namespace dorvilex::lathe_cad {

std::optional<GrooveAnswer> DesktopLatheCadDialogHost::askGroove() { return GrooveAnswer{}; }

std::optional<ThreadAnswer> DesktopLatheCadDialogHost::askThread() { return ThreadAnswer{}; }

std::optional<ChamferAnswer> DesktopLatheCadDialogHost::askChamfer(double lastAngle)
{
    ChamferAnswer answer;
    answer.angle = lastAngle;
    return answer;
}

std::optional<ObliqueLineAnswer> DesktopLatheCadDialogHost::askObliqueLine() { return ObliqueLineAnswer{}; }

std::optional<ArcRadiusAnswer> DesktopLatheCadDialogHost::askArcRadius(double distanceMm, double)
{
    // The radius equal to the chord: a 60° arc, well clear of the minimum.
    return ArcRadiusAnswer{distanceMm, true};
}

std::optional<std::string> DesktopLatheCadDialogHost::askLabel() { return std::nullopt; }

std::optional<std::string> DesktopLatheCadDialogHost::askDimensionValue(const CadDimension&, bool)
{
    return std::nullopt;
}

std::optional<std::string> DesktopLatheCadDialogHost::askDimensionText(const std::string&)
{
    return std::nullopt;
}

std::optional<CadElement> DesktopLatheCadDialogHost::editElement(const CadElement&) { return std::nullopt; }

std::optional<MachinePoint> DesktopLatheCadDialogHost::editPoint(const CadElement&, std::size_t)
{
    return std::nullopt;
}

std::optional<double> DesktopLatheCadDialogHost::editGrooveWall(const CadElement&, int)
{
    return std::nullopt;
}

}  // namespace dorvilex::lathe_cad
