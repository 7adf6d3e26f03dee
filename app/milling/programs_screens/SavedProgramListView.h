#pragma once

#include "app/core/base/UiOnly.h"

#include <QListView>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

#include "app/milling/programs/MillingProgramStorage.h"
#include "app/ui/theme/AppPalette.h"
#include "app/ui/widgets/CardListView.h"
#include "app/ui/widgets/RecordListModel.h"

class QTimer;

namespace dorvilex::milling {

// The saved programs as rows of a view, newest first, and which one is
// selected (by name, as the list keeps it).
class SavedProgramListModel : public ui::RecordListModel<StoredMillingProgram> {
    Q_OBJECT
public:
    enum Role { previewRole = Qt::UserRole + 1, dateRole, selectedRole };

    using RecordListModel::RecordListModel;
    // Only the rows whose highlight changes are told, so a tap repaints two rows.
    void setSelectedName(std::optional<QString> name);
    const std::optional<QString>& selectedName() const { return m_selected; }
    // The first row of the selected name, or -1.
    int selectedRow() const;

protected:
    QVariant roleData(const StoredMillingProgram& program, int role) const override;

private:
    std::optional<QString> m_selected;
};

// Draws one entry as the list shows it: a document icon, the name and the
// preview line monospaced, the date; the selected entry tinted with its
// delete and load buttons. Sizes are those of the entry's former widgets.
class SavedProgramDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Parts {
        QRect frame;  // the rounded entry, the gap to the next one left out
        QRect icon;
        QRect name;
        QRect preview;  // empty without a preview line
        QRect date;
        QRect remove;  // empty unless selected
        QRect load;  // empty unless selected
    };

    SavedProgramDelegate(const ui::AppPalette& palette, QObject* parent = nullptr);

    Parts parts(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the pointer is, in the view's coordinates, for the buttons' hover.
    void setHoverPoint(const QPoint& point) { m_hover = point; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The names' and preview lines' monospaced face at a pixel size.
    static QFont monoFont(int pixelSize, bool bold);

    static constexpr int kGap = 6;

private:
    // The fonts of an entry and their line heights, worked out once per view font:
    // a thousand rows are measured on every layout.
    struct Fonts {
        QFont base;
        QFont name;
        QFont preview;
        QFont date;
        int nameHeight = 0;
        int previewHeight = 0;
        int dateHeight = 0;
    };
    const Fonts& fonts(const QFont& base) const;
    QString loadText() const;
    const QPixmap& icon(const QString& name, const QColor& color, int size, qreal ratio) const;

    ui::AppPalette m_palette;
    QPoint m_hover{-1, -1};
    mutable std::vector<std::pair<QString, QPixmap>> m_icons;
    mutable std::optional<Fonts> m_fonts;
};

// The view the entries are painted in; it turns the pointer and the keys
// into the list's gestures: a tap selects, a double tap or Enter loads, a
// long press or Delete asks to delete; the selected entry's buttons do the
// same as the double tap and the long press. The arrows move the selection.
class SavedProgramListView : public ui::CardListOf<SavedProgramListModel, SavedProgramDelegate> {
    Q_OBJECT
public:
    SavedProgramListView(SavedProgramListModel* model, SavedProgramDelegate* delegate, int longPressMs,
                         QWidget* parent = nullptr);

signals:
    void tapped(int row);
    void doubleTapped(int row);
    void longPressed(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QTimer* m_hold;
    int m_pressed = -1;
    bool m_held = false;
};

}  // namespace dorvilex::milling
