#pragma once

#include "app/core/base/UiOnly.h"

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace dorvilex::lathe::setup_screens {

// Half section of a chuck holding a part, with the chain L1 (body), L2
// (grip), L3 (overhang) and D marked. Not to scale of the panel's values:
// the panel shows one fixed example and writes the real values beside it.
class ChuckSchematicPainter {
public:
    ChuckSchematicPainter(double bodyLength, double gripLength, double overhang, double partDiameter,
                          double referenceDiameter)
        : m_l1(bodyLength), m_l2(gripLength), m_l3(overhang), m_d(partDiameter), m_dref(referenceDiameter)
    {
    }
    static ChuckSchematicPainter example() { return {70, 45, 110, 100, 200}; }

    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const ChuckSchematicPainter&) const { return false; }
    // The part's half height on a canvas of that size.
    double partRadius(const QSizeF& size) const;

private:
    double m_l1, m_l2, m_l3, m_d, m_dref;
};

class ChuckSchematicView : public QWidget {
    Q_OBJECT
public:
    explicit ChuckSchematicView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {260, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dorvilex::lathe::setup_screens
