#pragma once

#include "app/core/base/UiOnly.h"

#include <functional>

class QObject;

namespace dorvilex::ui {

// For a page's show event: the first time it shows, runs `start` from the
// event loop, once the first frame is up, so that a heavy start-up never
// holds the window blank. `shown` is the page's own flag; nothing runs once
// `page` is gone.
void startAfterFirstShow(QObject* page, bool& shown, std::function<void()> start);

}  // namespace dorvilex::ui
