#include "app/reference/screens/CodeCardDelegate.h"

#include "app/reference/screens/CodeListModel.h"

#include "app/ui/widgets/AppTheme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTextLayout>

#include <algorithm>

namespace dorvilex::reference::screens {

namespace {

constexpr int kMarginX = 12;
constexpr int kMarginY = 4;
constexpr int kButton = 28;

bool rtl(const QStyleOptionViewItem& option) { return option.direction == Qt::RightToLeft; }

// A rectangle given from the leading edge, mirrored for right-to-left.
QRect placed(const QStyleOptionViewItem& option, const QRect& ltr)
{
    if (!rtl(option))
        return ltr;
    const QRect& r = option.rect;
    return QRect(r.left() + r.right() - ltr.right(), ltr.top(), ltr.width(), ltr.height());
}

QRect cardRect(const QStyleOptionViewItem& option, int gutter)
{
    return placed(option, option.rect.adjusted(kMarginX, kMarginY, -kMarginX - gutter, -kMarginY));
}

QRect buttonRect(const QStyleOptionViewItem& option, int gutter, int fromTrailing)
{
    const QRect card = option.rect.adjusted(kMarginX, kMarginY, -kMarginX - gutter, -kMarginY);
    const QRect ltr(card.right() - 10 - kButton * (fromTrailing + 1), card.center().y() - kButton / 2,
                    kButton, kButton);
    return placed(option, ltr);
}

// Texts are placed by their own rectangles; the painter's direction must not flip them again.
int textAlign(Qt::LayoutDirection direction, int vertical)
{
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | vertical;
}

// A chevron drawn as lines: a glyph would be mirrored by the bidirectional
// algorithm and point the wrong way in a right-to-left row.
void drawChevron(QPainter* p, const QRectF& box, bool pointsLeft, const QColor& color)
{
    const double h = std::min(box.width(), box.height()) * 0.28;
    const QPointF c = box.center();
    const double tip = pointsLeft ? -h / 2 : h / 2;
    QPainterPath path;
    path.moveTo(c.x() - tip, c.y() - h);
    path.lineTo(c.x() + tip, c.y());
    path.lineTo(c.x() - tip, c.y() + h);
    p->save();
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPath(path);
    p->restore();
}

// Up to `lines` lines of text in a width, the last one cut with an ellipsis.
void drawWrapped(QPainter* p, const QFont& font, const QString& text, QRect area, int lines,
                 Qt::LayoutDirection direction)
{
    QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption textOption;
    textOption.setTextDirection(direction);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        const QString part = text.mid(line.textStart(), line.textLength());
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            out << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, area.width());
        else
            out << part.trimmed();
    }
    layout.endLayout();
    p->setFont(font);
    const int align = textAlign(direction, Qt::AlignTop);
    for (const QString& line : out) {
        p->drawText(area, align, line);
        area.setTop(area.top() + metrics.lineSpacing());
    }
}

}  // namespace

CodeCardDelegate::CodeCardDelegate(bool dark, QObject* parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize CodeCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool header = index.data(CodeListModel::KindRole).toString() == QLatin1String("header");
    // The view gives each row its width; a width here would only widen the scroll extent.
    (void)option;
    const int width = 1;
    if (header)
        return {width, 58};
    return {width, index.data(CodeListModel::CompactRole).toBool() ? 72 : 82};
}

void CodeCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The theme of the view as it is now: a page built before it was shown learns it late.
    const bool dark = option.widget ? ui::isDarkView(option.widget) : m_dark;
    const QColor color = index.data(CodeListModel::ColorRole).value<QColor>();
    const QString badge = index.data(CodeListModel::BadgeRole).toString();
    const QString title = index.data(CodeListModel::TitleRole).toString();
    const QString subtitle = index.data(CodeListModel::SubtitleRole).toString();
    const QColor text = dark ? QColor(0xE8, 0xEA, 0xED) : QColor(0x1F, 0x29, 0x33);
    const QColor muted = dark ? QColor(0x9A, 0xA5, 0xB1) : QColor(0x60, 0x7D, 0x8B);
    const Qt::LayoutDirection direction = option.direction;
    QFont base = option.font;

    if (index.data(CodeListModel::KindRole).toString() == QLatin1String("header")) {
        const QRect area = option.rect.adjusted(kMarginX + 4, 12, -kMarginX - 4, -4);
        const QRect square = placed(option, QRect(area.left(), area.top(), 34, 34));
        QColor tint = color;
        tint.setAlphaF(0.15);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawRoundedRect(square, 8, 8);
        QFont bold = base;
        bold.setBold(true);
        bold.setPointSizeF(base.pointSizeF() + 2);
        p->setFont(bold);
        p->setPen(color);
        p->drawText(square, Qt::AlignCenter, badge);
        const QRect words = placed(option, QRect(area.left() + 44, area.top() - 2, area.width() - 44, 20));
        QFont titleFont = base;
        titleFont.setBold(true);
        p->setFont(titleFont);
        p->setPen(text);
        const int align = textAlign(direction, Qt::AlignVCenter);
        p->drawText(words, align, title);
        QFont small = base;
        small.setPointSizeF(base.pointSizeF() - 1);
        p->setFont(small);
        p->setPen(muted);
        p->drawText(words.translated(0, 18), align, subtitle);
        p->restore();
        return;
    }

    const QRect card = cardRect(option, m_gutter);
    const bool highlighted = index.data(CodeListModel::HighlightRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    QColor background = dark ? QColor(0x2B, 0x2F, 0x36) : QColor(0xFF, 0xFF, 0xFF);
    if (hovered)
        background = dark ? background.lighter(115) : QColor(0xF5, 0xF8, 0xFB);
    p->setBrush(background);
    p->setPen(highlighted ? QPen(color, 2)
                          : QPen(dark ? QColor(0x3A, 0x40, 0x48) : QColor(0xE3, 0xE8, 0xEE), 1));
    p->drawRoundedRect(card, 12, 12);

    const bool compact = index.data(CodeListModel::CompactRole).toBool();
    const int boxW = compact ? 50 : 62;
    const int boxH = compact ? 36 : 44;
    // Laid out from the leading edge of the card, then mirrored for right-to-left.
    const QRect lead = option.rect.adjusted(kMarginX, kMarginY, -kMarginX - m_gutter, -kMarginY);
    const QRect box = placed(option, QRect(lead.left() + 12, lead.center().y() - boxH / 2, boxW, boxH));
    QColor tint = color;
    tint.setAlphaF(0.12);
    p->setBrush(tint);
    p->setPen(QPen(color, 1.2));
    p->drawRoundedRect(box, 8, 8);
    QFont badgeFont = base;
    badgeFont.setBold(true);
    badgeFont.setFamily(QStringLiteral("monospace"));
    QFontMetrics badgeMetrics(badgeFont);
    p->setFont(badgeFont);
    p->setPen(color);
    p->drawText(box.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                badgeMetrics.elidedText(badge, Qt::ElideRight, box.width() - 6));

    const bool user = index.data(CodeListModel::UserCodeRole).toBool();
    const int buttons = user ? 2 : 1;
    const int textLeft = lead.left() + 12 + boxW + 12;
    const int textRight = lead.right() - 10 - kButton * buttons - 6;
    const QRect textArea
        = placed(option, QRect(textLeft, lead.top() + 9, textRight - textLeft, lead.height() - 14));
    const bool tagged = index.data(CodeListModel::StandardRole).toBool();
    QFont titleFont = base;
    titleFont.setBold(true);
    QFontMetrics titleMetrics(titleFont);
    p->setFont(titleFont);
    p->setPen(text);
    // A title alone sits in the middle of its card.
    const bool alone = subtitle.isEmpty() && !tagged;
    p->drawText(alone ? textArea.adjusted(0, -4, 0, 0) : textArea,
                textAlign(direction, alone ? Qt::AlignVCenter : Qt::AlignTop),
                titleMetrics.elidedText(title, Qt::ElideRight, textArea.width()));
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() - 1);
    p->setPen(muted);
    QRect sub = textArea;
    sub.setTop(textArea.top() + titleMetrics.lineSpacing() + 2);
    drawWrapped(p, small, subtitle, sub, 2, direction);
    if (tagged) {
        QFont tagFont = small;
        tagFont.setPointSizeF(small.pointSizeF() - 1.5);
        tagFont.setBold(true);
        QFontMetrics tagMetrics(tagFont);
        const QString tag = QStringLiteral("Standard");
        const int w = tagMetrics.horizontalAdvance(tag) + 10;
        const QRect tagRect(rtl(option) ? textArea.right() - w : textArea.left(), card.bottom() - 19, w, 15);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0x4C, 0xAF, 0x50, 40));
        p->drawRoundedRect(tagRect, 4, 4);
        p->setFont(tagFont);
        p->setPen(dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32));
        p->drawText(tagRect, Qt::AlignCenter, tag);
    }

    QFont glyph = base;
    glyph.setPointSizeF(base.pointSizeF() + 3);
    p->setFont(glyph);
    p->setPen(muted);
    const bool arrow = index.data(CodeListModel::ArrowRole).toBool();
    if (!index.data(CodeListModel::NoInfoRole).toBool()) {
        const QRect info = buttonRect(option, m_gutter, user ? 1 : 0);
        if (arrow)
            drawChevron(p, info, rtl(option), muted);
        else
            p->drawText(info, Qt::AlignCenter, QStringLiteral("ⓘ"));
    }
    if (user)
        p->drawText(buttonRect(option, m_gutter, 0), Qt::AlignCenter, QStringLiteral("⋮"));
    p->restore();
}

QRect CodeCardDelegate::infoButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return buttonRect(option, m_gutter, index.data(CodeListModel::UserCodeRole).toBool() ? 1 : 0);
}

CodeCardDelegate::Part CodeCardDelegate::partAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                const QPoint& point) const
{
    const bool user = index.data(CodeListModel::UserCodeRole).toBool();
    if (infoButtonRect(option, index).contains(point))
        return Part::info;
    if (user && buttonRect(option, m_gutter, 0).contains(point))
        return Part::menu;
    return Part::card;
}

void CodeCardDelegate::setTrailingGutter(int px) { m_gutter = std::max(0, px); }

bool CodeCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease
        && index.data(CodeListModel::KindRole).toString() == QLatin1String("code")) {
        (void)model;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton
            && cardRect(option, m_gutter).contains(mouse->position().toPoint())) {
            emit clicked(index, partAt(option, index, mouse->position().toPoint()),
                         mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

CodeListPage addCodeListPage(QStackedWidget* stack, bool dark)
{
    CodeListPage list;
    list.page = new QStackedWidget(stack);
    list.view = new QListView(list.page);
    list.view->setFrameShape(QFrame::NoFrame);
    list.view->setMouseTracking(true);
    list.view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.view->setResizeMode(QListView::Adjust);
    list.view->setSelectionMode(QAbstractItemView::NoSelection);
    list.view->setUniformItemSizes(false);
    list.view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list.model = new CodeListModel(list.view);
    list.delegate = new CodeCardDelegate(dark, list.view);
    list.view->setModel(list.model);
    list.view->setItemDelegate(list.delegate);
    list.page->addWidget(list.view);
    stack->addWidget(list.page);
    return list;
}

}  // namespace dorvilex::reference::screens
