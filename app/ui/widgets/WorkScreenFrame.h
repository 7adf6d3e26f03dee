#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

class QHBoxLayout;
class QWidget;

namespace dorvilex::ui {

// The frame a machine's work screen is laid out in: the bar `makeMenuBar`
// builds across the top of `screen` and, under it, the row that takes the
// rest of the height, whose view and panels stand `margin` from the screen's
// edges but the right one, where the side panel reaches the window's edge.
// The bar is built once the screen has its layout, as the screens always
// built it. The row is returned for the view and panels to be added to.
QHBoxLayout* menuBarOverBody(QWidget* screen, const std::function<QWidget*()>& makeMenuBar, int margin = 8);

}  // namespace dorvilex::ui
