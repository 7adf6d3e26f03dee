#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QPixmap>
#include <QString>

namespace dorvilex::controllers {

// A brand without a picture of the user's own is shown by a plain badge of
// ours: its name in white on a colour taken from the name, never a maker's
// mark. The same name (whatever its case or surrounding spaces) always gets
// the same colour, dark enough for white text in both themes.
QColor brandBadgeColour(const QString& name);

// The badge of `size` × `size`: the name on one or two lines, its letters as
// large as fit; a name too long for two lines ends in an ellipsis. Right-to-
// left names read right to left.
QPixmap brandBadge(const QString& name, int size, qreal devicePixelRatio = 1.0);

}  // namespace dorvilex::controllers
