#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/tolerances/Iso286.h"
#include "app/core/base/ChangeNotifier.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace dorvilex::ui {
class ThemeProvider;
}

namespace dorvilex::calculators::screens {

// "tolerances." + name, "threading." + name, "calculator." + name in the current language.
QString toleranceText(const char* name);
QString threadingText(const char* name);
QString calculatorText(const char* name);

// What a tab shows when the standard gives no limits for its input.
QString missText(ToleranceMiss miss);

// A field's text as a positive number: a point or a comma as decimal
// separator, blanks around it allowed; nothing otherwise.
std::optional<double> positiveNumber(const QString& text);
// A field's text as a number of any sign; nothing for "", "abc", "2,5".
std::optional<double> fieldNumber(const QString& text);

// A full page: it paints the theme's page background under its content, and
// builds itself again (restyle) when it first shows under a theme and
// whenever that theme turns light or dark.
class PageSurface : public QWidget {
public:
    explicit PageSurface(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    virtual void restyle() = 0;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A tap outside every control takes the keyboard focus from the fields.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void followTheme();

    ui::ThemeProvider* m_themeSource = nullptr;
    core::Subscription m_theme;
    std::optional<bool> m_builtDark;
};

// A vertical scroll area that lets the page's own background show through.
QScrollArea* pageScroll(QWidget* parent);

// The content under a page's header: a scroll area from pageScroll on `body`
// and the column, with the pages' margins, of the widget the caller sets into it.
struct ScrollColumn {
    QScrollArea* scroll;
    QWidget* page;
    QVBoxLayout* column;
};
ScrollColumn scrollColumn(QWidget* body);

// Takes a page's previous body (none: nothing) out of the page's column before
// it is built anew; the widget goes once the event loop turns.
void retireBody(QVBoxLayout* column, QWidget* body);

// Fixed decimals, halves away from zero.
QString fixed(double value, int decimals);

// A rounded card in the theme's card colours; `inner` gets its column.
class Card : public QFrame {
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};

// One detail row: the label taking the free width, the value semibold at the right.
class ToleranceResultRow : public QWidget {
public:
    ToleranceResultRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString value() const;

private:
    QLabel* m_value;
};

// A two-state choice button: accent tint and semibold label when chosen.
QPushButton* choiceButton(const QString& text, bool chosen, const QColor& accent, QWidget* parent);

// A small label; `role` picks muted, accent or error colours from the view's palette.
QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent);

// The accent, muted and error colours of the view's theme.
QColor accentColor(const QWidget* view);
QColor mutedColor(const QWidget* view);
QColor errorColor(const QWidget* view);
QColor textColor(const QWidget* view);

}  // namespace dorvilex::calculators::screens
