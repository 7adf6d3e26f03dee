#include "app/ui/widgets/QueuedOnce.h"

#include <QPointer>
#include <QTimer>

namespace dorvilex::ui {

void runSoon(QObject* owner, std::function<void()> work)
{
    QPointer<QObject> self = owner;
    QTimer::singleShot(0, owner, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void queueOnce(QObject* owner, bool& queued, std::function<void()> work)
{
    if (queued)
        return;
    queued = true;
    runSoon(owner, [&queued, work = std::move(work)] {
        queued = false;
        work();
    });
}

}  // namespace dorvilex::ui
