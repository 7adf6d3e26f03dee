#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/theme/AppPalette.h"

#include <QColor>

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

// Puts the theme's palette, card and button styles on the root view; every
// widget below inherits them.
void applyTheme(QWidget* root, bool dark);

}  // namespace dorvilex::ui
