#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/tooling/ToolTemplates.h"

#include <QPixmap>
#include <QVector3D>
#include <QWidget>

class QPainter;

namespace dorvilex::lathe::tooling_screens {

// The pseudo-3D sketch of a template: flat faces, a turn of 20° about the
// horizontal axis and -30° about the vertical, perspective from depth -150,
// every dimension at scale 0.3, centred on the area. Faces with a corner
// behind the eye are left out.
class IsometricToolPainter {
public:
    explicit IsometricToolPainter(tooling::ToolTemplate tmpl, QVector3D position = {});

    void paint(QPainter& painter, const QSizeF& size) const;
    // A new painter repaints only for another template or position.
    bool shouldRepaint(const IsometricToolPainter& old) const;
    // How many faces the last paint drew (tests).
    int facesDrawn() const { return m_faces; }

private:
    tooling::ToolTemplate m_template;
    QVector3D m_position;
    mutable int m_faces = 0;
};

// A square of `size` painted with the sketch of a template.
class ToolPreview : public QWidget {
public:
    ToolPreview(tooling::ToolTemplate tmpl, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IsometricToolPainter m_painter;
};

// A tool's square picture: "tornio_images/utensile_<id>.png" fitted with a 6 %
// margin (drawn in the theme's colours for a built-in catalogue row, else
// read from the assets), or the sketch of its type's template, magnified by
// `sketchZoom` where the picture is a page of its own. The id comes from file
// data, so it is used only when it is one safe file-name component.
QPixmap toolPicture(const LatheTool& tool, int size, const LatheText& text, qreal devicePixelRatio = 1.0,
                    double sketchZoom = 1.0, bool dark = false);

// "T" and the position with at least two digits ("T01").
QString positionLabel(int position);

}  // namespace dorvilex::lathe::tooling_screens
