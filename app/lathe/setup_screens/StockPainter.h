#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/setup_screens/SetupPainterView.h"

#include <QStringList>

namespace dorvilex::lathe::setup_screens {

// The raw bar or tube, scaled to fit its box, with its diameters and length
// written beside it (mm). Immutable.
class StockPainter {
public:
    StockPainter(double diameter = 0, double length = 0, bool dark = false, bool solid = true,
                 double innerDiameter = 0)
        : m_diameter(diameter), m_length(length), m_dark(dark), m_solid(solid), m_inner(innerDiameter)
    {
    }

    // Nothing on a canvas too small to hold the bar and its labels.
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const StockPainter& old) const;
    // The outer diameter, the bore (tube only) and the length, as drawn.
    QStringList labels() const;
    // The bar's rectangle on that canvas; empty when nothing is drawn.
    QRectF barRect(const QSizeF& size) const;

private:
    double m_diameter;
    double m_length;
    bool m_dark;
    bool m_solid;
    double m_inner;
};

// The wizard's raw-stock step gives it its whole box.
class StockView : public SetupPainterView<StockPainter> {
public:
    explicit StockView(QWidget* parent = nullptr) : SetupPainterView(StockPainter(), 0, parent)
    {
        setObjectName(QStringLiteral("stockPicture"));
        setMinimumSize(120, 80);
    }
};

}  // namespace dorvilex::lathe::setup_screens
