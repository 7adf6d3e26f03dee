#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/setup_screens/SetupPainterView.h"

#include <QStringList>

namespace dorvilex::lathe::setup_screens {

// Where the part's zero sits in its holding: a bar in chuck jaws, or on a
// sliding headstock a bar in the collet running through the guide bush. The
// picture keeps one layout; only its labels carry the values (mm).
// Immutable.
class WorkholdingPainter {
public:
    WorkholdingPainter(bool dark = false, double partLength = 0, bool guideBushMode = false,
                       double gripLength = 0, double bushLength = 0, double margin = 0, double stickOut = 0)
        : m_dark(dark),
          m_partLength(partLength),
          m_guideBush(guideBushMode),
          m_grip(gripLength),
          m_bush(bushLength),
          m_margin(margin),
          m_stickOut(stickOut)
    {
    }

    // Nothing unless the canvas has a finite, positive size.
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const WorkholdingPainter& old) const;
    // The dimension labels and then the captions, as drawn.
    QStringList labels() const;

private:
    bool m_dark;
    double m_partLength;
    bool m_guideBush;
    double m_grip;
    double m_bush;
    double m_margin;
    double m_stickOut;
};

// The wizard's work-zero box shows it full width, 100 px high.
class WorkholdingView : public SetupPainterView<WorkholdingPainter> {
public:
    explicit WorkholdingView(QWidget* parent = nullptr) : SetupPainterView(WorkholdingPainter(), 100, parent)
    {
        setObjectName(QStringLiteral("workholdingSchema"));
    }
};

}  // namespace dorvilex::lathe::setup_screens
