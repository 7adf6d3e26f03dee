#include "app/ui/widgets/PictureViews.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace dorvilex::ui {

int imageDecodeWidth(std::optional<double> width)
{
    if (!width || !(*width > 0.0))
        return 1600;
    return std::max(1, static_cast<int>(std::lround(*width * 2.0)));
}

QRectF fittedRect(const QSizeF& image, const QRectF& box, ImageFit fit)
{
    if (image.isEmpty() || box.isEmpty())
        return box;
    const double sx = box.width() / image.width();
    const double sy = box.height() / image.height();
    QSizeF size = image;
    switch (fit) {
    case ImageFit::contain:
        size = image * std::min(sx, sy);
        break;
    case ImageFit::cover:
        size = image * std::max(sx, sy);
        break;
    case ImageFit::fill:
        size = box.size();
        break;
    case ImageFit::fitWidth:
        size = image * sx;
        break;
    case ImageFit::fitHeight:
        size = image * sy;
        break;
    case ImageFit::none:
        break;
    case ImageFit::scaleDown:
        size = image * std::min(1.0, std::min(sx, sy));
        break;
    }
    QRectF r(QPointF(), size);
    r.moveCenter(box.center());
    return r;
}

// --- placeholder -------------------------------------------------------------------

BrokenImagePlaceholder::BrokenImagePlaceholder(std::optional<double> width, std::optional<double> height,
                                               QWidget* parent)
    : QWidget(parent), m_width(width), m_height(height)
{
    setObjectName(QStringLiteral("brokenImagePlaceholder"));
    if (width)
        setFixedWidth(static_cast<int>(std::lround(*width)));
    if (height)
        setFixedHeight(static_cast<int>(std::lround(*height)));
}

int BrokenImagePlaceholder::iconSizeFor(std::optional<double> width, std::optional<double> height)
{
    std::optional<double> smaller;
    for (const auto& v : {width, height})
        if (v)
            smaller = smaller ? std::min(*smaller, *v) : *v;
    return smaller && *smaller < 48.0 ? 16 : 28;
}

QSize BrokenImagePlaceholder::sizeHint() const
{
    return QSize(m_width ? static_cast<int>(*m_width) : 64, m_height ? static_cast<int>(*m_height) : 64);
}

void BrokenImagePlaceholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor muted = ui::qcolor(paletteOf(this).textMuted());
    QColor fill = muted;
    fill.setAlphaF(0.4);
    p.fillRect(rect(), fill);
    const int s = iconSize();
    const QPixmap icon
        = renderSvg(QStringLiteral("assets/icons/common/broken_image.svg"), muted, s, devicePixelRatioF());
    p.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0), icon);
}

// --- picture -----------------------------------------------------------------------

AssetImageView::AssetImageView(const QString& file, ImageFit fit, std::optional<double> width,
                               std::optional<double> height, ErrorBuilder onError, QWidget* parent)
    : QWidget(parent), m_fit(fit), m_width(width), m_height(height)
{
    setObjectName(QStringLiteral("assetImageView"));
    QImageReader reader(file);
    const QSize size = reader.size();
    const int decode = imageDecodeWidth(width);
    if (size.isValid() && size.width() > 0)
        reader.setScaledSize(
            QSize(decode, std::max(1, static_cast<int>(std::lround(static_cast<double>(size.height()) * decode
                                                                   / size.width())))));
    m_image = reader.read();
    if (width)
        setFixedWidth(static_cast<int>(std::lround(*width)));
    if (height)
        setFixedHeight(static_cast<int>(std::lround(*height)));
    if (m_image.isNull()) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_error = onError ? onError(this) : new BrokenImagePlaceholder(width, height, this);
        l->addWidget(m_error);
    }
}

QSize AssetImageView::sizeHint() const
{
    if (m_width && m_height)
        return QSize(static_cast<int>(*m_width), static_cast<int>(*m_height));
    return m_image.isNull() ? QSize(64, 64) : m_image.size() / 2;
}

void AssetImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    p.drawImage(fittedRect(m_image.size(), QRectF(rect()), m_fit), m_image);
}

// --- caption -----------------------------------------------------------------------

ScrollingCaption::ScrollingCaption(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("scrollingCaption"));
    setFixedHeight(16);
    m_anim = new QVariantAnimation(this);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(kPeriodMs);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_anim->start();
}

