/*
 * Turns a lathe drawing's elements and dimensions into editable text and typed text back into
 * geometry, together with the small windows that show it. An opening function formats stored
 * values to text, and its apply partner reads the text, builds a changed copy and commits it with
 * one undo step if it differs from what is there. Elements carry canvas points (`points`) and
 * lathe points (`mc`), which have to stay in step; lathe X is a diameter, so radial distances are
 * doubled on the way in and halved on the way out. The windows return at once and hold the drawing
 * by reference plus an index, so the drawing has to outlive them.
 */
#include "app/lathe_cad/screens/LatheCadEditDialogs.h"

#include "app/lathe_cad/screens/LatheCadDialogs.h"

#include "app/core/base/NumberText.h"
#include "app/core/services/Services.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kPi = std::numbers::pi;

QString fixedText(double v, int decimals) { return QString::fromStdString(core::formatFixed(v, decimals)); }

// Whole values without decimals, others with `decimals`.
QString compactText(double v, int decimals) { return fixedText(v, v == std::floor(v) ? 0 : decimals); }

// Returns null both for an index past the end and for an element of a type not listed, so a caller
// covers a stale index and a wrong kind with one check. The pointer goes into the drawing's own
// vector and is good until that vector changes.
CadElement* elementAt(LatheDrawing& d, std::size_t index, std::initializer_list<ElementType> types)
{
    if (index >= d.elements.size())
        return nullptr;
    CadElement& e = d.elements[index];
    for (ElementType t : types)
        if (e.type == t)
            return &e;
    return nullptr;
}

// Shares the lookup above by casting const away; that overload just reads, and the result becomes
// const again on return, so nothing can be written through it.
const CadElement* elementAt(const LatheDrawing& d, std::size_t index,
                            std::initializer_list<ElementType> types)
{
    return elementAt(const_cast<LatheDrawing&>(d), index, types);
}

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The sweep from one canvas angle to another brought into (-pi, pi]; a
// positive one turns clockwise on the screen (y downwards), as the drawing's
// own arcs store it.
bool sweepIsClockwise(double from, double to)
{
    // Example: from 3.0 to -3.0 the plain difference is -6.0; one full turn added gives about
    // 0.28, a short clockwise step across the ±pi seam of atan2. Without the wrapping it would
    // read as a long turn the other way.
    double sweep = to - from;
    while (sweep > kPi)
        sweep -= 2 * kPi;
    // The bound includes -pi itself, so a sweep of exactly half a turn becomes +pi and reads as
    // clockwise from either end.
    while (sweep <= -kPi)
        sweep += 2 * kPi;
    return sweep > 0.0;
}

// Lathe points the line and chamfer dialog shows.
std::pair<MachinePoint, MachinePoint> lineEnds(const LatheDrawing& d, const CadElement& e)
{
    // Stored lathe points come first because they are the values as entered; canvas points are
    // converted back just where those are lacking. An element with one lathe point takes its start
    // from it and its end from the last canvas point.
    const MachinePoint p = !e.mc.empty()      ? e.mc[0]
                           : e.points.empty() ? MachinePoint{}
                                              : d.view.screenToModel(e.points.front());
    // With neither a second lathe point nor a canvas point the end falls on the start, so the
    // dialog still gets four numbers.
    const MachinePoint q = e.mc.size() >= 2   ? e.mc[1]
                           : e.points.empty() ? p
                                              : d.view.screenToModel(e.points.back());
    return {p, q};
}

// Three-point arcs are stored as centre, first end, second end, the order applyArcEdit writes, so
// the ends sit at 1 and 2. With fewer points there is no centre to skip, and the first and last
// canvas points serve as the ends.
std::pair<MachinePoint, MachinePoint> arcEnds(const LatheDrawing& d, const CadElement& e)
{
    if (e.mc.size() >= 3)
        return {e.mc[1], e.mc[2]};
    if (e.points.size() >= 3)
        return {d.view.screenToModel(e.points[1]), d.view.screenToModel(e.points[2])};
    if (e.points.empty())
        return {};
    return {d.view.screenToModel(e.points.front()), d.view.screenToModel(e.points.back())};
}

// The unit normal of the chord the arc tool puts a clockwise centre on.
CanvasPoint chordNormal(CanvasPoint a, CanvasPoint b)
{
    // The chord turned by a quarter and scaled to length 1. For a chord from (0, 0) to (10, 0) the
    // result is (0, 1), which points down on the screen. Swapping the two ends flips the normal,
    // so callers have to pass them in stored order.
    const double f = distance(a, b);
    // Coinciding ends have no direction; a fixed normal avoids dividing by zero and still lets the
    // arc code place a centre.
    if (f == 0.0)
        return {0.0, 1.0};
    return {-(b.y - a.y) / f, (b.x - a.x) / f};
}

// The circle functions use this for their centre as well, so a change made here for grooves moves
// circles too.
MachinePoint grooveOrigin(const LatheDrawing& d, const CadElement& e)
{
    if (!e.mc.empty())
        return e.mc[0];
    return e.points.empty() ? MachinePoint{} : d.view.screenToModel(e.points.front());
}

// `width` runs along Z and `depth` is radial, half the difference between two diameters.
// `opensLeft` means towards smaller Z and `outward` towards larger X, measured from `position`.
struct GrooveShape {
    MachinePoint position;
    double width = 0.0, depth = 0.0;
    bool opensLeft = false, outward = false;
};

// Geometry wins over the stored numbers: with four lathe corners the size and both directions are
// measured from them. Otherwise the flags come from the element, and width and depth stay at zero
// for the fallbacks further down.
GrooveShape grooveShape(const LatheDrawing& d, const CadElement& e)
{
    GrooveShape g;
    g.position = grooveOrigin(d, e);
    // Corner order is origin, along Z, along X, then the opposite corner, as applyGrooveEdit
    // writes it. From X 40 to X 34 the depth is 3, not 6, because X is a diameter.
    if (e.mc.size() >= 4) {
        g.width = std::abs(e.mc[1].z - g.position.z);
        g.depth = std::abs(e.mc[2].x - g.position.x) / 2.0;
        g.opensLeft = e.mc[1].z < g.position.z;
        g.outward = e.mc[2].x > g.position.x;
    } else {
        g.opensLeft = e.grooveFlipZ.value_or(false);
        g.outward = e.grooveFlipX.value_or(false);
    }
    // Written as "not above zero" so that a NaN takes the fallback along with a zero or a size
    // that was not measured. The stored width is next in line, then 3.0; depth works the same way
    // with 2.0.
    if (!(g.width > 0.0))
        g.width = e.grooveWidth.value_or(3.0);
    if (!(g.depth > 0.0))
        g.depth = e.grooveDepth.value_or(2.0);
    return g;
}

// Group 1 of the first match, or none.
std::optional<QString> firstCapture(const QRegularExpression& re, const QString& text)
{
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// Hands the text to the parser as typed, without the comma handling of readDecimal. Infinity and
// NaN count as unreadable, so callers can compute with the result unchecked.
std::optional<double> readPlain(const QString& text)
{
    const auto v = core::parseDouble(text.toStdString());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

}  // namespace

// This is both the text a field opens with and the text fieldValue compares against. A field that
// opened through another format would look edited even when nobody touched it.
QString cadNumberText(double value) { return fixedText(value, 2); }

std::optional<double> readCadNumber(const QString& text) { return readDecimal(text); }

std::optional<double> readCustomAngle(const QString& text)
{
    const auto v = readCadNumber(text);
    // Both ends are excluded: at 0° the slope vanishes and at 90° its tangent has no finite value.
    // "0" and "90" give none, "0.5" gives 0.5.
    if (!v || *v <= 0.0 || *v >= 90.0)
        return std::nullopt;
    return v;
}

namespace {

// A field left as it opened keeps the value it showed rounded; a typed one
// is read, and one that does not read falls back.
double fieldValue(const QString& typed, double opened, double fallback)
{
    // Example: 12.3456 opens as "12.35". Left alone, it comes back as 12.3456 and not 12.35, so
    // pressing Apply without typing does not nudge the geometry. Retyping the same "12.35" counts
    // as untouched too.
    if (typed == cadNumberText(opened))
        return opened;
    return readCadNumber(typed).value_or(fallback);
}
// For fields whose stored value is also the fallback: unreadable text leaves the value as it was.
double fieldValue(const QString& typed, double opened) { return fieldValue(typed, opened, opened); }

// The tolerance is absolute up to magnitude 1 and relative beyond it: 1e-9 at 0.5, but 1e-6 at
// 1000. It absorbs rounding left by converting between canvas and lathe coordinates, which an
// exact comparison would take for an edit.
bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); }
bool near(const std::optional<double>& a, const std::optional<double>& b)
{
    // Two absent values match, while one absent and one present differ, even if the present one
    // equals the default shown in its place.
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}
bool near(CanvasPoint a, CanvasPoint b) { return near(a.x, b.x) && near(a.y, b.y); }
bool near(MachinePoint a, MachinePoint b) { return near(a.x, b.x) && near(a.z, b.z); }
// Points are compared position by position, so the same points in another order count as a change;
// order carries meaning in arcs and grooves.
template <typename P>
bool near(const std::vector<P>& a, const std::vector<P>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!near(a[i], b[i]))
            return false;
    return true;
}

