#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>

namespace dorvilex::support {

// The unread count on the application's launcher entry, where the desktop
// offers one (the launcher-entry signal on the session bus that docks and
// task bars of Linux desktops follow). 0 hides the count. False when there is
// no session bus to tell.
bool applyLauncherBadge(int count, const QString& iconPath);

}  // namespace dorvilex::support
