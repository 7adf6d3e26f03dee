#include "app/lathe_cad/screens/LatheCadDialogHost.h"

#include <QTimer>

namespace dorvilex::lathe_cad {

EditDialogHooks DesktopLatheCadDialogHost::hooks() const
{
    EditDialogHooks h;
    h.changed = [this] {
        if (onChanged)
            onChanged();
    };
    h.message = [this](const QString& message) {
        if (onMessage)
            onMessage(message);
    };
    return h;
}

std::optional<std::size_t> DesktopLatheCadDialogHost::indexOf(const CadElement& element) const
{
    const auto& elements = m_drawing.elements;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (&elements[i] == &element)
            return i;
    return std::nullopt;
}

void DesktopLatheCadDialogHost::editPlacedElement(ElementType type)
{
    // The controller adds the element after this answer; its dialog opens on
    // the next turn of the event loop, when the element is there.
    QTimer::singleShot(0, m_parent, [this, type, count = m_drawing.elements.size()] {
        if (!m_parent || m_drawing.elements.size() != count + 1 || m_drawing.elements.back().type != type)
            return;
        openElementEditDialog(m_parent, m_services, m_drawing, count, hooks());
    });
}

std::optional<GrooveAnswer> DesktopLatheCadDialogHost::askGroove()
{
    editPlacedElement(ElementType::groove);
    return GrooveAnswer{};
}

std::optional<ThreadAnswer> DesktopLatheCadDialogHost::askThread()
{
    editPlacedElement(ElementType::thread);
    return ThreadAnswer{};
}

std::optional<ChamferAnswer> DesktopLatheCadDialogHost::askChamfer(CanvasPoint at, double lastAngle)
{
    openNewChamferDialog(
        m_parent, m_services, m_drawing, at, lastAngle,
        [this](double angle) {
            if (onChamferAngle)
                onChamferAngle(angle);
        },
        hooks());
    return std::nullopt;
}

std::optional<ObliqueLineAnswer> DesktopLatheCadDialogHost::askObliqueLine(CanvasPoint at)
{
    openObliqueLineDialog(m_parent, m_services, m_drawing, at, hooks());
    return std::nullopt;
}

std::optional<ArcRadiusAnswer> DesktopLatheCadDialogHost::askArcRadius(double distanceMm, double)
{
    // The radius equal to the chord: a 60° arc, well clear of the minimum.
    return ArcRadiusAnswer{distanceMm, true};
}

std::optional<std::string> DesktopLatheCadDialogHost::askLabel() { return std::nullopt; }

std::optional<std::string> DesktopLatheCadDialogHost::askDimensionValue(const CadDimension&, bool,
                                                                        std::size_t index, int heldEnd)
{
    if (index < m_drawing.dimensions.size())
        openDimensionValueDialog(m_parent, m_services, m_drawing, index, heldEnd, hooks());
    return std::nullopt;
}

std::optional<std::string> DesktopLatheCadDialogHost::askDimensionText(std::size_t index, const std::string&)
{
    if (index < m_drawing.dimensions.size())
        openDimensionTextDialog(m_parent, m_services, m_drawing, index, hooks());
    return std::nullopt;
}

std::optional<CadElement> DesktopLatheCadDialogHost::editElement(const CadElement& element)
{
    if (const auto index = indexOf(element))
        openElementEditDialog(m_parent, m_services, m_drawing, *index, hooks());
    return std::nullopt;
}

std::optional<MachinePoint> DesktopLatheCadDialogHost::editPoint(const CadElement& element, std::size_t point)
{
    if (const auto index = indexOf(element))
        openPointEditDialog(m_parent, m_services, m_drawing, *index, point, hooks());
    return std::nullopt;
}

std::optional<double> DesktopLatheCadDialogHost::editGrooveWall(const CadElement& groove, int corner)
{
    if (const auto index = indexOf(groove))
        openGrooveWallDialog(m_parent, m_services, m_drawing, *index, corner, hooks());
    return std::nullopt;
}

}  // namespace dorvilex::lathe_cad