// What an apply would leave is what is there: no change, no undo step. An
// absent flag counts as its default.
bool sameElement(const CadElement& a, const CadElement& b)
{
    // Works as the gate for commitElement: a field left out of this list can change in the copy
    // and the edit is still dropped as "no change". A new editable field of CadElement therefore
    // has to be added here as well.
    return a.type == b.type && near(a.points, b.points) && near(a.mc, b.mc)
           && near(a.chamferSize, b.chamferSize) && near(a.chamferAngle, b.chamferAngle)
           && near(a.grooveWidth, b.grooveWidth) && near(a.grooveDepth, b.grooveDepth)
           && a.grooveFlipZ.value_or(false) == b.grooveFlipZ.value_or(false)
           && a.grooveFlipX.value_or(false) == b.grooveFlipX.value_or(false) && a.threadInfo == b.threadInfo
           && a.threadAtCrest.value_or(true) == b.threadAtCrest.value_or(true)
           && a.arcClockwise == b.arcClockwise && near(a.arcRadius, b.arcRadius)
           && a.arcCenter.has_value() == b.arcCenter.has_value()
           && (!a.arcCenter || near(*a.arcCenter, *b.arcCenter)) && near(a.arcStartAngle, b.arcStartAngle)
           && near(a.arcEndAngle, b.arcEndAngle);
}

// One undo step and the element replaced, unless nothing changes.
bool commitElement(LatheDrawing& d, std::size_t index, CadElement next)
{
    // The index is used unchecked, so callers verify it before they get here. The false returned
    // for an unchanged element is also what keeps the dialogs from calling their `changed` hook.
    if (sameElement(next, d.elements[index]))
        return false;
    // Has to run while the drawing still holds the old element; after the replacement the undo
    // step would record the new state.
    d.pushUndo();
    d.elements[index] = std::move(next);
    // Receives the element now stored in the drawing, because `next` has been moved from by this
    // point.
    d.syncLayerFromElement(d.elements[index]);
    return true;
}

}  // namespace

// --- line and chamfer -----------------------------------------------------------

std::optional<LineEditTexts> lineEditOpening(const LatheDrawing& d, std::size_t index)
{
    // None for other kinds doubles as a type test: openElementEditDialog tries one opening after
    // another and takes the first that answers.
    const CadElement* e = elementAt(d, index, {ElementType::line, ElementType::chamfer});
    if (!e)
        return std::nullopt;
    const auto [p, q] = lineEnds(d, *e);
    return LineEditTexts{cadNumberText(p.x), cadNumberText(p.z), cadNumberText(q.x), cadNumberText(q.z)};
}

bool applyLineEdit(LatheDrawing& d, std::size_t index, const LineEditTexts& t)
{
    CadElement* e = elementAt(d, index, {ElementType::line, ElementType::chamfer});
    if (!e)
        return false;
    // The same ends that the opening showed are worked out again here, since fieldValue needs the
    // unrounded numbers to recognise untouched fields.
    const auto [p, q] = lineEnds(d, *e);
    CadElement next = *e;
    next.mc = {{fieldValue(t.startX, p.x), fieldValue(t.startZ, p.z)},
               {fieldValue(t.endX, q.x), fieldValue(t.endZ, q.z)}};
    // Runs on the copy after the lathe points are set and before the commit, so sameElement
    // compares the element in its final state rather than new lathe points beside old canvas
    // points.
    d.reproject(next);
    return commitElement(d, index, std::move(next));
}

// --- arc ----------------------------------------------------------------------

std::optional<ArcEditTexts> arcEditOpening(const LatheDrawing& d, std::size_t index)
{
    const CadElement* e = elementAt(d, index, {ElementType::arc});
    if (!e)
        return std::nullopt;
    // A stored radius may be absent; the field then shows 10.00, the same default that
    // applyArcEdit starts from.
    const auto [a, b] = arcEnds(d, *e);
    ArcEditTexts t;
    t.radius = cadNumberText(e->arcRadius.value_or(10.0));
    t.ax = cadNumberText(a.x);
    t.az = cadNumberText(a.z);
    t.bx = cadNumberText(b.x);
    t.bz = cadNumberText(b.z);
    // The option names the side of the chord the centre lies on, the arc
    // tool's way, so an arc opened and applied unchanged stays as drawn.
    const std::optional<CanvasPoint> centre
        = e->arcCenter ? e->arcCenter : (e->points.size() >= 3 ? std::optional(e->points[0]) : std::nullopt);
    // Without a known centre the direction keeps the default of ArcEditTexts, as there is no side
    // to measure.
    if (centre) {
        // The ends are projected with the current view because the centre is a canvas point; the
        // side can be judged only with the three in one coordinate system.
        const CanvasPoint sa = d.view.modelToScreen(a), sb = d.view.modelToScreen(b);
        const CanvasPoint n = chordNormal(sa, sb);
        const CanvasPoint mid{(sa.x + sb.x) / 2.0, (sa.y + sb.y) / 2.0};
        // The sign of the dot product tells the side. For a chord (0, 0) to (10, 0) the normal is
        // (0, 1); a centre at (5, 3) gives 3, so clockwise, and one at (5, -3) gives -3. A centre
        // on the chord itself, a semicircle, gives 0 and counts as clockwise.
        t.clockwise = (centre->x - mid.x) * n.x + (centre->y - mid.y) * n.y >= 0.0;
    }
    return t;
}

// Builds the arc from two ends, a radius and a side. The centre is worked out on the canvas, where
// the stored angles are measured, while the typed ends stay in lathe coordinates.
bool applyArcEdit(LatheDrawing& d, std::size_t index, const ArcEditTexts& t)
{
    CadElement* e = elementAt(d, index, {ElementType::arc});
    if (!e)
        return false;
    const auto [a0, b0] = arcEnds(d, *e);
    const MachinePoint A{fieldValue(t.ax, a0.x), fieldValue(t.az, a0.z)};
    const MachinePoint B{fieldValue(t.bx, b0.x), fieldValue(t.bz, b0.z)};
    double r = fieldValue(t.radius, e->arcRadius.value_or(10.0));
    const CanvasPoint a = d.view.modelToScreen(A), b = d.view.modelToScreen(B);
    const double half = distance(a, b) / 2.0;
    // A circle shorter in radius than half the chord cannot pass through both ends, so the radius
    // is raised until it just does. With scale 2 and ends 20 canvas units apart, half is 10; a
    // typed 3 covers 6 and becomes 5. Zero and negative radii are lifted the same way.
    if (r * d.view.scaleX < half)
        r = half / d.view.scaleX;
    const double rho = r * d.view.scaleX;
    // By Pythagoras, the centre lies `h` away from the middle of the chord: radius 13 and half
    // chord 12 leave 5. After the radius was raised the difference is about zero and rounding can
    // push it below, hence the test before the square root.
    const double h2 = rho * rho - half * half;
    const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    const CanvasPoint n = chordNormal(a, b);
    // Plus one puts the centre on the side chordNormal points to, matching the sign test in
    // arcEditOpening. If one of the two were flipped alone, opening and applying an arc would
    // mirror it.
    const double side = t.clockwise ? 1.0 : -1.0;
    const CanvasPoint c{(a.x + b.x) / 2.0 + side * h * n.x, (a.y + b.y) / 2.0 + side * h * n.y};
    const double startAngle = std::atan2(a.y - c.y, a.x - c.x);
    const double endAngle = std::atan2(b.y - c.y, b.x - c.x);
    CadElement next = *e;
    // Centre first, then the ends: arcEnds and the centre lookup in arcEditOpening depend on this
    // order.
    next.points = {c, a, b};
    next.arcCenter = c;
    next.arcRadius = r;
    next.arcStartAngle = startAngle;
    next.arcEndAngle = endAngle;
    // The ends go in as typed instead of being converted back from the canvas, which would add
    // rounding; just the centre has to be converted because it was computed there.
    next.mc = {d.view.screenToModel(c), A, B};
    // Taken from the finished angles, not copied from the option. With ends (0, 0) and (10, 0) and
    // centre (5, 3), the angles are about -2.60 and -0.54, a sweep of +2.06, so clockwise. The
    // sweep is at most half a turn, which makes this the shorter of the two possible arcs.
    next.arcClockwise = sweepIsClockwise(startAngle, endAngle);
    return commitElement(d, index, std::move(next));
}

// --- circle -------------------------------------------------------------------

std::optional<CircleEditTexts> circleEditOpening(const LatheDrawing& d, std::size_t index)
{
    const CadElement* e = elementAt(d, index, {ElementType::circle});
    if (!e)
        return std::nullopt;
    // An absent radius is shown as 5.00. applyCircleEdit compares against that same text, so the
    // two defaults have to change together.
    const MachinePoint c = grooveOrigin(d, *e);
    return CircleEditTexts{cadNumberText(c.x), cadNumberText(c.z), cadNumberText(e->arcRadius.value_or(5.0))};
}

bool applyCircleEdit(LatheDrawing& d, std::size_t index, const CircleEditTexts& t)
{
    CadElement* e = elementAt(d, index, {ElementType::circle});
    if (!e)
        return false;
    const MachinePoint c0 = grooveOrigin(d, *e);
    CadElement next = *e;
    // A circle keeps one lathe point, its centre. A radius that was absent stays absent when its
    // field is left alone, rather than turning into a stored 5.
    next.mc = {{fieldValue(t.centreX, c0.x), fieldValue(t.centreZ, c0.z)}};
    // An unreadable radius, or one left as it opened, stays as it was.
    if (t.radius != cadNumberText(e->arcRadius.value_or(5.0)))
        if (const auto r = readCadNumber(t.radius))
            next.arcRadius = *r;
    d.reproject(next);
    return commitElement(d, index, std::move(next));
}

// --- groove -------------------------------------------------------------------

std::optional<GrooveEditTexts> grooveEditOpening(const LatheDrawing& d, std::size_t index)
{
    const CadElement* e = elementAt(d, index, {ElementType::groove});
    if (!e)
        return std::nullopt;
    // The measured shape is shown, so a groove whose corners were moved opens with its present
    // size even where the stored width and depth say otherwise.
    const GrooveShape g = grooveShape(d, *e);
    return GrooveEditTexts{cadNumberText(g.position.x),
                           cadNumberText(g.position.z),
                           cadNumberText(g.width),
                           cadNumberText(g.depth),
                           g.opensLeft,
                           g.outward};
}

