#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/editing/EditorPorts.h"

class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The desktop's answers to the editing tools' dialogs. Until each tool has
// its own form, a tool that places something takes the values its dialog
// opens with (a 3 × 2 mm groove, an M20×1.5 thread 15 mm long, a 1 mm chamfer
// at the last angle, a 10 mm oblique line at 45°, an arc whose radius is
// the distance between its two points), and the editing dialogs answer nothing, which changes
// nothing.
class DesktopLatheCadDialogHost : public LatheCadDialogHost {
public:
    DesktopLatheCadDialogHost(QWidget* parent, const core::Services& services)
        : m_parent(parent), m_services(services)
    {
    }

    std::optional<GrooveAnswer> askGroove() override;
    std::optional<ThreadAnswer> askThread() override;
    std::optional<ChamferAnswer> askChamfer(double lastAngle) override;
    std::optional<ObliqueLineAnswer> askObliqueLine() override;
    std::optional<ArcRadiusAnswer> askArcRadius(double distanceMm, double minimumRadiusMm) override;
    std::optional<std::string> askLabel() override;
    std::optional<std::string> askDimensionValue(const CadDimension& dimension, bool isLength) override;
    std::optional<std::string> askDimensionText(const std::string& current) override;
    std::optional<CadElement> editElement(const CadElement& element) override;
    std::optional<MachinePoint> editPoint(const CadElement& element, std::size_t point) override;
    std::optional<double> editGrooveWall(const CadElement& groove, int corner) override;

protected:
    QWidget* parent() const { return m_parent; }
    const core::Services& services() const { return m_services; }

private:
    QWidget* m_parent;
    const core::Services& m_services;
};

}  // namespace dorvilex::lathe_cad
