#include "app/lathe/screens/BlankLibraryCard.h"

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

double coordinate(const Json& p, const char* key)
{
    if (!p.is_object())
        return 0.0;
    const auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The drawn entities as polylines in drawing units (x along the part, z the radius).
std::vector<std::vector<QPointF>> outlines(const workspace::BlankDrawing& blank)
{
    std::vector<std::vector<QPointF>> out;
    if (!blank.entities.is_array())
        return out;
    for (const Json& e : blank.entities) {
        if (!e.is_object())
            continue;
        const auto type = e.find("type");
        if (type != e.end() && type->is_string()
            && (type->get<std::string>() == "dim_linear" || type->get<std::string>() == "dim_diam"))
            continue;
        const auto pts = e.find("pts");
        if (pts == e.end() || !pts->is_array() || pts->empty())
            continue;
        std::vector<QPointF> line;
        for (const Json& p : *pts)
            line.emplace_back(coordinate(p, "x"), coordinate(p, "z"));
        out.push_back(std::move(line));
    }
    return out;
}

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

void paintBlankThumbnail(QPainter& painter, const QRectF& box, const workspace::BlankDrawing& blank,
                         const QColor& ink)
{
    const auto lines = outlines(blank);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double maxZ = 0.0;
    for (const auto& line : lines)
        for (const QPointF& p : line) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            maxZ = std::max(maxZ, std::abs(p.y()));
        }
    const QRectF area = box.adjusted(8, 8, -8, -8);
    if (lines.empty() || maxX - minX <= 0.0 || maxZ <= 0.0) {
        QPen pen(ink, 1.2, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            area.adjusted(area.width() * 0.1, area.height() * 0.2, -area.width() * 0.1, -area.height() * 0.2),
            4, 4);
        painter.restore();
        return;
    }
    // The whole part: the profile above the axis and its mirror below.
    const double scale = std::min(area.width() / (maxX - minX), area.height() / (2.0 * maxZ));
    const QPointF origin(area.center().x() - (minX + maxX) / 2.0 * scale, area.center().y());
    auto map = [&](const QPointF& p, double side) {
        return QPointF(origin.x() + p.x() * scale, origin.y() - side * p.y() * scale);
    };
    for (double side : {1.0, -1.0}) {
        for (const auto& line : lines) {
            QPainterPath path(map(line.front(), side));
            for (std::size_t i = 1; i < line.size(); ++i)
                path.lineTo(map(line[i], side));
            painter.setPen(QPen(ink, 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
    QPen axis(ink, 0.8, Qt::DashDotLine);
    painter.setPen(axis);
    painter.drawLine(QPointF(area.left(), origin.y()), QPointF(area.right(), origin.y()));
    painter.restore();
}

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
    paintBlankThumbnail(p, upper, m_blank, dark ? QColor(0xB0, 0xBE, 0xC5) : QColor(0x45, 0x5A, 0x64));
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
