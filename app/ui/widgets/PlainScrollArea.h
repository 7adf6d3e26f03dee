#pragma once

#include "app/core/base/UiOnly.h"

#include <QScrollArea>

namespace dorvilex::ui {

// A frameless scroll area that resizes its page and lets the background
// behind it show through, light or dark.
QScrollArea* plainScrollArea(QWidget* parent = nullptr);

}  // namespace dorvilex::ui
