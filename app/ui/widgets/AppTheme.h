#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/ui/theme/AppPalette.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace dorvilex::ui {

inline QColor qcolor(Argb argb) { return QColor::fromRgba(argb); }

// Whether the view runs dark: the ThemeProvider above it decides, following
// the platform's scheme in system mode; without a provider, the platform's.
bool isDarkView(const QWidget* view);
bool systemPrefersDark();

// The palette of a view: its brightness and the desktop colour theme of the
// ThemeProvider above it (none when there is none). Read without subscribing.
AppPalette paletteOf(const QWidget* view);

// Colours of the application's two themes.
struct ThemeColors {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, pageBackground;
    QColor cardBackground, cardBorder, cardShadow;
};
const ThemeColors& themeColors(bool dark);

class ThemeProvider;

// Runs `changed` each time the theme provider above `view` notifies. Views
// whose styles carry the theme's colours use it to restyle at once; the
// provider is looked up again whenever the view is shown or moves.
class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget* view, std::function<void()> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
    std::function<void()> m_changed;
    ThemeProvider* m_source = nullptr;
    core::Subscription m_subscription;
};

// The thin scroll bar of the application's own scrolling pages: a clear
// groove over the page and a grey handle, read in both themes. A style sheet
// fragment for the page that scrolls.
QString thinScrollBarStyle();

// Puts the theme's palette, card and button styles on the root view; every
// widget below inherits them. Buttons and check boxes marked "outlined" get
// the theme's framed look: surface ground, theme ink, a thin border.
void applyTheme(QWidget* root, bool dark);
// The same, with `extraSheet` after the theme's own rules.
void applyTheme(QWidget* root, bool dark, const QString& extraSheet);

// A window of its own (a dialog) takes no palette from the view it opens
// over: this puts that view's theme on it, now and at every switch while it
// is open. Its plain buttons (none of the kit's kinds, no sheet of their own)
// are marked "outlined". `extraSheet`, when given, adds the window's own
// coloured rules for the theme in force.
void followTheme(QWidget* window, std::function<QString(bool dark)> extraSheet = {});

// A window-modal dialog that deletes itself when closed, named `name` (what
// the tests find it by) and titled `title`. Over a parent it takes the
// parent's direction and theme once, as it opens.
QDialog* newThemedDialog(QWidget* parent, const QString& title, const QString& name);

}  // namespace dorvilex::ui
