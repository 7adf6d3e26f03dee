#pragma once

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/UiOnly.h"

#include "app/ui/theme/AppPalette.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMargins;
class QScrollArea;
class QVBoxLayout;

namespace dorvilex::calculators {

// The common page footer, built by the application (it knows the version
// and the update notice); none in tests.
using FooterBuilder = std::function<QWidget*(QWidget* parent)>;

QString cssColor(const QColor& color);
QString cssColor(ui::Argb argb);

// A plain-text label with a style sheet.
QLabel* calcLabel(const QString& text, const QString& style, QWidget* parent);
// A rounded card; its layout holds the content.
QWidget* calcCard(QWidget* parent, const QColor& fill, const QColor& border, QVBoxLayout** content);
// A card of a notice: the info icon in `color` at the top of its row, on
// `color` at `fillAlpha`, inside `border` (an invalid one: the fill); the
// caller adds the words to `row`.
QWidget* noticeCard(QWidget* parent, const QColor& color, float fillAlpha, const QColor& border, int iconSize,
                    QHBoxLayout** row);

// A frameless scroll area whose page is one column with these margins and
// spacing; the caller sets the page into the area once it is filled.
struct ScrollingColumn {
    QScrollArea* scroll;
    QWidget* page;
    QVBoxLayout* column;
};
ScrollingColumn scrollingColumn(QWidget* parent, const QMargins& margins, int spacing);
// Ends the filled column with its stretch and sets the area into the page's
// `column`, the footer that `footer` builds for `page` (if any) below it.
void placeScrollingColumn(QVBoxLayout* column, const ScrollingColumn& area, const FooterBuilder& footer,
                          QWidget* page);

// The page's background, text and field colours of the theme it shows in,
// on the page (by its object name) and everything in it.
void applyPageColors(QWidget* page);

// Empties the page's column before it is built again: its widgets hidden at
// once (so none shows for a frame beside the new ones) and deleted later.
void clearColumn(QVBoxLayout* column);

// A number field that selects its whole text when the user taps into it.
void selectAllOnFocus(QLineEdit* field);

// Runs `rebuild` whenever the page is shown, or the theme switches while it
// is, with another look (light or dark, desktop theme) than it was built in:
// a page built before it had a parent learns its theme when it first shows.
void followTheme(QWidget* page, std::function<void()> rebuild);

// Lays `page` out as one column without margins and runs `build`, then again
// whenever the language changes (for as long as the page keeps the returned
// subscription) or the theme does.
core::Subscription buildColumnPage(QWidget* page, const std::function<void()>& build);
// Empties the column of a page laid out by buildColumnPage for its next build
// and gives the page the colours of its theme.
QVBoxLayout* clearColumnPage(QWidget* page);

struct CalcDialogButton {
    QString text;
    QColor color;  // invalid: the theme's
    std::function<void()> action;  // after the dialog closed
};
// A modal dialog over the nearest page stack of `context`: title, message, buttons.
void showCalcDialog(QWidget* context, const QString& title, const QString& message,
                    std::vector<CalcDialogButton> buttons);

}  // namespace dorvilex::calculators