bool applyGrooveEdit(LatheDrawing& d, std::size_t index, const GrooveEditTexts& t)
{
    CadElement* e = elementAt(d, index, {ElementType::groove});
    if (!e)
        return false;
    // Read from the element before the copy is changed; these unrounded numbers decide which
    // fields count as touched.
    const GrooveShape g = grooveShape(d, *e);
    const double x0 = fieldValue(t.x0, g.position.x);
    const double z0 = fieldValue(t.z0, g.position.z);
    // A field that does not read falls back to the stored value, not the shown one.
    const double w = fieldValue(t.width, g.width, e->grooveWidth.value_or(3.0));
    const double dp = fieldValue(t.depth, g.depth, e->grooveDepth.value_or(2.0));
    // `sigma` turns the direction flag into a sign along Z, so width stays a plain size in the
    // stored fields.
    const double sigma = t.opensLeft ? -1.0 : 1.0;
    // Depth is radial and X a diameter, hence the factor 2: a depth of 2 from X 40 ends at 36
    // inwards or at 44 outwards.
    const double x1 = t.outward ? x0 + 2.0 * dp : x0 - 2.0 * dp;
    CadElement next = *e;
    // Example: X 40, Z -10, width 3, depth 2, left and inwards gives (40, -10), (40, -13), (36,
    // -10), (36, -13). grooveShape and wallOf read the corners by this order.
    next.mc = {{x0, z0}, {x0, z0 + sigma * w}, {x1, z0}, {x1, z0 + sigma * w}};
    // The plain numbers and flags are kept beside the corners because grooveShape falls back to
    // them when the corners are incomplete or measure zero.
    next.grooveWidth = w;
    next.grooveDepth = dp;
    next.grooveFlipZ = t.opensLeft;
    next.grooveFlipX = t.outward;
    d.reproject(next);
    return commitElement(d, index, std::move(next));
}

// --- thread -------------------------------------------------------------------

std::optional<ThreadEditTexts> threadEditOpening(const LatheDrawing& d, std::size_t index)
{
    const CadElement* e = elementAt(d, index, {ElementType::thread});
    // A thread without its text has nothing to parse and gets no dialog; applyThreadEdit refuses
    // it under the same condition.
    if (!e || !e->threadInfo)
        return std::nullopt;
    // The expressions are static, so they are built on the first call and reused. On "M20x1.5
    // L=25.0" the first number found is the diameter 20, the number right after "x" is the pitch
    // 1.5 and the one after "L" is the length 25.0.
    static const QRegularExpression diameterRe(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
    static const QRegularExpression pitchRe(QStringLiteral("x(\\d+(?:\\.\\d+)?)"));
    // The thread tool writes "L=25.0", this dialog "L25": both read.
    static const QRegularExpression lengthRe(QStringLiteral("L=?(\\d+(?:\\.\\d+)?)"));
    const QString info = QString::fromStdString(*e->threadInfo);
    ThreadEditTexts t;
    // A part the text does not contain opens with a default, and the same numbers, 20, 1.5 and 15,
    // stand in for unreadable fields when the dialog is applied.
    t.diameter = firstCapture(diameterRe, info).value_or(QStringLiteral("20"));
    t.pitch = firstCapture(pitchRe, info).value_or(QStringLiteral("1.5"));
    t.length = firstCapture(lengthRe, info).value_or(QStringLiteral("15"));
    t.crest = e->threadAtCrest.value_or(true);
    return t;
}

bool applyThreadEdit(LatheDrawing& d, std::size_t index, const ThreadEditTexts& t)
{
    CadElement* e = elementAt(d, index, {ElementType::thread});
    if (!e || !e->threadInfo)
        return false;
    const double D = readCadNumber(t.diameter).value_or(20.0);
    const double P = readCadNumber(t.pitch).value_or(1.5);
    const double L = readCadNumber(t.length).value_or(15.0);
    CadElement next = *e;
    // This text is the source the next opening parses, so "M", "x" and "L" have to stay where the
    // expressions look for them. Diameter and length are written without decimals; the geometry
    // below uses the length as read.
    next.threadInfo
        = "M" + core::formatFixed(D, 0) + "x" + core::formatDouble(P) + " L" + core::formatFixed(L, 0);
    next.threadAtCrest = t.crest;
    // The first point stays and the second is set at distance L towards +Z on the same diameter,
    // so a start at Z -40 with length 15 ends at -25. With fewer than two lathe points just the
    // text and the crest flag change.
    if (next.mc.size() >= 2) {
        next.mc = {next.mc[0], {next.mc[0].x, next.mc[0].z + L}};
        // The canvas end is moved by hand here because this function does not call reproject;
        // leaving it out would let the drawn thread keep its old length.
        if (next.points.size() >= 2)
            next.points[1] = d.view.modelToScreen(next.mc[1]);
    }
    return commitElement(d, index, std::move(next));
}

// --- point --------------------------------------------------------------------

std::optional<PointEditTexts> pointEditOpening(const LatheDrawing& d, std::size_t index, std::size_t vertex)
{
    // Works for elements of whatever type, since the sole condition is that the vertex exists
    // among the canvas points. Lathe points may be fewer, which is why the position is read from
    // the canvas.
    if (index >= d.elements.size() || vertex >= d.elements[index].points.size())
        return std::nullopt;
    const MachinePoint v = d.view.screenToModel(d.elements[index].points[vertex]);
    return PointEditTexts{cadNumberText(v.x), cadNumberText(v.z)};
}

std::optional<MachinePoint> applyPointEdit(LatheDrawing& d, std::size_t index, std::size_t vertex,
                                           const PointEditTexts& t)
{
    // None means that nothing was changed because of a missing vertex or unreadable text. A vertex
    // that was read but did not move still yields its position, so the dialog can tell "stay open"
    // from "done".
    if (index >= d.elements.size() || vertex >= d.elements[index].points.size())
        return std::nullopt;
    // This dialog takes the point alone as the decimal separator.
    const auto x = readPlain(t.x), z = readPlain(t.z);
    if (!x || !z)
        return std::nullopt;
    CadElement next = d.elements[index];
    // Fills missing lathe points from the canvas until the vertex has a slot of its own: with one
    // lathe point, five canvas points and vertex 3, entries 1 to 3 are added. The write to
    // `mc[vertex]` below depends on this.
    while (next.mc.size() < vertex + 1 && next.mc.size() < next.points.size())
        next.mc.push_back(d.view.screenToModel(next.points[next.mc.size()]));
    // Untouched, the vertex keeps its exact place.
    const MachinePoint opened = d.view.screenToModel(next.points[vertex]);
    const MachinePoint at{t.x == cadNumberText(opened.x) ? opened.x : *x,
                          t.z == cadNumberText(opened.z) ? opened.z : *z};
    // Lathe and canvas position are written as a pair from the same value, so the vertex does not
    // drift between the two lists.
    next.mc[vertex] = at;
    next.points[vertex] = d.view.modelToScreen(at);
    commitElement(d, index, std::move(next));
    return at;
}

// --- groove wall ----------------------------------------------------------------

namespace {

// Indices into the groove's four corners. The near corner lies on the diameter the groove starts
// from, the far one at its depth.
struct Wall {
    int nearCorner, farCorner;
};

std::optional<Wall> wallOf(const LatheDrawing& d, std::size_t index, int corner)
{
    const CadElement* e = elementAt(d, index, {ElementType::groove});
    // Corner numbers index the canvas points directly, so a groove without exactly four of them is
    // refused before an access could run past the end.
    if (!e || e->points.size() != 4 || corner < 0 || corner > 3)
        return std::nullopt;
    // The corners at the starting Z, 0 and 2, form one wall and those at the other side of the
    // width, 1 and 3, the second.
    return corner == 0 || corner == 2 ? Wall{0, 2} : Wall{1, 3};
}

}  // namespace

std::optional<QString> grooveWallOpening(const LatheDrawing& d, std::size_t index, int corner)
{
    const auto wall = wallOf(d, index, corner);
    if (!wall)
        return std::nullopt;
    const auto& p = d.elements[index].points;
    // A canvas distance divided by the view's scale gives millimetres: 40 units at scale 10 show
    // as "4.00". The absolute value covers walls that run up the screen as well as down.
    return cadNumberText(std::abs(p[wall->farCorner].y - p[wall->nearCorner].y) / d.view.scaleX);
}

bool applyGrooveWall(LatheDrawing& d, std::size_t index, int corner, const QString& length)
{
    const auto wall = wallOf(d, index, corner);
    const auto l = readCadNumber(length);
    // A missing wall, unreadable text and a length of zero or less leave the groove as it is,
    // without an undo step.
    if (!wall || !l || *l <= 0.0)
        return false;
    CadElement next = d.elements[index];
    const CanvasPoint nearP = next.points[wall->nearCorner], farP = next.points[wall->farCorner];
    // Keeps the wall pointing the way it already does, so a new length cannot turn the groove
    // inside out. A wall of no height counts as running down the screen.
    const double sigma = farP.y >= nearP.y ? 1.0 : -1.0;
    const double delta = sigma * *l * d.view.scaleX;
    // The chosen corner moves and its partner stays. With near Y 100, far Y 140, scale 10 and
    // length 6 the offset is 60: corner 2 goes to 160, while corner 0 goes to 80.
    next.points[corner].y = corner >= 2 ? nearP.y + delta : farP.y - delta;
    // The edit was made on the canvas, so the lathe points are rebuilt from it in the same corner
    // order; old ones left in place would contradict the drawn shape.
    next.mc.clear();
    for (const CanvasPoint& p : next.points)
        next.mc.push_back(d.view.screenToModel(p));
    return commitElement(d, index, std::move(next));
}

// --- dimensions -------------------------------------------------------------------

bool applyDimensionText(LatheDrawing& d, std::size_t dimension, const QString& label)
{
    if (dimension >= d.dimensions.size())
        return false;
    // Blank text, spaces included, removes the custom label instead of storing an empty one.
    const QString trimmed = label.trimmed();
    const std::optional<std::string> next
        = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed.toStdString());
    // An unchanged label returns before pushUndo, so pressing OK without an edit adds no step to
    // the undo history.
    if (next == d.dimensions[dimension].customLabel)
        return false;
    d.pushUndo();
    d.dimensions[dimension].customLabel = next;
    return true;
}

