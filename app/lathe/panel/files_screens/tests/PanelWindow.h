#pragma once

// The window the panel's dialogs open in, as the application has it.

#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::lathe::panel::test_support {

// Events, deferred deletes included, for `ms` milliseconds.
inline void pump(int ms = 30)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// `root` shown at `size` with a navigator that has `panel` on its first
// route, and the root overlay for the toasts.
inline ui::Navigator* hostPanel(QWidget& root, QWidget* panel, QSize size)
{
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new ui::Navigator(QStringLiteral("test"), &root);
    layout->addWidget(nav);
    nav->replace(panel);
    new ui::RootOverlay(&root, core::defaultScheduler());
    root.resize(size);
    root.show();
    return nav;
}

// The message of the toast on show; empty without one.
inline QString shownToast()
{
    auto* entry = ui::TopToastEntry::current();
    return entry ? entry->message() : QString();
}

}  // namespace dorvilex::lathe::panel::test_support
