#pragma once

#include "app/core/base/UiOnly.h"

#include "app/manuals/gdt/GdtCharacteristics.h"

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace dorvilex::manuals {

// The dashes of a dashed segment: 5 drawn, 3 left out, from `from`; the last
// dash or gap is cut at `to`. Nothing between equal points.
std::vector<QLineF> dashSegments(QPointF from, QPointF to);
void drawDashedLine(QPainter& p, QPointF from, QPointF to, const QPen& pen);
// One line of text, 12 px medium, its top-left corner at `topLeft`; white at
// alpha 179 on a dark page, black at alpha 221 on a light one.
void drawCanvasLabel(QPainter& p, const QString& text, QPointF topLeft, bool isDark);
QColor gdtLabelColour(bool isDark);

// The schematic picture of one GD&T characteristic: the tolerance zone (red)
// against an exaggerated real feature (blue), with its datum (green), nominal
// reference (grey), indicator (orange) or rotation (purple), then the labels.
// Coordinates follow the canvas, so a wider card stretches the picture; the
// circles of position, concentricity and runout keep their pixel radii.
class GdtZonePainter {
public:
    GdtZonePainter(GdtPicture picture, bool isDark, QString firstLabel, QString secondLabel = {});
    void paint(QPainter& p, QSizeF size) const;

    GdtPicture picture() const { return m_picture; }
    const QString& firstLabel() const { return m_first; }
    const QString& secondLabel() const { return m_second; }
    bool isDark() const { return m_dark; }

private:
    GdtPicture m_picture;
    bool m_dark;
    QString m_first;
    QString m_second;
};

}  // namespace dorvilex::manuals
