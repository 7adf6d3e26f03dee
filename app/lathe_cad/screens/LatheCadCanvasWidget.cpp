/*
 * Connects Qt's events to the LatheCadController and paints its state. Mouse and touch input are
 * reduced to the same calls, tap, dragStart, dragUpdate and dragEnd, unless a plugin tool takes
 * the mouse. Most handlers finish in afterEvent, which updates the cursor, schedules deferred
 * work, notifies onChanged and asks for a repaint. Painting has two layers: the cached frames draw
 * the scene, then paintOverlay adds previews, handles and markers on top. The widget itself holds
 * only gesture bookkeeping, such as whether a press is open and how many fingers are down.
 */
#include "app/lathe_cad/screens/LatheCadCanvasWidget.h"

#include "app/lathe_cad/canvas/QPainterCanvas.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <string>

namespace dorvilex::lathe_cad {

namespace {

CanvasPoint at(const QPointF& p) { return {p.x(), p.y()}; }

constexpr std::uint32_t kPreview = 0xFF1E88E5;
constexpr std::uint32_t kEraser = 0xFFE53935;
constexpr std::uint32_t kCustomPoint = 0xFFFF6F00;
constexpr std::uint32_t kTracer = 0xFF2E7D32;

}  // namespace

LatheCadCanvasWidget::LatheCadCanvasWidget(LatheCadController& controller, Translate tr, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_tr(std::move(tr))
{
    setObjectName(QStringLiteral("latheCadCanvas"));
    // Without tracking Qt sends moves only while a button is held, and the hover branch of
    // mouseMoveEvent would never run.
    setMouseTracking(true);
    setMinimumSize(200, 150);
    // Qt delivers touch events only to widgets with this attribute; without it the touch cases in
    // event() are not reached.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Key presses go to the widget with focus, so a click on the canvas is what lets the tracer's
    // keys work.
    setFocusPolicy(Qt::ClickFocus);
    updateCursor();
}

CanvasScene LatheCadCanvasWidget::scene() const
{
    const ControllerState& s = m_controller.state();
    CanvasScene scene{m_controller.drawing()};
    scene.isDark = isDark;
    applyAxes(scene, axes);
    scene.snapPoint = s.hoverPoint;
    scene.snapTarget = s.snapTarget;
    scene.hoverPoint = s.hoverPoint;
    // rfind from position 0 can match only at the very start, so it is a prefix test: a label like
    // "Z0 Ø40" fails it and is shown unchanged.
    if (s.snapLabel) {
        // The dimension tool's hints are texts to translate; the snap
        // labels are fixed words shown as they stand.
        const bool key = s.snapLabel->rfind("lathe.", 0) == 0;
        scene.snapLabel = key ? translated(m_tr, *s.snapLabel) : *s.snapLabel;
    }
    scene.tr = m_tr;
    // An element under a select drag is drawn over the still drawing.
    scene.hiddenElement = m_controller.draggedElementIndex();
    return scene;
}

// Machine points, such as custom snaps and tracer taps, go through the view here and so follow pan
// and zoom. The other points in the state are already canvas pixels and must not be converted
// again.
void LatheCadCanvasWidget::paintOverlay(LatheCanvas& canvas) const
{
    const ControllerState& s = m_controller.state();
    const LatheView& view = m_controller.drawing().view;
    for (const MachinePoint& m : m_controller.customSnapPoints()) {
        const CanvasPoint c = view.modelToScreen(m);
        canvas.fillPolygon({{c.x, c.y - 5}, {c.x + 5, c.y}, {c.x, c.y + 5}, {c.x - 5, c.y}}, kCustomPoint);
    }
    const Stroke preview{kPreview, 1.5, true};
    using T = AdvancedDrawingTool;
    // Press and drag points must both exist and differ, so a plain click shows no preview.
    if (s.pressPoint && s.dragPoint && *s.pressPoint != *s.dragPoint) {
        if (s.tool == T::line || s.tool == T::chamfer || s.tool == T::obliqueLine)
            canvas.line(*s.pressPoint, *s.dragPoint, preview);
        else if (s.tool == T::circle)
            canvas.ring(*s.pressPoint,
                        std::hypot(s.dragPoint->x - s.pressPoint->x, s.dragPoint->y - s.pressPoint->y),
                        preview);
        else if (s.tool == T::dimension && s.dimensionStep == 0)
            drawDashedLine(canvas, *s.pressPoint, *s.dragPoint, 6, 10, preview);
    }
    // The later stage of a dimension: dashed from the measured point to the dimension line, then
    // solid along that line once its other end is known.
    if (s.dimensionFirstPoint && s.dimensionLinePoint) {
        drawDashedLine(canvas, *s.dimensionFirstPoint, *s.dimensionLinePoint, 6, 10, preview);
        if (s.dimensionPreviewEnd)
            canvas.line(*s.dimensionLinePoint, *s.dimensionPreviewEnd, preview);
    }
    for (const CanvasPoint& p : s.arcPoints)
        canvas.fillCircle(p, 4.0, kPreview);
    // Starts at the second point, so a stroke of one point or none draws nothing.
    if (s.pendingFreehand)
        for (std::size_t i = 1; i < s.pendingFreehand->points.size(); ++i)
            canvas.line(s.pendingFreehand->points[i - 1], s.pendingFreehand->points[i], preview);
    // The selection's box with its rotation handle, the delete handles and
    // the marquee being drawn.
    const auto frame = [&](const CanvasRect& r, const Stroke& stroke) {
        drawDashedLine(canvas, {r.left, r.top}, {r.right, r.top}, 5, 8, stroke);
        drawDashedLine(canvas, {r.right, r.top}, {r.right, r.bottom}, 5, 8, stroke);
        drawDashedLine(canvas, {r.right, r.bottom}, {r.left, r.bottom}, 5, 8, stroke);
        drawDashedLine(canvas, {r.left, r.bottom}, {r.left, r.top}, 5, 8, stroke);
    };
    if (s.tool == T::select || s.tool == T::marquee) {
        if (const auto box = m_controller.selectionBox()) {
            frame(*box, {kPreview, 1.0});
            // The handle is drawn for the select tool only; under the marquee tool the box appears
            // alone.
            if (const auto h = m_controller.rotationHandlePoint(); h && s.tool == T::select) {
                canvas.line({(box->left + box->right) / 2, box->top}, *h, {kPreview, 1.0});
                canvas.fillCircle(*h, 7.0, kPreview);
            }
        }
        // Either handle may be empty, so each is tested before it is used.
        for (const auto& h : {m_controller.elementDeleteHandle(), m_controller.dimensionDeleteHandle()}) {
            if (!h || s.tool != T::select)
                continue;
            canvas.fillCircle(*h, 9.0, kEraser);
            canvas.line({h->x - 4, h->y - 4}, {h->x + 4, h->y + 4}, {0xFFFFFFFF, 2.0, true});
            canvas.line({h->x - 4, h->y + 4}, {h->x + 4, h->y - 4}, {0xFFFFFFFF, 2.0, true});
        }
    }
    if (s.marqueeRect)
        frame(*s.marqueeRect, {kPreview, 1.5});
    // The tracer's taps, numbered from P1.
    for (std::size_t i = 0; i < s.tracerPoints.size(); ++i) {
        const CanvasPoint c = view.modelToScreen(s.tracerPoints[i]);
        canvas.fillCircle(c, 5.0, kTracer);
        canvas.text({c.x + 7, c.y - 18}, "P" + std::to_string(i + 1), 11, 700, kTracer);
    }
    // The outline has a fixed size on screen whatever the zoom: a ring of radius 24 px, or the 48
    // px square around it.
    if (s.tool == T::eraser && s.eraserCursor) {
        const Stroke outline{kEraser, 1.5, false};
        const CanvasPoint c = *s.eraserCursor;
        if (s.roundEraser) {
            canvas.ring(c, 24.0, outline);
        } else {
            canvas.line({c.x - 24, c.y - 24}, {c.x + 24, c.y - 24}, outline);
            canvas.line({c.x + 24, c.y - 24}, {c.x + 24, c.y + 24}, outline);
            canvas.line({c.x + 24, c.y + 24}, {c.x - 24, c.y + 24}, outline);
            canvas.line({c.x - 24, c.y + 24}, {c.x - 24, c.y - 24}, outline);
        }
    }
}

// The drawing gets the new size before the controller is invalidated. No update() is needed, as Qt
// repaints a widget after a resize.
void LatheCadCanvasWidget::resizeEvent(QResizeEvent*)
{
    m_controller.drawing().updateViewport({double(width()), double(height())});
    m_controller.invalidate();
    if (onChanged)
        onChanged();
}

void LatheCadCanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The scene goes first because the overlay has to lie on top. Sizes are in logical pixels, so
    // the device ratio is passed along for sharp output on dense screens.
    m_frames.paint(p, scene(), {double(width()), double(height())}, devicePixelRatioF());
    QPainterCanvas canvas(p);
    paintOverlay(canvas);
}

// Call this after anything that may have changed the controller. m_deferredPosted keeps at most
// one timer waiting, however many events arrive before it fires.
void LatheCadCanvasWidget::afterEvent()
{
    updateCursor();
    if (m_controller.hasDeferred() && !m_deferredPosted) {
        // Never a modal loop inside the event that asked for the dialog.
        m_deferredPosted = true;
        QPointer<LatheCadCanvasWidget> self = this;
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            // Cleared before the work runs: a dialog may spin its own event loop, and events
            // handled there must be able to post a new timer.
            self->m_deferredPosted = false;
            self->m_controller.runDeferred();
            // Running the deferred work may change the state or queue more work, so the same
            // closing steps are needed again.
            self->afterEvent();
        });
    }
    if (onChanged)
        onChanged();
    update();
}

