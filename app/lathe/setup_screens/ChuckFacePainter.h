#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

class QPainter;

namespace dorvilex::lathe::setup_screens {

// Front view of a three-jaw chuck gripping a bar: drawn in place of a chuck
// picture that cannot be loaded. Immutable; diameters in mm.
class ChuckFacePainter {
public:
    ChuckFacePainter(double chuckDiameter, double stockDiameter, double minGrip, double maxGrip)
        : m_chuck(chuckDiameter), m_stock(stockDiameter), m_min(minGrip), m_max(maxGrip)
    {
    }

    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const ChuckFacePainter& old) const
    {
        return old.m_chuck != m_chuck || old.m_stock != m_stock || old.m_min != m_min || old.m_max != m_max;
    }
    bool stockFits() const { return m_min <= m_stock && m_stock <= m_max; }

private:
    double m_chuck;
    double m_stock;
    double m_min;
    double m_max;
};

// A square that shows a picture, or the chuck face when it cannot be loaded.
class ChuckPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ChuckPictureView(QWidget* parent = nullptr);
    // Repaints only when the picture or one of the painter's inputs changed.
    void show(const QString& assetPath, const ChuckFacePainter& fallback);
    bool showsPicture() const { return !m_picture.isNull(); }
    int repaints() const { return m_repaints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QPixmap m_picture;
    ChuckFacePainter m_painter{160, 0, 8, 108};
    int m_repaints = 0;
    bool m_first = true;
};

}  // namespace dorvilex::lathe::setup_screens
