#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/i18n/LanguageTexts.h"
#include "app/ui/widgets/AppTheme.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QFont;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace dorvilex::lathe_cam {

// The button under the form that works the program out; the generators
// share its words, which their hints name.
QPushButton* generateProgramButton(const QString& objectName);

// The form's column in a scroll area of its own.
QScrollArea* formScroll(QWidget* form);

// A screen's title: bold, a size above the form's text.
void makeScreenTitle(QLabel* title);

// The centred words that stand in for the results until the user asks for them.
QLabel* configureHint(core::LanguageTexts& texts, const QString& objectName);

// The read-only box a generated program shows in, in `font`: left to right
// in every language, dark in both themes.
QPlainTextEdit* programBox(const QFont& font);

// The button that hands the program to the simulator; its text follows the
// language through `texts`.
QPushButton* loadInSimulatorButton(core::LanguageTexts& texts, const QString& objectName);

// Gives `screen` the theme's colours and `body` the page style made of them,
// now and whenever the theme turns light or dark.
void followPageTheme(QWidget* screen, QWidget* body, QString (*pageStyle)(const ui::ThemeColors&));

// What a generator hands over: the program's lines and its description.
using HandOver = std::function<void(const QStringList& lines, const QString& description)>;

// Pushes the generator screen `make` builds on the navigator of `over`
// under `route` (nothing without a navigator). `make` is handed the screen's
// load: it hands the program to `done`, then pops the screen while the
// screen is still on top.
void pushGenerator(QWidget* over, const QString& route, HandOver done,
                   const std::function<QWidget*(HandOver load)>& make);

// The widget a screen keeps under `key`, or none.
template <typename Widget>
Widget* widgetUnder(const std::map<QString, Widget*>& widgets, const QString& key)
{
    const auto it = widgets.find(key);
    return it == widgets.end() ? nullptr : it->second;
}

}  // namespace dorvilex::lathe_cam