void LatheCadCanvasWidget::updateCursor()
{
    // There is no default case, so a new CanvasCursor value would keep the previous cursor until
    // it is added here.
    switch (m_controller.cursor()) {
    case CanvasCursor::basic:
        setCursor(Qt::ArrowCursor);
        break;
    case CanvasCursor::grab:
        setCursor(Qt::OpenHandCursor);
        break;
    case CanvasCursor::grabbing:
        setCursor(Qt::ClosedHandCursor);
        break;
    case CanvasCursor::noDrop:
        setCursor(Qt::ForbiddenCursor);
        break;
    case CanvasCursor::precise:
        setCursor(Qt::CrossCursor);
        break;
    }
}

void LatheCadCanvasWidget::mousePressEvent(QMouseEvent* e)
{
    // While a press is open another one is ignored, so every dragStart from the mouse is matched
    // by one dragEnd.
    if (e->button() != Qt::LeftButton || m_pressed)
        return;
    const CanvasPoint p = at(e->position());
    m_pointer = p;
    // pluginTool may be unset or return null; in both cases the controller gets the event. It is
    // asked again for each event, so the pointer is never kept.
    if (auto* plugin = pluginTool ? pluginTool() : nullptr) {
        plugin->press(m_controller.drawing(), p);
        afterEvent();
        return;
    }
    m_pressed = true;
    // The tap comes before the drag because a press is not yet known to be one or the other; the
    // controller gets both and a later move decides.
    m_controller.tap(p);
    m_controller.dragStart(p, 1);
    afterEvent();
}

