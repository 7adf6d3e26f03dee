#pragma once

#include "app/core/base/UiOnly.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace dorvilex::testing {

// The shown dialog of that object name: a window of its own, or else one
// still held inside `owner` (none given: windows only).
inline QDialog* shownDialog(const char* name, const QWidget* owner = nullptr)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->objectName() == QLatin1String(name) && d->isVisible())
            return d;
    return owner ? owner->findChild<QDialog*>(QString::fromUtf8(name)) : nullptr;
}

}  // namespace dorvilex::testing
