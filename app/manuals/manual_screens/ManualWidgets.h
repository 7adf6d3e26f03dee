#pragma once

#include "app/core/base/UiOnly.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace dorvilex::manuals {

// Text of the manuals' pages: always plain (backend texts and translations
// are never read as markup), wrapped unless told otherwise.
QLabel* plainLabel(const QString& text, int pixelSize, int weight = 400, const QColor& colour = QColor(),
                   bool wrap = true, QWidget* parent = nullptr);

// White on a dark page, black at 87 % on a light one.
QColor titleColour(bool dark);
QColor secondaryColour(bool dark);

inline constexpr QRgb kManualOrange = 0xFFF39C12;
inline constexpr QRgb kSheetColour = 0xFF16213E;

// A column laid on `on` edge to edge: no margins, no spacing.
QVBoxLayout* bareColumn(QWidget* on);

// An icon of assets/icons/manuals/ in one colour.
QLabel* manualIcon(const QString& name, const QColor& colour, int size, QWidget* parent = nullptr);
// The same icon as a picture, for a button.
QPixmap manualIconPixmap(const QString& name, const QColor& colour, int size);
// A rounded square tile of `colour` at `opacity` with the icon in it.
QWidget* iconTile(const QString& name, const QColor& colour, int tile, int icon, double opacity = 0.2,
                  QWidget* parent = nullptr);

// The application's footer (rights and version) at the bottom of the
// full-page manual screens; until the application sets one there is none.
void setManualFooter(std::function<QWidget*()> make);
QWidget* manualFooter();

}  // namespace dorvilex::manuals
