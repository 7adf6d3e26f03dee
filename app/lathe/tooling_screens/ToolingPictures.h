#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/machine/LatheTool.h"

#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace dorvilex::lathe::tooling_screens {

// The pictures of the tool editor and of the touch-off panel, drawn at run
// time in the colours of the light or dark theme instead of shipped as
// files. Each is known by the file name the pages ask for under
// "assets/tornio_images/" ("portautensile_f01.png", "sporgenza_tool.png",
// "utensile_<catalogue id>.png", "origineX.png", ...).

// Every name drawn here: the five holders, the three stick-out layers, one
// tool per built-in catalogue row and the three touch-off steps.
const QStringList& toolingPictureNames();
// The name's own proportions; empty for a name not drawn here.
QSizeF toolingPictureSize(const QString& name);
// Draws the named picture fitted inside `box`, centred; false (nothing
// drawn) for a name not drawn here.
bool paintToolingPicture(QPainter& painter, const QRectF& box, const QString& name, bool dark);
// The named picture fitted inside a transparent pixmap of `size`; a null
// pixmap for a name not drawn here.
QPixmap toolingPicture(const QString& name, QSize size, bool dark, qreal devicePixelRatio = 1.0);

// The holder picker's picture of a holder type; empty where the type has none.
QString holderPictureName(HolderType holder);
// The tool picker's picture of a catalogue row.
QString toolPictureName(const std::string& catalogueId);

// The stick-out panel's composition in its 1240 × 560 frame: the holder, the
// tool moved out by `stickOut` (clamped to 0..100 mm) along its slide and
// the wedge clamping it, clipped to `box`.
void paintStickOut(QPainter& painter, const QRectF& box, double stickOut, bool dark);

}  // namespace dorvilex::lathe::tooling_screens
