#pragma once

#include "app/core/base/UiOnly.h"

#include <QStyledItemDelegate>

class QListView;
class QStackedWidget;

namespace dorvilex::reference::screens {

// Paints the code cards and section headers of a code list, one row each, so
// that a list of hundreds of codes needs no widget per card. A click reports
// which part of the card it hit.
class CodeCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CodeCardDelegate(bool dark, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    enum class Part { card, info, menu };
    // The part of a card at a point of the view (the card when no button is hit).
    Part partAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;
    // Where a card's info icon (or its arrow) is drawn.
    QRect infoButtonRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Room kept free at the trailing edge of every card, for buttons floating over the list.
    void setTrailingGutter(int px);
    int trailingGutter() const { return m_gutter; }

signals:
    void clicked(const QModelIndex& index, dorvilex::reference::screens::CodeCardDelegate::Part part,
                 const QPoint& globalPos);

private:
    bool m_dark;
    int m_gutter = 0;
};

class CodeListModel;

// One tab of a code screen: a page of `stack` holding the card list (its first
// widget) over a model and a card delegate; the caller adds the page's empty state.
struct CodeListPage {
    QStackedWidget* page = nullptr;
    QListView* view = nullptr;
    CodeListModel* model = nullptr;
    CodeCardDelegate* delegate = nullptr;
};
CodeListPage addCodeListPage(QStackedWidget* stack, bool dark);

}  // namespace dorvilex::reference::screens
