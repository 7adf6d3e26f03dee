/*
 * Answers the editing tools' questions by opening dialogs that work after the asking call has
 * returned. An ask opens its dialog and hands back none at once. What the user confirms reaches
 * the drawing later, through the dialog's callback or by the dialog itself, and then onChanged
 * fires. The callbacks hold this host's pointer and refer to its services and drawing, so the
 * three must outlive an open dialog.
 */
#include "app/lathe_cad/screens/LatheCadDialogHost.h"

#include "app/lathe_cad/editing/LatheCadController.h"

#include "app/core/services/Services.h"

namespace dorvilex::lathe_cad {

// Ties an edit dialog to this host's two callbacks. They are looked up when the dialog fires, not
// when the hooks are made, so a callback set or replaced afterwards is still the one called; an
// empty one is skipped.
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

// Compares addresses, not contents, so two equal elements are told apart. A copy of an element
// matches nothing and answers none, and the edit asks then open no dialog.
std::optional<std::size_t> DesktopLatheCadDialogHost::indexOf(const CadElement& element) const
{
    const auto& elements = m_drawing.elements;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (&elements[i] == &element)
            return i;
    return std::nullopt;
}

template <typename Answer>
std::optional<Answer> DesktopLatheCadDialogHost::placedByDialog(
    void (*open)(QWidget*, const core::Services&, std::function<void(Answer)>),
    void (*place)(LatheDrawing&, CanvasPoint, const Answer&), CanvasPoint at)
{
    // `place` and `at` are captured by value because this function returns while the dialog is
    // still open.
    open(m_parent, m_services, [this, place, at](Answer answer) {
        place(m_drawing, at, answer);
        if (onChanged)
            onChanged();
    });
    return std::nullopt;
}

std::optional<GrooveAnswer> DesktopLatheCadDialogHost::askGroove(CanvasPoint at)
{
    return placedByDialog(&openAddGrooveDialog, &placeGroove, at);
}

std::optional<ThreadAnswer> DesktopLatheCadDialogHost::askThread(CanvasPoint at)
{
    return placedByDialog(&openAddThreadDialog, &placeThread, at);
}

std::optional<ChamferAnswer> DesktopLatheCadDialogHost::askChamfer(CanvasPoint at, double lastAngle)
{
    openNewChamferDialog(
        m_parent, m_services, m_drawing, at, lastAngle,
        [this](double angle) {
            // Reports the angle to the editor, which passes it back as `lastAngle` at a later ask.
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

std::optional<ArcRadiusAnswer> DesktopLatheCadDialogHost::askArcRadius(CanvasPoint start, CanvasPoint end,
                                                                       double distanceMm, double)
{
    openArcRadiusDialog(
        m_parent, m_services, distanceMm,
        [this, start, end](ArcRadiusAnswer answer) {
            // A radius a hair under half the chord passes the dialog but
            // not the geometry.
            if (!m_drawing.addArcByRadius(start, end, answer.clockwise, answer.radius)) {
                if (onMessage)
                    onMessage(m_services.tr(QStringLiteral("lathe.at_radiusTooSmall")));
                return;
            }
            if (onChanged)
                onChanged();
        },
        [this](const QString& refusal) {
            if (onMessage)
                onMessage(refusal);
        },
        {});
    return std::nullopt;
}

std::optional<std::string> DesktopLatheCadDialogHost::askLabel(MachinePoint at)
{
    openLabelDialog(m_parent, m_services, [this, at](const QString& text) {
        // onChanged fires when placeLabel reports success; a refused label leaves the callback
        // alone.
        if (placeLabel(m_drawing, at, text.toStdString()) && onChanged)
            onChanged();
    });
    return std::nullopt;
}

std::optional<std::string> DesktopLatheCadDialogHost::askDimensionValue(const CadDimension&, bool,
                                                                        std::size_t index, int heldEnd)
{
    // The index is checked first: with 3 dimensions, index 3 opens nothing.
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
    // The dialog gets the index rather than the reference, which a change to the elements vector
    // could leave dangling.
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