std::optional<QString> dimensionValueOpening(const LatheDrawing& d, std::size_t dimension)
{
    if (dimension >= d.dimensions.size())
        return std::nullopt;
    const CadDimension& dim = d.dimensions[dimension];
    // Other dimension types have no value to edit here. applyDimensionValue calls this function as
    // its own guard, so allowing a further type here opens it there too, where a type that is not
    // horizontal is handled as vertical.
    if (dim.type != DimensionType::horizontal && dim.type != DimensionType::vertical)
        return std::nullopt;
    return compactText(std::abs(dim.value), 2);
}

// Sets a dimension to an exact value by moving the end named by `heldEnd`, 0 for the start and
// other numbers for the end, while the opposite end normally stays put.
bool applyDimensionValue(LatheDrawing& d, std::size_t dimension, int heldEnd, const QString& value)
{
    if (!dimensionValueOpening(d, dimension))
        return false;
    const auto v = readCadNumber(value);
    if (!v || *v <= 0.0)
        return false;
    const CadDimension& dim = d.dimensions[dimension];
    // `h` is the end to move and `o` the one that serves as the anchor; they are swapped back into
    // start and end below, so the dimension keeps its direction.
    const MachinePoint h = heldEnd == 0 ? dim.start : dim.end;
    MachinePoint o = heldEnd == 0 ? dim.end : dim.start;
    MachinePoint h2 = h;
    if (dim.type == DimensionType::horizontal) {
        // The moved end stays on its own side of the anchor: from Z -30 against 0, the value 25
        // gives -25. Equal positions grow towards plus.
        h2.z = h.z >= o.z ? o.z + *v : o.z - *v;
    } else if ((h.x > 0 && o.x > 0) || (h.x < 0 && o.x < 0)) {
        // Both ends on one side of the axis are treated as two diameters: the difference between
        // them becomes the value and the anchor stays, so 40 against 30 with value 6 gives 36.
        h2.x = h.x >= o.x ? o.x + *v : o.x - *v;
    } else {
        // Across the axis: both ends move so the diameter stays centred on it.
        h2.x = h.x >= 0 ? *v : -*v;
        // X is a diameter, so the ends take the full value and not half of it: ends at 20 and -20
        // with value 50 go to 50 and -50.
        o.x = o.x >= 0 ? *v : -*v;
    }
    // Starts from a fresh dimension, so what is not copied below returns to its default. A field
    // added to CadDimension that should survive a new value needs a line here.
    CadDimension next;
    next.start = heldEnd == 0 ? h2 : o;
    next.end = heldEnd == 0 ? o : h2;
    next.value = *v;
    next.type = dim.type;
    next.tolerance = dim.tolerance;
    next.customLabel = dim.customLabel;
    if (next == dim)
        return false;
    // `dim` refers into the vector that is about to change; its last use is the comparison above.
    d.pushUndo();
    d.dimensions[dimension] = std::move(next);
    return true;
}

// --- oblique line and new chamfer ---------------------------------------------------

QString obliqueLineSummary(const ObliqueLineTexts& t)
{
    // Follows the typing, so unreadable text is shown as length 10 instead of blanking the line.
    // createObliqueLine is stricter and refuses such text.
    const double length = readCadNumber(t.length).value_or(10.0);
    // The typed length is the extent along Z; the line itself is longer by 1/cos: 10 at 60° is a
    // line of 20. At 45° the text reads "10 mm · 45°  (L=14.14) →".
    const double trueLength = length / std::cos(t.angle * kPi / 180.0);
    return compactText(length, 2) + QStringLiteral(" mm · ") + compactText(t.angle, 1)
           + QStringLiteral("°  (L=") + compactText(trueLength, 2) + QStringLiteral(") ")
           + (t.towardsPlusZ ? QStringLiteral("→") : QStringLiteral("←"));
}

bool createObliqueLine(LatheDrawing& d, CanvasPoint start, const ObliqueLineTexts& t)
{
    const auto length = readCadNumber(t.length);
    if (!length || *length <= 0.0)
        return false;
    // Limits the angle to 1 to 89 before the tangent, which would grow without bound close to 90°.
    const double a = std::clamp(t.angle, 1.0, 89.0) * kPi / 180.0;
    const MachinePoint p0 = d.view.screenToModel(start);
    // X is a diameter, so the radial rise is doubled: length 10 at 45° outwards adds 20 to X and
    // 10 to Z. Without the factor the line would be drawn flatter than the angle asked for.
    const MachinePoint p1{p0.x + 2.0 * *length * std::tan(a) * (t.outward ? 1.0 : -1.0),
                          p0.z + *length * (t.towardsPlusZ ? 1.0 : -1.0)};
    CadElement line;
    line.type = ElementType::line;
    line.points = {start, d.view.modelToScreen(p1)};
    line.mc = {p0, p1};
    // The undo step comes before the new element, so undoing takes the line away again; refused
    // input has already returned and leaves no step.
    d.pushUndo();
    d.addElement(std::move(line));
    return true;
}

QString newChamferPreview(const NewChamferTexts& t)
{
    // Unreadable text is previewed as size 1, while createChamfer refuses it. Size 1 at 45° to the
    // right reads "1 × 45° →".
    const double size = readCadNumber(t.size).value_or(1.0);
    return compactText(size, 2) + QStringLiteral(" × ") + compactText(t.angle, 1) + QStringLiteral("° ")
           + (t.right ? QStringLiteral("→") : QStringLiteral("←"));
}

bool createChamfer(LatheDrawing& d, CanvasPoint tap, const NewChamferTexts& t)
{
    const auto size = readCadNumber(t.size);
    if (!size || *size <= 0.0)
        return false;
    const double angle = std::clamp(t.angle, 1.0, 89.0);
    const MachinePoint p1 = d.view.screenToModel(tap);
    // The size is the extent along Z and the diameter grows by twice size times tangent: size 2 at
    // 45° to the left adds 4 to X and takes 2 from Z.
    const MachinePoint p2{p1.x + *size * 2.0 * std::tan(angle * kPi / 180.0),
                          p1.z + (t.right ? *size : -*size)};
    CadElement chamfer;
    chamfer.type = ElementType::chamfer;
    chamfer.points = {tap, d.view.modelToScreen(p2)};
    chamfer.mc = {p1, p2};
    // Size and limited angle are stored beside the two points, so what the chamfer records agrees
    // with the geometry computed from them.
    chamfer.chamferSize = *size;
    chamfer.chamferAngle = angle;
    d.pushUndo();
    d.addElement(std::move(chamfer));
    return true;
}

// --- placing a groove or a thread ------------------------------------------------

GrooveAnswer readAddGroove(const AddGrooveTexts& t)
{
    // Unreadable numbers become 3 and 2, so there is always an answer to place. The choices map to
    // flags: left sets `flipZ`, internal sets `flipX`.
    GrooveAnswer a;
    a.width = readCadNumber(t.width).value_or(3.0);
    a.depth = readCadNumber(t.depth).value_or(2.0);
    a.flipZ = t.left;
    a.flipX = t.internal;
    return a;
}

ThreadAnswer readAddThread(const AddThreadTexts& t)
{
    // The numbers go through readPlain, which does no comma conversion, unlike the groove's
    // fields; what it cannot read becomes 20, 1.5 or 15.
    ThreadAnswer a;
    a.diameter = readPlain(t.diameter).value_or(20.0);
    a.pitch = readPlain(t.pitch).value_or(1.5);
    a.length = readPlain(t.length).value_or(15.0);
    a.atCrest = t.crest;
    return a;
}

// --- the arc's radius -----------------------------------------------------------

QString arcRadiusOpening(double distanceMm) { return fixedText(distanceMm / 2.0 + 0.01, 2); }

// Gives either a radius or the key of the message that explains the refusal, so callers test
// `radius` alone. The smallest radius is half the distance, less a margin of 0.001: for 20 mm,
// 9.9995 passes and 9.99 is refused.
ArcRadiusReading readArcRadius(const QString& text, double distanceMm)
{
    ArcRadiusReading r;
    // Filled in for refusals and successes alike, as the caller passes it to the message as its
    // "min" argument.
    r.minimum = fixedText(distanceMm / 2.0, 2);
    const auto typed = readCadNumber(text);
    if (!typed || !std::isfinite(*typed) || *typed <= 0.0)
        r.refusalKey = QStringLiteral("lathe.cadcam_arcInvalidRadius");
    else if (*typed < distanceMm / 2.0 - 0.001)
        r.refusalKey = QStringLiteral("lathe.cadcam_arcMinRadius");
    else
        r.radius = typed;
    return r;
}

// --- the dialogs ------------------------------------------------------------------

