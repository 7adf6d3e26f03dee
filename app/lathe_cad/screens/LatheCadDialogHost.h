#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/editing/EditorPorts.h"
#include "app/lathe_cad/screens/LatheCadEditDialogs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The desktop's answers to the editing tools' dialogs. The edit dialogs, the
// oblique line, the new chamfer and the dimension value open window-modal
// over the editor and make their change themselves when applied (one undo
// step each), so their asks answer none and the controller adds nothing.
// The placing dialogs (groove, thread, the arc's radius, a free label) open
// the same way and place what they were asked for when confirmed, with one
// undo step; a cancel places nothing.
class DesktopLatheCadDialogHost : public LatheCadDialogHost {
public:
    DesktopLatheCadDialogHost(QWidget* parent, const core::Services& services, LatheDrawing& drawing)
        : m_parent(parent), m_services(services), m_drawing(drawing)
    {
    }

    // After a dialog changed the drawing (the editor repaints then).
    std::function<void()> onChanged;
    // The new chamfer dialog's chosen angle, the next one it opens with.
    std::function<void(double)> onChamferAngle;
    // A dialog's confirmation for the snack bar.
    std::function<void(const QString&)> onMessage;

    std::optional<GrooveAnswer> askGroove(CanvasPoint at) override;
    std::optional<ThreadAnswer> askThread(CanvasPoint at) override;
    std::optional<ChamferAnswer> askChamfer(CanvasPoint at, double lastAngle) override;
    std::optional<ObliqueLineAnswer> askObliqueLine(CanvasPoint at) override;
    std::optional<ArcRadiusAnswer> askArcRadius(CanvasPoint start, CanvasPoint end, double distanceMm,
                                                double minimumRadiusMm) override;
    std::optional<std::string> askLabel(MachinePoint at) override;
    std::optional<std::string> askDimensionValue(const CadDimension& dimension, bool isLength,
                                                 std::size_t index, int heldEnd) override;
    std::optional<std::string> askDimensionText(std::size_t index, const std::string& current) override;
    std::optional<CadElement> editElement(const CadElement& element) override;
    std::optional<MachinePoint> editPoint(const CadElement& element, std::size_t point) override;
    std::optional<double> editGrooveWall(const CadElement& groove, int corner) override;

protected:
    QWidget* parent() const { return m_parent; }
    const core::Services& services() const { return m_services; }

private:
    // The element's place in the drawing: the controller hands its own
    // element, so the address tells which one.
    std::optional<std::size_t> indexOf(const CadElement& element) const;
    EditDialogHooks hooks() const;
    // The tool's own dialog, opened over the editor, places the answer at
    // `at` itself: the controller gets none.
    template <typename Answer>
    std::optional<Answer>
    placedByDialog(void (*open)(QWidget*, const core::Services&, std::function<void(Answer)>),
                   void (*place)(LatheDrawing&, CanvasPoint, const Answer&), CanvasPoint at);

    QPointer<QWidget> m_parent;
    const core::Services& m_services;
    LatheDrawing& m_drawing;
};

}  // namespace dorvilex::lathe_cad
