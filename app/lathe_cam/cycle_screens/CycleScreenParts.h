#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LanguageTexts.h"
#include "app/ui/widgets/AppTheme.h"

#include <QString>

#include <map>

class QFont;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dorvilex::lathe_cam {

// The read-only box a generated program shows in, in `font`: left to right
// in every language, dark in both themes.
QPlainTextEdit* programBox(const QFont& font);

// The button that hands the program to the simulator; its text follows the
// language through `texts`.
QPushButton* loadInSimulatorButton(core::LanguageTexts& texts, const QString& objectName);

// Gives `screen` the theme's colours and `body` the page style made of them,
// now and whenever the theme turns light or dark.
void followPageTheme(QWidget* screen, QWidget* body, QString (*pageStyle)(const ui::ThemeColors&));

// The widget a screen keeps under `key`, or none.
template <typename Widget>
Widget* widgetUnder(const std::map<QString, Widget*>& widgets, const QString& key)
{
    const auto it = widgets.find(key);
    return it == widgets.end() ? nullptr : it->second;
}

}  // namespace dorvilex::lathe_cam