namespace {

QString tx(const core::Services& s, const char* key, const core::TrArgs& args = {})
{
    return s.tr(QString::fromUtf8(key), args);
}

struct Frame {
    QDialog* dialog = nullptr;
    QVBoxLayout* body = nullptr;
};

Frame makeFrame(QWidget* parent, const QString& title, const char* name)
{
    Frame f;
    f.dialog = makeCadDialog(parent, title, name);
    // Building the layout on the dialog makes it the dialog's own. Widgets created without a
    // parent are taken over once they enter this layout, so they are destroyed with the dialog.
    f.body = new QVBoxLayout(f.dialog);
    auto* head = new QLabel(title);
    head->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = head->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    head->setFont(font);
    f.body->addWidget(head);
    return f;
}

void addCaption(QBoxLayout* into, const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    into->addWidget(label);
}

// A dense field with its label above and the hint as placeholder.
QLineEdit* cadNumberField(QBoxLayout* into, const QString& text, const QString& label, const QString& hint,
                          const char* name)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
    column->addWidget(caption);
    auto* field = new QLineEdit(text);
    field->setObjectName(QString::fromUtf8(name));
    field->setPlaceholderText(hint);
    // Suggests a numeric keyboard where there is an on-screen one but filters nothing; the reading
    // functions still have to cope with arbitrary text.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    caption->setBuddy(field);
    column->addWidget(field);
    into->addLayout(column);
    return field;
}

// One lathe point: the diameter on the left, Z on the right, 8 px apart.
std::pair<QLineEdit*, QLineEdit*> cadFieldPair(QBoxLayout* into, const QString& a, const QString& b,
                                               const QString& labelA, const QString& labelB,
                                               const char* nameA, const char* nameB)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLineEdit* fa = cadNumberField(row, a, labelA, {}, nameA);
    QLineEdit* fb = cadNumberField(row, b, labelB, {}, nameB);
    into->addLayout(row);
    return {fa, fb};
}

QPushButton* chip(const QString& text, bool checked, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromUtf8(name));
    b->setCheckable(true);
    b->setChecked(checked);
    b->setStyleSheet(
        QStringLiteral("QPushButton:checked { border: 2px solid #FB8C00; background: rgba(251, 140, 0, 0.22);"
                       " border-radius: 4px; padding: 4px 8px; }"));
    return b;
}

// Two mutually exclusive chips; `first` tells whether the first is chosen.
QHBoxLayout* choicePair(QDialog* dialog, QPushButton* a, QPushButton* b,
                        std::function<void(bool first)> chosen)
{
    // The dialog owns the group, which is needed for exclusivity to last: the chips' later parent
    // would otherwise be the sole thing tying them together.
    auto* group = new QButtonGroup(dialog);
    group->setExclusive(true);
    group->addButton(a);
    group->addButton(b);
    // `clicked` reports the user's presses and not setChecked, so preparing the chips does not
    // call `chosen`. Using the dialog as context drops the connection when it is destroyed.
    QObject::connect(a, &QPushButton::clicked, dialog, [chosen] { chosen(true); });
    QObject::connect(b, &QPushButton::clicked, dialog, [chosen] { chosen(false); });
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

// Cancel before the confirming button, in the reading direction.
QPushButton* addButtons(Frame& f, const QString& cancelText, const QString& confirmText, bool filled)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(cancelText);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* confirm = new QPushButton(confirmText);
    confirm->setObjectName(QStringLiteral("apply"));
    // As the default button it also answers Enter in a text field. Dialogs that connect
    // returnPressed as well therefore get two calls for one key press and have to ignore the
    // second.
    confirm->setDefault(true);
    if (filled)
        confirm->setStyleSheet(QStringLiteral(
            "QPushButton { background: #1565C0; color: white; border-radius: 4px; padding: 5px 14px; }"));
    row->addWidget(cancel);
    row->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, f.dialog, &QDialog::reject);
    f.body->addLayout(row);
    // Cancel is wired here, but the confirming button is returned unconnected: closing on it is up
    // to the caller, which may want to keep the dialog open.
    return confirm;
}

QPushButton* addCancelApply(Frame& f, const core::Services& s)
{
    return addButtons(f, tx(s, "lathe.cadcam_btnCancel"), tx(s, "lathe.cadcam_btnApply"), true);
}

void finish(QDialog* dialog, const EditDialogHooks& hooks, bool changed)
{
    // Closes before the hook runs, so the editor can redraw or open another window without this
    // one in the way. Deletion on close is deferred to the event loop, which keeps the captured
    // hooks alive during the call. An edit without effect closes silently.
    dialog->accept();
    if (changed && hooks.changed)
        hooks.changed();
}

// The symbols a drawing's texts use, put at the field's caret.
void addSymbolRow(QDialog* dialog, QBoxLayout* into, QLineEdit* field)
{
    auto* symbols = new QGridLayout;
    symbols->setSpacing(4);
    const QStringList list{QStringLiteral("Ø"), QStringLiteral("R"), QStringLiteral("°"), QStringLiteral("×"),
                           QStringLiteral("±"), QStringLiteral("▽"), QStringLiteral("⌀")};
    for (int i = 0; i < list.size(); ++i) {
        auto* b = new QPushButton(list[i]);
        b->setObjectName(QStringLiteral("symbol") + QString::number(i));
        b->setFocusPolicy(Qt::NoFocus);  // the field keeps its caret and selection
        b->setFixedWidth(40);
        // Copied for the handler, which runs long after the loop and its list are gone.
        const QString symbol = list[i];
        QObject::connect(b, &QPushButton::clicked, dialog,
                         [field, symbol] { insertDimensionSymbol(field, symbol); });
        // Four to a row: symbol 5 lands in row 1, column 1.
        symbols->addWidget(b, i / 4, i % 4);
    }
    into->addLayout(symbols);
}

void openLineDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                    const LineEditTexts& t, EditDialogHooks hooks)
{
    // Indexed without a check because the caller has just obtained an opening for this same
    // element.
    const bool chamfer = d.elements[index].type == ElementType::chamfer;
    Frame f
        = makeFrame(parent, tx(s, chamfer ? "lathe.cadcam_editChamferTitle" : "lathe.cadcam_editLineTitle"),
                    "lineEditDialog");
    addCaption(f.body, tx(s, "lathe.cadcam_pointStart"));
    auto [sx, sz] = cadFieldPair(f.body, t.startX, t.startZ, tx(s, "lathe.cad_diamStart"),
                                 tx(s, "lathe.cad_zStart"), "startX", "startZ");
    addCaption(f.body, tx(s, "lathe.cadcam_pointEnd"));
    auto [ex, ez] = cadFieldPair(f.body, t.endX, t.endZ, tx(s, "lathe.cad_diamEnd"), tx(s, "lathe.cad_zEnd"),
                                 "endX", "endZ");
    QPushButton* apply = addCancelApply(f, s);
    // The handler keeps the drawing by reference and the element by index, so elements should not
    // be reordered while the dialog is open. applyLineEdit looks the index up again and does
    // nothing if it is out of range or names another kind.
    QObject::connect(
        apply, &QPushButton::clicked, f.dialog, [dialog = f.dialog, &d, index, sx, sz, ex, ez, hooks] {
            finish(dialog, hooks, applyLineEdit(d, index, {sx->text(), sz->text(), ex->text(), ez->text()}));
        });
    sx->setFocus();
    f.dialog->open();
}

void openArcDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                   const ArcEditTexts& t, EditDialogHooks hooks)
{
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_editArcTitle"), "arcEditDialog");
    QLineEdit* radius = cadNumberField(
        f.body, t.radius, tx(s, "lathe.cadcam_arcRadius") + QStringLiteral(" (mm)"), {}, "radius");
    radius->setStyleSheet(QStringLiteral("font-size: 18px;"));
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDirection"));
    // Shared by the chips and the Apply handler, and needed on the heap because open() returns at
    // once and a local variable would be gone before the first click.
    auto clockwise = std::make_shared<bool>(t.clockwise);
    f.body->addLayout(choicePair(f.dialog, chip(tx(s, "lathe.cadcam_arcCW"), t.clockwise, "clockwise"),
                                 chip(tx(s, "lathe.cadcam_arcCCW"), !t.clockwise, "counterClockwise"),
                                 [clockwise](bool first) { *clockwise = first; }));
    addCaption(f.body, tx(s, "lathe.cadcam_arcProfilePositions"));
    f.body->addWidget(new QLabel(QStringLiteral("● ") + tx(s, "lathe.cadcam_pointA")));
    auto [ax, az]
        = cadFieldPair(f.body, t.ax, t.az, QStringLiteral("Ø (mm)"), QStringLiteral("Z (mm)"), "ax", "az");
    f.body->addWidget(new QLabel(QStringLiteral("● ") + tx(s, "lathe.cadcam_pointB")));
    auto [bx, bz]
        = cadFieldPair(f.body, t.bx, t.bz, QStringLiteral("Ø (mm)"), QStringLiteral("Z (mm)"), "bx", "bz");
    QPushButton* apply = addCancelApply(f, s);
    QObject::connect(apply, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, &d, index, radius, clockwise, ax, az, bx, bz, hooks] {
                         ArcEditTexts typed{radius->text(), *clockwise, ax->text(),
                                            az->text(),     bx->text(), bz->text()};
                         finish(dialog, hooks, applyArcEdit(d, index, typed));
                     });
    radius->setFocus();
    f.dialog->open();
}

void openCircleDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                      const CircleEditTexts& t, EditDialogHooks hooks)
{
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_editCircleTitle"), "circleEditDialog");
    auto [cx, cz] = cadFieldPair(f.body, t.centreX, t.centreZ, tx(s, "lathe.cad_diamCenter"),
                                 tx(s, "lathe.cad_zCenter"), "centreX", "centreZ");
    QLineEdit* radius
        = cadNumberField(f.body, t.radius, tx(s, "lathe.cad_radiusMm"), tx(s, "lathe.cad_eg5"), "radius");
    QPushButton* apply = addCancelApply(f, s);
    QObject::connect(
        apply, &QPushButton::clicked, f.dialog, [dialog = f.dialog, &d, index, cx, cz, radius, hooks] {
            finish(dialog, hooks, applyCircleEdit(d, index, {cx->text(), cz->text(), radius->text()}));
        });
    cx->setFocus();
    f.dialog->open();
}

void openGrooveDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                      const GrooveEditTexts& t, EditDialogHooks hooks)
{
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_editGrooveTitle"), "grooveEditDialog");
    auto [x0, z0]
        = cadFieldPair(f.body, t.x0, t.z0, tx(s, "lathe.cad_diamPos"), tx(s, "lathe.cad_zPos"), "x0", "z0");
    auto [w, dp] = cadFieldPair(f.body, t.width, t.depth, tx(s, "calculator.larghezzaMm"),
                                tx(s, "calculator.profonditaMm"), "width", "depth");
    auto* chips = new QHBoxLayout;
    // These chips are not put in an exclusive group: direction along Z and direction along X are
    // independent, so both, one or neither may be checked.
    QPushButton* left = chip(tx(s, "lathe.cadcam_grooveOpensLeft"), t.opensLeft, "opensLeft");
    QPushButton* outward = chip(tx(s, "lathe.cadcam_dirOutward"), t.outward, "outward");
    chips->addWidget(left);
    chips->addWidget(outward);
    f.body->addLayout(chips);
    QPushButton* apply = addCancelApply(f, s);
    QObject::connect(apply, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, &d, index, x0, z0, w, dp, left, outward, hooks] {
                         GrooveEditTexts typed{x0->text(), z0->text(),        w->text(),
                                               dp->text(), left->isChecked(), outward->isChecked()};
                         finish(dialog, hooks, applyGrooveEdit(d, index, typed));
                     });
    x0->setFocus();
    f.dialog->open();
}

void openThreadDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                      const ThreadEditTexts& t, EditDialogHooks hooks)
{
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_editThreadTitle"), "threadEditDialog");
    QLineEdit* dia = cadNumberField(f.body, t.diameter, tx(s, "lathe.cad_nominalDiam"),
                                    tx(s, "lathe.cad_eg20"), "diameter");
    QLineEdit* pitch
        = cadNumberField(f.body, t.pitch, tx(s, "calculator.passoMm"), tx(s, "lathe.cad_eg15"), "pitch");
    QLineEdit* length = cadNumberField(f.body, t.length, tx(s, "lathe.cadcam_rawLenLabel"),
                                       tx(s, "lathe.cad_eg15mm"), "length");
    addCaption(f.body, tx(s, "lathe.cadcam_snapPointsOn"));
    auto crest = std::make_shared<bool>(t.crest);
    f.body->addLayout(choicePair(
        f.dialog,
        chip(tx(s, "lathe.cadcam_threadCrest") + QLatin1Char('\n') + tx(s, "lathe.cadcam_threadMajorDiam"),
             t.crest, "crest"),
        chip(tx(s, "lathe.cadcam_threadValley") + QLatin1Char('\n') + tx(s, "lathe.cadcam_threadMinorDiam"),
             !t.crest, "valley"),
        [crest](bool first) { *crest = first; }));
    QPushButton* apply = addCancelApply(f, s);
    QObject::connect(apply, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, &d, index, dia, pitch, length, crest, hooks] {
                         finish(
                             dialog, hooks,
                             applyThreadEdit(d, index, {dia->text(), pitch->text(), length->text(), *crest}));
                     });
    dia->setFocus();
    f.dialog->open();
}

}  // namespace

void insertDimensionSymbol(QLineEdit* field, const QString& symbol)
{
    QString text = field->text();
    int at = field->cursorPosition();
    // A selection is replaced, as typing would do: "100" with "00" selected and "Ø" inserted
    // becomes "1Ø". Without one, the symbol goes in at the caret, or at the end when the caret
    // position is outside the text.
    if (field->hasSelectedText()) {
        at = field->selectionStart();
        text.remove(at, field->selectedText().size());
    } else if (at < 0 || at > text.size()) {
        at = static_cast<int>(text.size());
    }
    text.insert(at, symbol);
    field->setText(text);
    // setText sends the caret to the end, so it is put back just after the symbol to let typing
    // continue there.
    field->setCursorPosition(at + static_cast<int>(symbol.size()));
}

bool openElementEditDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                           EditDialogHooks hooks)
{
    // The openings test the element's type themselves and accept different types, so the order of
    // the branches does not matter. False means there is no dialog for the element, for instance a
    // thread without its text. Hooks are moved in the one branch that runs.
    if (auto t = lineEditOpening(d, index))
        openLineDialog(parent, s, d, index, *t, std::move(hooks));
    else if (auto a = arcEditOpening(d, index))
        openArcDialog(parent, s, d, index, *a, std::move(hooks));
    else if (auto c = circleEditOpening(d, index))
        openCircleDialog(parent, s, d, index, *c, std::move(hooks));
    else if (auto g = grooveEditOpening(d, index))
        openGrooveDialog(parent, s, d, index, *g, std::move(hooks));
    else if (auto th = threadEditOpening(d, index))
        openThreadDialog(parent, s, d, index, *th, std::move(hooks));
    else
        return false;
    return true;
}

void openPointEditDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                         std::size_t vertex, EditDialogHooks hooks)
{
    const auto t = pointEditOpening(d, index, vertex);
    if (!t)
        return;
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_editPointTitle"), "pointEditDialog");
    // Vertices count from 0 in the code and from 1 for the user, so vertex 0 of 4 is shown as
    // point 1 of 4.
    f.body->addWidget(
        new QLabel(tx(s, "lathe.cad_pointOf",
                      {{QStringLiteral("v1"), static_cast<int>(vertex) + 1},
                       {QStringLiteral("length"), static_cast<int>(d.elements[index].points.size())}})));
    QLineEdit* x = cadNumberField(f.body, t->x, tx(s, "lathe.cad_diamX") + QStringLiteral(" (mm)"), {}, "x");
    QLineEdit* z
        = cadNumberField(f.body, t->z, tx(s, "lathe.cad_zLength") + QStringLiteral(" (mm)"), {}, "z");
    QPushButton* apply = addButtons(f, tx(s, "lathe.cadcam_btnCancel"),
                                    QStringLiteral("✓ ") + tx(s, "lathe.cadcam_btnApply"), true);
    // `s` is captured by reference for the message shown afterwards, so the services have to
    // outlive the dialog just as the drawing does.
    QObject::connect(apply, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, &s, &d, index, vertex, x, z, hooks] {
                         const auto moved = applyPointEdit(d, index, vertex, {x->text(), z->text()});
                         // A field that does not read keeps the dialog open, as typed.
                         if (!moved)
                             return;
                         finish(dialog, hooks, true);
                         // Reports the position returned by applyPointEdit rather than the field
                         // texts, so the numbers are those stored, in the usual two decimals.
                         if (hooks.message)
                             hooks.message(tx(s, "lathe.cad_pointUpdated",
                                              {{QStringLiteral("v1"), cadNumberText(moved->x)},
                                               {QStringLiteral("v2"), cadNumberText(moved->z)}}));
                     });
    x->setFocus();
    f.dialog->open();
}

void openGrooveWallDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t index,
                          int corner, EditDialogHooks hooks)
{
    const auto length = grooveWallOpening(d, index, corner);
    if (!length)
        return;
    const char* wallKey = corner == 0 || corner == 2 ? "lathe.cadcam_wallLeft" : "lathe.cadcam_wallRight";
    const QString title = tx(s, wallKey) + QStringLiteral(" — ") + tx(s, "lathe.cadcam_wallLength");
    QDialog* dialog = makeCadDialog(parent, title, "grooveWallDialog");
    // The frame is put together by hand here, which gives a plain title label in place of the bold
    // one makeFrame adds.
    Frame f{dialog, new QVBoxLayout(dialog)};
    f.body->addWidget(new QLabel(title));
    QLineEdit* field = cadNumberField(f.body, *length, QStringLiteral("mm"), {}, "wallLength");
    QPushButton* ok = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), QStringLiteral("OK"), true);
    const auto confirm = [dialog, &d, index, corner, field, hooks] {
        // Enter both submits the field and presses the default button: once.
        if (!dialog->isVisible())
            return;
        // The dialog closes first; the groove changes with its answer.
        const QString typed = field->text();
        // A length that applyGrooveWall refuses still closes the dialog; the groove stays as it
        // was and the hook is not called.
        dialog->accept();
        if (applyGrooveWall(d, index, corner, typed) && hooks.changed)
            hooks.changed();
    };
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, confirm);
    field->setFocus();
    field->selectAll();
    dialog->open();
}

void openDimensionTextDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, std::size_t dimension,
                             EditDialogHooks hooks)
{
    if (dimension >= d.dimensions.size())
        return;
    // This reference serves the labels built below. The OK handler captures the dimension's index
    // instead, because the vector may move its contents before the click.
    const CadDimension& dim = d.dimensions[dimension];
    QDialog* dialog = makeCadDialog(parent, tx(s, "lathe.cadcam_editDimTextTitle"), "dimensionTextDialog");
    Frame f{dialog, new QVBoxLayout(dialog)};
    f.body->addWidget(new QLabel(tx(s, "lathe.cadcam_editDimTextTitle")));
    const QString current
        = dim.customLabel ? QString::fromStdString(*dim.customLabel) : fixedText(dim.value, 1);
    auto* currentLine = new QLabel(tx(s, "lathe.cad_currentText", {{QStringLiteral("v1"), current}}));
    // The label is free text from the user; plain format shows characters such as "<" as typed
    // instead of treating them as markup.
    currentLine->setTextFormat(Qt::PlainText);
    f.body->addWidget(currentLine);
    auto* caption = new QLabel(tx(s, "lathe.cad_customLabel"));
    f.body->addWidget(caption);
    // Empty when there is no custom label, although the line above shows the measured value.
    // Confirming without typing therefore leaves the dimension following its value.
    auto* field = new QLineEdit(dim.customLabel ? QString::fromStdString(*dim.customLabel) : QString());
    field->setObjectName(QStringLiteral("customLabel"));
    field->setPlaceholderText(tx(s, "lathe.cad_customLabelHint"));
    f.body->addWidget(field);
    addSymbolRow(dialog, f.body, field);
    QPushButton* ok = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), QStringLiteral("OK"), false);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, &d, dimension, field, hooks] {
        finish(dialog, hooks, applyDimensionText(d, dimension, field->text()));
    });
    field->setFocus();
    dialog->open();
}

