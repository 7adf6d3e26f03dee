#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cnc/tool/ToolEnvelope.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/ui/theme/AppPalette.h"

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace dorvilex::lathe::tooling_screens {

// Number texts of the drawings' labels: "10" or "10.5" (halves away from
// zero), a whole number, and the shortest text reading back as the pitch.
QString wholeOrOne(double v);
QString noDecimals(double v);
QString pitchText(double p);

// One text of a drawing, anchored at its centre or at its top-left corner.
struct ShapeLabel {
    QString text;
    QPointF at;
    bool topLeft = false;
};

// The dimensioned side views of the rotating tools. Each is an immutable
// value drawn afresh from the editor's fields; labels() gives the texts that
// paint() draws, so the fitting can be checked without pixels.
class PointedToolPainter {
public:
    PointedToolPainter(double d, double l, double a, ui::AppPalette palette)
        : m_d(d), m_l(l), m_a(a), m_palette(palette)
    {
    }
    double scale(QSizeF size) const;
    double shankLength() const;
    double pointLength() const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const PointedToolPainter& old) const
    {
        return old.m_d != m_d || old.m_l != m_l || old.m_a != m_a;
    }

private:
    double m_d, m_l, m_a;
    ui::AppPalette m_palette;
};

class ReamerPainter {
public:
    ReamerPainter(double d, double l, ui::AppPalette palette) : m_d(d), m_l(l), m_palette(palette) {}
    double scale(QSizeF size) const;
    double shankLength() const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const ReamerPainter& old) const { return old.m_d != m_d || old.m_l != m_l; }

private:
    double m_d, m_l;
    ui::AppPalette m_palette;
};

class EndMillPainter {
public:
    EndMillPainter(double d, double l, bool ballEnd, ui::AppPalette palette)
        : m_d(d), m_l(l), m_ball(ballEnd), m_palette(palette)
    {
    }
    double scale(QSizeF size) const;
    double shankLength() const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const EndMillPainter& old) const
    {
        return old.m_d != m_d || old.m_l != m_l || old.m_ball != m_ball;
    }

private:
    double m_d, m_l;
    bool m_ball;
    ui::AppPalette m_palette;
};

class ParabolicMillPainter {
public:
    ParabolicMillPainter(cnc::ToolEnvelope envelope, ui::AppPalette palette)
        : m_env(envelope), m_palette(palette)
    {
    }
    double scale(QSizeF size) const;
    double shankLength() const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const ParabolicMillPainter& old) const;
    // The envelope's radius at a height above the tip: the tip ball, then the segment arc.
    static double radiusAtHeight(const cnc::ToolEnvelope& env, double z);

private:
    cnc::ToolEnvelope m_env;
    ui::AppPalette m_palette;
};

class TapPainter {
public:
    TapPainter(double d, double l, double pitch, ui::AppPalette palette)
        : m_d(d), m_l(l), m_p(pitch), m_palette(palette)
    {
    }
    double scale(QSizeF size) const;
    double shankLength() const;
    // Pixels of the lead chamfer, and between two thread lines.
    double chamferPx(QSizeF size) const;
    double threadSpacingPx(QSizeF size) const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const TapPainter& old) const
    {
        return old.m_d != m_d || old.m_l != m_l || old.m_p != m_p;
    }

private:
    double m_d, m_l, m_p;
    ui::AppPalette m_palette;
};

class CenterDrillPainter {
public:
    CenterDrillPainter(double d1, ui::AppPalette palette) : m_d1(d1), m_palette(palette) {}
    double scale(QSizeF size) const;
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const CenterDrillPainter& old) const { return old.m_d1 != m_d1; }

private:
    double m_d1;
    ui::AppPalette m_palette;
};

// A turning insert's outline by its shape letter, corners rounded by the nose
// radius, beside a magnifier that shows the cutting corner 3.2 times larger.
class InsertShapePainter {
public:
    InsertShapePainter(InsertShape shape, double noseRadius, ui::AppPalette palette)
        : m_shape(shape), m_nose(noseRadius), m_palette(palette)
    {
    }
    // In painter units around the insert's centre, nine to a millimetre of nose
    // radius; the cutting corner comes first, on +x.
    static std::vector<QPointF> vertices(InsertShape shape);
    QPainterPath outline() const;
    QString label() const;
    static double magnifierRadius(QSizeF size);
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const InsertShapePainter& old) const
    {
        return old.m_shape != m_shape || old.m_nose != m_nose;
    }

private:
    void drawInsert(QPainter& p, double zoom) const;

    InsertShape m_shape;
    double m_nose;
    ui::AppPalette m_palette;
};

// Six pitches of a 60° thread, external or internal, with the pitch
// dimensioned and the nominal size above.
class ThreadFormPainter {
public:
    ThreadFormPainter(double d, double pitch, bool internal, ui::AppPalette palette)
        : m_d(d), m_p(pitch), m_internal(internal), m_palette(palette)
    {
    }
    // "1.5", "1.25", "10": two decimals at most, a trailing zero dropped.
    static QString number(double v);
    std::vector<ShapeLabel> labels(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const ThreadFormPainter& old) const
    {
        return old.m_d != m_d || old.m_p != m_p || old.m_internal != m_internal;
    }

private:
    double m_d, m_p;
    bool m_internal;
    ui::AppPalette m_palette;
};

// A box of fixed height, full width, drawn by one painter.
class ToolShapeView : public QWidget {
public:
    using Paint = std::function<void(QPainter&, QSizeF)>;
    ToolShapeView(int height, Paint paint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
};

}  // namespace dorvilex::lathe::tooling_screens
