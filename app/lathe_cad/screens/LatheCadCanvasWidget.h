#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/CanvasFrameCache.h"
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"
#include "app/lathe_cad/editing/LatheCadController.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace dorvilex::lathe_cad {

class LatheCadToolHandler;

// The drawing area of the lathe CAD editor: paints the drawing and the
// tools' previews, and turns Qt's mouse, wheel and touch events into the
// controller's pointer stream. A press is a tap followed by a drag start;
// dialogs asked for by an event open after it, from the event loop.
class LatheCadCanvasWidget : public QWidget {
public:
    LatheCadCanvasWidget(LatheCadController& controller, Translate tr, QWidget* parent = nullptr);

    // The frame as painted now (also for off-screen renders).
    CanvasScene scene() const;
    // Paints the tools' state over the drawing: previews, the eraser, the
    // arc's first point and the custom snap points.
    void paintOverlay(LatheCanvas& canvas) const;
    // The raw pointer over the canvas, none when it is outside.
    std::optional<CanvasPoint> pointer() const { return m_pointer; }
    // Draws the drawing layer anew at the next paint.
    void invalidateFrame() { m_frames.invalidate(); }
    const CanvasFrameCache& frames() const { return m_frames; }

    // After every event that may have changed the drawing or the view.
    std::function<void()> onChanged;
    // A plug-in tool of the editor that takes the mouse instead of the
    // controller (none: the controller's tool acts).
    std::function<LatheCadToolHandler*()> pluginTool;
    bool isDark = false;
    // The machine's axes, for the axis labels and directions.
    std::vector<CadAxis> axes;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void afterEvent();
    void updateCursor();
    bool touch(QEvent* event);

    LatheCadController& m_controller;
    Translate m_tr;
    CanvasFrameCache m_frames;
    std::optional<CanvasPoint> m_pointer;
    bool m_pressed = false;
    bool m_swallowRelease = false;
    bool m_deferredPosted = false;
    // The touch gesture under way: its pointer count and its first spread.
    int m_touchPoints = 0;
    double m_touchSpread = 0.0;
};

}  // namespace dorvilex::lathe_cad
