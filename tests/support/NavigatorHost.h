#pragma once

// A test window set up as the application's: one navigator filling it with
// a first page on its route and, for the screens that show toasts, the root
// overlay they open in.

#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/framework/TopToast.h"

#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::testing {

enum class Toasts { none, shown };

// Fills `root` with a navigator named "test" whose first route is `first`,
// adds the root overlay when toasts are shown, and shows `root` at `size`.
inline ui::Navigator* hostNavigator(QWidget& root, QSize size, QWidget* first, Toasts toasts)
{
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new ui::Navigator(QStringLiteral("test"), &root);
    layout->addWidget(nav);
    if (first)
        nav->replace(first);
    if (toasts == Toasts::shown)
        new ui::RootOverlay(&root, core::defaultScheduler());
    root.resize(size);
    root.show();
    return nav;
}

// The message of the toast on show; empty when none is.
inline QString shownToast()
{
    auto* entry = ui::TopToastEntry::current();
    return entry ? entry->message() : QString();
}

}  // namespace dorvilex::testing
