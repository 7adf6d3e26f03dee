#pragma once

#include "app/core/base/UiOnly.h"

#include <QListView>
#include <QStyleOptionViewItem>

#include <initializer_list>

class QPainter;

namespace dorvilex::ui {

// The frame of a card painted as a list row: a 1 px border around margins of
// 10 at the reading side's start and 8 elsewhere.
struct CardBox {
    static constexpr int kBorder = 1;
    static constexpr int kStartMargin = 10;
    static constexpr int kMargin = 8;

    // A card in a row's rect, the gap to the next row left out, and the room
    // inside its border and margins, laid out left to right.
    struct Frame {
        QRect frame;
        QRect inner;
    };
    static Frame layout(const QRect& row, int gap);
    // The height of a row whose card holds `content` pixels, with the gap.
    static constexpr int rowHeight(int content, int gap) { return content + 2 * (kBorder + kMargin) + gap; }
    // Mirrors parts laid out left to right for a right-to-left view; an absent
    // (null) part stays absent.
    static void mirror(const QStyleOptionViewItem& option, const QRect& frame,
                       std::initializer_list<QRect*> parts);
    // Readies the painter for a card: antialiased, each text in its own direction
    // as a label lays it out (a date keeps its order in a right-to-left card).
    // Saves the painter; the caller restores it.
    static void beginPaint(QPainter* painter);
    // The rounded border and its fill, drawn on the pixel grid.
    static void drawFrame(QPainter* painter, const QRect& frame, const QColor& border, const QBrush& fill);
    // The device pixel ratio the card's pixmaps are made for.
    static qreal pixelRatio(const QPainter* painter);
};

// A list whose rows are cards drawn by a delegate: no selection, no editing,
// per-pixel scrolling, no frame and no ground of its own; the pointer is a hand.
// The gestures are the subclass's.
class CardListView : public QListView {
    Q_OBJECT
public:
    // `objectName` also names the view in its style sheet.
    explicit CardListView(const QString& objectName, QWidget* parent = nullptr);

protected:
    // The style option a row is painted with, at the row's place in the viewport.
    QStyleOptionViewItem rowOption(int row) const;
    // Hover only: the rows take no drag selection.
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A card list over its own model and a delegate that lays a card out in
// `Delegate::Parts`.
template <typename Model, typename Delegate>
class CardListOf : public CardListView {
public:
    CardListOf(const QString& objectName, Model* model, Delegate* delegate, QWidget* parent)
        : CardListView(objectName, parent), m_model(model), m_delegate(delegate)
    {
        setModel(model);
        setItemDelegate(delegate);
    }

    Model* cardModel() const { return m_model; }
    Delegate* cardDelegate() const { return m_delegate; }
    // The parts of a card where the view shows them (viewport coordinates).
    typename Delegate::Parts cardParts(int row) const
    {
        return m_delegate->parts(rowOption(row), m_model->index(row));
    }

protected:
    Model* m_model;
    Delegate* m_delegate;
};

}  // namespace dorvilex::ui
