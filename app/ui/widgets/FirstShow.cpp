#include "app/ui/widgets/FirstShow.h"

#include "app/ui/widgets/QueuedOnce.h"

namespace dorvilex::ui {

void startAfterFirstShow(QObject* page, bool& shown, std::function<void()> start)
{
    if (shown)
        return;
    shown = true;
    runSoon(page, std::move(start));
}

}  // namespace dorvilex::ui
