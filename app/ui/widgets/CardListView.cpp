#include "app/ui/widgets/CardListView.h"

#include <QMouseEvent>
#include <QPainter>

namespace dorvilex::ui {

CardBox::Frame CardBox::layout(const QRect& row, int gap)
{
    const QRect frame = row.adjusted(0, 0, 0, -gap);
    return {frame, frame.adjusted(kBorder + kStartMargin, kBorder + kMargin, -(kBorder + kMargin),
                                  -(kBorder + kMargin))};
}

void CardBox::mirror(const QStyleOptionViewItem& option, const QRect& frame,
                     std::initializer_list<QRect*> parts)
{
    for (QRect* part : parts)
        if (!part->isNull())
            *part = QStyle::visualRect(option.direction, frame, *part);
}

void CardBox::beginPaint(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
}

void CardBox::drawFrame(QPainter* painter, const QRect& frame, const QColor& border, const QBrush& fill)
{
    painter->setPen(QPen(border, kBorder));
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

qreal CardBox::pixelRatio(const QPainter* painter)
{
    return painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
}

CardListView::CardListView(const QString& objectName, QWidget* parent) : QListView(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QListView#%1 { background: transparent; border: none; }").arg(objectName));
}

QStyleOptionViewItem CardListView::rowOption(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(model()->index(row, 0));
    return option;
}

void CardListView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

}  // namespace dorvilex::ui
