#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::viewer {

// Registers the pages' action schemes (kPageActionSchemes) with the web engine. The engine reads the
// registrations once, when the application object is created, so the host calls this first thing in main().
void registerActionSchemes();

}  // namespace dorvilex::viewer