QFont ScrollingCaption::captionFont() const
{
    QFont f = font();
    f.setItalic(true);
    f.setPointSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

double ScrollingCaption::itemWidth() const
{
    return QFontMetricsF(captionFont()).horizontalAdvance(m_text) + 48.0;
}

int ScrollingCaption::copiesFor(std::optional<double> width, double itemWidth)
{
    if (!width || !std::isfinite(*width) || itemWidth <= 0.0)
        return 3;
    return static_cast<int>(std::ceil(*width / itemWidth)) + 2;
}

double ScrollingCaption::phase() const { return m_anim->currentValue().toDouble(); }

QSize ScrollingCaption::sizeHint() const { return QSize(static_cast<int>(itemWidth()), 16); }

void ScrollingCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRect(rect());
    p.setFont(captionFont());
    p.setPen(QColor(243, 156, 18));
    const double item = itemWidth();
    const int n = copiesFor(static_cast<double>(width()), item);
    const double a = phase();
    for (int j = 0; j < n; ++j)
        p.drawText(QRectF(j * item - a * item, 0, item, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

// --- theme tile --------------------------------------------------------------------

ThemeOptionTile::ThemeOptionTile(QString name, QString subtitle, QColor accent, QColor background,
                                 bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      m_name(std::move(name)),
      m_subtitle(std::move(subtitle)),
      m_accent(accent),
      m_background(background),
      m_selected(selected),
      m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("themeOptionTile"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(52);
}

void ThemeOptionTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = paletteOf(this);
    if (m_selected) {
        QColor sel = qcolor(palette.accentBlue());
        sel.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(sel);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    // Laid out from the leading edge: the swatch at the start, the check at the end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF swatch(rtl ? width() - 44 : 12, (height() - 32) / 2.0, 32, 32);
    p.setPen(QPen(m_accent, 2));
    p.setBrush(m_background);
    p.drawRoundedRect(swatch.adjusted(1, 1, -1, -1), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(m_accent);
    p.drawEllipse(swatch.center(), 6, 6);
    const int tw = textWidth(width());
    const QFont tf = nameFont();
    const QFont sf = subtitleFont();
    const int nameHeight = QFontMetrics(tf).height();
    const int subtitleHeight
        = QFontMetrics(sf).boundingRect(QRect(0, 0, tw, 10000), Qt::TextWordWrap, m_subtitle).height();
    const qreal left = rtl ? 36 : 56;
    const qreal top = (height() - nameHeight - 1 - subtitleHeight) / 2.0;
    p.setFont(tf);
    p.setPen(m_nameInk.isValid() ? m_nameInk : qcolor(palette.textPrimary()));
    // Absolute: the painter of a right-to-left widget would flip the side again.
    const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    p.drawText(QRectF(left, top, tw, nameHeight), side | Qt::AlignBottom, m_name);
    p.setFont(sf);
    p.setPen(m_subtitleInk.isValid() ? m_subtitleInk : qcolor(palette.textMuted()));
    p.drawText(QRectF(left, top + nameHeight + 1, tw, subtitleHeight), side | Qt::AlignTop | Qt::TextWordWrap,
               m_subtitle);
    if (m_selected) {
        const QPixmap check = renderSvg(QStringLiteral("assets/icons/common/check.svg"),
                                        qcolor(palette.accentBlue()), 18, devicePixelRatioF());
        p.drawPixmap(QPointF(rtl ? 10 : width() - 28, (height() - 18) / 2.0), check);
    }
}

QFont ThemeOptionTile::nameFont() const
{
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QFont ThemeOptionTile::subtitleFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

int ThemeOptionTile::heightForWidth(int width) const
{
    const int tw = textWidth(width);
    const int subtitle = QFontMetrics(subtitleFont())
                             .boundingRect(QRect(0, 0, tw, 10000), Qt::TextWordWrap, m_subtitle)
                             .height();
    return std::max(52, 12 + QFontMetrics(nameFont()).height() + 1 + subtitle);
}

void ThemeOptionTile::setInk(QColor name, QColor subtitle)
{
    m_nameInk = std::move(name);
    m_subtitleInk = std::move(subtitle);
    update();
}

void ThemeOptionTile::tap()
{
    if (m_onTap)
        m_onTap();
}

void ThemeOptionTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        tap();
}

}  // namespace dorvilex::ui
