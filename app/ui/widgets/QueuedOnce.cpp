#include "app/ui/widgets/QueuedOnce.h"

#include <QPointer>
#include <QTimer>

namespace dorvilex::ui {

void queueOnce(QObject* owner, bool& queued, std::function<void()> work)
{
    if (queued)
        return;
    queued = true;
    QPointer<QObject> self = owner;
    QTimer::singleShot(0, owner, [self, &queued, work = std::move(work)] {
        if (!self)
            return;
        queued = false;
        work();
    });
}

}  // namespace dorvilex::ui
