#pragma once

#include "app/core/base/UiOnly.h"

#include <QFrame>

#include <functional>
#include <optional>

#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/ui/theme/AppPalette.h"

namespace dorvilex::lathe::panel {

// One choice of a panel dialog: icon, bold title over a small subtitle,
// the whole row a button. Framed (a rounded box in the accent colour with a
// forward arrow), raised (a card) or plain (a menu entry between dividers).
class PanelTile : public QFrame {
    Q_OBJECT
public:
    enum class Style { framed, raised, plain };
    struct Look {
        Style style = Style::plain;
        std::optional<ui::Argb> iconColor;  // default: the accent
        std::optional<ui::Argb> titleColor;  // default: the text colour
        bool boldTitle = false;
    };
    PanelTile(const ui::AppPalette& palette, const QString& icon, const QString& title,
              const QString& subtitle, const Look& look, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A panel dialog of tiles, one a choice. A tile closes the dialog before its
// action runs, so that the next dialog opens over the panel, not over this one.
class TileDialog : public PanelDialog {
    Q_OBJECT
public:
    using PanelDialog::PanelDialog;
    QList<PanelTile*> tiles() const { return m_tiles; }

protected:
    // The tile in `container`'s layout, or in the content when none.
    PanelTile* addTile(const QString& icon, const QString& title, const QString& subtitle,
                       const PanelTile::Look& look, std::function<void()> action,
                       QWidget* container = nullptr);

private:
    QList<PanelTile*> m_tiles;
};

// A thin line between menu entries.
QFrame* panelDivider(const ui::AppPalette& palette, QWidget* parent);

}  // namespace dorvilex::lathe::panel
