#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

class QObject;

namespace dorvilex::ui {

// Runs `work` from the event loop, once the event being handled is done;
// nothing runs once `owner` is gone.
void runSoon(QObject* owner, std::function<void()> work);

// Runs `work` once from the event loop however often it is asked for in one
// turn, so that a burst of notifications makes one rebuild. `queued` is the
// owner's own flag, set while a run is pending; nothing runs once `owner` is
// gone.
void queueOnce(QObject* owner, bool& queued, std::function<void()> work);

}  // namespace dorvilex::ui
