/*
 * Builds the clickable rows that the panel's dialogs are made of and ties each one to its action.
 * A PanelTile turns a left click or an activating key into one signal, clicked(), and its look is
 * fixed in the constructor through a style sheet. TileDialog::addTile() creates such a tile, puts
 * it in a layout and connects the signal so that the dialog closes first and the action runs
 * second.
 */
#include "app/lathe/panel/files_screens/PanelTiles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/lathe/panel/files_screens/PanelDialog.h"
#include "app/ui/widgets/AssetIcon.h"

namespace dorvilex::lathe::panel {

PanelTile::PanelTile(const ui::AppPalette& palette, const QString& icon, const QString& title,
                     const QString& subtitle, const Look& look, QWidget* parent)
    : QFrame(parent)
{
    // The style sheets below select by this name, so the border and hover rules stay on the tile
    // and do not reach its labels; changing it here alone would leave the tile unstyled.
    setObjectName(QStringLiteral("panelTile"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const QColor accent = toColor(palette.accent());
    switch (look.style) {
    case Style::framed:
        // The hover fill is the accent at alpha 24 of 255, roughly 9 percent. HexArgb writes that
        // alpha into the colour string; a plain name() would drop it and give a solid fill.
        setStyleSheet(
            QStringLiteral("#panelTile { border: 1px solid %1; border-radius: 10px; }"
                           "#panelTile:hover { background: %2; }")
                .arg(accent.name(),
                     QColor(accent.red(), accent.green(), accent.blue(), 24).name(QColor::HexArgb)));
        break;
    case Style::raised: {
        QColor card = toColor(cardSurface(palette));
        setStyleSheet(
            QStringLiteral("#panelTile { background: %1; border: 1px solid %2; border-radius: 10px; }"
                           "#panelTile:hover { border-color: %3; }")
                .arg(card.name(), toColor(palette.borderSoft()).name(QColor::HexArgb), accent.name()));
        break;
    }
    case Style::plain:
        setStyleSheet(
            QStringLiteral("#panelTile { border-radius: 6px; } #panelTile:hover { background: %1; }")
                .arg(QColor(accent.red(), accent.green(), accent.blue(), 20).name(QColor::HexArgb)));
        break;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(
        new ui::AssetIcon(panelIconPath(icon), toColor(look.iconColor.value_or(palette.accent())), 26, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("tileTitle"));
    // Framed and raised tiles get weight 700 whatever boldTitle says; the flag matters only for a
    // plain tile, where false gives 500.
    titleLabel->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: %1; color: %2;")
                                  .arg(look.boldTitle || look.style != Style::plain ? 700 : 500)
                                  .arg(toColor(look.titleColor.value_or(palette.textPrimary())).name()));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* sub = plainLabel(subtitle, this);
        sub->setObjectName(QStringLiteral("tileSubtitle"));
        sub->setStyleSheet(
            QStringLiteral("font-size: 11px; color: %1;").arg(toColor(palette.textMuted()).name()));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (look.style == Style::framed) {
        // The arrow points along the reading direction, so right-to-left layouts get it mirrored
        // by a horizontal scale of -1.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        auto* arrow = new ui::AssetIcon(panelIconPath(QStringLiteral("chevron_forward")), accent, 18, this);
        if (rtl)
            arrow->setPixmap(arrow->pixmap().transformed(QTransform().scale(-1, 1)));
        row->addWidget(arrow);
    }
}

// A release counts only with the left button and inside the tile, so pressing, dragging off the
// tile and letting go cancels the choice.
void PanelTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

// Handled keys return without the base call, so the event stays accepted and does not travel on to
// the dialog. Other keys go to QFrame, which lets the parent see them.
void PanelTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

QFrame* panelDivider(const ui::AppPalette& palette, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(toColor(palette.borderSoft()).name(QColor::HexArgb)));
    return line;
}

PanelTile* TileDialog::addTile(const QString& icon, const QString& title, const QString& subtitle,
                               const PanelTile::Look& look, std::function<void()> action, QWidget* container)
{
    auto* tile = new PanelTile(palette(), icon, title, subtitle, look, this);
    connect(tile, &PanelTile::clicked, this, [this, action = std::move(action)] {
        close();
        if (action)
            action();
    });
    // A container must already have a layout, since it is used without a check; that layout then
    // makes the tile a child of the container.
    if (container)
        container->layout()->addWidget(tile);
    else
        content()->addWidget(tile);
    m_tiles << tile;
    return tile;
}

}  // namespace dorvilex::lathe::panel