void LatheCadCanvasWidget::mouseMoveEvent(QMouseEvent* e)
{
    const CanvasPoint p = at(e->position());
    m_pointer = p;
    if (auto* plugin = pluginTool ? pluginTool() : nullptr) {
        plugin->move(m_controller.drawing(), p);
        afterEvent();
        return;
    }
    if (m_pressed) {
        // The mouse is always one pointer at scale 1; zooming comes from the wheel or from a
        // pinch.
        m_controller.dragUpdate(p, 1.0, 1);
        afterEvent();
    } else if (m_controller.hover(p)) {
        // Reached only when hover returns true, so idle moves do not cause a repaint.
        if (onChanged)
            onChanged();
        update();
    }
}

void LatheCadCanvasWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const CanvasPoint p = at(e->position());
    if (auto* plugin = pluginTool ? pluginTool() : nullptr) {
        plugin->release(m_controller.drawing(), p);
        afterEvent();
        return;
    }
    // Qt sends press, release, double click, release. The flag set by the double click uses up
    // that last release.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (!m_pressed)
        return;
    m_pressed = false;
    m_controller.dragEnd();
    afterEvent();
}

void LatheCadCanvasWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The second press of a double click is the double tap, not a new
    // press: its release ends nothing.
    if (m_pressed) {
        m_pressed = false;
        m_controller.dragEnd();
    }
    m_swallowRelease = true;
    m_controller.doubleTap(at(e->position()));
    afterEvent();
}

