#include "app/ui/widgets/AssetIcon.h"

#include "app/ui/framework/Assets.h"

#include <QImage>
#include <QPainter>

namespace dorvilex::ui {

QPixmap assetIconPixmap(const QString& path, const QColor& color, int size, qreal devicePixelRatio)
{
    const int px = qRound(size * devicePixelRatio);
    QPixmap out;
    if (path.endsWith(QLatin1String(".svg"))) {
        out = renderSvg(path, color, size, devicePixelRatio);
    } else {
        QImage image(assetFile(path));
        if (!image.isNull()) {
            QImage scaled = image.scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter p(&scaled);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(scaled.rect(), color);
            p.end();
            out = QPixmap::fromImage(scaled);
            out.setDevicePixelRatio(devicePixelRatio);
        }
    }
    if (out.isNull()) {
        out = QPixmap(px, px);
        out.fill(Qt::transparent);
        out.setDevicePixelRatio(devicePixelRatio);
    }
    return out;
}

AssetIcon::AssetIcon(const QString& path, const QColor& color, int size, QWidget* parent)
    : QLabel(parent), m_path(path), m_color(color), m_size(size)
{
    setFixedSize(size, size);
    render();
}

void AssetIcon::setColor(const QColor& color)
{
    m_color = color;
    render();
}

void AssetIcon::render() { setPixmap(assetIconPixmap(m_path, m_color, m_size, devicePixelRatioF())); }

}  // namespace dorvilex::ui