void openDimensionValueDialog(QWidget* parent, const core::Services& s, LatheDrawing& d,
                              std::size_t dimension, int heldEnd, EditDialogHooks hooks)
{
    const auto value = dimensionValueOpening(d, dimension);
    if (!value)
        return;
    // Horizontal dimensions measure along Z and are called lengths; the vertical ones that
    // dimensionValueOpening also lets through measure across it and are called diameters.
    const bool isLength = d.dimensions[dimension].type == DimensionType::horizontal;
    Frame f = makeFrame(parent,
                        tx(s, isLength ? "lathe.cadcam_editLengthZTitle" : "lathe.cadcam_editDiameterTitle"),
                        "dimensionValueDialog");
    QLineEdit* field = cadNumberField(
        f.body, *value, tx(s, isLength ? "lathe.cad_zLengthMm" : "lathe.cadcam_preciseDiamLabel"), {},
        "value");
    QPushButton* ok = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), QStringLiteral("OK"), true);
    const auto confirm = [dialog = f.dialog, &d, dimension, heldEnd, field, hooks] {
        // Enter both submits the field and presses the default button: once.
        if (!dialog->isVisible())
            return;
        // Text that does not read, or a value of zero or less, closes the dialog and leaves the
        // dimension and the undo history untouched.
        finish(dialog, hooks, applyDimensionValue(d, dimension, heldEnd, field->text()));
    };
    QObject::connect(ok, &QPushButton::clicked, f.dialog, confirm);
    QObject::connect(field, &QLineEdit::returnPressed, f.dialog, confirm);
    field->setFocus();
    field->selectAll();
    f.dialog->open();
}

namespace {

// The preset angle chips and the custom one; `angle` follows the choice.
struct AngleChoice {
    std::vector<QPushButton*> presets;
    QPushButton* custom = nullptr;
    QLineEdit* customField = nullptr;
};

AngleChoice addAngleChoice(Frame& f, const core::Services& s, std::initializer_list<double> presets,
                           double angle, std::function<void(double)> setAngle, std::function<void()> refresh)
{
    AngleChoice c;
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(f.dialog);
    bool matched = false;
    for (double p : presets) {
        QPushButton* b = chip(fixedText(p, 0) + QStringLiteral("°"), p == angle, "angleChip");
        b->setObjectName(QStringLiteral("angle") + fixedText(p, 0));
        // Exact comparison works as the presets are whole numbers handed around unchanged. Among
        // 30, 45 and 60, an angle of 45 checks its chip; 40 matches none, so the custom chip is
        // checked and its field opens with "40".
        matched = matched || p == angle;
        group->addButton(b);
        row->addWidget(b);
        c.presets.push_back(b);
    }
    c.custom = chip(tx(s, "lathe.cad_custom"), !matched, "angleCustom");
    group->addButton(c.custom);
    row->addWidget(c.custom);
    f.body->addLayout(row);
    // Caption and field share one container, so a single setVisible hides or shows both.
    auto* customBox = new QWidget;
    auto* customLayout = new QVBoxLayout(customBox);
    customLayout->setContentsMargins(0, 0, 0, 0);
    c.customField = cadNumberField(customLayout, matched ? QString() : compactText(angle, 1),
                                   tx(s, "lathe.cad_customAngle") + QStringLiteral(" (°)"),
                                   QStringLiteral("1° – 89°"), "customAngle");
    customBox->setVisible(!matched);
    f.body->addWidget(customBox);
    std::size_t i = 0;
    for (double p : presets) {
        // The angle is set before `refresh`, which reads it back from the caller's state; the
        // other order would show the previous angle. The handlers are connected in a second loop
        // because they need the container built above.
        QObject::connect(c.presets[i++], &QPushButton::clicked, f.dialog, [p, setAngle, customBox, refresh] {
            setAngle(p);
            customBox->setVisible(false);
            refresh();
        });
    }
    // Choosing "custom" just reveals the field; the last angle stays in force until a readable one
    // is typed.
    QObject::connect(c.custom, &QPushButton::clicked, f.dialog, [customBox, field = c.customField] {
        customBox->setVisible(true);
        field->setFocus();
    });
    // Connected after the field received its opening text, so building the dialog does not report
    // an angle. While typing, intermediate values count: "45" first sets 4, then 45.
    QObject::connect(c.customField, &QLineEdit::textChanged, f.dialog,
                     [setAngle, refresh](const QString& text) {
                         // Outside the open 0 … 90 range the angle stays as it was.
                         if (const auto a = readCustomAngle(text)) {
                             setAngle(*a);
                             refresh();
                         }
                     });
    return c;
}

QHBoxLayout* directionPair(Frame& f, QPushButton* a, QPushButton* b, bool firstChosen,
                           std::function<void(bool)> chosen)
{
    // Sets the look and does not call `chosen`, so `firstChosen` has to agree with what the
    // caller's state already holds; otherwise the chips would show one direction and the result
    // use the other.
    a->setChecked(firstChosen);
    b->setChecked(!firstChosen);
    return choicePair(f.dialog, a, b, std::move(chosen));
}

}  // namespace

void openObliqueLineDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, CanvasPoint start,
                           EditDialogHooks hooks)
{
    // One state shared by the handlers: fields and chips write it, the summary and Create read it.
    // The handlers hold it alive after this function has returned.
    auto state = std::make_shared<ObliqueLineTexts>();
    Frame f = makeFrame(parent, QStringLiteral("↗ ") + tx(s, "lathe.cadcam_toolObliqueLine"),
                        "obliqueLineDialog");
    auto* summary = new QLabel(obliqueLineSummary(*state));
    summary->setObjectName(QStringLiteral("summary"));
    f.body->addWidget(summary);
    const auto refresh = [summary, state] { summary->setText(obliqueLineSummary(*state)); };
    QLineEdit* length = cadNumberField(
        f.body, state->length, tx(s, "lathe.cadcam_fieldLengthZ") + QStringLiteral(" (mm)"), {}, "length");
    auto* help = new QLabel(tx(s, "lathe.cadcam_fieldExtOnAxisZ"));
    help->setStyleSheet(QStringLiteral("font-size: 11px; color: #757575;"));
    f.body->addWidget(help);
    QObject::connect(length, &QLineEdit::textChanged, f.dialog, [state, refresh](const QString& t) {
        state->length = t;
        refresh();
    });
    addCaption(f.body, tx(s, "lathe.cadcam_fieldAngleFromZ"));
    addAngleChoice(
        f, s, {15.0, 30.0, 45.0, 60.0, 75.0}, state->angle, [state](double a) { state->angle = a; }, refresh);
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDirZ"));
    f.body->addLayout(
        directionPair(f, chip(QStringLiteral("← ") + tx(s, "lathe.cadcam_dirLeftArrow"), false, "left"),
                      chip(QStringLiteral("→ ") + tx(s, "lathe.cadcam_dirRightArrow"), false, "right"), false,
                      [state, refresh](bool left) {
                          // The pair reports whether its first chip was chosen, and the first is
                          // "left", hence the inversion.
                          state->towardsPlusZ = !left;
                          refresh();
                      }));
    // The X direction does not appear in the summary, so this pair changes the state without a
    // refresh.
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDirX"));
    f.body->addLayout(
        directionPair(f, chip(QStringLiteral("↓ ") + tx(s, "lathe.cadcam_dirInward"), false, "inward"),
                      chip(QStringLiteral("↑ ") + tx(s, "lathe.cadcam_dirOutward"), false, "outward"), false,
                      [state](bool inward) { state->outward = !inward; }));
    QPushButton* create = addButtons(f, tx(s, "lathe.cadcam_btnCancel"),
                                     QStringLiteral("✓ ") + tx(s, "lathe.cadcam_btnCreate"), true);
    QObject::connect(create, &QPushButton::clicked, f.dialog, [dialog = f.dialog, &d, start, state, hooks] {
        // A length that does not read keeps the dialog open.
        if (createObliqueLine(d, start, *state))
            finish(dialog, hooks, true);
    });
    length->setFocus();
    length->selectAll();
    f.dialog->open();
}

void openNewChamferDialog(QWidget* parent, const core::Services& s, LatheDrawing& d, CanvasPoint tap,
                          double lastAngle, std::function<void(double)> angleChosen, EditDialogHooks hooks)
{
    auto state = std::make_shared<NewChamferTexts>();
    // Opens with the angle handed in by the caller; one that is not among the presets shows up in
    // the custom field.
    state->angle = lastAngle;
    Frame f
        = makeFrame(parent, QStringLiteral("◢ ") + tx(s, "lathe.cadcam_newChamferTitle"), "newChamferDialog");
    auto* preview = new QLabel(newChamferPreview(*state));
    preview->setObjectName(QStringLiteral("preview"));
    f.body->addWidget(preview);
    const auto refresh = [preview, state] { preview->setText(newChamferPreview(*state)); };
    QLineEdit* size = cadNumberField(f.body, state->size,
                                     tx(s, "lathe.cadcam_fieldSize") + QStringLiteral(" (mm)"), {}, "size");
    auto* help = new QLabel(tx(s, "lathe.cadcam_fieldExtensionZHint"));
    help->setStyleSheet(QStringLiteral("font-size: 11px; color: #757575;"));
    f.body->addWidget(help);
    QObject::connect(size, &QLineEdit::textChanged, f.dialog, [state, refresh](const QString& t) {
        state->size = t;
        refresh();
    });
    addCaption(f.body, tx(s, "lathe.cadcam_fieldAngle"));
    addAngleChoice(
        f, s, {30.0, 45.0, 60.0}, state->angle,
        [state, angleChosen](double a) {
            state->angle = a;
            // Reports the angle as soon as it is chosen, not on Create, so the caller hears of it
            // even if the dialog is then cancelled, and for intermediate values typed into the
            // custom field too.
            if (angleChosen)
                angleChosen(a);
        },
        refresh);
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDirAxisZ"));
    f.body->addLayout(
        directionPair(f, chip(QStringLiteral("← ") + tx(s, "lathe.cadcam_dirLeftZ"), false, "left"),
                      chip(QStringLiteral("→ ") + tx(s, "lathe.cadcam_dirRightZ"), false, "right"), false,
                      [state, refresh](bool left) {
                          state->right = !left;
                          refresh();
                      }));
    QPushButton* create = addButtons(f, tx(s, "lathe.cadcam_btnCancel"),
                                     QStringLiteral("✓ ") + tx(s, "lathe.cadcam_btnCreate"), true);
    QObject::connect(create, &QPushButton::clicked, f.dialog, [dialog = f.dialog, &d, tap, state, hooks] {
        // A size that does not read or is not above zero creates nothing and keeps the dialog
        // open, as typed.
        if (createChamfer(d, tap, *state))
            finish(dialog, hooks, true);
    });
    size->setFocus();
    size->selectAll();
    f.dialog->open();
}

