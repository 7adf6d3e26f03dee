#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace dorvilex::ui {

// A menu icon from an asset, size × size: a path ending in ".svg" (case
// sensitive) is drawn as a vector with `color` as its current colour; any
// other path is a raster image scaled to the square and tinted: every pixel
// takes `color` and keeps its own opacity. A missing asset gives an empty
// (transparent) square.
QPixmap assetIconPixmap(const QString& path, const QColor& color, int size = 20,
                        qreal devicePixelRatio = 1.0);

// The same as a view of fixed size.
class AssetIcon : public QLabel {
public:
    AssetIcon(const QString& path, const QColor& color, int size = 20, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    bool isVector() const { return m_path.endsWith(QLatin1String(".svg")); }
    int iconSize() const { return m_size; }

private:
    void render();
    QString m_path;
    QColor m_color;
    int m_size;
};

}  // namespace dorvilex::ui
