#pragma once

#include "app/core/base/UiOnly.h"

class QHBoxLayout;
class QWidget;

namespace dorvilex::ui {

// The frame a machine's work screen is laid out in: `menuBar` across the top
// of `screen` and, under it, the row that takes the rest of the height, whose
// view and panels stand `margin` from the screen's edges but the right one,
// where the side panel reaches the window's edge. The row is returned for
// them to be added to.
QHBoxLayout* menuBarOverBody(QWidget* screen, QWidget* menuBar, int margin = 8);

}  // namespace dorvilex::ui
