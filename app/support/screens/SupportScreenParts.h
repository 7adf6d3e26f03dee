#pragma once

#include "app/core/base/UiOnly.h"

#include <QString>
#include <QWidget>

// Small pieces the support screens build their views from.
namespace dorvilex::support::screen_parts {

// Off the tree at once (no search finds it), deleted once the event that rebuilt it is over.
inline void retire(QWidget* w)
{
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// The asset path of one of the support screens' icons.
inline QString icon(const char* name)
{
    return QStringLiteral("assets/icons/support/%1.svg").arg(QLatin1String(name));
}

}  // namespace dorvilex::support::screen_parts
