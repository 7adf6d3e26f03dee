#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/drawing/LatheDrawing.h"
#include "app/lathe_cad/editing/EditorPorts.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace dorvilex::core {
struct Services;
}

namespace dorvilex::lathe_cad {

// The edit dialogs of the drawing editor. Each has its fields as plain texts
// (what the dialog opens with, what the user typed), a function that reads
// the opening texts from the drawing and one that applies typed texts to it.
// The dialogs only gather the texts; the apply functions are the whole change,
// so a test can drive them without a window. Every apply that changes the
// drawing takes one undo snapshot first (which also marks it modified); one
// that changes nothing takes none.

// A number as the fields open with it: two decimals.
QString cadNumberText(double value);
// A field's number: "," or "." as the decimal point, blanks around ignored.
std::optional<double> readCadNumber(const QString& text);

// --- line and chamfer ---------------------------------------------------------
struct LineEditTexts {
    QString startX, startZ, endX, endZ;
};
std::optional<LineEditTexts> lineEditOpening(const LatheDrawing& drawing, std::size_t index);
// The element's lathe points become exactly the two typed points (a field
// that does not read keeps its opening value); the canvas follows them.
bool applyLineEdit(LatheDrawing& drawing, std::size_t index, const LineEditTexts& texts);

// --- arc ----------------------------------------------------------------------
struct ArcEditTexts {
    QString radius;
    bool clockwise = true;  // the side of the chord the centre lies on, as the arc tool names it
    QString ax, az, bx, bz;
};
std::optional<ArcEditTexts> arcEditOpening(const LatheDrawing& drawing, std::size_t index);
// A radius shorter than half the chord grows to it (a half circle).
bool applyArcEdit(LatheDrawing& drawing, std::size_t index, const ArcEditTexts& texts);

// --- circle -------------------------------------------------------------------
struct CircleEditTexts {
    QString centreX, centreZ, radius;
};
std::optional<CircleEditTexts> circleEditOpening(const LatheDrawing& drawing, std::size_t index);
bool applyCircleEdit(LatheDrawing& drawing, std::size_t index, const CircleEditTexts& texts);

// --- groove -------------------------------------------------------------------
struct GrooveEditTexts {
    QString x0, z0, width, depth;
    bool opensLeft = false;  // the width runs towards -Z
    bool outward = false;  // the depth runs towards larger diameters
};
std::optional<GrooveEditTexts> grooveEditOpening(const LatheDrawing& drawing, std::size_t index);
// The groove becomes the rectangle of its four corners (position first).
bool applyGrooveEdit(LatheDrawing& drawing, std::size_t index, const GrooveEditTexts& texts);

// --- thread -------------------------------------------------------------------
struct ThreadEditTexts {
    QString diameter, pitch, length;
    bool crest = true;
};
// None when the element is no thread or carries no designation. Reads both
// "L25" and the thread tool's "L=25.0".
std::optional<ThreadEditTexts> threadEditOpening(const LatheDrawing& drawing, std::size_t index);
// The designation "M<D>x<P> L<L>"; the thread's end moves L mm along +Z
// from its start.
bool applyThreadEdit(LatheDrawing& drawing, std::size_t index, const ThreadEditTexts& texts);

// --- point --------------------------------------------------------------------
struct PointEditTexts {
    QString x, z;
};
std::optional<PointEditTexts> pointEditOpening(const LatheDrawing& drawing, std::size_t index,
                                               std::size_t vertex);
// Both fields with "." only; none (and no change) when either does not read.
// Only this vertex moves.
std::optional<MachinePoint> applyPointEdit(LatheDrawing& drawing, std::size_t index, std::size_t vertex,
                                           const PointEditTexts& texts);

// --- groove wall ----------------------------------------------------------------
// The radial length of the wall through `corner` (0 … 3) of a four-corner
// groove; none for anything else.
std::optional<QString> grooveWallOpening(const LatheDrawing& drawing, std::size_t index, int corner);
// Moves the double-clicked corner so the wall is `length` mm long; a length
// that does not read or is not above zero changes nothing.
bool applyGrooveWall(LatheDrawing& drawing, std::size_t index, int corner, const QString& length);

// --- dimension text -------------------------------------------------------------
// The label trimmed; an empty one shows the measured value again.
bool applyDimensionText(LatheDrawing& drawing, std::size_t dimension, const QString& label);
// Puts `symbol` in place of the field's selection, or at its caret; the caret
// follows the symbol.
void insertDimensionSymbol(QLineEdit* field, const QString& symbol);

// --- dimension value ------------------------------------------------------------
// The value's text for a length or diameter dimension; none for any other.
std::optional<QString> dimensionValueOpening(const LatheDrawing& drawing, std::size_t dimension);
// Moves the held end (0 start, 1 end) so the dimension measures the value; a
// diameter across the axis stays symmetric about it.
bool applyDimensionValue(LatheDrawing& drawing, std::size_t dimension, int heldEnd, const QString& value);

// --- oblique line ---------------------------------------------------------------
struct ObliqueLineTexts {
    QString length = QStringLiteral("10.00");  // along Z, mm
    double angle = 45.0;  // from the Z axis, degrees
    bool towardsPlusZ = true;
    bool outward = true;
};
// "10 mm · 45°  (L=14.14) →"
QString obliqueLineSummary(const ObliqueLineTexts& texts);
// Adds the line from `start`; false (nothing added) for a length that does
// not read or is not above zero.
bool createObliqueLine(LatheDrawing& drawing, CanvasPoint start, const ObliqueLineTexts& texts);

// --- new chamfer ----------------------------------------------------------------
struct NewChamferTexts {
    QString size = QStringLiteral("1.00");  // along Z, mm
    double angle = 45.0;
    bool right = true;  // towards +Z
};
// "1 × 45° →"
QString newChamferPreview(const NewChamferTexts& texts);
bool createChamfer(LatheDrawing& drawing, CanvasPoint tap, const NewChamferTexts& texts);

// A typed custom angle: kept only strictly between 0° and 90°.
std::optional<double> readCustomAngle(const QString& text);

// --- placing a groove or a thread ------------------------------------------------
struct AddGrooveTexts {
    QString width = QStringLiteral("3");
    QString depth = QStringLiteral("2");
    bool left = false;  // the width runs towards -Z
    bool internal = false;  // the depth runs away from the axis
};
// "," or "." as the decimal point; 3 and 2 mm for a text that does not read.
// No range is checked: zero or a minus makes a flat or mirrored groove.
GrooveAnswer readAddGroove(const AddGrooveTexts& texts);

struct AddThreadTexts {
    QString diameter = QStringLiteral("20");
    QString pitch = QStringLiteral("1.5");
    QString length = QStringLiteral("15");
    bool crest = true;
};
// "." as the only decimal point (a comma does not read); 20, 1.5 and 15 for
// a text that does not read.
ThreadAnswer readAddThread(const AddThreadTexts& texts);

// --- the arc's radius -----------------------------------------------------------
// The radius the dialog opens with: just above half the distance, two
// decimals.
QString arcRadiusOpening(double distanceMm);
// The typed radius ("," or "."), or the snack bar's text key and its
// arguments that refuse it: not a number above zero, or shorter than half
// the distance.
struct ArcRadiusReading {
    std::optional<double> radius;
    QString refusalKey;
    QString minimum;  // half the distance, two decimals
};
ArcRadiusReading readArcRadius(const QString& text, double distanceMm);

// --- the dialogs ------------------------------------------------------------------
// Each opens window-modal over `parent` and returns at once; `changed` runs
// once after its apply changed the drawing (the editor repaints then).
// `message` receives the point dialog's confirmation.
struct EditDialogHooks {
    std::function<void()> changed;
    std::function<void(const QString& message)> message;
};
// The dialog that fits the element (line or chamfer, arc, circle, groove,
// thread); false when there is none for it.
bool openElementEditDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing, std::size_t index,
                           EditDialogHooks hooks);
void openPointEditDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing, std::size_t index,
                         std::size_t vertex, EditDialogHooks hooks);
void openGrooveWallDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing, std::size_t index,
                          int corner, EditDialogHooks hooks);
void openDimensionTextDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing,
                             std::size_t dimension, EditDialogHooks hooks);
void openDimensionValueDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing,
                              std::size_t dimension, int heldEnd, EditDialogHooks hooks);
void openObliqueLineDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing, CanvasPoint start,
                           EditDialogHooks hooks);
// Opens with `lastAngle`, the editor's last chamfer angle; `angleChosen`
// runs whenever the user picks another one.
void openNewChamferDialog(QWidget* parent, const core::Services& s, LatheDrawing& drawing, CanvasPoint tap,
                          double lastAngle, std::function<void(double)> angleChosen, EditDialogHooks hooks);

// The placing dialogs: each opens window-modal and returns at once; `add`
// runs with the answer when the user confirms, never on cancel.
void openAddGrooveDialog(QWidget* parent, const core::Services& s, std::function<void(GrooveAnswer)> add);
void openAddThreadDialog(QWidget* parent, const core::Services& s, std::function<void(ThreadAnswer)> add);
// A refused radius keeps the dialog open and goes to `refused` (for the
// snack bar); `closed` runs once the dialog has closed either way.
void openArcRadiusDialog(QWidget* parent, const core::Services& s, double distanceMm,
                         std::function<void(ArcRadiusAnswer)> confirm,
                         std::function<void(const QString&)> refused, std::function<void()> closed);
// The free label's text as typed; Enter confirms like OK.
void openLabelDialog(QWidget* parent, const core::Services& s, std::function<void(QString)> confirm);

}  // namespace dorvilex::lathe_cad
