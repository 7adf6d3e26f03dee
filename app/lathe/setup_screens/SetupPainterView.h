#pragma once

#include "app/core/base/UiOnly.h"

#include <QPainter>
#include <QWidget>

#include <utility>

namespace dorvilex::lathe::setup_screens {

// Shows one set-up painter over the whole widget. A new painter repaints only
// when its own test says it differs from the one shown.
template <class Painter>
class SetupPainterView : public QWidget {
public:
    SetupPainterView(Painter painter, int height, QWidget* parent = nullptr)
        : QWidget(parent), m_painter(std::move(painter))
    {
        if (height > 0)
            setFixedHeight(height);
    }

    void setPainter(Painter painter)
    {
        const bool changed = painter.shouldRepaint(m_painter);
        m_painter = std::move(painter);
        if (changed)
            update();
    }
    const Painter& painter() const { return m_painter; }
    int repaints() const { return m_repaints; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_repaints;
        QPainter p(this);
        m_painter.paint(p, QSizeF(size()));
    }

private:
    Painter m_painter;
    int m_repaints = 0;
};

}  // namespace dorvilex::lathe::setup_screens
