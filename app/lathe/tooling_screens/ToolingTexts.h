#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe/machine/LatheAlarm.h"

namespace dorvilex::lathe::tooling_screens {

// The lathe's texts in the application's language, for the tool models and
// pictures the tooling screens show.
LatheText latheText();

}  // namespace dorvilex::lathe::tooling_screens
