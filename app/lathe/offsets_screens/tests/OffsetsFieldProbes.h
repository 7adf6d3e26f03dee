#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QVariant>
#include <QWidget>

namespace dorvilex::lathe::offsets_screens::testing {

// How far the end of the text lies from its start as the field draws it: a
// field too narrow for its text scrolls, and this falls short of the text's
// width; a number laid out right to left comes out negative.
inline int shownTextSpan(QLineEdit* e)
{
    e->end(false);
    e->repaint();
    const int endX = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    e->home(false);
    e->repaint();
    return endX - e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

inline int centreOn(const QWidget* w, const QWidget* page)
{
    return w->mapTo(page, QPoint(w->width() / 2, 0)).x();
}

}  // namespace dorvilex::lathe::offsets_screens::testing
