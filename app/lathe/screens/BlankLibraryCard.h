#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/workspace/BlankLibrary.h"

#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

namespace dorvilex::lathe::screens {

// One tile of the blank library strip: the drawn blank, its name and size,
// an edit and a delete button; a tap elsewhere selects it.
class BlankLibraryCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 96;
    static constexpr int kSpacing = 8;
    static constexpr int kAnimationMs = 150;

    BlankLibraryCard(workspace::BlankDrawing blank, bool selected, QWidget* parent = nullptr);

    const workspace::BlankDrawing& blank() const { return m_blank; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // 0 plain, 1 highlighted; moves over kAnimationMs after a change.
    double highlight() const { return m_highlight; }
    QString sizeText() const;
    // The name as drawn, cut with an ellipsis to the tile.
    QString shownName() const;

    std::function<void()> onSelect, onEdit, onDelete;

    QSize sizeHint() const override;
    QRect editButtonRect() const;
    QRect deleteButtonRect() const;
    // The name strip under the picture, in pixels.
    int stripHeight() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont nameFont() const;
    QFont sizeFont() const;

    workspace::BlankDrawing m_blank;
    bool m_selected = false;
    double m_highlight = 0.0;
    QVariantAnimation* m_anim;
};

}  // namespace dorvilex::lathe::screens
