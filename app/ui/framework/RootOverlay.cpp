#include "app/ui/framework/RootOverlay.h"

#include "app/ui/framework/Providers.h"

#include <QEvent>

namespace dorvilex::ui {

RootOverlay::RootOverlay(QWidget* host, core::Scheduler& scheduler) : QWidget(host), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("rootOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
}

bool RootOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());  // entries follow through their own filters
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            raise();  // stay above routes added after the overlay
        }
    }
    return QWidget::eventFilter(watched, event);
}

RootOverlay* RootOverlay::of(const QWidget* view)
{
    RootOverlay* found = nullptr;
    for (const QWidget* w = view; w; w = embeddingParent(w)) {
        if (auto* self = qobject_cast<const RootOverlay*>(w)) {
            found = const_cast<RootOverlay*>(self);
            continue;
        }
        if (auto* overlay
            = w->findChild<RootOverlay*>(QStringLiteral("rootOverlay"), Qt::FindDirectChildrenOnly))
            found = overlay;
    }
    return found;
}

}  // namespace dorvilex::ui
