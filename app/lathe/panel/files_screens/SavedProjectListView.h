#pragma once

#include "app/core/base/UiOnly.h"

#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <vector>

#include "app/lathe/panel/files/ProjectViews.h"
#include "app/ui/theme/AppPalette.h"
#include "app/ui/widgets/CardListView.h"
#include "app/ui/widgets/RecordListModel.h"

namespace dorvilex::lathe::panel {

// The saved projects of a folder as rows of a view, in the order listed.
class SavedProjectListModel : public ui::RecordListModel<SavedProjectView> {
    Q_OBJECT
public:
    // Display: the name; tool tip: the whole description.
    enum Role { descriptionRole = Qt::UserRole + 1, infoRole, dateRole };

    using RecordListModel::RecordListModel;
    // The row of the project listed from that file, or -1.
    int rowOfPath(const QString& path) const;

protected:
    QVariant roleData(const SavedProjectView& project, int role) const override;
};

// Draws one saved project as its card: a tinted folder, the name, the first
// line of the description, the information line and the date, and the bin;
// the border takes the accent under the pointer and on the keyboard's card.
// Sizes and colours are those of the card's former widgets.
class SavedProjectCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Parts {
        QRect frame;  // the rounded card, the gap to the next one left out
        QRect leading;
        QRect title;
        QRect description;  // empty without a description
        QRect info;
        QRect date;
        QRect remove;
        Qt::Alignment textAlignment;  // the reading side's start
    };

    // `text` colours the name and the description.
    SavedProjectCardDelegate(const ui::AppPalette& palette, const QColor& text, QObject* parent = nullptr);
    void setColors(const ui::AppPalette& palette, const QColor& text);

    Parts parts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kGap = 8;

private:
    const QPixmap& pixmap(QPixmap& cache, const QString& icon, const QColor& color, int size,
                          qreal ratio) const;

    ui::AppPalette m_palette;
    QColor m_text;
    mutable QPixmap m_folder;
    mutable QPixmap m_bin;
};

// The view the cards are painted in: a tap on a card picks it, a tap on its
// bin asks to delete it; Enter picks the keyboard's card and Delete asks to
// delete it. A new listing keeps the keyboard's card when its file is still
// listed.
class SavedProjectListView : public ui::CardListOf<SavedProjectListModel, SavedProjectCardDelegate> {
    Q_OBJECT
public:
    SavedProjectListView(const ui::AppPalette& palette, const QColor& text, QWidget* parent = nullptr);

    void setProjects(std::vector<SavedProjectView> projects);
    const std::vector<SavedProjectView>& projects() const { return m_model->records(); }

signals:
    void picked(int row);
    void deleteAsked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_pressed = -1;
    bool m_pressedBin = false;
};

}  // namespace dorvilex::lathe::panel
