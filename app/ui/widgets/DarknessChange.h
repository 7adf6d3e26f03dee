#pragma once

#include "app/core/base/UiOnly.h"

#include <optional>

class QWidget;

namespace dorvilex::ui {

// Whether `view` now shows in the other scheme than the one it was last
// coloured for (`coloured`, none before the first colouring); when it does,
// `coloured` takes the new one. A view recolours itself only then, so that a
// burst of palette changes restyles it once.
bool darknessChanged(const QWidget* view, std::optional<bool>& coloured);

}  // namespace dorvilex::ui
