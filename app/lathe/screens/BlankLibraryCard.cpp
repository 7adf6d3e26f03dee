#include "app/lathe/screens/BlankLibraryCard.h"

#include "app/lathe_cad/canvas/DrawingThumbnailPainter.h"
#include "app/lathe_cad/canvas/QPainterCanvas.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/theme/AppPalette.h"
#include "app/ui/widgets/AppTheme.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

namespace dorvilex::lathe::screens {
namespace {

using Json = nlohmann::ordered_json;

QColor argb(ui::Argb c) { return QColor::fromRgba(c); }

constexpr int kRadius = 8;
constexpr int kButton = 18;

void paintPencil(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    p.translate(r.center());
    p.rotate(-45);
    const double l = r.width() * 0.62, w = r.width() * 0.2;
    QPainterPath body;
    body.addRect(QRectF(-l / 2, -w / 2, l * 0.8, w));
    QPainterPath tip;
    tip.moveTo(l * 0.3, -w / 2);
    tip.lineTo(l / 2, 0);
    tip.lineTo(l * 0.3, w / 2);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
    p.drawPath(tip);
    p.restore();
}

void paintBin(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    const double s = r.width();
    QPen pen(c, std::max(1.2, s * 0.1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF o = r.topLeft();
    p.drawLine(o + QPointF(s * 0.22, s * 0.3), o + QPointF(s * 0.78, s * 0.3));
    p.drawLine(o + QPointF(s * 0.4, s * 0.2), o + QPointF(s * 0.6, s * 0.2));
    QPainterPath can;
    can.moveTo(o + QPointF(s * 0.3, s * 0.32));
    can.lineTo(o + QPointF(s * 0.35, s * 0.8));
    can.lineTo(o + QPointF(s * 0.65, s * 0.8));
    can.lineTo(o + QPointF(s * 0.7, s * 0.32));
    p.drawPath(can);
    p.restore();
}

}  // namespace

BlankLibraryCard::BlankLibraryCard(workspace::BlankDrawing blank, bool selected, QWidget* parent)
    : QWidget(parent), m_blank(std::move(blank)), m_selected(selected), m_highlight(selected ? 1.0 : 0.0)
{
    setObjectName(QStringLiteral("blankLibraryCard"));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kWidth);
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(kAnimationMs);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toDouble();
        update();
    });
}

void BlankLibraryCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_anim->stop();
    m_anim->setStartValue(m_highlight);
    m_anim->setEndValue(selected ? 1.0 : 0.0);
    m_anim->start();
}

QString BlankLibraryCard::sizeText() const
{
    return QString::fromStdString(workspace::blankSizeText(m_blank));
}

QFont BlankLibraryCard::nameFont() const
{
    QFont f = font();
    f.setPixelSize(9);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont BlankLibraryCard::sizeFont() const
{
    QFont f = font();
    f.setPixelSize(8);
    return f;
}

QString BlankLibraryCard::shownName() const
{
    return QFontMetrics(nameFont())
        .elidedText(QString::fromStdString(m_blank.name), Qt::ElideRight, kWidth - 12);
}

int BlankLibraryCard::stripHeight() const { return 4 + 12 + 11 + kButton + 4; }

QSize BlankLibraryCard::sizeHint() const { return {kWidth, 112}; }

QRect BlankLibraryCard::deleteButtonRect() const
{
    const int y = height() - 4 - kButton;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return rtl ? QRect(4 + kButton + 2, y, kButton, kButton)
               : QRect(width() - 4 - kButton, y, kButton, kButton);
}

QRect BlankLibraryCard::editButtonRect() const
{
    const int y = height() - 4 - kButton;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return rtl ? QRect(4, y, kButton, kButton) : QRect(width() - 4 - 2 * kButton - 2, y, kButton, kButton);
}

void BlankLibraryCard::paintEvent(QPaintEvent*)
{
    const bool dark = ui::isDarkView(this);
    const ui::AppPalette palette = ui::paletteOf(this);
    const ui::ThemeColors& theme = ui::themeColors(dark);
    const QColor accent = argb(palette.accent());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_highlight;
    const QRectF outer = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath tile;
    tile.addRoundedRect(outer, kRadius, kRadius);

    // Fill: the surface, blended towards the accent at 12 %.
    p.fillPath(tile, theme.surface);
    QColor over = accent;
    over.setAlphaF(0.12 * t);
    p.fillPath(tile, over);

    // The thumbnail above the strip, clipped to the upper corners.
    const int strip = stripHeight();
    const QRectF upper(outer.left(), outer.top(), outer.width(), outer.height() - strip);
    p.save();
    p.setClipPath(tile);
    // The blank turned about its axis with its bore, on the dark thumbnail
    // ground in either theme.
    p.save();
    p.translate(upper.topLeft());
    lathe_cad::QPainterCanvas canvas(p);
    lathe_cad::DrawingThumbnailPainter(m_blank.id, m_blank.entities)
        .paint(canvas, upper.width(), upper.height());
    p.restore();
    // The strip on the card colour, with the lower corners rounded by the clip.
    p.fillRect(QRectF(outer.left(), outer.bottom() - strip, outer.width(), strip), theme.cardBackground);
    p.restore();

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const int top = height() - strip;
    p.setFont(nameFont());
    p.setPen(theme.onSurface);
    // The name reads in its own direction (a Latin name in an Arabic page too).
    p.setLayoutDirection(QString::fromStdString(m_blank.name).isRightToLeft() ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
    p.drawText(QRect(6, top + 4, width() - 12, 12), align, shownName());
    p.setLayoutDirection(Qt::LeftToRight);
    p.setFont(sizeFont());
    p.setPen(argb(palette.textSecondary()));
    // The size reads left to right in every language.
    p.drawText(QRect(6, top + 16, width() - 12, 11), align, sizeText());
    paintPencil(p, QRectF(editButtonRect()).adjusted(2, 2, -2, -2), argb(palette.textSecondary()));
    paintBin(p, QRectF(deleteButtonRect()), QColor(0xE5, 0x73, 0x73));

    // Border: 1 px of the palette's border, or 1.5 px of the accent when selected.
    QColor border = argb(palette.border());
    const QColor mixed = QColor::fromRgbF(border.redF() + (accent.redF() - border.redF()) * t,
                                          border.greenF() + (accent.greenF() - border.greenF()) * t,
                                          border.blueF() + (accent.blueF() - border.blueF()) * t);
    p.setPen(QPen(mixed, 1.0 + 0.5 * t));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);
}

bool BlankLibraryCard::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString tip = QString::fromStdString(m_blank.name);
    if (editButtonRect().contains(help->pos()))
        tip = core::tr(QStringLiteral("lathe.bl_edit"));
    else if (deleteButtonRect().contains(help->pos()))
        tip = core::tr(QStringLiteral("lathe.bl_delete"));
    QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void BlankLibraryCard::mousePressEvent(QMouseEvent* event) { event->accept(); }

void BlankLibraryCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QPoint at = event->position().toPoint();
    if (editButtonRect().contains(at)) {
        if (onEdit)
            onEdit();
    } else if (deleteButtonRect().contains(at)) {
        if (onDelete)
            onDelete();
    } else if (onSelect) {
        onSelect();
    }
}

}  // namespace dorvilex::lathe::screens
