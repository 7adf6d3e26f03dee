#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QPixmap>
#include <QString>

namespace dorvilex::ui {

// The folder the application reads its assets from: <executable>/data/assets
// unless set otherwise (tests point it at the source tree's assets/).
QString assetRoot();
void setAssetRoot(const QString& root);

// The file of an asset path as the code names it ("assets/icons/navbar/home.svg"
// or "icons/navbar/home.svg"). Paths that would leave the asset root give an
// empty string.
QString assetFile(const QString& assetPath);

// An SVG drawn at size × size logical pixels (at the device pixel ratio given),
// with `color` put in for every "currentColor" of the picture; other colours
// stay. A null pixmap when the file is missing or not a valid SVG.
QPixmap renderSvg(const QString& assetPath, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace dorvilex::ui
