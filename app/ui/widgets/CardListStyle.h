#pragma once

#include "app/core/base/UiOnly.h"

#include "app/ui/widgets/AppTheme.h"

#include <QString>
#include <QWidget>

namespace dorvilex::ui {

// The style sheet of a screen that lists cards: the `inked` widgets in the
// theme's ink, only the list's own body (`listName`) transparent so that the
// cards keep their card style, and the application's thin scroll bar.
inline QString cardListStyle(const QWidget* screen, const QString& inked, const QString& listName)
{
    const QString ink = themeColors(isDarkView(screen)).onSurface.name();
    return QStringLiteral("%1 { color: %2; } QScrollArea, QWidget#%3 { background: transparent; }")
               .arg(inked, ink, listName)
           + thinScrollBarStyle();
}

}  // namespace dorvilex::ui