void openAddGrooveDialog(QWidget* parent, const core::Services& s, std::function<void(GrooveAnswer)> add)
{
    // Unlike the edit dialogs, this one does not touch the drawing: it hands its answer to `add`,
    // and placing the groove is up to the caller.
    auto state = std::make_shared<AddGrooveTexts>();
    Frame f
        = makeFrame(parent, QStringLiteral("⊔ ") + tx(s, "lathe.cadcam_addGrooveTitle"), "addGrooveDialog");
    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(8);
    QLineEdit* width = cadNumberField(
        sizes, state->width, tx(s, "lathe.cadcam_fieldWidthMm") + QStringLiteral(" (mm)"), {}, "width");
    QLineEdit* depth = cadNumberField(
        sizes, state->depth, tx(s, "lathe.cadcam_fieldDepthMm") + QStringLiteral(" (mm)"), {}, "depth");
    f.body->addLayout(sizes);
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDirColon"));
    f.body->addLayout(directionPair(f, chip(tx(s, "lathe.cadcam_dirRightShort"), false, "right"),
                                    chip(tx(s, "lathe.cadcam_dirLeftShort"), false, "left"), true,
                                    [state](bool right) { state->left = !right; }));
    addCaption(f.body, tx(s, "lathe.cadcam_fieldDepthColon"));
    f.body->addLayout(directionPair(f, chip(tx(s, "lathe.cadcam_dirExternal"), false, "external"),
                                    chip(tx(s, "lathe.cadcam_dirInternal"), false, "internal"), true,
                                    [state](bool external) { state->internal = !external; }));
    QPushButton* confirm = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), tx(s, "lathe.cadcam_btnAdd"), true);
    QObject::connect(confirm, &QPushButton::clicked, f.dialog, [dialog = f.dialog, width, depth, state, add] {
        // Enter both submits a field and presses the default button: once.
        if (!dialog->isVisible())
            return;
        state->width = width->text();
        state->depth = depth->text();
        // The texts are taken first, then the dialog closes, then the caller gets its answer, so
        // `add` can open something else without this window still in front.
        dialog->accept();
        if (add)
            add(readAddGroove(*state));
    });
    width->setFocus();
    width->selectAll();
    f.dialog->open();
}

void openAddThreadDialog(QWidget* parent, const core::Services& s, std::function<void(ThreadAnswer)> add)
{
    auto state = std::make_shared<AddThreadTexts>();
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_addThreadTitle"), "addThreadDialog");
    QLineEdit* dia = cadNumberField(f.body, state->diameter, tx(s, "lathe.cad_nominalDiam"),
                                    tx(s, "lathe.cad_eg20M20"), "diameter");
    QLineEdit* pitch
        = cadNumberField(f.body, state->pitch, tx(s, "calculator.passoMm"), tx(s, "lathe.cad_eg15"), "pitch");
    QLineEdit* length = cadNumberField(f.body, state->length, tx(s, "lathe.cadcam_rawLenLabel"),
                                       tx(s, "lathe.cad_eg15mm"), "length");
    addCaption(f.body, tx(s, "lathe.cadcam_snapPointsOn"));
    f.body->addLayout(directionPair(
        f,
        chip(tx(s, "lathe.cadcam_threadCrest") + QLatin1Char('\n') + tx(s, "lathe.cadcam_threadMajorDiam"),
             false, "crest"),
        chip(tx(s, "lathe.cadcam_threadValley") + QLatin1Char('\n') + tx(s, "lathe.cadcam_threadMinorDiam"),
             false, "valley"),
        true, [state](bool crest) { state->crest = crest; }));
    QPushButton* confirm = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), tx(s, "lathe.cadcam_btnAdd"), true);
    QObject::connect(confirm, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, dia, pitch, length, state, add] {
                         // Ignores a repeated confirmation once the dialog has closed, so one
                         // thread is not added twice.
                         if (!dialog->isVisible())
                             return;
                         state->diameter = dia->text();
                         state->pitch = pitch->text();
                         state->length = length->text();
                         dialog->accept();
                         if (add)
                             add(readAddThread(*state));
                     });
    dia->setFocus();
    dia->selectAll();
    f.dialog->open();
}

void openArcRadiusDialog(QWidget* parent, const core::Services& s, double distanceMm,
                         std::function<void(ArcRadiusAnswer)> confirm,
                         std::function<void(const QString&)> refused, std::function<void()> closed)
{
    // Starts as true to match the first chip, which the direction pair below opens checked.
    auto clockwise = std::make_shared<bool>(true);
    Frame f = makeFrame(parent, QStringLiteral("◠ ") + tx(s, "lathe.cadcam_arcTitle"), "arcRadiusDialog");
    f.body->addWidget(new QLabel(
        tx(s, "lathe.cadcam_arcDistanceInfo", {{QStringLiteral("distance"), fixedText(distanceMm, 2)}})));
    QLineEdit* radius
        = cadNumberField(f.body, arcRadiusOpening(distanceMm),
                         tx(s, "lathe.cadcam_arcRadius") + QStringLiteral(" (mm)"), {}, "radius");
    auto* minimum
        = new QLabel(QStringLiteral("Min: ") + fixedText(distanceMm / 2.0, 2) + QStringLiteral(" mm"));
    minimum->setObjectName(QStringLiteral("minimum"));
    minimum->setStyleSheet(QStringLiteral("font-size: 11px;"));
    f.body->addWidget(minimum);
    addCaption(f.body, tx(s, "lathe.cadcam_arcSideLabel"));
    f.body->addLayout(
        directionPair(f, chip(QStringLiteral("↻ ") + tx(s, "lathe.cadcam_arcDirCW"), false, "clockwise"),
                      chip(QStringLiteral("↺ ") + tx(s, "lathe.cadcam_arcDirCCW"), false, "counterClockwise"),
                      true, [clockwise](bool cw) { *clockwise = cw; }));
    QPushButton* ok = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), tx(s, "lathe.cadcam_btnConfirm"), true);
    // The same handler serves the button and the Enter key; the visibility test lets the first of
    // the two calls through and drops the one that arrives after closing.
    const auto apply = [dialog = f.dialog, &s, radius, distanceMm, clockwise, confirm, refused] {
        if (!dialog->isVisible())
            return;
        const ArcRadiusReading r = readArcRadius(radius->text(), distanceMm);
        if (!r.radius) {
            // Refused: the dialog stays open with the text as typed.
            if (refused)
                refused(s.tr(r.refusalKey, {{QStringLiteral("min"), r.minimum}}));
            return;
        }
        // Accepting emits `finished`, so `closed` runs before `confirm` does. What `closed` clears
        // has to leave intact whatever `confirm` still needs.
        dialog->accept();
        if (confirm)
            confirm(ArcRadiusAnswer{*r.radius, *clockwise});
    };
    QObject::connect(ok, &QPushButton::clicked, f.dialog, apply);
    QObject::connect(radius, &QLineEdit::returnPressed, f.dialog, apply);
    // `finished` comes for a confirmed and a cancelled dialog alike, so `closed` suits clean-up
    // needed in both cases. A refused radius does not trigger it, as the dialog stays open.
    QObject::connect(f.dialog, &QDialog::finished, f.dialog, [closed] {
        if (closed)
            closed();
    });
    radius->setFocus();
    radius->selectAll();
    f.dialog->open();
}

void openLabelDialog(QWidget* parent, const core::Services& s, std::function<void(QString)> confirm)
{
    Frame f = makeFrame(parent, tx(s, "lathe.cadcam_insertLabelTitle"), "labelDialog");
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("label"));
    field->setPlaceholderText(tx(s, "lathe.cad_labelHintExamples"));
    field->setMinimumWidth(340);  // the hint's examples read whole
    f.body->addWidget(field);
    f.body->addSpacing(8);
    addSymbolRow(f.dialog, f.body, field);
    QPushButton* ok = addButtons(f, tx(s, "lathe.cadcam_btnCancel"), QStringLiteral("OK"), false);
    const auto apply = [dialog = f.dialog, field, confirm] {
        if (!dialog->isVisible())
            return;
        // Passed on as typed, neither trimmed nor checked for being empty; that decision is the
        // caller's.
        const QString typed = field->text();
        dialog->accept();
        if (confirm)
            confirm(typed);
    };
    QObject::connect(ok, &QPushButton::clicked, f.dialog, apply);
    QObject::connect(field, &QLineEdit::returnPressed, f.dialog, apply);
    field->setFocus();
    f.dialog->open();
}

}  // namespace dorvilex::lathe_cad
