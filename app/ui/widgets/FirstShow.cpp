#include "app/ui/widgets/FirstShow.h"

#include <QPointer>
#include <QTimer>

namespace dorvilex::ui {

void startAfterFirstShow(QObject* page, bool& shown, std::function<void()> start)
{
    if (shown)
        return;
    shown = true;
    QPointer<QObject> self = page;
    QTimer::singleShot(0, page, [self, start = std::move(start)] {
        if (self)
            start();
    });
}

}  // namespace dorvilex::ui
