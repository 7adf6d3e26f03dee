#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/Scheduler.h"

#include <functional>

class QBoxLayout;
class QWidget;

namespace dorvilex::ui {

class FlashLabel;

// The "copied" note under a machine's measuring toolbar: a centred flash of a
// fixed width, added at the foot of the panel's column. `changed` runs when
// it shows and hides, for a panel that fits itself to what shows.
FlashLabel* addMeasureCopiedNote(QBoxLayout* column, core::Scheduler& clock, std::function<void()> changed,
                                 QWidget* parent);

}  // namespace dorvilex::ui