void LatheCadCanvasWidget::wheelEvent(QWheelEvent* e)
{
    // Qt's positive angle is the wheel turned away from the user; the
    // controller takes the scroll amount, positive towards the user.
    m_controller.wheel(at(e->position()), -double(e->angleDelta().y()));
    // Accepting the event keeps a scrolling parent from moving on the same wheel turn.
    e->accept();
    afterEvent();
}

void LatheCadCanvasWidget::keyPressEvent(QKeyEvent* e)
{
    // The tracer's actions: Enter confirms the path, Backspace takes the
    // last tap back, Escape drops the trace.
    if (m_controller.tool() != AdvancedDrawingTool::profileTracer) {
        // The base class ignores keys it does not use, which lets them travel on to the parent
        // widget, for instance to shortcuts handled there.
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_controller.confirmTrace();
        break;
    case Qt::Key_Backspace:
        m_controller.stepBackTrace();
        break;
    case Qt::Key_Escape:
        m_controller.resetTrace();
        break;
    default:
        QWidget::keyPressEvent(e);
        // Returns before afterEvent, since a key that is not the tracer's changes nothing here.
        return;
    }
    afterEvent();
}

void LatheCadCanvasWidget::leaveEvent(QEvent*)
{
    m_pointer.reset();
    // Lets the controller know the pointer is gone; the repaint below then shows the state without
    // it.
    m_controller.exit();
    if (onChanged)
        onChanged();
    update();
}

bool LatheCadCanvasWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touch(e);
    default:
        return QWidget::event(e);
    }
}

// Turns any number of fingers into one focal point and one scale. The focal point is the average
// position of the fingers still down.
bool LatheCadCanvasWidget::touch(QEvent* e)
{
    auto* t = static_cast<QTouchEvent*>(e);
    const auto& points = t->points();
    int down = 0;
    double cx = 0.0;
    double cy = 0.0;
    for (const QEventPoint& p : points) {
        // A finger that has just lifted is still listed in this event. Counting it would pull the
        // focal point towards a finger that is gone.
        if (p.state() == QEventPoint::Released)
            continue;
        ++down;
        cx += p.position().x();
        cy += p.position().y();
    }
    // down == 0 also ends the gesture, which guards the divisions by down further on.
    const bool ends = e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel || down == 0;
    if (ends) {
        // dragEnd is sent only if a gesture was started, and a cancelled touch ends it just as a
        // normal lift does.
        if (m_touchPoints > 0)
            m_controller.dragEnd();
        m_touchPoints = 0;
        afterEvent();
        e->accept();
        return true;
    }
    const CanvasPoint focal{cx / down, cy / down};
    double spread = 0.0;
    for (const QEventPoint& p : points)
        if (p.state() != QEventPoint::Released)
            spread += std::hypot(p.position().x() - focal.x, p.position().y() - focal.y);
    // The spread is the fingers' mean distance from the focal point: two fingers 100 px apart give
    // 50.
    spread /= down;
    if (down != m_touchPoints) {
        // A finger more or less starts the gesture anew, as a pinch.
        if (m_touchPoints > 0)
            m_controller.dragEnd();
        else
            m_controller.tap(focal);
        // The new finger count and spread become the baseline, so the scale starts at 1 again.
        // Only the first contact is also a tap; adding a second finger is not.
        m_controller.dragStart(focal, down);
        m_touchPoints = down;
        m_touchSpread = spread;
    } else {
        // The scale is measured from the start of the gesture, not from the last update: a spread
        // growing from 50 to 75 gives 1.5. One finger has a spread of 0, so it takes the fallback
        // of 1.
        const double scale = (down >= 2 && m_touchSpread > 0.0) ? spread / m_touchSpread : 1.0;
        m_controller.dragUpdate(focal, scale, down);
    }
    afterEvent();
    // Qt makes mouse events out of touches that nobody accepts; accepting keeps a finger from also
    // arriving as a mouse press.
    e->accept();
    return true;
}

}  // namespace dorvilex::lathe_cad
