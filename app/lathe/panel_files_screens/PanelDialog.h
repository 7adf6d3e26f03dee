#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>

#include "app/lathe/panel_files/PanelMessage.h"
#include "app/ui/theme/AppPalette.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace dorvilex::ui {
class RootOverlay;
}

namespace dorvilex::lathe::panel {

QColor toColor(ui::Argb argb);
// The face of a dialog: white in the light scheme (whose surface is the
// accent blue), the palette's surface otherwise.
ui::Argb dialogSurface(const ui::AppPalette& palette);
// Cards and keys on that face.
ui::Argb cardSurface(const ui::AppPalette& palette);
// The panel's icons: "assets/icons/panel_files/<name>.svg".
QString panelIconPath(const QString& name);
// A label that shows its text as plain text (never rich text).
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// The frame of the panel's file dialogs: rounded, in the colours of the
// panel's palette, a title row with an icon, content and a row of buttons.
// Shown modally over the navigator of the view that opens it.
class PanelDialog : public QFrame {
    Q_OBJECT
public:
    PanelDialog(const ui::AppPalette& palette, const QString& objectName);

    const ui::AppPalette& palette() const { return m_palette; }
    QVBoxLayout* content() const { return m_content; }
    void setTitle(const QString& title, const QString& icon, std::optional<ui::Argb> iconColor = {},
                  bool bold = true);
    // A widget at the right end of the title row.
    void addTitleTrailing(QWidget* widget);
    QPushButton* addButton(const QString& label, const QString& objectName,
                           std::optional<ui::Argb> filled = std::nullopt);
    // Removes the row of buttons (the notices have none).
    void hideButtons();

    // Pushes the dialog over the navigator of `over`; false (and the dialog
    // deleted) when there is none. A click outside closes it when dismissible.
    bool showOver(QWidget* over, bool dismissible = true, double widthFraction = 0);
    // Pops the dialog when it is the top route, else hides it.
    void close();

    // A single-line field in the palette's colours.
    QLineEdit* addField(const QString& label, const QString& hint, const QString& objectName);

private:
    ui::AppPalette m_palette;
    QVBoxLayout* m_content;
    QHBoxLayout* m_titleRow;
    QWidget* m_buttonBox;
    QHBoxLayout* m_buttons;
};

// A toast handle that outlives the dialog or panel that made it: it holds
// the window's root overlay, found when the handle is made.
class PanelToast {
public:
    explicit PanelToast(const QWidget* view);
    // Shows the translated message while the overlay still exists.
    void show(const PanelMessage& message) const;
    bool valid() const { return !m_overlay.isNull(); }

private:
    QPointer<ui::RootOverlay> m_overlay;
};

// The translation of a panel message.
QString panelText(const PanelMessage& message);

}  // namespace dorvilex::lathe::panel
