#include "app/ui/widgets/AppLogo.h"

#include "app/ui/framework/Assets.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace dorvilex::ui {

AppLogo::AppLogo(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_image(assetFile(QStringLiteral("assets/images/logo_app_512.png")))
{
    setObjectName(QStringLiteral("appLogo"));
    setFixedSize(size, size);
}

void AppLogo::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, m_size, m_size), cornerRadius(m_size), cornerRadius(m_size));
    p.setClipPath(clip);
    // Cover the square: scale the shorter side to it and centre the rest.
    const QSizeF src = m_image.size();
    const double scale = std::max(m_size / src.width(), m_size / src.height());
    const QSizeF drawn = src * scale;
    p.drawPixmap(
        QRectF((m_size - drawn.width()) / 2, (m_size - drawn.height()) / 2, drawn.width(), drawn.height()),
        m_image, QRectF(QPointF(0, 0), src));
}

}  // namespace dorvilex::ui
