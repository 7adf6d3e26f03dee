#pragma once

#include "app/core/base/UiOnly.h"

class QString;
class QWidget;

namespace dorvilex::ui {

// A plain widget named `name` that paints the ground its own `styleSheet`
// gives it, as a card or a bar a screen lays its contents on.
QWidget* styledPanel(const QString& name, const QString& styleSheet, QWidget* parent);

}  // namespace dorvilex::ui
